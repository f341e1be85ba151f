// Rooms 700, 710 and 720 played as a player plays them, on the null back end with the data
// set: coins into the slot, bet one and bet max, the spin with its outcome drawn first and
// the reels stopping on it, the money at the spin's start and result, the displays and
// lamps, the payout into the tray and the tray's clicks, the low-money box; on line in a
// game session with the fake session, the persona icons over the machine and the cash
// sent after each change.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/base/random.h"
#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "tablegames/slots/roomslots.h"
#include "tests/online_support/fakesession.h"
#include "tests/support/tableroom.h"
#include "world/playercash.h"

namespace {

using namespace slots;

// The centre of the coin slot.
constexpr int32_t kSlotX = 441;
constexpr int32_t kSlotY = 352;

struct Outcome {
    int32_t stops[kReels] = {};
    int32_t win = 0;
    bool paid[kLines] = {};
};

class SlotsRoom : public tabletest::TableRoomTest {
protected:
    SlotsRoom()
        : TableRoomTest(700, &RegisterSlotRooms,
                        {std::begin(RoomSlots::kRooms), std::end(RoomSlots::kRooms)}, "tables/") {}

    // Enters the room from the previous room with the cash and, in the pass that made it,
    // clicks the coin slot and types its key; then waits until the machine takes input.
    void Enter(int32_t number, double cash, int32_t from = 711) {
        if (!started_) game->Init();
        started_ = true;
        PlayerCash::SetAmount(cash);
        game->currentRoomNumber = from;
        game->pendingRoom = number;
        Pass();
        room = RoomSlots::Current();
        ASSERT_NE(room, nullptr);
        entryClickTaken = LeftClick(kSlotX, kSlotY);
        entryKeyTaken = Type(SlotCoinInButton::kHotKey);
        for (int i = 0; i < 200 && (game->IsBusy() || !room->spinButton); ++i) Step();
        ASSERT_NE(room->spinButton, nullptr) << "no controls";
        ASSERT_FALSE(game->IsBusy());
        Settle();
    }
    // Passes until nothing keeps the controls busy.
    bool Settle(int limit = 20000) {
        for (int i = 0; i < limit && room->Busy(); ++i) Step();
        return !room->Busy();
    }
    void Click(qorFeature* feature) {
        ASSERT_NE(feature, nullptr);
        LeftClick((feature->left + feature->right) / 2, (feature->top + feature->bottom) / 2);
        Step();
    }
    // Coins one after another, each by a click on the slot once the last one is in.
    void InsertCoins(int count) {
        for (int i = 0; i < count; ++i) {
            LeftClick(kSlotX, kSlotY);
            Step();
            ASSERT_TRUE(Settle());
        }
    }
    // What the stops drawn after the seed pay on the room's machine.
    Outcome Predict(uint32_t seed, int32_t lines) const {
        R250Random draws;
        draws.Seed(static_cast<int32_t>(seed));
        Outcome outcome;
        Slot_Machine scratch(1, 0);
        for (int32_t& stop : outcome.stops) stop = static_cast<int32_t>(draws.Next(100) % kStops);
        for (int32_t reel = 0; reel < kReels; ++reel) {
            const int32_t s = outcome.stops[reel];
            scratch.SetWindowSymbol(0, reel, room->machine->Symbol(reel, s));
            scratch.SetWindowSymbol(1, reel,
                                    room->machine->Symbol(reel, (s + kStops - 1) % kStops));
            scratch.SetWindowSymbol(2, reel, room->machine->Symbol(reel, (s + 1) % kStops));
        }
        scratch.SetLinesPlayed(lines);
        outcome.win = scratch.EvaluatePaylines();
        for (int32_t line = 0; line < kLines; ++line) outcome.paid[line] = scratch.LinePaid(line);
        return outcome;
    }
    // The first seed whose draws give an outcome the test wants.
    uint32_t SeedFor(int32_t lines, const std::function<bool(const Outcome&)>& wanted) const {
        for (uint32_t seed = 1; seed < 200000; ++seed)
            if (wanted(Predict(seed, lines))) return seed;
        ADD_FAILURE() << "no seed gives the outcome";
        return 1;
    }
    // Spins with the seed's outcome by the button (or the handle) and waits for the
    // result.
    void Spin(uint32_t seed, bool handle = false) {
        random_.Seed(static_cast<int32_t>(seed));
        Click(handle ? static_cast<qorFeature*>(room->handleButton) : room->spinButton);
        EXPECT_TRUE(handle ? room->handleBusy : room->spinBusy);
        ASSERT_TRUE(Settle());
    }
    qorScript* SpinScript() const { return room->spinProp ? room->spinProp->Script() : nullptr; }
    int32_t Credits() const { return room->machine->GetCredits(); }
    static int32_t Cel(qorView* view) { return view ? view->Cel() : -1; }
    bool started_ = false;
    RoomSlots* room = nullptr;
    bool entryClickTaken = false;
    bool entryKeyTaken = false;
};

// ---------------------------------------------------------------------------------------
// The room and its machines

struct MachineCase {
    int32_t room;
    int16_t machineClass;
    int32_t coin;
    uint16_t titleCond;
    int32_t cabinetX, cabinetY;
};

class SlotMachines : public SlotsRoom, public ::testing::WithParamInterface<MachineCase> {};

// Each room's machine: its class and coin, the title, the cabinet at its place, the
// reels showing strip positions 0 to 4 with position 3 on the centre line, blank
// displays, the buttons unlit and the way back to the room the player came from.
TEST_P(SlotMachines, EachRoomSetsUpItsMachine) {
    const MachineCase& c = GetParam();
    Enter(c.room, 500.0);
    EXPECT_EQ(room->machineClass, c.machineClass);
    EXPECT_EQ(room->coin, c.coin);
    EXPECT_EQ(game->WindowTitle(),
              std::string("Velko Casino - ") + MessageKey(710, 32, 4, c.titleCond, 1).GetText());
    EXPECT_EQ(room->cabinet->ViewNumber(), c.machineClass * 1000 + 70075);
    EXPECT_EQ(room->cabinet->GetX(), c.cabinetX);
    EXPECT_EQ(room->cabinet->GetY(), c.cabinetY);
    for (int32_t reel = 0; reel < kReels; ++reel) {
        EXPECT_EQ(room->topIndex[reel], 0);
        qorView* centre = room->ReelView(reel, 3);
        EXPECT_EQ(centre->GetY(), 230);
        EXPECT_FALSE(centre->IsHidden());
        EXPECT_EQ(centre->ViewNumber(),
                  c.machineClass * 1000 + 70065 + room->machine->Symbol(reel, 3));
        EXPECT_TRUE(room->ReelView(reel, 5)->IsHidden());
    }
    for (qorView* digit : room->paidDigits) EXPECT_EQ(Cel(digit), kBlankDigit);
    for (qorView* digit : room->creditDigits) EXPECT_EQ(Cel(digit), kBlankDigit);
    EXPECT_EQ(room->spinButton->ViewNumber(), room->Number(kSpinUnlit));
    EXPECT_EQ(room->cashOutButton->ViewNumber(), room->Number(kCashOutUnlit));
    EXPECT_EQ(room->returnRoom, 711);
    EXPECT_EQ(room->cash, 50000.0);
    // Leaving by the exit at the bottom left goes back there.
    LeftClick(60, 460);
    EXPECT_EQ(game->pendingRoom, 711);
    Step(2);
    EXPECT_EQ(RoomSlots::Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rooms, SlotMachines,
                         ::testing::Values(MachineCase{700, 1, 25, 441, 177, 0},
                                           MachineCase{710, 2, 100, 443, 161, 0},
                                           MachineCase{720, 3, 500, 442, 173, 8}),
                         [](const ::testing::TestParamInfo<MachineCase>& info) {
                             return "Room" + std::to_string(info.param.room);
                         });

// Coming from a room other than the map and the three slot halls, the exits lead to the
// map.
TEST_F(SlotsRoom, FromAnotherRoomTheExitsLeadToTheMap) {
    Enter(700, 500.0, 450);
    EXPECT_EQ(room->returnRoom, kRoomMap);
    for (qorFeature* exit : room->exits) {
        auto* nav = dynamic_cast<NavFeature*>(exit);
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->targetRoom, kRoomMap);
    }
}

// ---------------------------------------------------------------------------------------
// Coins and bets

// The click and the key made while the room was still being set up insert nothing; then
// coins go onto the bet up to 3 and then onto the credits until the cash is used up:
// with 3.00 dollars the quarter machine takes twelve coins and refuses the thirteenth.
// Coins never change the cash.
TEST_F(SlotsRoom, CoinsFillTheBetThenTheCreditsUpToTheCash) {
    Enter(700, 3.0);
    EXPECT_EQ(room->bet, 0);
    EXPECT_EQ(Credits(), 0);
    InsertCoins(1);
    EXPECT_EQ(room->bet, 1);
    EXPECT_EQ(room->spinButton->ViewNumber(), room->Number(kSpinLit));
    EXPECT_EQ(room->cashOutButton->ViewNumber(), room->Number(kCashOutLit));
    EXPECT_FALSE(room->lamps[0]->IsHidden());
    // The key inserts one too.
    Type(SlotCoinInButton::kHotKey);
    Step();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->bet, 2);
    InsertCoins(10);
    EXPECT_EQ(room->bet, 3);
    EXPECT_EQ(Credits(), 9);
    EXPECT_EQ(Cel(room->creditDigits[0]), 9);
    EXPECT_EQ(Cel(room->creditDigits[1]), kBlankDigit);
    EXPECT_EQ(Cel(room->betDigits[0]), 3);
    for (qorView* lamp : room->lamps) EXPECT_FALSE(lamp->IsHidden());
    InsertCoins(1);
    EXPECT_EQ(Credits(), 9) << "the thirteenth coin is refused";
    EXPECT_FALSE(room->coinBusy);
    EXPECT_EQ(PlayerCash::Amount(), 3.0);
    EXPECT_EQ(room->cash, 300.0);
}

// Full credits take no more coins.
TEST_F(SlotsRoom, FullCreditsTakeNoMoreCoins) {
    Enter(700, 5000.0);
    InsertCoins(3);
    room->machine->SetCredits(kMaxCredits);
    InsertCoins(1);
    EXPECT_EQ(Credits(), kMaxCredits);
    room->UpdateDisplays();
    room->machine->SetCredits(kMaxCredits - 1);
    InsertCoins(1);
    EXPECT_EQ(Credits(), kMaxCredits);
}

// Holding the button on the slot keeps coins coming after a second, one each time the
// last one is in; the release over the slot inserts one more.
TEST_F(SlotsRoom, HoldingTheSlotKeepsInsertingCoins) {
    Enter(700, 5000.0);
    LeftPress(kSlotX, kSlotY);
    Step(50);
    EXPECT_EQ(room->bet, 0) << "nothing before the first second";
    Step(200);
    const int32_t held = room->bet + Credits();
    EXPECT_GE(held, 3);
    Route(qorEvent::kButtonUp, kSlotX, kSlotY, qorEvent::kLeftButton);
    Step();
    ASSERT_TRUE(Settle());
    EXPECT_GE(room->bet + Credits(), held);
    EXPECT_LE(room->bet + Credits(), held + 1);
    EXPECT_FALSE(room->coinSlot->held);
    // Released: no more coins come.
    const int32_t after = room->bet + Credits();
    Step(200);
    EXPECT_EQ(room->bet + Credits(), after);
}

struct BetCase {
    const char* name;
    int32_t credits, bet;
    bool max;  // bet max, else bet one
    int32_t wantBet, wantCredits;
    bool buttonsLit;  // bet one and bet max lit afterwards
};

class Bets : public SlotsRoom, public ::testing::WithParamInterface<BetCase> {};

// Bet one and bet max move credits into the bet, never above 3, and put their buttons
// out when the bet is full or the credits are gone.
TEST_P(Bets, BetButtonsMoveCreditsIntoTheBet) {
    const BetCase& c = GetParam();
    Enter(700, 5000.0);
    room->machine->SetCredits(c.credits);
    room->bet = static_cast<int16_t>(c.bet);
    room->SetButtonView(room->betOneButton, kBetOneLit);
    room->SetButtonView(room->betMaxButton, kBetMaxLit);
    Click(c.max ? static_cast<qorFeature*>(room->betMaxButton) : room->betOneButton);
    EXPECT_EQ(room->bet, c.wantBet);
    EXPECT_EQ(Credits(), c.wantCredits);
    EXPECT_EQ(room->betOneButton->ViewNumber(),
              room->Number(c.buttonsLit ? kBetOneLit : kBetOneUnlit));
    EXPECT_EQ(room->betMaxButton->ViewNumber(),
              room->Number(c.buttonsLit ? kBetMaxLit : kBetMaxUnlit));
    // The lamps of the lines just bought light.
    for (int32_t line = c.bet; line < kLines; ++line)
        EXPECT_EQ(room->lamps[line]->IsHidden(), line >= c.wantBet) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bets,
    ::testing::Values(BetCase{"MaxWithTwoCredits", 2, 0, true, 2, 0, false},
                      BetCase{"MaxWithPlenty", 10, 1, true, 3, 8, false},
                      BetCase{"OneOfPlenty", 10, 0, false, 1, 9, true},
                      BetCase{"OneFillsTheBet", 10, 2, false, 3, 9, false},
                      BetCase{"OneTakesTheLastCredit", 1, 0, false, 1, 0, false},
                      BetCase{"OneOnAFullBet", 10, 3, false, 3, 10, true},
                      BetCase{"OneWithoutCredits", 0, 1, false, 1, 0, true},
                      BetCase{"MaxWithoutCredits", 0, 0, true, 0, 0, true}),
    [](const ::testing::TestParamInfo<BetCase>& info) { return std::string(info.param.name); });

// Spin and the handle do nothing without a bet.
TEST_F(SlotsRoom, NoSpinWithoutABet) {
    Enter(700, 5000.0);
    Click(room->spinButton);
    Type('s');
    Click(room->handleButton);
    Step(5);
    EXPECT_FALSE(room->spinBusy);
    EXPECT_FALSE(room->handleBusy);
    EXPECT_EQ(SpinScript(), nullptr);
    EXPECT_EQ(PlayerCash::Amount(), 5000.0);
}

// ---------------------------------------------------------------------------------------
// Spins

// A spin with three coins that wins: the outcome is drawn before the reels move, the bet
// leaves the cash at once, the reels stop on the drawn stops, and at the result the win
// is in the credits, on the paid display and in the cash; the paying lines' lamps blink.
TEST_F(SlotsRoom, AWinningSpinPaysIntoTheCreditsAndTheCash) {
    Enter(700, 100.0);
    InsertCoins(3);
    const uint32_t seed = SeedFor(3, [](const Outcome& o) { return o.win > 0 && o.win < 100; });
    const Outcome expected = Predict(seed, 3);
    random_.Seed(static_cast<int32_t>(seed));
    Click(room->spinButton);
    Step();
    EXPECT_TRUE(room->spinBusy);
    EXPECT_EQ(PlayerCash::Amount(), 100.0 - 0.75) << "the bet leaves the cash when the spin starts";
    EXPECT_EQ(Credits(), expected.win) << "the win is settled before the reels move";
    // Controls do nothing while the reels turn.
    Click(room->coinSlot);
    Click(room->cashOutButton);
    Click(room->betOneButton);
    EXPECT_FALSE(room->coinBusy);
    EXPECT_FALSE(room->cashOutBusy);
    EXPECT_EQ(Credits(), expected.win);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->bet, 0);
    EXPECT_EQ(room->win, expected.win);
    EXPECT_EQ(Credits(), expected.win);
    EXPECT_DOUBLE_EQ(PlayerCash::Amount(), 100.0 - 0.75 + expected.win * 0.25);
    for (int32_t reel = 0; reel < kReels; ++reel) {
        const int32_t s = expected.stops[reel];
        EXPECT_EQ(room->stops[reel], s);
        EXPECT_EQ(room->topIndex[reel], (s + kStops - 3) % kStops);
        EXPECT_EQ(room->ReelView(reel, s)->GetY(), 230) << "reel " << reel;
        EXPECT_EQ(room->ReelView(reel, s - 1)->GetY(), 188);
        EXPECT_EQ(room->ReelView(reel, s + 1)->GetY(), 272);
        int32_t shown = 0;
        for (int32_t i = 0; i < kStops; ++i) shown += room->ReelView(reel, i)->IsHidden() ? 0 : 1;
        EXPECT_EQ(shown, 5);
    }
    int32_t cels[4];
    DisplayDigits(expected.win, cels);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Cel(room->paidDigits[i]), cels[i]);
    for (int32_t line = 0; line < kLines; ++line)
        EXPECT_EQ(room->lamps[line]->IsHidden(), !expected.paid[line]) << line;
    EXPECT_TRUE(room->bigWinSign->IsHidden());
    // The lamps blink twenty times, ten ticks apart, and stop; the buttons light again.
    const int32_t paying = expected.paid[0] ? 0 : expected.paid[1] ? 1 : 2;
    bool was = room->lamps[paying]->IsHidden();
    int32_t changes = 0;
    for (int i = 0; i < 400; ++i) {
        Step();
        if (room->lamps[paying]->IsHidden() != was) {
            ++changes;
            was = !was;
        }
    }
    EXPECT_EQ(room->betOneButton->ViewNumber(), room->Number(kBetOneLit));
    EXPECT_EQ(room->cashOutButton->ViewNumber(), room->Number(kCashOutLit));
    EXPECT_EQ(changes, 20);
}

// A spin that pays nothing: the bet is lost, the credits stay, the reels still stop on
// the stops and the reel-3 stop sound plays.
TEST_F(SlotsRoom, ALosingSpinTakesTheBet) {
    Enter(710, 100.0);
    InsertCoins(5);
    ASSERT_EQ(Credits(), 2);
    const uint32_t seed = SeedFor(3, [](const Outcome& o) { return o.win == 0; });
    const Outcome expected = Predict(seed, 3);
    Spin(seed, true);  // by the handle this time
    EXPECT_FALSE(room->handleBusy);
    EXPECT_FALSE(room->handleButton->IsHidden());
    EXPECT_EQ(room->win, 0);
    EXPECT_EQ(Credits(), 2);
    EXPECT_EQ(room->bet, 0);
    EXPECT_EQ(PlayerCash::Amount(), 97.0);
    EXPECT_EQ(room->roomSound.Number(), room->Number(kReelStop1 + 2));
    for (int32_t reel = 0; reel < kReels; ++reel)
        EXPECT_EQ(room->ReelView(reel, expected.stops[reel])->GetY(), 230);
    for (qorView* lamp : room->lamps) EXPECT_TRUE(lamp->IsHidden());
    for (qorView* digit : room->paidDigits) EXPECT_EQ(Cel(digit), kBlankDigit);
}

// A spin with two coins evaluates the centre and the top line only: the bottom lamp stays
// dark even when the bottom line shows a paying row.
TEST_F(SlotsRoom, TwoCoinsPlayTwoLines) {
    Enter(700, 100.0);
    InsertCoins(2);
    // The seed whose bottom line pays while the other two do not.
    const uint32_t seed =
        SeedFor(3, [](const Outcome& o) { return o.paid[2] && !o.paid[0] && !o.paid[1]; });
    Spin(seed);
    EXPECT_EQ(room->win, 0);
    EXPECT_TRUE(room->lamps[2]->IsHidden());
    EXPECT_EQ(PlayerCash::Amount(), 99.5);
}

struct SpeedCase {
    int32_t gameSpeed;
    int32_t wait;
};

class Speeds : public SlotsRoom, public ::testing::WithParamInterface<SpeedCase> {};

// The animation steps come GameSpeed / 2 ticks apart, and whatever the speed the same
// draws give the same stops, win and credits.
TEST_P(Speeds, TheOutcomeDoesNotDependOnTheGameSpeed) {
    const SpeedCase& c = GetParam();
    app->settings.gameSpeed = c.gameSpeed;
    Enter(700, 100.0);
    InsertCoins(3);
    random_.Seed(4242);
    const Outcome expected = Predict(4242, 3);
    Click(room->spinButton);
    qorScript* spin = SpinScript();
    ASSERT_NE(spin, nullptr);
    // The first step of the spin-up.
    for (int i = 0; i < 50 && room->stepCounter == 0; ++i) Step();
    ASSERT_EQ(room->stepCounter, 1);
    EXPECT_EQ(static_cast<int32_t>(spin->Deadline() - GameTime()), c.wait);
    EXPECT_EQ(room->machine->GetReelSpeed(1), 2) << "the reels start slowly";
    EXPECT_EQ(room->ReelView(0, 3)->GetY(), 232);
    // Up to speed, each step moves the reels 26 pixels.
    for (int i = 0; i < 200 && !room->spinSoundStarted; ++i) Step();
    ASSERT_TRUE(room->spinSoundStarted);
    for (int32_t reel = 1; reel <= kReels; ++reel) EXPECT_EQ(room->machine->GetReelSpeed(reel), 26);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->win, expected.win);
    EXPECT_EQ(Credits(), expected.win);
    for (int32_t reel = 0; reel < kReels; ++reel) {
        EXPECT_EQ(room->stops[reel], expected.stops[reel]);
        EXPECT_EQ(room->ReelView(reel, expected.stops[reel])->GetY(), 230);
    }
}

INSTANTIATE_TEST_SUITE_P(GameSpeeds, Speeds,
                         ::testing::Values(SpeedCase{1, 0}, SpeedCase{4, 2}, SpeedCase{10, 5}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             return "Speed" + std::to_string(info.param.gameSpeed);
                         });

struct WinCase {
    const char* name;
    int32_t machineRoom;
    int32_t lines;
    std::function<bool(const Outcome&)> wanted;
    bool bigWinSign;
    int32_t soundK;  // of the class (0: the quarter machine's small win 71025)
    bool onEffects;  // the win's sound plays on the game's effects, else on the room's
};

class Wins : public SlotsRoom, public ::testing::WithParamInterface<WinCase> {};

// The win's size picks its sound and, above 100 coins, the big-win sign.
TEST_P(Wins, TheWinPicksItsSoundAndSign) {
    const WinCase& c = GetParam();
    Enter(c.machineRoom, 5000.0);
    InsertCoins(c.lines);
    const uint32_t seed = SeedFor(c.lines, c.wanted);
    Spin(seed);
    EXPECT_EQ(room->bigWinSign->IsHidden(), !c.bigWinSign) << "win " << room->win;
    const int32_t sound = c.soundK == 0 ? 71025 : room->Number(c.soundK);
    if (c.onEffects) {
        EXPECT_EQ(game->effectSound->Number(), sound) << "win " << room->win;
    } else if (c.soundK == kSmallWin) {
        EXPECT_GE(room->roomSound.Number(), room->Number(kSmallWin));
        EXPECT_LE(room->roomSound.Number(), room->Number(kSmallWin + 2));
    } else {
        EXPECT_EQ(room->roomSound.Number(), sound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wins,
    ::testing::Values(
        WinCase{"ThreeOnTheQuarter", 700, 1, [](const Outcome& o) { return o.win == 2; }, false, 0,
                false},
        WinCase{"SmallOnTheDollar", 710, 1, [](const Outcome& o) { return o.win == 2; }, false,
                kSmallWin, false},
        WinCase{"Four", 700, 1, [](const Outcome& o) { return o.win == 4; }, false, kWin4, true},
        WinCase{"Twenty", 700, 1, [](const Outcome& o) { return o.win == 20; }, false, kWin20,
                true},
        WinCase{"Fifty", 700, 1, [](const Outcome& o) { return o.win == 50; }, false, kWin50, true},
        WinCase{"AHundredShowsNoSign", 700, 1, [](const Outcome& o) { return o.win == 100; }, false,
                kWin100, true},
        WinCase{"AboveAHundredShowsTheSign", 700, 2,
                [](const Outcome& o) { return o.win > 100 && o.win < 200; }, true, kWin100, true},
        WinCase{"TwoHundred", 720, 1, [](const Outcome& o) { return o.win == 200; }, true, kWin200,
                true},
        WinCase{"TopAwardPlaysOnlyItsSound", 700, 1, [](const Outcome& o) { return o.win == 1000; },
                true, kTopAwardSound, true}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

// The room's money check: below the table parameter / 10 dollars the low-money box opens
// and off line 5000 dollars are given; at the limit nothing happens. A spin that loses
// the last credit with the cash below the limit opens the box too.
TEST_F(SlotsRoom, ShortOfMoneyTheHouseGivesFiveThousandOffLine) {
    struct Case {
        int32_t room;
        double cash, after;
    };
    for (const Case& c : {Case{710, 3.0, 5003.0}, Case{710, 10.0, 10.0}, Case{700, 1.75, 5001.75},
                          Case{720, 49.0, 5049.0}, Case{720, 50.0, 50.0}}) {
        Enter(c.room, c.cash);
        EXPECT_EQ(PlayerCash::Amount(), c.after) << c.room << " " << c.cash;
        EXPECT_EQ(game->messageDialog != nullptr, c.after != c.cash) << c.room << " " << c.cash;
        game->pendingRoom = kRoomMap;
        Step(2);
        delete game->messageDialog;
        game->messageDialog = nullptr;
    }
    Enter(700, 2.0);
    ASSERT_EQ(game->messageDialog, nullptr);
    InsertCoins(1);
    Spin(SeedFor(1, [](const Outcome& o) { return o.win == 0; }));
    EXPECT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(PlayerCash::Amount(), 5001.75);
}

// Leaving with coins in the machine loses nothing: they never left the cash.
TEST_F(SlotsRoom, LeavingWithCreditsLosesNothing) {
    Enter(700, 20.0);
    InsertCoins(5);
    LeftClick(600, 460);
    Step(2);
    EXPECT_EQ(RoomSlots::Current(), nullptr);
    EXPECT_EQ(PlayerCash::Amount(), 20.0);
}

// ---------------------------------------------------------------------------------------
// The payout and the tray

struct PayoutCase {
    const char* name;
    int32_t credits, bet;
    bool threeDroppers, stream;
};

class Payouts : public SlotsRoom, public ::testing::WithParamInterface<PayoutCase> {};

// Cash out drops the machine's coins into the tray: one dropper up to 20 coins, the three
// above that, the stream above 200; at most 60 coins stay in the tray; bet and credits end
// at 0, the cash is as it was, and a left click on the tray picks the coins up.
TEST_P(Payouts, CashOutDropsTheCoinsIntoTheTray) {
    const PayoutCase& c = GetParam();
    Enter(700, 5000.0);
    InsertCoins(c.bet);
    room->machine->SetCredits(c.credits);
    Click(room->cashOutButton);
    EXPECT_TRUE(room->cashOutBusy);
    bool sawOthers = false;
    for (int i = 0; i < 40000 && room->cashOutBusy; ++i) {
        Step();
        sawOthers = sawOthers || room->droppers[1]->Script() || room->droppers[2]->Script();
        ASSERT_LE(room->trayCount, kTraySlots);
    }
    ASSERT_FALSE(room->cashOutBusy);
    Step(20);  // the last coins still falling land
    EXPECT_EQ(sawOthers, c.threeDroppers);
    EXPECT_EQ(room->bigPayout, c.stream);
    EXPECT_EQ(room->droppers[0]->ViewNumber(), room->Number(c.stream ? kCoinStream : kDropperCoin));
    EXPECT_EQ(room->bet, 0);
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(PlayerCash::Amount(), 5000.0);
    for (qorView* digit : room->creditDigits) EXPECT_EQ(Cel(digit), kBlankDigit);
    EXPECT_EQ(room->cashOutButton->ViewNumber(), room->Number(kCashOutUnlit));
    EXPECT_GT(room->trayCount, 0);
    Click(room->tray);
    EXPECT_EQ(room->trayCount, 0);
    for (qorView* coinView : room->trayCoins) EXPECT_EQ(coinView, nullptr);
    EXPECT_TRUE(room->droppers[0]->IsHidden());
    EXPECT_EQ(room->droppers[0]->ViewNumber(), room->Number(kDropperCoin));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Payouts,
    ::testing::Values(PayoutCase{"FiveCoins", 2, 3, false, false},
                      PayoutCase{"TwentyOneCoins", 18, 3, true, false},
                      PayoutCase{"ManyCoinsFillTheTray", 197, 3, true, false},
                      PayoutCase{"TwoHundredAndOneCoins", 198, 3, false, true}),
    [](const ::testing::TestParamInfo<PayoutCase>& info) { return std::string(info.param.name); });

// A right click on the tray during a payout ends it at once: bet and credits 0, the cash
// unchanged. (The casino's menu takes right presses in the window first, so the tray is
// given the press directly.)
TEST_F(SlotsRoom, ARightClickOnTheTraySkipsThePayout) {
    Enter(700, 5000.0);
    InsertCoins(3);
    room->machine->SetCredits(100);
    Click(room->cashOutButton);
    Step(30);
    ASSERT_TRUE(room->cashOutBusy);
    ASSERT_GT(Credits(), 0);
    for (int32_t type : {qorEvent::kButtonDown, qorEvent::kButtonUp}) {
        qorEvent event;
        event.type = type;
        event.x = 300;
        event.y = 440;
        event.modifiers = qorEvent::kRightButton;
        room->tray->HandleEvent(event);
        EXPECT_TRUE(event.IsClaimed());
    }
    Step(3);
    EXPECT_FALSE(room->cashOutBusy);
    EXPECT_EQ(room->bet, 0);
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(room->trayCount, 0);
    EXPECT_EQ(PlayerCash::Amount(), 5000.0);
    // The next coin works as ever.
    InsertCoins(1);
    EXPECT_EQ(room->bet, 1);
}

// A click on the empty tray does nothing, and the room's controls still take the next
// clicks (the tray lets go of its press when the button comes up).
TEST_F(SlotsRoom, AClickOnTheEmptyTrayKeepsTheControlsWorking) {
    Enter(700, 5000.0);
    InsertCoins(3);
    room->machine->SetCredits(5);
    Click(room->tray);
    EXPECT_FALSE(room->tray->pressed);
    Click(room->betOneButton);  // nothing: the bet is full
    Click(room->cashOutButton);
    EXPECT_TRUE(room->cashOutBusy);
}

// The next coin picks the coins in the tray up.
TEST_F(SlotsRoom, TheNextCoinClearsTheTray) {
    Enter(700, 5000.0);
    InsertCoins(3);
    Click(room->cashOutButton);
    ASSERT_TRUE(Settle());
    ASSERT_GT(room->trayCount, 0);
    InsertCoins(1);
    EXPECT_EQ(room->trayCount, 0);
    EXPECT_EQ(room->bet, 1);
}

// ---------------------------------------------------------------------------------------
// The displays

TEST(SlotDisplays, FourDigitsWithBlankLeadingZerosAndOverflow) {
    struct Case {
        int32_t value;
        int32_t cels[4];  // ones first
    };
    const Case cases[] = {
        {0, {kBlankDigit, kBlankDigit, kBlankDigit, kBlankDigit}},
        {5, {5, kBlankDigit, kBlankDigit, kBlankDigit}},
        {100, {0, 0, 1, kBlankDigit}},
        {1234, {4, 3, 2, 1}},
        {9999, {9, 9, 9, 9}},
        {10000, {kOverflowDigit, kOverflowDigit, kOverflowDigit, kOverflowDigit}},
    };
    for (const Case& c : cases) {
        int32_t cels[4];
        DisplayDigits(c.value, cels);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(cels[i], c.cels[i]) << c.value << " digit " << i;
    }
    EXPECT_EQ(CoinSoundAfter(kLastCoinSound), kFirstCoinSound);
    EXPECT_EQ(CoinSoundAfter(kFirstCoinSound), kFirstCoinSound + 1);
}

// ---------------------------------------------------------------------------------------
// Golden frames of each machine with its reels turning

class SlotFrames : public SlotsRoom, public ::testing::WithParamInterface<MachineCase> {};

// Mid-spin, then the result of a big win (its lines' lamps, the big-win sign, the paid
// display), then the coins in the tray after cashing out.
TEST_P(SlotFrames, GoldenFramesOfASpinAndThePayout) {
    const MachineCase& c = GetParam();
    Enter(c.room, 5000.0);
    InsertCoins(4);
    const uint32_t seed = SeedFor(3, [](const Outcome& o) { return o.win > 100 && o.win < 200; });
    random_.Seed(static_cast<int32_t>(seed));
    Click(room->spinButton);
    qorScript* spin = SpinScript();
    ASSERT_NE(spin, nullptr);
    // The first reel has stopped, the others turn.
    for (int i = 0; i < 2000 && room->phase < 1; ++i) Step();
    ASSERT_TRUE(room->spinBusy);
    Paint();
    EXPECT_TRUE(FrameMatches("slots/spin" + std::to_string(c.room)));
    ASSERT_TRUE(Settle());
    Step(15);
    Paint();
    EXPECT_TRUE(FrameMatches("slots/result" + std::to_string(c.room)));
    Click(room->cashOutButton);
    ASSERT_TRUE(Settle());
    Step(20);
    Paint();
    EXPECT_TRUE(FrameMatches("slots/tray" + std::to_string(c.room)));
}

INSTANTIATE_TEST_SUITE_P(Rooms, SlotFrames,
                         ::testing::Values(MachineCase{700, 1, 25, 441, 177, 0},
                                           MachineCase{710, 2, 100, 443, 161, 0},
                                           MachineCase{720, 3, 500, 442, 173, 8}),
                         [](const ::testing::TestParamInfo<MachineCase>& info) {
                             return "Room" + std::to_string(info.param.room);
                         });

// ---------------------------------------------------------------------------------------
// On line

class SlotsOnline : public SlotsRoom {
protected:
    // Ann (3) plays with Bob (1).
    FakeSession& JoinSession(int32_t number, double cash) {
        app->settings.chat.live.showLog = false;
        game->Init();
        fake_ = new FakeSession;
        fake_->SetMe(3, "Ann");
        fake_->AddPlayer(1, "Bob");
        // The service's records: the cash, and the possessions (without them the service
        // makes both anew).
        std::vector<uint8_t> record(9, 1);
        std::memcpy(record.data(), &cash, 8);
        fake_->StoreRecord(1, record);
        std::vector<uint8_t> possessions(255, 0);
        possessions[0] = possessions[1] = possessions[2] = possessions[254] = 1;
        fake_->StoreRecord(2, possessions);
        game->AttachSession(fake_);
        fake_->StartGame(number, "25 100");
        Step(2);
        room = RoomSlots::Current();
        return *fake_;
    }
    FakeSession* fake_ = nullptr;
};

// In a game session each plays a machine of his own; the persona icons stand out of the
// machine's way and above it, and the cash goes to the others after the spin's start and
// its result.
TEST_F(SlotsOnline, InASessionTheCashGoesToTheOthersAfterEachChange) {
    FakeSession& fake = JoinSession(700, 100.0);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->inSession);
    LeftClick(kSlotX, kSlotY);
    Type(SlotCoinInButton::kHotKey);
    for (int i = 0; i < 200 && (game->IsBusy() || !room->spinButton); ++i) Step();
    ASSERT_NE(room->spinButton, nullptr);
    Settle();
    EXPECT_TRUE(room->personaStartX < 171 || room->personaStartY > 420 - 1);
    EXPECT_GE(room->personaStartX, 40);
    EXPECT_LE(room->personaStartY, 420);
    EXPECT_EQ(room->personaPriority, RoomSlots::kPersonaPriority);
    InsertCoins(3);
    fake.ClearSent();
    Spin(SeedFor(3, [](const Outcome& o) { return o.win > 0; }));
    const auto sent = fake.SentOfType(netrec::kBankroll);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_NE(room->IconOf(3), nullptr);
}

// On line outside a game session the room is only a chat room: no machine, no controls,
// and the way out.
TEST_F(SlotsOnline, OutsideAGameSessionTheRoomIsOnlyAChatRoom) {
    game->Init();
    fake_ = new FakeSession;
    fake_->SetMe(3, "Ann");
    game->AttachSession(fake_);
    game->pendingRoom = 700;
    Pass();
    room = RoomSlots::Current();
    ASSERT_NE(room, nullptr);
    LeftClick(kSlotX, kSlotY);
    Type(SlotCoinInButton::kHotKey);
    Step(5);
    EXPECT_TRUE(room->online);
    EXPECT_FALSE(room->inSession);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_EQ(room->machine, nullptr);
    EXPECT_EQ(room->spinButton, nullptr);
    EXPECT_EQ(room->coinSlot, nullptr);
    EXPECT_NE(room->exits[0], nullptr);
    LeftClick(600, 460);
    EXPECT_EQ(game->pendingRoom, kRoomMap);
}

// Short of money in a session: the box, and no gift.
TEST_F(SlotsOnline, InASessionTheLowMoneyBoxGivesNothing) {
    JoinSession(710, 3.0);
    ASSERT_NE(room, nullptr);

    for (int i = 0; i < 200 && game->IsBusy(); ++i) Step();
    EXPECT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(PlayerCash::Amount(), 3.0);
}

}  // namespace
