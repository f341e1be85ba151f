// Room 450 played as a player plays it, on the null back end with the data set: the
// entrance, the bet laid with the chips and the bet spot, the play buttons, the insurance
// question, and whole rounds from a scripted shoe (insurance and the dealer's blackjack,
// a split with doubles after it paid hand by hand, surrender, the dealer's soft 17 by the
// rule, a bust streak, the low-money refill), with golden frames of a round in progress.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/resources/volume.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/lipsync.h"
#include "engine/scene/qorsound.h"
#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "host/nullbackend.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/roombj.h"
#include "tablegames/blackjack/rules.h"
#include "tablegames/cards/card.h"
#include "tests/support/golden.h"
#include "tests/world_core/world_fixture.h"
#include "world/playercash.h"
#include "world/roomtable.h"

namespace {

using namespace blackjack;
using worldtest::WorldTest;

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

class BlackjackRoom : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SoundManager::ForgetInitFailure();
        RegisterSoundResources();
        RegisterSyncResources();
        auto* sync = new Volume();
        ASSERT_TRUE(sync->Open(std::string(TROMBLE_DATA_DIR) + "/sync.vol"));
        manager->AddVolume(sync);
        OnlineReminderFlags::onlineAlso = false;  // no offer to go on line over the table
        random_.Seed(450);
        SetSceneRandom(&random_);
        RegisterBlackjackRoom();
        app->settings.attitudeMeter = 0;  // nobody speaks unless a test asks
        app->settings.gameSpeed = 1;
        app->settings.bjNumberOfDecks = 4;
    }
    void TearDown() override {
        if (game) game->EndOnline();
        OnlineReminderFlags::Reset();
        game.reset();
        DeleteDisposedObjects();
        qorSound::DeleteManager();
        WorldTest::TearDown();
        RegisterRoomMaker(RoomBJ::kRoomNumber, nullptr);
        SetSceneRandom(nullptr);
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
    // Passes with the sound going on, so that lines end and cue their scripts.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Pass();
            if (auto device = host::null::Audio()) device->Render(22050 / 60);
            if (SoundManager* sounds = qorSound::Manager()) {
                sounds->WaitForWorkers();
                sounds->Idle();
            }
        }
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
    // The player alone at the table (the computer players' seats emptied), at the start
    // of a round, with a shoe that deals the values in order (then the rest of four decks
    // in order).
    void Alone() {
        for (int32_t s = 0; s < 4; ++s) room->SeatHand(s)->SetSeatKind(kSeatEmpty);
    }
    void ScriptShoe(const std::vector<int32_t>& values) {
        ShoeState state;
        state.decks = 4;
        state.reshuffle = 0;
        int32_t counts[12] = {};
        int32_t n = 0;
        for (int32_t v : values) state.codes[n++] = Code(v, counts[v]++ % 4);
        for (int32_t v = 2; v <= 11 && n < 208; ++v)
            for (int32_t k = 0; k < (v == 10 ? 64 : 16) && n < 208; ++k)
                state.codes[n++] = Code(v, k % 4);
        room->Shoe()->LoadState(state);
    }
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
    static ::testing::AssertionResult FrameMatches(const std::string& golden) {
        const host::null::Frame shown = host::null::PresentedFrame();
        if (shown.width != 640 || shown.height != 480)
            return ::testing::AssertionFailure() << "no 640 x 480 frame was presented";
        return testsupport::MatchesGolden(shown.pixels.data(), shown.width, shown.height,
                                          shown.width * 2, "tables/blackjack/" + golden,
                                          testsupport::kWholeFrame);
    }

    R250Random random_;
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

}  // namespace
