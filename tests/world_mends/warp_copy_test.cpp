// A warping actor uses again the faded copy that waits for it, moved to the actor's plane,
// also when it faded in another plane.
#include <gtest/gtest.h>

#include "engine/scene/decor.h"
#include "engine/scene/plane.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

class WorldMendWarpCopy : public widgettest::WidgetTest {};

TEST_F(WorldMendWarpCopy, AFadedCopyOfAnotherPlaneIsUsedAgainOnTheActorsPlane) {
    scenetest::TestRoom& room = StartRoom();
    auto* other = new qorPlane(window.get(), false, 300);
    room.AddPlane(other);
    // A copy that faded out in the other plane waits in the reuse list.
    auto* copy = new AutoFadingView();
    copy->SetPlane(other);
    copy->SetView(scenetest::kSpark);
    copy->Init();
    copy->Hide();
    FadedViews().Add(copy);
    qorActor* actor = scenetest::ShownActor(scenetest::kFigure, 100, 400);
    actor->SetMotion(new WarpToIn(nullptr, 300, 400, 10, 4, 16, 0));
    Pass(12);  // a step of the move, and the copy where the actor was
    EXPECT_FALSE(other->CastList().Contains(copy));
    EXPECT_TRUE(room.RoomPlane()->CastList().Contains(copy));
    EXPECT_EQ(copy->Plane(), room.RoomPlane());
    EXPECT_EQ(copy->ViewNumber(), scenetest::kFigure);
    EXPECT_FALSE(copy->IsHidden());
}

}  // namespace
}  // namespace worldmends
