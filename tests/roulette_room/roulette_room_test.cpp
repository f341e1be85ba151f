// Room 550 played as a player plays it, on the null back end with the data set: the
// introduction, bets laid by clicks on the bankroll and the felt, Spin, the result with
// and without the wheel's close-up, the settlement into the bankroll and the cash, the
// history and the marker; on line in a game session with the fake session: the result
// taken only from the head player and only in range, and a result that arrives while
// betting is open closing betting first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/qorsound.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/roulette/roomroulette.h"
#include "tablegames/roulette/roulettemsgs.h"
#include "tablegames/roulette/wheelscript.h"
#include "tests/online_support/fakesession.h"
#include "tests/support/rects.h"
#include "tests/support/tableroom.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace {

// The states of the room's script that the tests wait for.
constexpr int32_t kBettingOpen = 4;
constexpr int32_t kResultTaken = 7;
constexpr int32_t kMarkerShown = 8;
constexpr int32_t kSettled = 10;

constexpr int32_t kStraight17 = 17;
constexpr int32_t kRed = 153;
constexpr int32_t kFirstDozen = 148;

class RouletteRoom : public tabletest::TableRoomTest {
protected:
    RouletteRoom()
        : TableRoomTest(550, &RegisterRouletteRoom, RoomRoulette::kRoomNumber, "tables/") {}

    // Enters the room with the table's limits and, in the pass that made it, clicks on the
    // felt's straight-up 17 and types "s" (the Spin button's key).
    void Enter(double cash = 5000.0) {
        game->Init();
        PlayerCash::SetAmount(cash);
        game->roomParams[0] = 5;
        game->roomParams[1] = 500;
        game->pendingRoom = RoomRoulette::kRoomNumber;
        Pass();
        room = RoomRoulette::Current();
        ASSERT_NE(room, nullptr);
        const roulette::SpotRect r = roulette::SpotArea(kStraight17);
        entryClickTaken = LeftClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        entryKeyTaken = Type('s');
    }
    // Passes until the script reaches the state or one after it in the round (states a
    // script passes through within one pass are never seen); betting open (4) is waited
    // for exactly, as the round ends by going back to it.
    bool RunTo(int32_t state, int limit = 4000) {
        auto reached = [&] {
            const int32_t now = room->ScriptState();
            return state == kBettingOpen ? now == state : now >= state;
        };
        for (int i = 0; i < limit && !reached(); ++i) Step();
        if (!reached())
            ADD_FAILURE() << "the script is in state " << room->ScriptState() << ", not " << state;
        return reached();
    }
    void ClickButton(qorButton* button) {
        ASSERT_NE(button, nullptr);
        LeftClick((button->left + button->right) / 2, (button->top + button->bottom) / 2);
        Step();
    }
    // Brings the pile up to the amount by clicking the bankroll's chips (the pile keeps
    // what it holds: after a bet it is refilled to the same amount), then lays the pile
    // on the spot with a click on the spot.
    void Bet(int32_t spot, double amount) {
        BetBankroll* bankroll = room->bankroll;
        ASSERT_NE(bankroll, nullptr);
        ASSERT_LE(room->pile->GetValue(), amount);
        for (int guard = 0; room->pile->GetValue() < amount && guard < 50; ++guard) {
            const double missing = amount - room->pile->GetValue();
            BetChip* chosen = nullptr;
            for (BetChip* chip : bankroll->Chips())
                if (chip->value <= missing && (!chosen || chip->value > chosen->value))
                    chosen = chip;
            ASSERT_NE(chosen, nullptr) << "no chip for " << missing;
            LeftClick((chosen->left + chosen->right) / 2, (chosen->top + chosen->bottom) / 2);
            Step();
        }
        ASSERT_EQ(room->pile->GetValue(), amount);
        const double before = room->game->Spots()[spot].bet->GetValue();
        const roulette::SpotRect r = roulette::SpotArea(spot);
        LeftClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Step();
        ASSERT_EQ(room->game->Spots()[spot].bet->GetValue(), before + amount) << "spot " << spot;
    }
    double Money() const { return room->bankroll->GetValue() + room->pile->GetValue(); }

    RoomRoulette* room = nullptr;
    bool entryClickTaken = false;
    bool entryKeyTaken = false;
};

std::vector<uint8_t> ResultBytes(uint32_t result) {
    std::vector<uint8_t> bytes(8, 0);
    const uint32_t type = roulette::kResultMsg;
    std::memcpy(bytes.data(), &type, 4);
    std::memcpy(bytes.data() + 4, &result, 4);
    return bytes;
}

// What a spot pays back on a result (its stake with the winnings), by the rule set.
double Returned(int32_t spot, double stake, int32_t result, bool nevada) {
    roulette::Stakes stakes{};
    stakes[spot] = stake;
    return roulette::Settle(stakes, result, nevada).paid;
}

// The introduction keeps the game busy: the click and the key made on entry lay no chip
// and spin nothing; the table comes up, the greeting is over, betting opens with the
// buttons enabled; Spin with nothing on the table does nothing.
TEST_F(RouletteRoom, TheEntryClicksWaitForTheIntroductionAndSpinNeedsABet) {
    app->settings.showRouletteWheel = false;
    Enter();
    EXPECT_EQ(room->game, nullptr);  // the introduction runs
    ASSERT_TRUE(RunTo(kBettingOpen));
    EXPECT_FALSE(room->game->AnyBet());
    EXPECT_EQ(Money(), 5000.0);
    EXPECT_TRUE(room->bettingOpen);
    EXPECT_TRUE(room->spinButton->IsEnabled());
    EXPECT_TRUE(room->clearButton->IsEnabled());
    ClickButton(room->spinButton);
    Step(30);
    EXPECT_EQ(room->ScriptState(), kBettingOpen);
    // Now the felt takes the click the entry made.
    Bet(kStraight17, 5);
    EXPECT_TRUE(room->game->AnyBet());
    EXPECT_EQ(Money(), 4995.0);
}

struct RoundCase {
    const char* name;
    bool wheel;
    bool dealerVoice;
    bool nevada;
    int32_t attitude;  // the heads' remarks: 0 none, 9 all four
};

class RouletteRound : public RouletteRoom, public ::testing::WithParamInterface<RoundCase> {};

// A whole round: bets on three spots, Spin, the result (with the close-up, the pocket the
// ball rests in), the history and the marker before the settlement, the winnings into the
// bankroll and the cash saved, then betting opens again with the table cleared.
TEST_P(RouletteRound, ARoundPaysWhatTheLayoutSaysAndOpensBettingAgain) {
    const RoundCase& c = GetParam();
    app->settings.showRouletteWheel = c.wheel;
    app->settings.dealerVoice = c.dealerVoice;
    app->settings.nevadaCasinoRules = c.nevada;
    app->settings.attitudeMeter = c.attitude;
    Enter();
    ASSERT_TRUE(RunTo(kBettingOpen));
    Bet(kFirstDozen, 5);
    Bet(kStraight17, 10);
    Bet(kRed, 25);
    const double before = Money();
    ClickButton(room->spinButton);
    EXPECT_FALSE(room->spinButton->IsEnabled());
    SpinRoulWheel_Script* wheel = nullptr;
    if (c.wheel) {
        wheel = dynamic_cast<SpinRoulWheel_Script*>(room->wheelPicture->Script());
        ASSERT_NE(wheel, nullptr) << "no close-up";
    } else {
        EXPECT_EQ(room->wheelPicture->Script(), nullptr);
    }
    ASSERT_TRUE(RunTo(kResultTaken, 20000));
    const int32_t result = room->result;
    ASSERT_GE(result, 0);
    ASSERT_LT(result, roulette::kResults);
    ASSERT_TRUE(RunTo(kMarkerShown));
    EXPECT_EQ(room->game->History().At(0), result);
    EXPECT_FALSE(room->game->marker->IsHidden());
    EXPECT_EQ(Money(), before);  // not settled before the croupier's call
    ASSERT_TRUE(RunTo(kSettled, 2000));
    const double expected = Returned(kStraight17, 10, result, c.nevada) +
                            Returned(kRed, 25, result, c.nevada) +
                            Returned(kFirstDozen, 5, result, c.nevada);
    EXPECT_EQ(Money(), before + expected) << "result " << result;
    EXPECT_EQ(PlayerCash::Amount(), before + expected);
    ASSERT_TRUE(RunTo(kBettingOpen, 4000));
    EXPECT_FALSE(room->game->AnyBet());
    EXPECT_TRUE(room->game->marker->IsHidden());
    // Replay lays the last round's bets again.
    ClickButton(room->replayButton);
    EXPECT_EQ(room->game->Spots()[kStraight17].bet->GetValue(), 10.0);
    EXPECT_EQ(room->game->Spots()[kRed].bet->GetValue(), 25.0);
    EXPECT_EQ(room->game->Spots()[kFirstDozen].bet->GetValue(), 5.0);
    ClickButton(room->clearButton);
    EXPECT_FALSE(room->game->AnyBet());
    EXPECT_EQ(Money(), before + expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RouletteRound,
    ::testing::Values(RoundCase{"Wheel", true, true, true, 0},
                      RoundCase{"NoWheel", false, true, true, 0},
                      RoundCase{"NoWheelSilentAtlantic", false, false, false, 0},
                      RoundCase{"WheelSilent", true, false, true, 0},
                      RoundCase{"WheelWithRemarks", true, true, true, 9},
                      RoundCase{"NoWheelWithRemarks", false, true, false, 5}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

class RedOnZero : public RouletteRoom, public ::testing::WithParamInterface<bool> {};

// The result 0 under both rule sets, through the room's own result message: a bet on red
// loses all under the Nevada rule and half otherwise.
TEST_P(RedOnZero, RedOnZeroLosesHalfOnlyWithoutTheNevadaRule) {
    const bool nevada = GetParam();
    app->settings.showRouletteWheel = false;
    app->settings.nevadaCasinoRules = nevada;
    Enter();
    ASSERT_TRUE(RunTo(kBettingOpen));
    Bet(kRed, 100);
    const double before = Money();
    const std::vector<uint8_t> zero = ResultBytes(0);
    NetMsg message(game->GetMyPlayerNumber(), zero.data(), 8, NetOrigin::Local);
    room->HandleNetMsg(message);  // the result arrives while betting is open
    EXPECT_FALSE(room->bettingOpen);
    EXPECT_EQ(room->result, 0);
    ASSERT_TRUE(RunTo(kSettled, 2000));
    EXPECT_EQ(Money(), before + (nevada ? 0.0 : 50.0));
}

INSTANTIATE_TEST_SUITE_P(RuleSets, RedOnZero, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Nevada" : "AtlanticCity");
                         });

// Short of the table minimum off line: the warning box and 5000 more each round.
TEST_F(RouletteRoom, OffLineAPlayerShortOfTheMinimumIsRefilled) {
    app->settings.showRouletteWheel = false;
    Enter(2.0);
    ASSERT_TRUE(RunTo(kBettingOpen));
    EXPECT_EQ(Money(), 5002.0);
    EXPECT_NE(game->messageDialog, nullptr);
}

// The limits box stays open through the round and hides nothing the player plays with
// or watches: it hangs on the wall (moved in from x 550 until whole), clear of every
// spot, the buttons, the felt where the history and the close-up show, the heads and
// the way out; mid-spin it leaves the close-up and its wheel in view.
TEST_F(RouletteRoom, TheLimitsBoxHangsClearOfTheTable) {
    app->settings.showRouletteWheel = true;
    Enter();
    ASSERT_TRUE(RunTo(kBettingOpen));
    ASSERT_NE(game->minMaxDialog, nullptr);
    const host::Rect box = game->minMaxDialog->PlaneRect();
    EXPECT_EQ(box.right, 640);
    EXPECT_LT(box.left, RoomRoulette::kLimitsBoxX);
    EXPECT_EQ(box.top, RoomRoulette::kLimitsBoxY);
    using testsupport::RectOf;
    std::vector<testsupport::Place> places = {
        {"Spin", RectOf(*room->spinButton)},
        {"Replay", RectOf(*room->replayButton)},
        {"Clear", RectOf(*room->clearButton)},
        {"the felt", RectOf(*room->game->table)},
        {"the small wheel", RectOf(*room->wheelPicture)},
        {"the way out", RectOf(*room->exitArea)},
    };
    for (int32_t s = 0; s < roulette::kSpots; ++s) {
        const roulette::SpotRect r = roulette::SpotArea(s);
        places.push_back({"spot " + std::to_string(s), {r.left, r.top, r.right, r.bottom}});
    }
    Heads* heads = CurrentHeads();
    ASSERT_NE(heads, nullptr);
    for (int32_t h = 0; h < kHeadSlots; ++h)
        if (const PlayerTalker* head = heads->TalkerAt(h))
            places.push_back({"head " + std::to_string(h), RectOf(*head)});
    EXPECT_TRUE(testsupport::CoversNone(box, places));

    Bet(kRed, 25);
    ClickButton(room->spinButton);
    Step(60);
    auto* spin = dynamic_cast<SpinRoulWheel_Script*>(room->wheelPicture->Script());
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->Backdrop() && spin->Wheel() && game->minMaxDialog);
    EXPECT_TRUE(testsupport::CoversNone(
        game->minMaxDialog->PlaneRect(),
        {{"the close-up", RectOf(*spin->Backdrop())}, {"its wheel", RectOf(*spin->Wheel())}}));
}

// A frame of the round as the player sees it: chips on the felt, the marker on the
// winning number, the history, the buttons.
TEST_F(RouletteRoom, GoldenFrameMidRound) {
    app->settings.showRouletteWheel = false;
    Enter();
    ASSERT_TRUE(RunTo(kBettingOpen));
    Bet(kFirstDozen, 5);
    Bet(kStraight17, 25);
    Bet(kRed, 100);
    Paint();
    EXPECT_TRUE(FrameMatches("roulette/betting"));
    ClickButton(room->spinButton);
    ASSERT_TRUE(RunTo(kMarkerShown));
    Step(5);
    Paint();
    EXPECT_TRUE(FrameMatches("roulette/result"));
}

// The close-up mid-spin.
TEST_F(RouletteRoom, GoldenFrameOfTheWheel) {
    app->settings.showRouletteWheel = true;
    Enter();
    ASSERT_TRUE(RunTo(kBettingOpen));
    Bet(kRed, 25);
    random_.Seed(103);  // the ball's start, whatever the sounds drew before
    ClickButton(room->spinButton);
    Step(120);
    Paint();
    EXPECT_TRUE(FrameMatches("roulette/wheel"));
}

// ---------------------------------------------------------------------------------------
// On line

class RouletteOnline : public RouletteRoom {
protected:
    // Ann (3) plays with Bob (1, the head) and Dora (4).
    FakeSession& JoinSession() {
        FakeSession& fake = JoinAnnWithBobAndDora();
        room = RoomRoulette::Current();
        return fake;
    }
};

TEST_F(RouletteOnline, TheResultIsTakenOnlyFromTheHeadAndOnlyInRange) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->inSession);
    EXPECT_EQ(RoomRoulette::HeadPlayer(), 1);
    ASSERT_TRUE(RunTo(kBettingOpen));
    ClickButton(room->spinButton);  // Ann is ready; the others are not
    EXPECT_FALSE(fake.SentOfType(roulette::kReadyMsg).empty());
    EXPECT_EQ(room->ScriptState(), kBettingOpen);
    struct Refused {
        const char* what;
        int32_t sender;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortResult = ResultBytes(5);
    shortResult.resize(6);
    const Refused refused[] = {{"from Dora, not the head", 4, ResultBytes(5)},
                               {"out of range", 1, ResultBytes(38)},
                               {"far out of range", 1, ResultBytes(0xFFFFFFFFu)},
                               {"too short", 1, shortResult}};
    for (const Refused& r : refused) {
        fake.Deliver(r.sender, r.bytes);
        Step();
        EXPECT_EQ(room->ScriptState(), kBettingOpen) << r.what;
        EXPECT_EQ(room->result, -1) << r.what;
        EXPECT_TRUE(room->bettingOpen) << r.what;
    }
    fake.Deliver(1, ResultBytes(roulette::kDoubleZero));
    Step();
    EXPECT_EQ(room->result, roulette::kDoubleZero);
    EXPECT_GE(room->ScriptState(), kResultTaken);
}

// The head's result arrives while Ann still bets: betting closes first (her bets are
// remembered), and no chip goes onto the known number any more.
TEST_F(RouletteOnline, AResultWhileBettingIsOpenClosesBettingFirst) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(RunTo(kBettingOpen));
    Bet(kRed, 25);
    // The pile holds chips again, ready to go onto the winning number.
    ASSERT_EQ(room->pile->GetValue(), 25.0);
    fake.Deliver(1, ResultBytes(kStraight17));
    Step();
    EXPECT_FALSE(room->bettingOpen);
    EXPECT_FALSE(room->spinButton->IsEnabled());
    EXPECT_EQ(room->game->Remembered()[kRed], 25.0);
    const roulette::SpotRect r = roulette::SpotArea(kStraight17);
    LeftClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Step();
    EXPECT_EQ(room->game->Spots()[kStraight17].bet->GetValue(), 0.0);
    ASSERT_TRUE(RunTo(kSettled, 2000));
    EXPECT_EQ(room->game->Spots()[kStraight17].bet->GetValue(), 0.0);
}

// A player who leaves no longer holds the round up; the others' ready messages start it.
TEST_F(RouletteOnline, TheRoundStartsWhenEveryPlayerLeftIsReady) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(RunTo(kBettingOpen));
    ClickButton(room->spinButton);
    const std::vector<uint8_t> ready = {0xE9, 0x03, 0, 0};  // 1001
    fake.Deliver(1, ready);
    Step(2);
    EXPECT_EQ(room->ScriptState(), kBettingOpen);  // Dora is not ready
    fake.Leave(4);
    Step(3);
    EXPECT_GT(room->ScriptState(), kBettingOpen);
}

}  // namespace
