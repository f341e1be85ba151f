// The game's limits and quit dialogs go with the room, laid out or not: the next room
// starts without them and nothing of them is left over.
#include <gtest/gtest.h>

#include "engine/scene/game.h"
#include "engine/widgets/dialog.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

class WorldMendGameDialogs : public widgettest::WidgetTest {};

TEST_F(WorldMendGameDialogs, MadeButNeverLaidOutTheyGoWithTheRoom) {
    StartRoom();
    game->minMaxDialog = new MinMax();
    game->quitDialog = new QuitDialog();
    game->pendingRoom = 200;
    Pass();
    EXPECT_EQ(game->minMaxDialog, nullptr);
    EXPECT_EQ(game->quitDialog, nullptr);
}

TEST_F(WorldMendGameDialogs, LaidOutTheyGoOnceWithTheRoom) {
    StartRoom();
    auto* limits = new MinMax();
    game->minMaxDialog = limits;
    limits->Open();
    game->quitDialog = MakeQuitDialog();
    game->pendingRoom = 200;
    Pass();
    EXPECT_EQ(game->minMaxDialog, nullptr);
    EXPECT_EQ(game->quitDialog, nullptr);
    EXPECT_EQ(game->Room()->Planes().Count(), 0);
}

}  // namespace
}  // namespace worldmends
