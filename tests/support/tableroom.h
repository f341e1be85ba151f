// What the table rooms' tests share: the world's fixture (tests/world_core) with the
// data set's sounds and lip-sync, the scene generator seeded anew for each test, the
// room's maker (or the makers of an area's rooms) registered for the test and taken away
// after it, no offer to go on line over the table and the heads silent unless a test
// asks; passes with the sound going on; the presented frame compared with a golden
// picture under tests/golden.
// Built into each room's test program beside tests/world_core/world_fixture.cpp.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "tests/online_support/fakesession.h"
#include "tests/world_core/world_fixture.h"

namespace tabletest {

class TableRoomTest : public worldtest::WorldTest {
protected:
    // The seed of the scene generator, the room's registration and number, and the
    // folder under tests/golden of the room's frames ("tables/...").
    TableRoomTest(uint32_t seed, void (*registerRoom)(), int32_t roomNumber,
                  std::string goldenFolder)
        : TableRoomTest(seed, registerRoom, std::vector<int32_t>{roomNumber},
                        std::move(goldenFolder)) {}
    // The same for the rooms of an area that one registration makes.
    TableRoomTest(uint32_t seed, void (*registerRooms)(), std::vector<int32_t> roomNumbers,
                  std::string goldenFolder)
        : seed_(seed),
          registerRoom_(registerRooms),
          roomNumbers_(std::move(roomNumbers)),
          goldenFolder_(std::move(goldenFolder)) {}
    void SetUp() override;
    void TearDown() override;

    // Passes of the main loop with the sound going on: the manual audio device plays a
    // tick's worth at each, so that lines end and cue their scripts.
    void Step(int count = 1);
    // Steps until done (at most limit passes); a failure names what never came.
    template <class Done>
    bool StepUntil(Done done, int limit, const char* what) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        if (!done()) ADD_FAILURE() << "never: " << what;
        return done();
    }
    // The local player Ann (3) in a game session at the (first) room's table with Bob (1,
    // the head) and Dora (4), at the limits 5 to 500, with the chat log hidden (it stands
    // over the middle of the felt and takes the clicks there); two passes later. The game
    // object owns the session.
    FakeSession& JoinAnnWithBobAndDora();
    // The frame presented last, whole, against the golden picture of that name.
    ::testing::AssertionResult FrameMatches(const std::string& golden) const;

    R250Random random_;

private:
    uint32_t seed_;
    void (*registerRoom_)();
    std::vector<int32_t> roomNumbers_;
    std::string goldenFolder_;
};

}  // namespace tabletest
