// What the table rooms' tests share: the world's fixture (tests/world_core) with the
// data set's sounds and lip-sync, the scene generator seeded anew for each test, the
// room's maker registered for the test and taken away after it, no offer to go on line
// over the table and the heads silent unless a test asks; passes with the sound going
// on; the presented frame compared with a golden picture under tests/golden/tables.
// Built into each room's test program beside tests/world_core/world_fixture.cpp.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/random.h"
#include "tests/world_core/world_fixture.h"

namespace tabletest {

class TableRoomTest : public worldtest::WorldTest {
protected:
    // The seed of the scene generator, the room's registration and number, and the
    // folder under tests/golden of the room's frames ("tables/...").
    TableRoomTest(uint32_t seed, void (*registerRoom)(), int32_t roomNumber,
                  std::string goldenFolder)
        : seed_(seed),
          registerRoom_(registerRoom),
          roomNumber_(roomNumber),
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
    // The frame presented last, whole, against the golden picture of that name.
    ::testing::AssertionResult FrameMatches(const std::string& golden) const;

    R250Random random_;

private:
    uint32_t seed_;
    void (*registerRoom_)();
    int32_t roomNumber_;
    std::string goldenFolder_;
};

}  // namespace tabletest
