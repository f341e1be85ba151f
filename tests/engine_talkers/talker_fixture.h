// What the talker tests share: the widget tests' window, game on a fake clock and the
// data set's resource archive, plus its audio and sync archives, and the null back end's
// manual audio device so that recordings play (and end) as the test renders them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/messagekey.h"
#include "engine/widgets/talker.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace talkertest {

// The data set's test dealer: view, click noun, the room's module and its lines.
constexpr int32_t kDealerView = 90100;
constexpr int32_t kDealerClickNoun = 90;
constexpr uint16_t kTestRoomModule = 9500;
// A line with a recording and a lip-sync list, and one with a recording alone.
inline MessageKey WelcomeLine() { return MessageKey(kTestRoomModule, 1, 1, 1, 1); }
inline MessageKey MusicLine() { return MessageKey(kTestRoomModule, 1, 1, 3, 1); }

// A script that counts the cues it gets after its first state.
class Caller : public qorScript {
public:
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        if (state >= 1) ++cues;
    }
    int32_t cues = 0;
};

class TalkerTest : public widgettest::WidgetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A dealer's head at (x, y) in the room, initialised and shown.
    Talker* MakeTalker(int32_t x = 150, int32_t y = 300);
    // Passes with the sound device rendering each tick's share of audio, and the sound
    // manager's idle step (its cues) after each.
    void PassWithSound(int count = 1);
};

// The bytes of a lip-sync list: kind, then records {time, cel}.
std::vector<uint8_t> SyncBytes(int16_t kind,
                               const std::vector<std::pair<int16_t, int16_t>>& records);

}  // namespace talkertest
