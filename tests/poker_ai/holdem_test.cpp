// Hold'em and Omaha decisions: the pre-flop play test and levels, the best hand at
// the river, bluff levels facing a bet, the pot-odds threshold, the draw term, the
// Omaha points, the order of the analysis' draws and the legal-action rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai_test_util.h"
#include "poker/holdemai.h"
#include "poker/levelmachine.h"
#include "poker/strength.h"

namespace {

using poker_ai_test::AiTable;
using poker_ai_test::Cards;
using poker_ai_test::ScriptedRandom;
using poker_ai_test::SeededRandom;
using A = PokerAction;
using F = PokerFamily;

// A hold'em table: seat 0 deals itself hole, every other seat gets two cards that
// the board cannot help much.
AiTable HoldemTable(int seats, std::initializer_list<int> personalities, const char* hole,
                    const char* board) {
    AiTable t(seats, personalities);
    t.view.seats[0].cards = Cards(hole);
    t.view.board = Cards(board);
    const char* others[] = {"2c 3c", "4d 5d", "6h 8d", "9c 2d"};
    for (int s = 1; s < seats; ++s) t.view.seats[s].cards = Cards(others[s - 1]);
    t.view.seatToAct = 0;
    return t;
}

TEST(PokerHoldemPreflop, AGroupThreeHandOfTheLoosePersonalityIsAlmostAlwaysStrong) {
    // Personality 3 plays group 3 heads-up at 100 %; 3 + 100 - 2 + 9 trials at
    // random(100) < 10 make five hits almost always.
    int strong = 0;
    constexpr int kSeeds = 1000;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        AiTable t = HoldemTable(2, {3, 1}, "Kc 2c", "");
        ASSERT_EQ(StartingGroup(t.view.seats[0].cards), 3);
        t.betting.StartRound(0, 4);
        PokerHoldemDecisions d;
        d.NewHand(0);
        SeededRandom rng(seed);
        d.DecideTexas(t.view, rng, 0, 2, 2);
        EXPECT_EQ(d.State(0).analysed, 0);
        EXPECT_EQ(d.State(0).startingGroup, 3);
        // The first action may step down one level after a bet.
        strong += d.State(0).level >= PokerLevel::kMedium;
    }
    EXPECT_GE(strong, kSeeds * 99 / 100);
}

TEST(PokerHoldemPreflop, ThePlayTestTruncatesTheChanceTimesOneHundred) {
    // 29 x 0.01 x 100 is just below 29 in doubles: trunc gives 28, so random(100) = 28
    // fails the play test and 27 passes.
    for (const auto& [draw, plays] : {std::pair{28u, false}, std::pair{27u, true}}) {
        AiTable t = HoldemTable(2, {1, 1}, "9c 8d", "");
        const int g = StartingGroup(t.view.seats[0].cards);
        t.players[0].Personality().SetPlayPercent(g, 2, 29);
        t.betting.StartRound(0, 4);
        PokerHoldemDecisions d;
        d.NewHand(0);
        ScriptedRandom rng({draw}, 0);
        const int action = d.DecideTexas(t.view, rng, 0, 2, 2);
        EXPECT_EQ(d.State(0).level != PokerLevel::kGiveUp, plays) << draw;
        if (!plays) {
            EXPECT_EQ(action, A::kCheck);  // nothing to call: check, not fold
        }
    }
}

TEST(PokerHoldemRiver, TheBestHandBetsFourTimesInFive) {
    // A royal flush on the river: no holding beats it, so the analysis sets level 6.
    AiTable t = HoldemTable(3, {1, 2, 3}, "As Ks", "Qs Js Ts 2h 3d");
    t.betting.StartRound(0, 3);
    PokerHoldemDecisions d;
    d.NewHand(0);
    SeededRandom first(1);
    const int a = d.DecideTexas(t.view, first, 5, 3, 3);
    EXPECT_EQ(d.State(0).level, PokerLevel::kBest);
    EXPECT_TRUE(a == A::kBet || a == A::kCheck);
    // Later turns of the round keep level 6: bet unless random(5) is 0. Over 10,000
    // seeds the share of bets is 0.8 within 0.02 (five standard deviations).
    constexpr int kSeeds = 10000;
    int bets = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SeededRandom rng(seed);
        const int action = d.DecideTexas(t.view, rng, 5, 3, 3);
        ASSERT_TRUE(action == A::kBet || action == A::kCheck);
        bets += action == A::kBet;
        ASSERT_EQ(d.State(0).level, PokerLevel::kBest);
    }
    EXPECT_NEAR(bets / double(kSeeds), 0.8, 0.02);

    // Facing a bet it raises while it may, and calls when it may not.
    AiTable facing = HoldemTable(3, {1, 2, 3}, "As Ks", "Qs Js Ts 2h 3d");
    facing.betting.StartRound(1, 1);
    facing.betting.Bet(20);
    facing.betting.Raise(20);  // the last raise allowed
    ASSERT_EQ(facing.betting.CurrentSeat(), 0);
    for (int seed = 1; seed <= 50; ++seed) {
        SeededRandom rng(seed);
        PokerHoldemDecisions fresh;
        fresh.NewHand(0);
        EXPECT_EQ(fresh.DecideTexas(facing.view, rng, 5, 3, 3), A::kCall);
    }
}

// Seat 1 at an injected level after the flop: the analysis of this round is done, so
// the turn goes straight to the level machine.
PokerHoldemDecisions AtLevel(int level, int boardCards, int seatsIn) {
    PokerHoldemDecisions d;
    d.NewHand(1);
    PokerHoldemState& st = d.State(1);
    st.analysed = boardCards;
    st.seatsInAtAnalysis = seatsIn;
    st.level = level;
    st.loses[0] = 1;
    return d;
}

TEST(PokerHoldemLevels, BluffLevelsFoldToABetTheyMayNotRaise) {
    for (int level : {PokerLevel::kBluffWeak, PokerLevel::kBluffMedium, PokerLevel::kBluffStrong}) {
        // No raise allowed: seat 0 opened the betting in a round without raises.
        AiTable t = HoldemTable(3, {1, 1, 1}, "2c 3c", "Kd 9h 4s");
        t.view.seats[1].cards = Cards("7h 6h");
        t.betting.StartRound(0, 0);
        t.betting.Bet(10);
        t.view.seatToAct = 1;
        ASSERT_FALSE(t.betting.CanRaise());
        for (int seed = 1; seed <= 300; ++seed) {
            PokerHoldemDecisions d = AtLevel(level, 3, 3);
            SeededRandom rng(seed);
            ASSERT_EQ(d.DecideTexas(t.view, rng, 3, 3, 3), A::kFold) << level << " " << seed;
        }
        // With nobody betting, the same seat bets or checks, and never folds.
        AiTable open = HoldemTable(3, {1, 1, 1}, "2c 3c", "Kd 9h 4s");
        open.view.seats[1].cards = Cards("7h 6h");
        open.betting.StartRound(1, 3);
        open.view.seatToAct = 1;
        int bets = 0;
        for (int seed = 1; seed <= 300; ++seed) {
            PokerHoldemDecisions d = AtLevel(level, 3, 3);
            SeededRandom rng(seed);
            const int a = d.DecideTexas(open.view, rng, 3, 3, 3);
            ASSERT_TRUE(a == A::kBet || a == A::kCheck) << a;
            bets += a == A::kBet;
        }
        EXPECT_GT(bets, 0) << level;
    }
}

TEST(PokerHoldemLevels, ThePotOddsThresholdIsExactlyOneWithoutSpread) {
    // Personality 3 in mode 3: PotOddsSpread 2 quartered is 0. The strength is the
    // strength factor alone (no holding beats or ties), the pot 20 and the call 10:
    // odds = strength x 2. Margins out of reach keep the level choice from setting a
    // level, so a seat that does not fold calls.
    for (const auto& [factor, folds] :
         {std::pair{0.5, true}, std::pair{std::nextafter(0.5, 1.0), false}}) {
        for (int seed = 1; seed <= 100; ++seed) {
            AiTable t = HoldemTable(2, {1, 3}, "2c 3c", "Kd 9h 4s Qc");
            t.view.seats[1].cards = Cards("7h 6h");
            t.players[1].SetPlayMode(PokerPlayMode::kCatchUpAtAnyPrice);
            PokerParamGroup& texas = t.players[1].Personality().Group(F::kTexas);
            for (PokerParam m :
                 {PokerParam::kStrongMargin, PokerParam::kMediumMargin, PokerParam::kWeakMargin})
                texas.Set(m, 1000);
            t.betting.StartAnte(5, 0);
            t.betting.PayAnte();
            t.betting.PayAnte();
            t.betting.StartRound(0, 3);
            t.betting.Bet(10);
            ASSERT_EQ(t.betting.Pot(), 20);
            ASSERT_EQ(t.betting.AmountToCall(), 10);
            t.view.seatToAct = 1;
            PokerHoldemDecisions d = AtLevel(PokerLevel::kPotOdds, 4, 2);
            d.State(1).strengthFactor = factor;
            SeededRandom rng(seed);
            const int a = d.DecideTexas(t.view, rng, 4, 2, 2);
            EXPECT_EQ(d.State(1).strength, factor);
            EXPECT_EQ(a, folds ? A::kFold : A::kCall) << factor << " seed " << seed;
        }
    }
}

TEST(PokerHoldemStrength, TheDrawTermOnTheTurn) {
    AiTable t = HoldemTable(2, {7, 1}, "Ah 9h", "Kh 4h 2c 7s");
    t.betting.StartRound(0, 3);
    PokerHoldemDecisions d;
    d.NewHand(0);
    PokerHoldemState& st = d.State(0);
    st.loses[0] = 100;
    st.beats[0] = 20;
    st.strengthFactor = 0.9;
    st.drawFactor = 1.3;
    SeededRandom rng(1);
    const double without = d.TexasStrength(t.view, rng, 4, 2);
    st.strongDraws = 9;
    const double with = d.TexasStrength(t.view, rng, 4, 2);
    // Personality 7: DrawWeight 80.
    EXPECT_NEAR(with - without, 9.0 / 46 * 1.3 * 80 * 0.01, 1e-12);
    EXPECT_LT(without, 0.9);  // the beats weigh
    // On the river there is no draw term.
    EXPECT_DOUBLE_EQ(d.TexasStrength(t.view, rng, 5, 2), without);
}

TEST(PokerHoldemAnalysis, TheFlopDrawsComeInReadingOrder) {
    // Personality 1 in mode 0, seats 0 to 2: bluff score (BluffSpread 60 twice,
    // BetFearSpread 3 + 1), strength and draw factors (random(21) four times each),
    // an opponent factor for each other seat number (random(51) three times each),
    // the flush fears (FlushFear3 10 twice, FlushFear4 40 twice); then the level
    // machine.
    AiTable t = HoldemTable(3, {1, 1, 1}, "Ah Kd", "Qs 7h 2c");
    t.betting.StartRound(0, 3);
    PokerHoldemDecisions d;
    d.NewHand(0);
    d.State(0).analysed = 0;
    ScriptedRandom rng({}, 0);
    d.DecideTexas(t.view, rng, 3, 3, 3);
    const std::vector<uint32_t> analysis = {60, 60, 4,  21, 21, 21, 21, 21, 21, 21, 21, 51, 51, 51,
                                            51, 51, 51, 51, 51, 51, 51, 51, 51, 10, 10, 40, 40};
    ASSERT_GE(rng.bounds.size(), analysis.size());
    EXPECT_EQ(std::vector<uint32_t>(rng.bounds.begin(), rng.bounds.begin() + analysis.size()),
              analysis);
    // All draws 0: factors at their least.
    EXPECT_EQ(d.State(0).strengthFactor, 60 * 0.01);
    EXPECT_EQ(d.State(0).opponentFactor[1], 25 * 0.01);
    EXPECT_EQ(d.State(0).flushFear4, 1.0);
    EXPECT_EQ(d.State(0).bluffScore, 0);
    EXPECT_EQ(d.State(0).analysed, 3);
}

TEST(PokerOmahaPreflop, Points) {
    PokerAiPlayer p1;
    SeededRandom rng(1);
    p1.SetUpPersonality(1, rng);  // PairBonus, SuitBonus, HighCardBonus 1; StraightDivisor 50
    const PokerParams params = p1.Params(F::kOmaha, rng);

    // A-A-K-K double suited: pairs 1 + 9 and 1 + 7, two suited aces 1 + 9 each, the top
    // card ace 1 + 4 and the second card king 1 + 2.
    OmahaHoleFeatures aakk;
    AnalyseOmahaHole(Cards("As Ks Ah Kh"), aakk);
    EXPECT_EQ(OmahaPreflopPoints(aakk, params), aakk.straightWays / 50 + 10 + 8 + 10 + 10 + 5 + 3);

    // Trips of twos: 1 + 0 for the pair, -5 for the trips; never below 0.
    OmahaHoleFeatures trips;
    AnalyseOmahaHole(Cards("2s 2h 2d 7c"), trips);
    EXPECT_EQ(trips.tripsExtra, 1);
    EXPECT_EQ(OmahaPreflopPoints(trips, params), std::max(0, trips.straightWays / 50 + 1 - 5));

    // Omaha Hi-Lo: A-2-3 low (three low values 2 + 6, the ace 2 + 8, the two 2 + 8 with
    // LowBonus 2) plus twice the high points.
    const PokerParams hilo = p1.Params(F::kOmahaHiLo, rng);
    OmahaHiLoHoleFeatures a23;
    AnalyseOmahaHiLoHole(Cards("Ac 2d 3h Ks"), a23);
    const int high = OmahaPreflopPoints(a23, hilo);
    EXPECT_EQ(OmahaHiLoPreflopPoints(a23, hilo), 8 + 10 + 10 + 2 * high);
}

TEST(PokerOmahaRiver, TheCompleteBoardIsItsOwnCompletion) {
    OmahaHiLoCompletionWeights w;
    OmahaHiLoCompletions(Cards("As Qs 4d 5c"), Cards("Ks 7s 2s 3h 8c"), w);
    int flushes = 0, houses = 0;
    for (int32_t v : w.flush) flushes += v;
    for (int32_t v : w.fullHouse) houses += v;
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(houses, 1);
    EXPECT_EQ(w.flush[OmahaCompletionWeights::kNutFlush], 1);  // the ace of spades
    EXPECT_EQ(w.noLow + w.myLow + w.boardLow + w.othersLow, 1);

    // The Omaha decisions on the river: A-Q of spades make the best flush, and the
    // unpaired board allows nothing better, so no holding beats or ties the high
    // hand: level 6 in both families (Hi-Lo: no high beaten or tied), and the one draw
    // of the turn is random(5), 0 to check, else bet. The strength stays a number.
    for (F family : {F::kOmaha, F::kOmahaHiLo}) {
        for (const auto& [draw, expected] : {std::pair{0u, A::kCheck}, std::pair{4u, A::kBet}}) {
            AiTable t(3, {1, 2, 3});
            t.view.seats[0].cards = Cards("As Qs 4d 5c");
            t.view.seats[1].cards = Cards("Jd Jc 9h 9d");
            t.view.seats[2].cards = Cards("6c 6d Th Tc");
            t.view.board = Cards("Ks 7s 2s 3h 8c");
            t.view.seatToAct = 0;
            t.betting.StartRound(0, 3);
            PokerHoldemDecisions d;
            d.NewHand(0);
            ScriptedRandom rng({draw}, 0);
            const int a = family == F::kOmaha ? d.DecideOmaha(t.view, rng, 5, 3, 3)
                                              : d.DecideOmahaHiLo(t.view, rng, 5, 3, 3);
            EXPECT_EQ(d.State(0).beats[0], 0);
            EXPECT_EQ(d.State(0).ties[0], 0);
            EXPECT_EQ(d.State(0).level, PokerLevel::kBest) << int(family);
            EXPECT_EQ(a, expected) << int(family) << " draw " << draw;
            EXPECT_EQ(rng.bounds, std::vector<uint32_t>{5}) << int(family);
            EXPECT_TRUE(std::isfinite(d.State(0).strength));
            EXPECT_GE(d.State(0).strength, 0.0);
        }
    }
}

TEST(PokerDecisionRules, IllegalChoicesBecomeTheNearestLegalOne) {
    PokerBetting open, facing, capped;
    open.Setup(3);
    open.StartRound(0, 3);
    facing.Setup(3);
    facing.StartRound(0, 3);
    facing.Bet(10);
    capped.Setup(3);
    capped.StartRound(0, 0);
    capped.Bet(10);
    struct Case {
        const PokerBetting* b;
        int action, expected;
    } cases[] = {
        {&open, A::kFold, A::kFold},     {&open, A::kCheck, A::kCheck},
        {&open, A::kBet, A::kBet},       {&open, A::kCall, A::kCheck},
        {&open, A::kRaise, A::kCheck},   {&facing, A::kCheck, A::kCall},
        {&facing, A::kBet, A::kCall},    {&facing, A::kCall, A::kCall},
        {&facing, A::kRaise, A::kRaise}, {&capped, A::kRaise, A::kCall},
        {&capped, A::kFold, A::kFold},
    };
    for (const Case& c : cases) EXPECT_EQ(LegalAction(c.action, *c.b), c.expected) << c.action;
}

TEST(PokerDecisionRules, WithoutAComputerSeatNothingIsDecided) {
    AiTable t = HoldemTable(2, {1, 1}, "Ah Kd", "");
    t.betting.StartRound(0, 3);
    t.view.seats[0].ai = nullptr;
    PokerHoldemDecisions d;
    SeededRandom rng(1);
    EXPECT_EQ(d.DecideTexas(t.view, rng, 0, 2, 2), A::kCheck);
    t.betting.Bet(10);
    t.view.seatToAct = 1;
    t.view.seats[1].ai = nullptr;
    EXPECT_EQ(d.DecideOmaha(t.view, rng, 0, 2, 2), A::kFold);
    t.view.seatToAct = 7;
    EXPECT_EQ(d.DecideOmahaHiLo(t.view, rng, 0, 2, 2), A::kFold);
}

}  // namespace
