// Room 450 played as a player plays it, on the null back end with the data set: the
// entrance, the bet laid with the chips and the bet spot, the play buttons, the insurance
// question, and whole rounds from a scripted shoe (insurance and the dealer's blackjack,
// a split with doubles after it paid hand by hand, surrender, the dealer's soft 17 by the
// rule, a bust streak, the low-money refill), with golden frames of a round in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/resources/volume.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/qorsound.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/messages.h"
#include "tablegames/blackjack/roombj.h"
#include "tablegames/blackjack/rules.h"
#include "tablegames/cards/card.h"
#include "tablegames/cards/lebytes.h"
#include "tests/online_support/fakesession.h"
#include "tests/support/golden.h"
#include "tests/support/rects.h"
#include "tests/support/tableroom.h"
#include "tests/world_core/world_fixture.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace {

using namespace blackjack;

constexpr int32_t kLocal = 4;       // the player's seat off line
constexpr int32_t kSettled = 23;    // the round's pause after settlement
constexpr int32_t kRoundStart = 5;  // the round script's first state

// Actions as the play buttons send them.
enum PlayAction { kHitButton = 1, kStandButton, kDoubleButton, kSplitButton, kSurrenderButton };

// A card code of a blackjack value (tens as tens, 11 an ace) of a suit.
CardCode Code(int32_t value, int32_t suit) {
    const int32_t face = value == 11 ? 0 : value == 10 ? 9 : value - 1;
    return {static_cast<uint8_t>(suit), static_cast<uint8_t>(face)};
}

// A shoe of four decks that deals the values in order, then the rest of four decks in
// order.
ShoeState ShoeOf(const std::vector<int32_t>& values) {
    ShoeState state;
    state.decks = 4;
    state.reshuffle = 0;
    int32_t counts[12] = {};
    int32_t n = 0;
    for (int32_t v : values) state.codes[n++] = Code(v, counts[v]++ % 4);
    for (int32_t v = 2; v <= 11 && n < 208; ++v)
        for (int32_t k = 0; k < (v == 10 ? 64 : 16) && n < 208; ++k)
            state.codes[n++] = Code(v, k % 4);
    return state;
}

class BlackjackRoom : public tabletest::TableRoomTest {
protected:
    BlackjackRoom()
        : TableRoomTest(450, &RegisterBlackjackRoom, RoomBJ::kRoomNumber, "tables/blackjack/") {}
    void SetUp() override {
        TableRoomTest::SetUp();
        app->settings.gameSpeed = 1;
        app->settings.bjNumberOfDecks = 4;
    }

    // Enters the table of the index with the cash and, in the pass that made the room,
    // clicks on the bet spot and types "h" (the HIT button's key): the entrance takes
    // neither.
    void Enter(double cash = 1000.0, int32_t table = 0) {
        game->Init();
        PlayerCash::SetAmount(cash);
        game->roomParams[3] = table;
        game->pendingRoom = RoomBJ::kRoomNumber;
        Pass();
        room = RoomBJ::Current();
        ASSERT_NE(room, nullptr);
        entryClickTaken = LeftClick(380, 316);
        entryKeyTaken = Type('h');
    }
    bool RunUntil(const std::function<bool()>& done, const char* what, int limit = 6000) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        if (!done())
            ADD_FAILURE() << "no " << what << "; the script is in state " << room->ScriptState();
        return done();
    }
    bool RunTo(int32_t state, int limit = 6000) {
        return RunUntil([&] { return room->ScriptState() == state; }, "state", limit);
    }
    // The player alone at the table (the computer players' seats emptied).
    void Alone() {
        for (int32_t s = 0; s < 4; ++s) room->SeatHand(s)->SetSeatKind(kSeatEmpty);
    }
    void ScriptShoe(const std::vector<int32_t>& values) { room->Shoe()->LoadState(ShoeOf(values)); }
    // Enters, waits for the first round and sets the shoe; the player alone unless the
    // computer players are wanted.
    void StartRound(const std::vector<int32_t>& values, double cash = 1000.0, bool alone = true) {
        Enter(cash);
        ASSERT_TRUE(RunTo(kRoundStart));
        if (alone) Alone();
        ScriptShoe(values);
    }
    // Brings the pile up to the amount with clicks on the bankroll's chips, then clicks
    // the bet spot once it is shown.
    void Bet(double amount) {
        ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "bet spot"));
        BetBankroll* bankroll = room->Bankroll();
        for (int guard = 0; room->Pile()->GetValue() < amount && guard < 50; ++guard) {
            const double missing = amount - room->Pile()->GetValue();
            BetChip* chosen = nullptr;
            for (BetChip* chip : bankroll->Chips())
                if (chip->value <= missing && (!chosen || chip->value > chosen->value))
                    chosen = chip;
            ASSERT_NE(chosen, nullptr) << "no chip for " << missing;
            LeftClick((chosen->left + chosen->right) / 2, (chosen->top + chosen->bottom) / 2);
            Step();
        }
        ASSERT_EQ(room->Pile()->GetValue(), amount);
        LeftClick(380, 316);
        Step();
    }
    // Waits for the play buttons with the action's enabled and clicks it.
    void Play(int32_t action) {
        PlayButton* button = room->ActionDialog()->ButtonOf(action);
        ASSERT_TRUE(RunUntil([&] { return button->IsEnabled(); }, "play button"));
        qorPlane* strip = room->ActionDialog();
        LeftClick(strip->Left() + (button->left + button->right) / 2,
                  strip->Top() + (button->top + button->bottom) / 2);
        Step();
        EXPECT_FALSE(button->IsEnabled());
    }
    void AnswerInsurance(bool yes) {
        ASSERT_TRUE(RunUntil([&] { return room->Insurance() != nullptr; }, "insurance question"));
        InsuranceDialog* box = room->Insurance();
        GroupViewButton* b = box->Button(yes ? DialogButton::kYes : DialogButton::kNo);
        ASSERT_NE(b, nullptr);
        LeftClick(box->Left() + (b->left + b->right) / 2, box->Top() + (b->top + b->bottom) / 2);
        Step();
        EXPECT_EQ(room->Insurance(), nullptr);
    }
    bool Settle() { return RunTo(kSettled, 8000); }
    Hand& Mine() { return *room->SeatHand(kLocal); }
    double Money() { return room->Bankroll()->GetValue() + room->Pile()->GetValue(); }

    RoomBJ* room = nullptr;
    bool entryClickTaken = false;
    bool entryKeyTaken = false;
};

// The entrance keeps the game busy: the click and the key made on entry lay no bet and
// play nothing. Then the table comes up with four computer players and the player, the
// limits of the first table, the rules from the settings, and the bet spot.
TEST_F(BlackjackRoom, TheEntranceThenTheTableAndTheBetSpot) {
    app->settings.bjHitSoft17 = true;
    Enter();
    EXPECT_TRUE(room->BetSpot()->IsHidden());
    ASSERT_TRUE(RunTo(kRoundStart));
    EXPECT_EQ(room->pendingBets[kLocal], 0.0) << "the entry's click laid no bet";
    EXPECT_TRUE(room->actions[kLocal].empty()) << "the entry's key played nothing";
    EXPECT_EQ(room->TableMinimum(), 5);
    EXPECT_EQ(room->TableMaximum(), 50);
    EXPECT_FALSE(room->InTournament());
    EXPECT_TRUE(room->Rules().hitSoft17);
    EXPECT_EQ(room->Shoe()->DeckCount(), 4);
    for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(room->SeatHand(s)->seatKind, kSeatComputer);
    EXPECT_EQ(Mine().seatKind, kSeatLocalHuman);
    EXPECT_EQ(room->SeatCharacter(kLocal)->SeatMoney(), 1000.0);
    EXPECT_FALSE(room->Bankroll()->IsHidden());
    EXPECT_EQ(Money(), 1000.0);
    ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "bet spot"));
}

// The limits box stands at the right of the felt, moved in from (550, 290) until whole,
// and covers neither the bet spot nor the play buttons or the way out.
TEST_F(BlackjackRoom, TheLimitsBoxLeavesTheBetSpotAndTheButtonsInView) {
    StartRound({10, 10, 9, 7}, 1000.0, false);
    ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "bet spot"));
    ASSERT_NE(game->minMaxDialog, nullptr);
    EXPECT_TRUE(game->minMaxDialog->IsEnabled());  // shown at the table
    const host::Rect box = game->minMaxDialog->PlaneRect();
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.top, 290);
    using testsupport::RectOf;
    EXPECT_TRUE(
        testsupport::CoversNone(box, {{"the bet spot", RectOf(*room->BetSpot())},
                                      {"the play buttons", room->ActionDialog()->PlaneRect()},
                                      {"the way out", RectOf(*room->exitArea)}}));
}

// The bet spot: a pile below the minimum or above the maximum is refused and nothing is
// sent; exactly the minimum is laid and the spot hides.
TEST_F(BlackjackRoom, TheBetSpotTakesOnlyBetsWithinTheLimits) {
    StartRound({10, 10, 9, 7});
    ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "bet spot"));
    struct Case {
        double pile;
        bool laid;
    };
    for (const Case& c : {Case{1, false}, Case{55, false}, Case{5, true}}) {
        room->Pile()->SetValue(c.pile);
        Step();
        LeftClick(380, 316);
        Step(2);
        if (c.laid) {
            EXPECT_TRUE(room->BetSpot()->IsHidden());
            EXPECT_TRUE(RunUntil([&] { return Mine().baseBet == c.pile; }, "the bet laid"));
        } else {
            EXPECT_EQ(room->pendingBets[kLocal], 0.0) << c.pile;
            EXPECT_EQ(Mine().baseBet, 0.0) << c.pile;
            EXPECT_FALSE(room->BetSpot()->IsHidden()) << c.pile;
        }
    }
}

// A plain round: the bet with the chips, STAND on 19 against the dealer's 17, paid.
TEST_F(BlackjackRoom, AStandingNineteenBeatsSeventeen) {
    StartRound({10, 10, 9, 7});
    Bet(10);
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine().ResultView()->ViewNumber(), kWinView);
    EXPECT_EQ(Money(), 1010.0);
    EXPECT_EQ(PlayerCash::Amount(), 1010.0);
    EXPECT_FALSE(room->SeatMoneyText(kLocal)->IsHidden());
}

struct InsuranceCase {
    const char* name;
    bool yes;
    double money;  // after the round
};

class Insurance : public BlackjackRoom, public ::testing::WithParamInterface<InsuranceCase> {};

// The dealer shows an ace over a ten: the question, the answer by click; the dealer's
// blackjack ends the round without turns; insurance pays 2 to 1 on half the bet.
TEST_P(Insurance, TheDealersBlackjackAfterTheQuestion) {
    const InsuranceCase& c = GetParam();
    StartRound({9, 11, 9, 10});
    Bet(10);
    AnswerInsurance(c.yes);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->DealerHand()->ResultView()->ViewNumber(), kBlackjackView);
    EXPECT_EQ(Mine().CardCount(), 2) << "no turn after the dealer's blackjack";
    EXPECT_EQ(Mine().insured, c.yes ? 1 : 0);
    EXPECT_EQ(Money(), c.money);
}

INSTANTIATE_TEST_SUITE_P(Answers, Insurance,
                         ::testing::Values(InsuranceCase{"Yes", true, 1000.0},
                                           InsuranceCase{"No", false, 990.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eights split against a six, 11 and 10 doubled after the split; the dealer's 16 busts:
// each hand is paid on its own doubled stake.
TEST_F(BlackjackRoom, ASplitWithDoublesIsPaidHandByHand) {
    StartRound({8, 6, 8, 10, 3, 10, 2, 7, 10});
    Bet(10);
    Play(kSplitButton);
    Play(kDoubleButton);
    Play(kDoubleButton);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Mine().SplitHands().Count(), 1);
    const Hand& split = *Mine().SplitHandAt(0);
    EXPECT_EQ(split.CardCount(), 3);
    EXPECT_EQ(Mine().CardCount(), 3);
    EXPECT_EQ(room->DealerHand()->BestTotal(), 0);
    EXPECT_EQ(split.ResultView()->ViewNumber(), kWinView);
    EXPECT_EQ(Mine().ResultView()->ViewNumber(), kWinView);
    // Four stakes of 10 laid; each hand paid twice its own 20.
    EXPECT_EQ(Money(), 1000.0 - 40 + 80);
    EXPECT_EQ(PlayerCash::Amount(), 1040.0);
}

// Sixteen against a ten: SURRENDER returns half the bet and ends the turn.
TEST_F(BlackjackRoom, SurrenderReturnsHalfTheBet) {
    StartRound({10, 10, 6, 7});
    Bet(10);
    Play(kSurrenderButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine().surrendered, 1);
    EXPECT_EQ(Mine().ResultView()->ViewNumber(), kSurrenderView);
    EXPECT_EQ(Money(), 995.0);
}

struct Soft17Case {
    const char* name;
    bool hitSoft17;
    int32_t dealerCards;
    int32_t resultView;
};

class Soft17 : public BlackjackRoom, public ::testing::WithParamInterface<Soft17Case> {};

// The dealer's six over an ace: with the rule it draws a four to 21 and beats the
// player's 18; without it, it stands on 17 and loses.
TEST_P(Soft17, TheDealerHitsSoft17OnlyWithTheRule) {
    const Soft17Case& c = GetParam();
    app->settings.bjHitSoft17 = c.hitSoft17;
    StartRound({10, 6, 8, 11, 4});
    Bet(10);
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->DealerHand()->CardCount(), c.dealerCards);
    EXPECT_EQ(Mine().ResultView()->ViewNumber(), c.resultView);
}

INSTANTIATE_TEST_SUITE_P(Rules, Soft17,
                         ::testing::Values(Soft17Case{"H17", true, 3, kLoseView},
                                           Soft17Case{"S17", false, 2, kWinView}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four rounds in which the dealer's 16 draws a ten: the bust streak counts them and the
// dealer's streak flag drops at the fourth; the player's 20 wins each.
TEST_F(BlackjackRoom, ABustStreak) {
    std::vector<int32_t> values;
    for (int i = 0; i < 4; ++i) values.insert(values.end(), {10, 10, 10, 6, 10});
    StartRound(values);
    RoomBJScript* script = room->RoundScript();
    ASSERT_NE(script, nullptr);
    for (int round = 1; round <= 4; ++round) {
        Bet(10);
        Play(kStandButton);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(script->bustStreak, round);
        EXPECT_EQ(room->DealerHand()->ResultView()->ViewNumber(), kBustView);
        EXPECT_EQ(script->dealerStreak, round < 4) << round;
        EXPECT_EQ(Money(), 1000.0 + 10 * round);
        ASSERT_TRUE(RunTo(kRoundStart + 1));
    }
}

// Off line a player short of the minimum gets the low-money box and 5000 more, and so
// does every computer player.
TEST_F(BlackjackRoom, OffLineAPlayerShortOfTheMinimumIsRefilled) {
    Enter(2.0);
    ASSERT_TRUE(RunTo(kRoundStart + 1));
    EXPECT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(Money(), 5002.0);
    EXPECT_EQ(room->SeatCharacter(kLocal)->SeatMoney(), 5002.0);
    EXPECT_EQ(PlayerCash::Amount(), 5002.0);
}

// The round in progress as the player sees it: the computer players' bets and cards, the
// player's chips on the spot, a card in flight, then the play buttons at the player's
// turn.
TEST_F(BlackjackRoom, GoldenFramesOfARound) {
    Enter();
    ASSERT_TRUE(RunTo(kRoundStart));
    std::vector<int32_t> values = {9, 10, 5, 7, 8, 10, 4, 10, 9, 6, 3, 2};
    ScriptShoe(values);
    Bet(25);
    ASSERT_TRUE(RunUntil([&] { return room->DealerHand()->CardCount() == 1; }, "dealer card"));
    Step(3);
    Paint();
    EXPECT_TRUE(FrameMatches("dealing"));
    PlayButton* stand = room->ActionDialog()->ButtonOf(kStandButton);
    ASSERT_TRUE(RunUntil([&] { return stand->IsEnabled(); }, "the player's turn"));
    Step(2);
    Paint();
    EXPECT_TRUE(FrameMatches("players_turn"));
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    Step(2);
    Paint();
    EXPECT_TRUE(FrameMatches("settled"));
}

// Every line a computer player says at the table, in the voice of whichever character
// sits there (the head's talker), has its recording and its lip-sync list.
TEST_F(BlackjackRoom, EveryLineOfTheTableIsRecorded) {
    Volume audio, sync;
    ASSERT_TRUE(audio.Open(std::string(TROMBLE_DATA_DIR) + "/audio.vol"));
    ASSERT_TRUE(sync.Open(std::string(TROMBLE_DATA_DIR) + "/sync.vol"));
    game->Init();
    static constexpr uint16_t kTalkers[] = {5, 6, 7, 11, 13, 16, 18, 19, 20, 21};
    std::vector<uint16_t> conds;
    for (uint16_t c = 57; c <= 76; ++c) conds.push_back(c);
    for (uint16_t c : {291, 401, 402, 403, 404}) conds.push_back(c);
    int32_t lines = 0;
    for (uint16_t talker : kTalkers) {
        for (uint16_t cond : conds) {
            const MessageKey line(RoomBJ::kRoomNumber, talker, 1, cond, 0);
            for (uint8_t seq = 1; seq <= line.SequenceCount(); ++seq, ++lines) {
                const MessageKey key(RoomBJ::kRoomNumber, talker, 1, cond, seq);
                EXPECT_NE(audio.Find(key.AudioName()), nullptr)
                    << talker << " " << cond << " " << int(seq);
                EXPECT_NE(sync.Find(key.SyncName()), nullptr)
                    << talker << " " << cond << " " << int(seq);
            }
        }
    }
    EXPECT_GE(lines, 200) << "the players' lines are in the texts";
}

// ---------------------------------------------------------------------------------------
// Tournaments

// The tournament tables' limits texts by table index: 3 (5 to 50, bankroll 1000) and
// 5 (100 to 10000, bankroll 20000; two entrants win 30000 and 10000).
constexpr int32_t kSmallTournament = 3;
constexpr int32_t kBigTournament = 5;

class BlackjackTournament : public BlackjackRoom {
protected:
    // Enters the tournament table and waits for its first round; only the computer
    // players of the seats kept stay.
    void EnterTournament(double cash, int32_t table, std::vector<int32_t> keep) {
        Enter(cash, table);
        ASSERT_TRUE(RunTo(kRoundStart));
        for (int32_t s = 0; s < 4; ++s)
            if (std::find(keep.begin(), keep.end(), s) == keep.end())
                room->SeatHand(s)->SetSeatKind(kSeatEmpty);
    }
    std::string BoxText() const {
        auto* box = dynamic_cast<InfoBox*>(game->messageDialog);
        return box && box->Message() ? box->Message()->Text() : std::string();
    }
    static std::string Text(int32_t noun, int32_t verb, int32_t cond, int32_t seq) {
        return MessageKey(RoomBJ::kRoomNumber, static_cast<uint16_t>(noun),
                          static_cast<uint16_t>(verb), static_cast<uint16_t>(cond),
                          static_cast<uint8_t>(seq))
            .GetText();
    }
};

// The player pays the bankroll of 20000 from the cash and plays it against one computer
// player. Two lost bets of 10000 (16 against the dealer's 20; the computer pushes on
// 20) leave the player nothing, and with one better left the tournament ends: the
// computer wins, the player is second of two and wins 10000, paid into the cash once.
// Then the table goes on as an ordinary one with the cash.
TEST_F(BlackjackTournament, EntryRoundsEliminationAndThePrize) {
    EnterTournament(25000, kBigTournament, {0});
    ScriptShoe({10, 10, 10, 10, 6, 10, 10, 10, 10, 10, 6, 10});
    ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "bet spot"));
    EXPECT_TRUE(room->InTournament());
    EXPECT_EQ(room->TournamentEntrants(), 2);
    EXPECT_EQ(PlayerCash::Amount(), 5000.0) << "the bankroll is paid from the cash";
    EXPECT_EQ(room->SeatCharacter(0)->SeatMoney() + room->SeatHand(0)->baseBet, 20000.0);
    EXPECT_EQ(room->SeatCharacter(kLocal)->SeatMoney(), 20000.0);
    EXPECT_EQ(Money(), 20000.0);
    ASSERT_NE(room->RoundText(), nullptr);
    EXPECT_EQ(room->RoundText()->Text(), "Round 1 of 25");
    EXPECT_FALSE(room->RoundText()->IsHidden());
    for (int32_t round = 1; round <= 2; ++round) {
        Bet(10000);
        if (round == 1) {
            PlayButton* stand = room->ActionDialog()->ButtonOf(kStandButton);
            ASSERT_TRUE(RunUntil([&] { return stand->IsEnabled(); }, "the player's turn"));
            Step(2);
            Paint();
            EXPECT_TRUE(FrameMatches("tournament_round"));
        }
        Play(kStandButton);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Mine().ResultView()->ViewNumber(), kLoseView);
        EXPECT_EQ(room->SeatCharacter(0)->SeatMoney(), 20000.0) << "the computer pushed";
        EXPECT_EQ(Money(), 20000.0 - 10000 * round);
        EXPECT_EQ(PlayerCash::Amount(), 5000.0) << "the tournament's bets leave the cash alone";
        if (round == 1) {
            ASSERT_TRUE(RunTo(kRoundStart));
            EXPECT_EQ(room->RoundText()->Text(), "Round 2 of 25");
        }
    }
    ASSERT_TRUE(RunUntil([&] { return room->TournamentResultShown(); }, "the result"));
    EXPECT_FALSE(room->InTournament());
    EXPECT_TRUE(room->RoundText()->IsHidden());
    EXPECT_EQ(room->SeatCharacter(0)->place, 1);
    EXPECT_EQ(room->SeatCharacter(kLocal)->place, 2);
    EXPECT_EQ(room->SeatCharacter(kLocal)->prize, 10000.0);
    EXPECT_EQ(room->ResultText(0)->Text(), Text(100, 1, 435, 1));
    ASSERT_NE(CurrentHeads(), nullptr);
    EXPECT_EQ(room->ResultText(2)->Text(), CurrentHeads()->GetName(0)) << "the winner's name";
    EXPECT_EQ(room->ResultText(3)->Text(), "You finished second.");
    EXPECT_EQ(room->ResultText(4)->Text(), "Your prize: " + FormatCurrency(10000));
    EXPECT_EQ(PlayerCash::Amount(), 15000.0);
    EXPECT_EQ(room->SeatCharacter(kLocal)->SeatMoney(), 15000.0);
    EXPECT_EQ(Money(), 15000.0);
    Step(2);
    Paint();
    EXPECT_TRUE(FrameMatches("tournament_result"));
    // The table waits for the result to be closed, then plays ordinary rounds.
    Step(120);
    EXPECT_TRUE(room->BetSpot()->IsHidden());
    BJ_HideTournament* button = room->ResultButton();
    LeftClick((button->left + button->right) / 2, (button->top + button->bottom) / 2);
    Step();
    EXPECT_FALSE(room->TournamentResultShown());
    EXPECT_TRUE(button->IsHidden());
    ASSERT_TRUE(RunUntil([&] { return !room->BetSpot()->IsHidden(); }, "an ordinary round"));
    EXPECT_EQ(PlayerCash::Amount(), 15000.0) << "the prize is paid once";
}

// A player whose cash does not cover the bankroll sits the tournament out with nothing
// (and is not counted, so four computer players make four entrants), is told why, and
// watches it to its end: no entry paid, no prize.
TEST_F(BlackjackTournament, APlayerWhoCannotPayWatchesToTheEnd) {
    app->settings.gameSpeed = 0;
    EnterTournament(500, kSmallTournament, {0, 1, 2, 3});
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 8; }, "the bets"));
    EXPECT_EQ(room->TournamentEntrants(), 4);
    EXPECT_EQ(BoxText(), Text(102, 1, 447, 1));
    EXPECT_EQ(room->SeatCharacter(kLocal)->SeatMoney(), 0.0);
    for (int32_t s = 0; s < 4; ++s)
        EXPECT_EQ(room->SeatCharacter(s)->SeatMoney() + room->SeatHand(s)->baseBet, 1000.0) << s;
    ASSERT_TRUE(RunUntil([&] { return room->TournamentResultShown(); }, "the result", 400000));
    EXPECT_GE(room->TournamentRound(), 2);
    EXPECT_EQ(room->SeatCharacter(kLocal)->prize, 0.0);
    EXPECT_EQ(room->ResultText(4)->Text(), "Your prize: " + FormatCurrency(0));
    EXPECT_EQ(PlayerCash::Amount(), 500.0);
    int32_t first = 0;
    for (int32_t s = 0; s < kTableSeats; ++s) first += room->SeatCharacter(s)->place == 1;
    EXPECT_EQ(first, 1) << "one winner";
}

// Alone at a tournament table the tournament does not start, nothing is paid and the
// table stops.
TEST_F(BlackjackTournament, AlonePlayerCannotStartOne) {
    EnterTournament(3000, kSmallTournament, {});
    ASSERT_TRUE(RunUntil([&] { return game->messageDialog != nullptr; }, "the box"));
    EXPECT_EQ(BoxText(), Text(102, 1, 446, 1));
    Step(300);
    EXPECT_EQ(room->ScriptState(), RoomBJScript::kStopped);
    EXPECT_TRUE(room->BetSpot()->IsHidden());
    EXPECT_EQ(PlayerCash::Amount(), 3000.0);
}

// ---------------------------------------------------------------------------------------
// On line

std::vector<uint8_t> ShoeBytes(const ShoeState& state) {
    uint8_t bytes[kShoeMessageBytes];
    EncodeShoeMessage(state, bytes);
    return {bytes, bytes + sizeof bytes};
}

template <size_t N>
std::vector<uint8_t> Bytes(const uint8_t (&bytes)[N]) {
    return {bytes, bytes + N};
}

std::vector<uint8_t> BetBytes(double bet) {
    uint8_t bytes[kBetBytes];
    EncodeBet(bet, bytes);
    return Bytes(bytes);
}

std::vector<uint8_t> ActionBytes(int32_t action) {
    uint8_t bytes[kActionBytes];
    EncodeAction(action, 0, bytes);
    return Bytes(bytes);
}

class BlackjackOnline : public BlackjackRoom {
protected:
    // Ann (2) plays with Bob (1, the oldest at the table) and Dora (4), at a table of
    // 5 to 50.
    FakeSession& JoinSession(int32_t me = 2) {
        app->settings.chat.live.showLog = false;
        game->Init();
        PlayerCash::SetAmount(1000);
        fake_ = new FakeSession;
        const char* names[5] = {"Eve", "Bob", "Ann", "Cy", "Dora"};
        for (int32_t p : {1, 2, 4}) {
            if (p == me)
                fake_->SetMe(p, names[p]);
            else
                fake_->AddPlayer(p, names[p]);
        }
        game->AttachSession(fake_);
        fake_->StartGame(RoomBJ::kRoomNumber, "0 5 50");
        Step(2);
        room = RoomBJ::Current();
        return *fake_;
    }
    // Joins, plays Bob's shoe of these values and returns Ann's first money record.
    std::vector<uint8_t> FirstMoneyRecord(FakeSession& fake, const std::vector<int32_t>& shoe) {
        if (!RunTo(3)) return {};  // the wait for the shoe
        fake.Deliver(1, ShoeBytes(ShoeOf(shoe)));
        if (!RunUntil([&] { return !fake.SentOfType(kMoneyMessage).empty(); }, "money record"))
            return {};
        return fake.SentOfType(kMoneyMessage).back().bytes;
    }
    // Every other seat's money record as Ann's own: the money check agrees.
    void AgreeOnMoney(FakeSession& fake) {
        ASSERT_TRUE(
            RunUntil([&] { return !fake.SentOfType(kMoneyMessage).empty(); }, "money record"));
        const std::vector<uint8_t> mine = fake.SentOfType(kMoneyMessage).back().bytes;
        for (int32_t s = 0; s < kTableSeats; ++s)
            if (s != room->LocalSeat() && room->SeatHand(s)->seatKind != kSeatEmpty)
                fake.Deliver(s, mine);
    }
    FakeSession* fake_ = nullptr;
};

// Seating turns the table so that Ann sits at the bottom; she is not the oldest, so she
// sends no shoe and waits for Bob's. A shoe from Dora, or Bob's with a deck count out of
// range, is refused; Bob's own is loaded as it came.
TEST_F(BlackjackOnline, TheShoeComesOnlyFromTheOldestPlayerAndOnlyWhenItReads) {
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->inSession);
    EXPECT_EQ(room->LocalSeat(), 2);
    EXPECT_EQ(room->SeatHand(2)->seatKind, kSeatLocalHuman);
    EXPECT_EQ(room->SeatHand(1)->seatKind, kSeatRemoteHuman);
    EXPECT_EQ(room->SeatHand(4)->seatKind, kSeatRemoteHuman);
    EXPECT_EQ(room->SeatHand(0)->seatKind, kSeatEmpty);
    EXPECT_EQ(room->SeatHand(2)->X(), SeatLayout(4).handX) << "Ann at the bottom";
    EXPECT_EQ(room->SeatHand(1)->X(), SeatLayout(3).handX);
    EXPECT_EQ(room->SeatHand(4)->X(), SeatLayout(1).handX);
    EXPECT_TRUE(fake.SentOfType(kShoeMessage).empty()) << "only the oldest sends the shoe";
    EXPECT_EQ(room->Rules(), OnlineRules(app->settings.dealerVoice)) << "the fixed rules";
    ASSERT_TRUE(RunTo(3));  // the wait for the shoe (state 4 comes back to 3)
    const ShoeState shoe = ShoeOf({10, 9, 8, 7, 6, 5});
    std::vector<uint8_t> badDeck = ShoeBytes(shoe);
    badDeck[12] = 9;
    std::vector<uint8_t> badCard = ShoeBytes(shoe);
    badCard[42] = 7;  // a suit byte out of range
    struct Refused {
        const char* what;
        int32_t sender;
        std::vector<uint8_t> bytes;
    };
    for (const Refused& r :
         {Refused{"from Dora", 4, ShoeBytes(shoe)}, Refused{"a bad deck byte", 1, badDeck},
          Refused{"a bad card", 1, badCard}}) {
        const int32_t before = room->dropped;
        fake.Deliver(r.sender, r.bytes);
        Step(5);
        EXPECT_EQ(room->ScriptState(), 3) << r.what;  // still waiting
        EXPECT_FALSE(room->gateOpen) << r.what;
        EXPECT_EQ(room->dropped, before + 1) << r.what;
    }
    fake.Deliver(1, ShoeBytes(shoe));
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= kRoundStart; }, "round"));
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(room->Shoe()->CodeAt(i), shoe.codes[i]) << i;
}

// Ann's table came in after Bob, the oldest, sent his shoe at the start: what she hears
// of him before a shoe (his money record) says it went out before she listened, so she
// asks for it as a joiner does, once for a while, and plays on the shoe he answers with.
// Dora's messages before the shoe say nothing of Bob's.
TEST_F(BlackjackOnline, ATableThatMissedTheStartingShoeAsksForIt) {
    FakeSession& fake = JoinSession();
    ASSERT_TRUE(RunTo(3));  // the wait for the shoe
    SeatRecord record;
    record.occupied = 3;
    record.money[1] = record.money[2] = record.money[4] = 0;
    uint8_t bytes[kMoneyBytes];
    EncodeMoney(record, bytes);
    fake.Deliver(4, Bytes(bytes));
    Step(30);
    EXPECT_TRUE(fake.SentOfType(kJoinMessage).empty()) << "Dora is not the shoe's sender";
    for (int i = 0; i < 3; ++i) {
        fake.Deliver(1, Bytes(bytes));
        Step(60);
    }
    const auto asked = fake.SentOfType(kJoinMessage);
    ASSERT_EQ(asked.size(), 1u) << "asked once in a while";
    EXPECT_EQ(asked[0].to, -1);
    EXPECT_EQ(room->ScriptState(), 3) << "still waiting";
    const ShoeState shoe = ShoeOf({10, 9, 8, 7});
    fake.Deliver(1, ShoeBytes(shoe));
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= kRoundStart; }, "round"));
    EXPECT_EQ(room->Shoe()->CodeAt(0), shoe.codes[0]);
}

// A whole round with Bob's bet and stand by message and Ann's by the spot and the
// buttons; Dora leaves before she bets and holds nothing up. A late joiner (Cy, 3) is
// seated at the next round; Bob, the oldest, would send him the shoe, not Ann.
TEST_F(BlackjackOnline, ARoundWithALeaverAndALateJoiner) {
    FakeSession& fake = JoinSession();
    ASSERT_TRUE(RunTo(3));  // the wait for the shoe (state 4 comes back to 3)
    // Bob 10 and 9, Ann 10 and 8, the dealer 6 and 10, then a ten.
    fake.Deliver(1, ShoeBytes(ShoeOf({10, 10, 6, 9, 8, 10, 10})));
    AgreeOnMoney(fake);
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the money agreed"));
    fake.Leave(4);
    ASSERT_TRUE(RunUntil([&] { return room->SeatHand(4)->playerLeft != 0; }, "leave"));
    ASSERT_TRUE(RunUntil([&] { return room->CurrentHand() == room->SeatHand(1); }, "Bob's bet"));
    fake.Deliver(1, BetBytes(20));
    Bet(10);
    ASSERT_TRUE(RunUntil([&] { return room->SeatHand(1)->CardCount() == 2; }, "the deal"));
    EXPECT_EQ(room->SeatHand(1)->baseBet, 20.0);
    // Dora's seat stays to the round's end without a bet: she sent none, so no table of
    // the game deals to her, whenever it heard of her leaving.
    EXPECT_EQ(room->SeatHand(4)->seatKind, kSeatRemoteHuman);
    fake.Deliver(1, ActionBytes(kStandButton));
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->SeatHand(1)->BestTotal(), 19);
    EXPECT_EQ(room->SeatHand(4)->CardCount(), 0);
    EXPECT_EQ(room->SeatHand(4)->baseBet, 0.0);
    EXPECT_NE(Mine().seatKind, kSeatLocalHuman) << "Ann sits at seat 2, not 4";
    EXPECT_EQ(room->SeatHand(2)->BestTotal(), 18);
    EXPECT_EQ(room->SeatHand(2)->ResultView()->ViewNumber(), kWinView) << "dealer 16 busts";
    const double won = room->SeatCharacter(2)->SeatMoney();
    // Cy asks to join; he is seated at the next round's money check.
    fake.ClearSent();
    uint8_t join[4];
    EncodeJoin(join);
    fake.Deliver(3, Bytes(join));
    ASSERT_TRUE(
        RunUntil([&] { return room->SeatHand(3)->seatKind == kSeatRemoteHuman; }, "Cy seated"));
    EXPECT_EQ(room->SeatHand(3)->X(), SeatLayout(DisplayPosition(2, 3)).handX);
    EXPECT_EQ(room->SeatHand(4)->seatKind, kSeatEmpty) << "Dora's seat freed at the check";
    EXPECT_TRUE(fake.SentOfType(kShoeMessage).empty()) << "Ann is not the oldest";
    // The money check of that round keeps Ann's own money: her record of the round
    // before (her own copy, still the last one of hers stored) is older than it.
    EXPECT_EQ(room->SeatCharacter(2)->SeatMoney(), won);
    ASSERT_FALSE(fake.SentOfType(kMoneyMessage).empty());
    const std::vector<uint8_t> record = fake.SentOfType(kMoneyMessage).back().bytes;
    ASSERT_EQ(record.size(), size_t{kMoneyBytes});
    EXPECT_EQ(lebytes::GetDouble(record.data() + 8 + 8 * 2), won) << "Ann's seat in her record";
}

// Every seat's cards by value (a split hand after "+") and the dealer's, newest first.
std::string TableValues(const RoomBJ& room) {
    auto values = [](const Hand* hand) {
        std::string out;
        for (int32_t i = 0; const Card* card = hand->CardAt(i); ++i)
            out += std::to_string(card->value) + ",";
        return out;
    };
    std::string out;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        const Hand* hand = room.SeatHand(s);
        out += values(hand);
        for (int32_t i = 0; const Hand* split = hand->SplitHandAt(i); ++i)
            out += "+" + values(split);
        out += "/";
    }
    return out + "d" + values(room.DealerHand());
}

// Where in Ann's round the notice of Bob's leaving comes.
enum class NoticeAt { kBeforeTheDeal, kBeforeHisTurn, kAfterHisTurn, kAfterTheRound };

struct LeaverCase {
    const char* name;
    NoticeAt at;
};

class LeaverMidRound : public BlackjackOnline, public ::testing::WithParamInterface<LeaverCase> {};

// Bob bets, splits his tens, stands on both hands and leaves. The notice of it comes after
// all that he sent, but each table of the game hears it at its own point of the round,
// the tables behind before they played his turn, the others after: wherever it falls,
// Ann's table plays his split and stands, deals the same cards, shows the same hands and
// settles the same, and frees his seat at the next money check.
TEST_P(LeaverMidRound, EveryTablePlaysWhatHeSentWhereverTheNoticeFalls) {
    FakeSession& fake = JoinSession();
    ASSERT_TRUE(RunTo(3));  // the wait for the shoe
    // Bob 10 and 10, Ann 10 and 8, the dealer 7 and 10; Bob's split hands draw 9 and 8.
    fake.Deliver(1, ShoeBytes(ShoeOf({10, 10, 7, 10, 8, 10, 9, 8})));
    AgreeOnMoney(fake);
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the money agreed"));
    for (const std::vector<uint8_t>& bytes : {BetBytes(20), ActionBytes(kSplitButton),
                                              ActionBytes(kStandButton), ActionBytes(kStandButton)})
        fake.Deliver(1, bytes);
    auto noticeAt = [&](NoticeAt at) {
        if (GetParam().at == at) fake.Leave(1);
    };
    ASSERT_TRUE(RunUntil([&] { return room->SeatHand(1)->baseBet == 20; }, "Bob's bet"));
    const double annBefore = room->SeatCharacter(2)->SeatMoney();
    noticeAt(NoticeAt::kBeforeTheDeal);
    Bet(10);
    ASSERT_TRUE(RunUntil([&] { return room->DealerHand()->CardCount() == 2; }, "the deal"));
    noticeAt(NoticeAt::kBeforeHisTurn);
    PlayButton* stand = room->ActionDialog()->ButtonOf(kStandButton);
    ASSERT_TRUE(RunUntil([&] { return stand->IsEnabled(); }, "Ann's turn"));
    noticeAt(NoticeAt::kAfterHisTurn);
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TableValues(*room), "/8,10,+9,10,/8,10,///d10,7,");
    EXPECT_EQ(room->Shoe()->nextCard, 8);
    EXPECT_EQ(room->SeatCharacter(2)->SeatMoney(), annBefore + 10) << "Ann's 18 beats 17";
    const Hand* split = room->SeatHand(1)->SplitHandAt(0);
    ASSERT_NE(split, nullptr) << "Bob's split hand";
    EXPECT_EQ(room->SeatHand(1)->ResultView()->ViewNumber(), kWinView);
    EXPECT_EQ(split->ResultView()->ViewNumber(), kWinView);
    noticeAt(NoticeAt::kAfterTheRound);
    // The next round's money check frees Bob's seat and goes on without him.
    fake.ClearSent();
    AgreeOnMoney(fake);
    EXPECT_EQ(room->SeatHand(1)->seatKind, kSeatEmpty);
    EXPECT_EQ(room->OldestSeated(), 2);
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the next round"));
    const std::vector<uint8_t> record = fake.SentOfType(kMoneyMessage).back().bytes;
    EXPECT_EQ(lebytes::Get32(record.data() + 4), 2) << "Ann and Dora";
}

INSTANTIATE_TEST_SUITE_P(Notices, LeaverMidRound,
                         ::testing::Values(LeaverCase{"BeforeTheDeal", NoticeAt::kBeforeTheDeal},
                                           LeaverCase{"BeforeHisTurn", NoticeAt::kBeforeHisTurn},
                                           LeaverCase{"AfterHisTurn", NoticeAt::kAfterHisTurn},
                                           LeaverCase{"AfterTheRound", NoticeAt::kAfterTheRound}),
                         [](const ::testing::TestParamInfo<LeaverCase>& info) {
                             return info.param.name;
                         });

// Bob's record for this money check came before he left, so a table that had not heard
// of the leave yet passed the check with him. Ann keeps his seat for that round too, with
// no bet and no cards and without waiting for his bet, and frees it at the next check.
TEST_F(BlackjackOnline, ALeaverWhoseRecordMatchesSitsOutOneRound) {
    FakeSession& fake = JoinSession();
    // Bob's and Dora's records: Ann's own, with Bob holding 500.
    std::vector<uint8_t> record = FirstMoneyRecord(fake, {10, 9, 8, 8});
    ASSERT_EQ(record.size(), size_t{kMoneyBytes});
    lebytes::PutDouble(record.data() + 8 + 8 * 1, 500);
    fake.Deliver(1, record);
    fake.Deliver(4, record);
    fake.Leave(1);
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the money agreed"));
    EXPECT_EQ(room->SeatHand(1)->seatKind, kSeatRemoteHuman);
    EXPECT_EQ(room->SeatCharacter(1)->SeatMoney(), 500.0);
    EXPECT_NE(room->OldestSeated(), 1);
    Bet(10);
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(room->SeatHand(1)->baseBet, 0.0);
    EXPECT_EQ(room->SeatHand(1)->CardCount(), 0);
    EXPECT_EQ(room->SeatHand(2)->BestTotal(), 18);
    fake.ClearSent();
    AgreeOnMoney(fake);
    EXPECT_EQ(room->SeatHand(1)->seatKind, kSeatEmpty) << "his record is a round old";
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the next round"));
}

// Cy's request to join comes while Ann's money check waits: her first record went out
// without him, and Bob's and Dora's tables passed the check on it and went on into the
// round. Seating him now would have Ann wait for records that count him while they wait
// for her bet. So a check that is already waiting seats a joiner only when a player at
// the table has seated him (his record shows the seat), and Cy comes in at the next
// round's check, as at every table.
TEST_F(BlackjackOnline, AJoinerWhoseRequestComesWhileTheCheckWaitsIsSeatedAtTheNext) {
    FakeSession& fake = JoinSession();
    const std::vector<uint8_t> first = FirstMoneyRecord(fake, {10, 10, 10, 6, 9, 8, 9, 10, 10});
    ASSERT_EQ(first.size(), size_t{kMoneyBytes});
    Step(5);
    EXPECT_LT(room->ScriptState(), 7) << "no record of the others yet";
    uint8_t join[4];
    EncodeJoin(join);
    fake.Deliver(3, Bytes(join));
    fake.Deliver(1, first);
    fake.Deliver(4, first);
    ASSERT_TRUE(RunUntil([&] { return room->ScriptState() >= 7; }, "the money agreed"));
    EXPECT_EQ(room->SeatHand(3)->seatKind, kSeatEmpty) << "not in this round";
    // The round: Bob and Dora bet and stand by message, Ann at the table.
    for (int32_t s : {1, 4}) {
        fake.Deliver(s, BetBytes(10));
        fake.Deliver(s, ActionBytes(kStandButton));
    }
    Bet(10);
    Play(kStandButton);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(
        RunUntil([&] { return room->SeatHand(3)->seatKind == kSeatRemoteHuman; }, "Cy seated"));
}

// Bob heard of Cy before his own check and seated him, and his check waits for the other
// tables to count Cy too: Ann's check, waiting when the request comes, seats him as soon
// as Bob's record shows his seat.
TEST_F(BlackjackOnline, AWaitingCheckSeatsAJoinerOnceAnotherPlayerHas) {
    FakeSession& fake = JoinSession();
    std::vector<uint8_t> bobs = FirstMoneyRecord(fake, {10, 9, 8, 7});
    ASSERT_EQ(bobs.size(), size_t{kMoneyBytes});
    uint8_t join[4];
    EncodeJoin(join);
    fake.Deliver(3, Bytes(join));
    Step(120);
    EXPECT_EQ(room->SeatHand(3)->seatKind, kSeatEmpty) << "nobody has seated him yet";
    lebytes::Put32(bobs.data() + 4, 4);
    lebytes::PutDouble(bobs.data() + 8 + 8 * 3, 0);
    fake.Deliver(1, bobs);
    ASSERT_TRUE(
        RunUntil([&] { return room->SeatHand(3)->seatKind == kSeatRemoteHuman; }, "Cy seated"));
    EXPECT_LT(room->ScriptState(), 7) << "in this check";
}

// The oldest player sends the shoe to every player at the table's start, and to a late
// joiner alone (his request comes before the money check that seats him).
TEST_F(BlackjackOnline, TheOldestSendsTheShoeToAJoinerAlone) {
    FakeSession& fake = JoinSession(1);
    ASSERT_NE(room, nullptr);
    const auto sent = fake.SentOfType(kShoeMessage);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, -1);
    ASSERT_TRUE(fake.SentOfType(kMoneyMessage).empty()) << "before the check";
    fake.ClearSent();
    uint8_t join[4];
    EncodeJoin(join);
    fake.Deliver(3, Bytes(join));
    AgreeOnMoney(fake);
    ASSERT_TRUE(RunUntil([&] { return !fake.SentOfType(kShoeMessage).empty(); }, "shoe"));
    EXPECT_EQ(fake.SentOfType(kShoeMessage)[0].to, 3);
    EXPECT_EQ(room->SeatHand(3)->seatKind, kSeatRemoteHuman);
}

}  // namespace
