// The casino entrance's sign, the walking figure's place in his circuit, the cashier and
// the elevator.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "engine/sound/soundmanager.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/rooms/entrance.h"
#include "world/rooms/layout.h"

namespace roomstest {
namespace {

// The walking figure's first step for a clock and a slot, with a view of ten cels (so a
// walk through a room takes 120 ticks and the circuit 1440).
TEST(WalkingFigure, HisPlaceComesFromTheClockAlone) {
    struct Case {
        uint32_t tick;
        int32_t slot;
        int32_t state;  // after the first step
        int32_t wait;
        int32_t cel;
        bool footsteps;
        float volume;  // the footsteps' start, when they play
    };
    const Case cases[] = {
        {100, 0, 1, 0, 8, true, 1.0f},                  // his slot now: in mid-walk, at full volume
        {108, 1, 1, 120, 0, true, 0.01f},               // due in 120 ticks: the footsteps fade in
        {119, 1, 1, 120, 0, true, 0.01f},               // still the last cel of slot 0
        {96, 1, 0, 12, 0, false, 0},                    // 132 ticks away: wait until 120 remain
        {1439, 0, 1, 120, 0, true, 0.01f},              // round the circuit's end
        {0, 5, 0, 588, 0, false, 0},                    // five rooms away
        {1440u * 1000 + 100, 0, 1, 0, 8, true, 1.0f},   // the same, a thousand rounds on
        {1440u * 2983 + 1400, 3, 0, 396, 0, false, 0},  // four rooms and three cels away
    };
    GameRun run;
    run.startRoom = 335;
    run.atPass = [&](GameRun& r) {
        if (r.roomPass != 2) return;
        qorGame* game = Game();
        const uint32_t saved = game->gameTime;
        for (const Case& c : cases) {
            qorProp* figure = MakeWalkingFigure(c.slot);
            auto* walk = dynamic_cast<GorvinAnimation*>(figure->Script());
            ASSERT_NE(walk, nullptr);
            ASSERT_EQ(figure->LastCel(), 9);
            game->gameTime = c.tick;
            walk->ChangeState(0);
            EXPECT_EQ(walk->State(), c.state) << c.tick << " slot " << c.slot;
            EXPECT_EQ(static_cast<int32_t>(walk->Deadline() - c.tick), c.wait) << c.tick;
            EXPECT_EQ(figure->Cel(), c.cel) << c.tick;
            EXPECT_EQ(figure->GetY(), 53);
            EXPECT_EQ(walk->Footsteps().IsPlaying(), c.footsteps) << c.tick;
            SoundManager::ChannelInfo info;
            if (c.footsteps &&
                qorSound::Manager()->GetChannelInfo(walk->Footsteps().Channel(), info)) {
                EXPECT_EQ(info.volume, SoundManager::VolumeOf(c.volume)) << c.tick;
            }
            delete figure;
        }
        game->gameTime = saved;
        r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
}

TEST(WalkingFigure, EachOuterRoomHasItsOwnPlaceInTheCircuit) {
    std::vector<int32_t> slots(12, -1);
    for (int32_t slot = 0; slot < 12; ++slot) slots[slot] = kCircuit[slot];
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(std::unique(slots.begin(), slots.end()), slots.end());
}

using Step = std::tuple<int32_t, int32_t, int32_t>;

// The sign's states, each with s and n as the state left them, into the test's list.
class TracedSign : public SignScript {
public:
    explicit TracedSign(std::vector<Step>* trace) : trace_(trace) {}
    void ChangeState(int32_t newState) override {
        SignScript::ChangeState(newState);
        trace_->emplace_back(State(), speed, repeat);
    }

private:
    std::vector<Step>* trace_;
};

// The trace from the blinking states on, worked out by hand from the sign's rules: in 11
// and 12 the sign blinks eight times at the same rate; in 13 the rate rises (s falls to
// 1), in 14 it blinks twenty times, then s rises again; 15 hides it; 1 starts over.
std::vector<Step> ExpectedFromBlinking() {
    std::vector<Step> out;
    for (int n = 7; n >= 1; --n) out.emplace_back(10, 6, n);  // 11 repeated
    out.emplace_back(11, 6, 8);                               // 11 ends
    for (int n = 7; n >= 1; --n) out.emplace_back(11, 6, n);  // 12 repeated
    out.emplace_back(12, 5, 8);                               // 12 ends: s - 1
    for (int s = 4; s >= 2; --s) out.emplace_back(12, s, 8);  // 13 repeats: s - 1 each
    out.emplace_back(12, 1, 1);
    out.emplace_back(13, 1, 20);                               // 13 ends
    for (int n = 19; n >= 1; --n) out.emplace_back(13, 1, n);  // 14 repeated
    out.emplace_back(14, 2, 10);                               // 14 ends: s + 1
    out.emplace_back(0, 2, 10);                                // 15: hidden, back to 0
    for (int n = 9; n >= 1; --n) out.emplace_back(0, 12, n);   // 1 repeated
    out.emplace_back(1, 12, 0);                                // 1 ends
    return out;
}

qorProp* SignProp(SignScript* script) {
    auto* prop = new qorProp();
    prop->SetView(32010);
    prop->Init();
    prop->Show();
    prop->SetScript(script);
    return prop;
}

TEST(EntranceSign, ItStartsAtRandomThenRunsItsStatesInOrderForEver) {
    std::vector<Step> started, forced;
    GameRun run;
    run.startRoom = 101;
    run.atPass = [&](GameRun& r) {
        if (r.roomPass == 2) {
            SignProp(new TracedSign(&started));
            auto* script = new TracedSign(&forced);
            SignProp(script);
            script->qorScript::ChangeState(10);  // its next state is 11
            script->speed = 6;
            script->repeat = 8;
        }
        if (r.roomPass == 2 + 60 * 120) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    // The first state (after the random pick, left one below it) is 1 to 15.
    ASSERT_GT(started.size(), 2u);
    EXPECT_EQ(std::get<1>(started[0]), 6);
    EXPECT_EQ(std::get<2>(started[0]), 8);
    EXPECT_GE(std::get<0>(started[0]), 0);
    EXPECT_LE(std::get<0>(started[0]), 14);
    // After state 15 it always goes on at state 1: never a random one again.
    int wraps = 0;
    for (size_t i = 1; i + 1 < started.size(); ++i)
        if (std::get<0>(started[i]) == 0 && std::get<1>(started[i]) != 12) {
            ++wraps;
            EXPECT_EQ(std::get<1>(started[i + 1]), 12) << i;
        }
    EXPECT_GE(wraps, 1);
    // The blinking and the start over, step by step.
    const std::vector<Step> expected = ExpectedFromBlinking();
    ASSERT_GE(forced.size(), expected.size());
    forced.resize(expected.size());
    EXPECT_EQ(forced, expected);
}

TEST(Elevator, ItsWayBackLeadsToTheRoomItWasEnteredFrom) {
    for (const int32_t from : {101, 602}) {
        GameRun run;
        run.startRoom = from;
        run.atPass = [&](GameRun& r) {
            if (r.room == from && r.roomPass == 2) Game()->pendingRoom = 340;
            if (r.room == 340 && r.roomPass == 2) Click(320, 460);
            if (r.rooms.size() == 3) r.Quit();
        };
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(run.rooms, (std::vector<int32_t>{from, 340, from}));
    }
}

TEST(Elevator, ItsFloorButtonsLeadToTheBarTheHotelRoomAndTheWheelHall) {
    for (const auto& [buttonY, to] : {std::pair{125, 362}, {225, 200}, {325, 601}}) {
        const int32_t y = buttonY;  // a lambda cannot capture a structured binding here
        GameRun run;
        run.startRoom = 340;
        run.atPass = [&](GameRun& r) {
            if (r.roomPass == 2 && r.room == 340) Click(475, y);
            if (r.rooms.size() == 2) r.Quit();
        };
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(run.rooms, (std::vector<int32_t>{340, to}));
    }
}

TEST(Cashier, BothNumbersAreTheSameRoomLeadingBackToTheWheelHall) {
    for (const int32_t number : {335, 650}) {
        int32_t picture = -1;
        bool busyAtFirst = false, busyAfter = true;
        GameRun run;
        run.startRoom = number;
        run.atPass = [&](GameRun& r) {
            if (r.room != number) {
                r.Quit();
                return;
            }
            if (r.roomPass == 1) busyAtFirst = Game()->IsBusy();
            if (r.roomPass == 3) {
                busyAfter = Game()->IsBusy();
                picture = Room()->PicNumber();
                Click(320, 460);
            }
        };
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(picture, 335);
        EXPECT_TRUE(busyAtFirst);  // its script ends the busy state a pass later
        EXPECT_FALSE(busyAfter);
        EXPECT_EQ(run.rooms, (std::vector<int32_t>{number, 602}));
    }
}

}  // namespace
}  // namespace roomstest
