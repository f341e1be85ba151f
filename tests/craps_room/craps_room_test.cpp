// Room 500 played as a player plays it, on the null back end with the data set: the
// entry scene, bets laid by clicks on the bankroll and the felt, rolls started with R or
// a click on the dice, the throw, the settlement onto the winnings pile, the point puck,
// the stick man's calls and the refill of a broke player; in a game session with the fake
// session: the roll taken only from the head and only in range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/event.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/qorsound.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/crapsmsgs.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/craps/stickman.h"
#include "tests/online_support/fakesession.h"
#include "tests/support/rects.h"
#include "tests/support/tableroom.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace {

using namespace craps;

class CrapsRoom : public tabletest::TableRoomTest {
protected:
    CrapsRoom() : TableRoomTest(500, &RegisterCrapsRoom, RoomCraps::kRoomNumber, "tables/") {}
    void SetUp() override {
        TableRoomTest::SetUp();
        CrapsStickMan::pauseCounter = 2;
    }

    // Enters the room with the table's limits and, in the pass that made it, clicks
    // where the pass line will be, presses R and types "r".
    void Enter(double cash = 5000.0) {
        game->Init();
        PlayerCash::SetAmount(cash);
        game->roomParams[0] = 5;
        game->roomParams[1] = 500;
        game->pendingRoom = RoomCraps::kRoomNumber;
        Pass();
        room = RoomCraps::Current();
        ASSERT_NE(room, nullptr);
        LeftClick(309, 380);
        KeyDown('R');
        Type('r');
    }
    bool KeyDown(int32_t key) {
        qorEvent event;
        event.type = qorEvent::kKeyDown;
        event.key = key;
        return window->HandleEvent(event);
    }
    // Until the table is up and the player is in the table's game.
    bool RunToTable() {
        return StepUntil([&] { return room->table && room->inGame && room->TableScript(); }, 4000,
                         "the table");
    }
    RollDice_Script* Throw() const {
        return dynamic_cast<RollDice_Script*>(room->table->throwProp->Script());
    }
    int32_t ThrowState() const {
        RollDice_Script* script = Throw();
        return script ? script->State() : -100;
    }
    // Presses R and, once the throw drew its dice, loads these instead: the ready message
    // then sends them as the roll. Runs until the roll is paid.
    void Roll(int32_t die1, int32_t die2) {
        ASSERT_EQ(room->table->rolling, 0);
        KeyDown('R');
        ASSERT_EQ(room->table->rolling, 1);
        Step();  // the throw starts at -1 and comes back there after the draw
        ASSERT_EQ(ThrowState(), -1);
        room->table->die1 = static_cast<int16_t>(die1);
        room->table->die2 = static_cast<int16_t>(die2);
        // The throw's cels stay 3 ticks each, whatever the stick man's calls cue.
        int shown = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                if (!room->table->throwProp->IsHidden()) ++shown;
                return ThrowState() >= RollDice_Script::kDone - 1;
            },
            4000, "the pay-out"));
        EXPECT_GE(shown, 3 * (Craps_Game::kThrowCels - 1));
        EXPECT_EQ(room->table->die1, die1);
        EXPECT_EQ(room->table->die2, die2);
    }
    void FinishRoll() {
        StepUntil([&] { return ThrowState() >= RollDice_Script::kDone; }, 1000, "the roll's end");
    }
    // Brings the pile to the amount by clicks on the bankroll's chips, then clicks the
    // spot.
    void Bet(int32_t spot, double amount) {
        BetBankroll* bankroll = room->bankroll;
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
        const double before = Spot(spot);
        const SpotLayout& l = craps::LayoutOf(spot);
        LeftClick((l.left + l.right) / 2, (l.top + l.bottom) / 2);
        Step();
        ASSERT_EQ(Spot(spot), before + amount) << "spot " << spot;
    }
    double Spot(int32_t spot) const { return room->table->SpotBet(spot)->GetValue(); }
    double Money() const { return room->table->MoneyOnTable(); }

    RoomCraps* room = nullptr;
};

std::vector<uint8_t> RollBytes(int32_t die1, int32_t die2, int32_t point) {
    Roll roll;
    roll.die1 = die1;
    roll.die2 = die2;
    roll.point = point;
    const auto bytes = MakeRollMsg(roll);
    return {bytes.begin(), bytes.end()};
}

// The entry scene keeps the table away: the click, R and "r" made on entry lay no chip
// and roll nothing; the table comes up with the puck off, the dice shown and the
// limits box; a refused bet (come at the come-out) leaves the chips in the pile.
TEST_F(CrapsRoom, TheEntryWaitsForTheSceneAndTheComeOutRefusesComeBets) {
    Enter();
    EXPECT_EQ(room->table, nullptr);
    ASSERT_TRUE(RunToTable());
    EXPECT_EQ(room->table->rolling, 0);
    EXPECT_EQ(Spot(kPassLine), 0.0);
    EXPECT_EQ(Money(), 5000.0);
    EXPECT_FALSE(room->table->dice[0]->IsHidden());
    EXPECT_FALSE(room->table->puck->IsHidden());
    EXPECT_EQ(room->table->rules.phase, 1);
    ASSERT_NE(game->minMaxDialog, nullptr);
    Bet(kPassLine, 10);
    const SpotLayout& come = craps::LayoutOf(kCome);
    LeftClick(come.right - 5, come.top + 5);
    Step();
    EXPECT_EQ(Spot(kCome), 0.0);
    EXPECT_EQ(room->pile->GetValue(), 10.0);
    EXPECT_EQ(Money(), 5000.0);
}

// The limits box stays where the table puts it, over the free felt at the left, and
// hides no spot (the hardways and one-roll bets beside it stay clickable), nor the
// dice, the dice panel, the puck or the way out.
TEST_F(CrapsRoom, TheLimitsBoxLeavesEverySpotInView) {
    Enter();
    ASSERT_TRUE(RunToTable());
    ASSERT_NE(game->minMaxDialog, nullptr);
    const host::Rect box = game->minMaxDialog->PlaneRect();
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 200);
    using testsupport::RectOf;
    Craps_Game& t = *room->table;
    std::vector<testsupport::Place> places = {
        {"die 1", RectOf(*t.dice[0])},
        {"die 2", RectOf(*t.dice[1])},
        {"the panel", RectOf(*t.panel)},
        {"the puck", RectOf(*t.puck)},
        {"the way out", RectOf(*room->exitArea)},
    };
    for (int32_t s = 0; s < kSpotCount; ++s) {
        const SpotLayout& l = craps::LayoutOf(s);
        places.push_back({"spot " + std::to_string(s), {l.left, l.top, l.right, l.bottom}});
    }
    EXPECT_TRUE(testsupport::CoversNone(box, places));
    Bet(kHard8, 5);  // under the box while it stood over the hardways
}

struct SessionCase {
    const char* name;
    bool dealerVoice;
    int32_t attitude;
};

class CrapsSession : public CrapsRoom, public ::testing::WithParamInterface<SessionCase> {};

// A session through a natural, a point, a place bet that wins and a seven-out: what
// each roll pays lands on the winnings pile, the puck follows the point, the cash is
// saved after every roll, and the throw shows its twenty frames whatever the stick man
// says meanwhile.
TEST_P(CrapsSession, ThroughAPointAndASevenOut) {
    const SessionCase& c = GetParam();
    app->settings.dealerVoice = c.dealerVoice;
    app->settings.attitudeMeter = c.attitude;
    Enter();
    ASSERT_TRUE(RunToTable());

    Bet(kField, 5);  // the pile keeps its amount after a bet: the bets go up
    Bet(kPassLine, 10);
    Roll(5, 6);  // eleven: the pass line and the field win
    EXPECT_EQ(Throw()->Frame(), Craps_Game::kThrowCels);
    EXPECT_EQ(Spot(kPassLine), 0.0);
    EXPECT_EQ(Spot(kField), 0.0);
    EXPECT_EQ(Spot(kWinnings), 30.0);
    EXPECT_EQ(room->table->rules.phase, 1);
    EXPECT_EQ(Money(), 5015.0);
    EXPECT_EQ(PlayerCash::Amount(), 5015.0);
    FinishRoll();

    Bet(kPassLine, 10);
    Roll(2, 2);  // the point is 4
    EXPECT_EQ(room->table->rules.phase, 2);
    EXPECT_EQ(room->table->rules.point, 4);
    EXPECT_EQ(room->table->puck->GetX(), 232);
    EXPECT_EQ(Spot(kPassLine), 10.0);
    EXPECT_EQ(room->table->SpotBet(kPassLine)->movable, 0);
    FinishRoll();

    Bet(kPlace + 2, 12);  // the place bet on 6 wins 7 for 6
    Roll(3, 3);
    EXPECT_EQ(Throw()->Frame(), Craps_Game::kThrowCels);
    EXPECT_EQ(Spot(kPlace + 2), 12.0);
    EXPECT_EQ(room->table->SpotBet(kPlace + 2)->pictureOverride, Craps_Game::kWonView);
    EXPECT_EQ(Spot(kWinnings), 44.0);
    EXPECT_EQ(Money(), 5029.0);
    FinishRoll();
    EXPECT_EQ(room->table->SpotBet(kPlace + 2)->pictureOverride, 0);

    Roll(3, 4);  // seven-out
    EXPECT_EQ(Throw()->Frame(), Craps_Game::kThrowCels);
    EXPECT_EQ(Spot(kPassLine), 0.0);
    EXPECT_EQ(Spot(kPlace + 2), 0.0);
    EXPECT_EQ(room->table->rules.phase, 1);
    EXPECT_EQ(room->table->rules.point, 0);
    EXPECT_EQ(room->table->puck->GetX(), Craps_Game::kPuckX);
    EXPECT_EQ(Money(), 5007.0);
    EXPECT_EQ(PlayerCash::Amount(), 5007.0);
    FinishRoll();
    EXPECT_EQ(room->table->rolling, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrapsSession,
                         ::testing::Values(SessionCase{"Voice", true, 9},
                                           SessionCase{"Silent", false, 9},
                                           SessionCase{"VoiceQuietHeads", true, 0},
                                           SessionCase{"VoiceSomeHeads", true, 4}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                             return std::string(info.param.name);
                         });

// R and a click on the dice while the dice fly start nothing; the click on the dice
// rolls once the throw is over.
TEST_F(CrapsRoom, ARollRequestDuringAThrowDoesNothing) {
    Enter();
    ASSERT_TRUE(RunToTable());
    KeyDown('R');
    RollDice_Script* first = Throw();
    ASSERT_NE(first, nullptr);
    Step(20);
    KeyDown('R');
    EXPECT_EQ(Throw(), first);
    ASSERT_TRUE(StepUntil([&] { return ThrowState() >= RollDice_Script::kDone; }, 4000, "the end"));
    qorView* die = room->table->dice[0];
    ASSERT_FALSE(die->IsHidden());
    LeftPress(die->GetX() + 5, die->GetY() + 5);
    LeftClick(die->GetX() + 5, die->GetY() + 5);
    EXPECT_NE(Throw(), first);
    EXPECT_EQ(room->table->rolling, 1);
}

// A roll that comes while the table still throws the last one waits for that throw to be
// paid: the table throws and settles both, in order.
TEST_F(CrapsRoom, ARollDuringAThrowWaitsForItsEnd) {
    Enter();
    ASSERT_TRUE(RunToTable());
    Bet(kField, 5);
    KeyDown('R');
    Step();
    room->table->die1 = 1;
    room->table->die2 = 1;  // two: the field pays three times
    ASSERT_TRUE(StepUntil([&] { return ThrowState() == RollDice_Script::kTaken; }, 10, "the roll"));
    const std::vector<uint8_t> next = RollBytes(6, 5, 0);
    NetMsg message(game->GetMyPlayerNumber(), next.data(), 8, NetOrigin::Local);
    room->HandleNetMsg(message);
    EXPECT_EQ(room->table->die1, 1);  // not taken yet
    EXPECT_EQ(room->pendingRolls.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return Spot(kWinnings) == 15.0; }, 4000, "the first pay-out"));
    ASSERT_TRUE(StepUntil([&] { return room->table->die1 == 6; }, 100, "the second roll"));
    EXPECT_TRUE(room->pendingRolls.empty());
    EXPECT_EQ(ThrowState(), RollDice_Script::kTaken);
}

// A player who loses his last chips is refilled with 5000 after the roll, with the
// dealer voice on or off.
class CrapsRefill : public CrapsRoom, public ::testing::WithParamInterface<bool> {};

TEST_P(CrapsRefill, ABrokePlayerIsRefilledAfterTheRoll) {
    app->settings.dealerVoice = GetParam();
    Enter(10.0);
    ASSERT_TRUE(RunToTable());
    Bet(kPassLine, 10);
    Roll(1, 1);  // craps: the pass line loses
    Step(3);
    EXPECT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(room->bankroll->GetValue() + room->pile->GetValue(), 5000.0);
}

INSTANTIATE_TEST_SUITE_P(Voice, CrapsRefill, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

// The stick man's pacing: of the remarks that pass the attitude check he speaks one in
// three; the outcome calls are spoken whenever the check passes; with the voice off
// nothing is said and nothing cued.
TEST_F(CrapsRoom, TheStickManSpeaksOneRemarkInThree) {
    app->settings.attitudeMeter = 9;
    Enter();
    ASSERT_TRUE(RunToTable());
    room->SetScript(nullptr);  // the table's own stick man shares the pause counter
    Step();
    CrapsStickMan stickMan;
    CrapsStickMan::pauseCounter = 0;
    stickMan.SayComingOut(nullptr);
    EXPECT_TRUE(stickMan.IsSpeaking());
    EXPECT_EQ(CrapsStickMan::pauseCounter, 2);
    stickMan.SayNow(nullptr, kCommissionShort);  // cuts in
    EXPECT_TRUE(stickMan.IsSpeaking());
    EXPECT_EQ(CrapsStickMan::pauseCounter, 2);
    StepUntil([&] { return !stickMan.IsSpeaking(); }, 2000, "the line's end");
    stickMan.SayComingOut(nullptr);
    stickMan.SayComingOut(nullptr);
    EXPECT_FALSE(stickMan.IsSpeaking());
    EXPECT_EQ(CrapsStickMan::pauseCounter, 0);
    stickMan.SayRoll(nullptr, 2, 2);
    EXPECT_TRUE(stickMan.IsSpeaking());
    app->settings.dealerVoice = false;
    StepUntil([&] { return !stickMan.IsSpeaking(); }, 2000, "the line's end");
    stickMan.SayNow(nullptr, kAboveMaximum);
    EXPECT_FALSE(stickMan.IsSpeaking());
}

// Frames as the player sees them: chips on the pass line and the field at the come-out,
// the dice in the air, then the point on with the puck and the dice on the panel.
TEST_F(CrapsRoom, GoldenFramesMidRound) {
    app->settings.dealerVoice = false;
    Enter();
    ASSERT_TRUE(RunToTable());
    Bet(kBig6, 5);
    Bet(kField, 10);
    Bet(kPassLine, 25);
    KeyDown('R');
    Step();
    ASSERT_EQ(ThrowState(), -1);
    room->table->die1 = 4;
    room->table->die2 = 6;
    ASSERT_TRUE(StepUntil([&] { return Throw()->Frame() == 8; }, 2000, "the throw"));
    Paint();
    EXPECT_TRUE(FrameMatches("craps/throw"));
    ASSERT_TRUE(
        StepUntil([&] { return ThrowState() >= RollDice_Script::kDone - 1; }, 2000, "the pay-out"));
    Step(2);
    Paint();
    EXPECT_TRUE(FrameMatches("craps/point"));
}

// ---------------------------------------------------------------------------------------
// On line

class CrapsOnline : public CrapsRoom {
protected:
    // Ann (3) plays with Bob (1, the head) and Dora (4).
    FakeSession& JoinSession() {
        FakeSession& fake = JoinAnnWithBobAndDora();
        room = RoomCraps::Current();
        return fake;
    }
};

// Ann is in the table's game: the roll counts only from the head and only with dice
// 1 to 6 and a point of 0 or a point number; Bob's roll is thrown.
TEST_F(CrapsOnline, TheRollIsTakenOnlyFromTheHeadAndOnlyInRange) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->inSession);
    ASSERT_TRUE(RunToTable());
    for (int32_t p : {1, 4}) fake.Deliver(p, std::vector<uint8_t>{0x72, 0x17, 0, 0});  // join
    Step(2);
    EXPECT_EQ(room->players.size(), 3u);
    EXPECT_FALSE(room->AmIHead());
    std::vector<uint8_t> shortRoll = RollBytes(3, 4, 0);
    shortRoll.resize(6);
    struct Refused {
        const char* what;
        int32_t sender;
        std::vector<uint8_t> bytes;
    };
    const Refused refused[] = {{"from Dora, not the head", 4, RollBytes(3, 4, 0)},
                               {"die 1 of 0", 1, RollBytes(0, 4, 0)},
                               {"die 2 of 7", 1, RollBytes(3, 7, 0)},
                               {"point 7", 1, RollBytes(3, 4, 7)},
                               {"too short", 1, shortRoll}};
    for (const Refused& r : refused) {
        fake.Deliver(r.sender, r.bytes);
        Step();
        EXPECT_EQ(room->table->throwProp->Script(), nullptr) << r.what;
        EXPECT_EQ(room->table->rolling, 0) << r.what;
    }
    fake.Deliver(1, RollBytes(2, 3, 0));
    Step();
    ASSERT_NE(Throw(), nullptr);
    EXPECT_EQ(room->table->die1, 2);
    EXPECT_EQ(room->table->die2, 3);
    ASSERT_TRUE(
        StepUntil([&] { return ThrowState() >= RollDice_Script::kDone - 1; }, 4000, "the pay-out"));
    EXPECT_EQ(room->table->rules.point, 5);
}

// Bob's join comes while Ann's entry scene still runs: it counts once her table is made,
// so Ann never takes herself for the head and rolls alone; Bob's roll is hers too.
TEST_F(CrapsOnline, AJoinBeforeTheTableIsMadeCounts) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->table, nullptr);
    fake.Deliver(1, std::vector<uint8_t>{0x72, 0x17, 0, 0});
    Step();
    ASSERT_EQ(room->earlyJoins.size(), 1u);
    ASSERT_TRUE(RunToTable());
    Step(2);  // Ann's own join comes back
    EXPECT_EQ(room->players, (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(room->AmIHead());
    KeyDown('R');
    Step(3);
    EXPECT_TRUE(fake.SentOfType(kRollMsg).empty());
    fake.Deliver(1, RollBytes(6, 6, 0));
    Step();
    EXPECT_EQ(room->table->die1, 6);
    EXPECT_EQ(ThrowState(), RollDice_Script::kTaken);
}

}  // namespace
