// Every room takes the player's input at once: a click and keys in the very first pass
// after it was entered (while it may still be setting itself up) neither break it nor
// leave the game busy.
#include <gtest/gtest.h>

#include "engine/scene/game.h"
#include "host/window.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/rooms/floorrooms.h"

namespace roomstest {
namespace {

TEST(EnteringARoom, AClickAndKeysAtOnceAreTakenAsAnyOther) {
    std::vector<int32_t> rooms = {100, 101, 200, 210, 211, 335, 650, 340};
    for (const FloorRoomRow& row : kFloorRooms) rooms.push_back(row.number);
    for (const int32_t room : rooms) {
        bool busyLater = true;
        GameRun run;
        run.startRoom = room;
        run.settings = {{"Persona", "2"}};
        run.atPass = [&](GameRun& r) {
            if (r.rooms.size() == 1 && r.roomPass == 1) {
                Click(320, 240);
                Key('A');
                Key(host::vk::kEscape);
                Key(host::vk::kSpace);
            }
            // The room the input led to (or the room itself) is ready for more; the intro
            // is busy by design for the pause after its movie.
            if (r.roomPass == 30 && r.room != 100) {
                busyLater = Game()->IsBusy();
                r.Quit();
            }
        };
        EXPECT_EQ(run.Go(), 0) << room;
        EXPECT_FALSE(run.timedOut) << room;
        EXPECT_FALSE(busyLater) << room;
    }
}

}  // namespace
}  // namespace roomstest
