// Stud decisions: the street constants against the hand-class counts, the threat
// tables, the best hand on the seventh street, the bring-in pot odds, the third
// street caution, threat and disguise on the margins, and the hi-lo blend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai_test_util.h"
#include "poker/levelmachine.h"
#include "poker/studai.h"

namespace {

using poker_ai_test::AiTable;
using poker_ai_test::Cards;
using poker_ai_test::ScriptedRandom;
using poker_ai_test::SeededRandom;
using A = PokerAction;
using F = PokerFamily;

// A stud table: seat s holds hands[s] and shows its third to sixth cards.
AiTable StudTable(std::initializer_list<int> personalities, std::vector<std::string> hands) {
    AiTable t(static_cast<int>(hands.size()), personalities);
    for (size_t s = 0; s < hands.size(); ++s) {
        PokerSeatView& v = t.view.seats[s];
        v.cards = Cards(hands[s]);
        for (int i = 2; i < std::min<int>(v.cards.Count(), 6); ++i) v.showing.Append(v.cards[i]);
    }
    t.view.seatToAct = 0;
    return t;
}

TEST(PokerStudStrength, StreetConstantsAreHandClassChances) {
    // Published class counts of the best five cards of five, six and seven cards.
    struct Street {
        int street;
        double total, trips, straightFlush, quads, fullHouse, flush, straight;
    } streets[] = {
        {3, 2598960, 54912, 40, 624, 3744, 5108, 10200},
        {4, 20358520, 732160, 1844, 14664, 165984, 205792, 361620},
        {5, 133784560, 6461620, 41584, 224848, 3473184, 4047644, 6180020},
    };
    for (const Street& s : streets) {
        const double quadsUp = s.straightFlush + s.quads;
        const double houseUp = quadsUp + s.fullHouse;
        const double flushUp = houseUp + s.flush;
        const double straightUp = flushUp + s.straight;
        const double expected[6] = {s.trips, s.straightFlush, quadsUp,
                                    houseUp, flushUp,         straightUp};
        for (int q = 0; q < 6; ++q) {
            const double e = expected[q] / s.total;
            EXPECT_LE(std::fabs(StudStreetConstant(q, s.street) - e), 1e-15 * e)
                << "q" << q + 1 << " street " << s.street;
        }
    }
    for (int q = 0; q < 6; ++q) {
        EXPECT_EQ(StudStreetConstant(q, 6), StudStreetConstant(q, 5));
        EXPECT_EQ(StudStreetConstant(q, 7), StudStreetConstant(q, 5));
    }
    EXPECT_EQ(StudMainRankWeight(14), 0.0);
    EXPECT_EQ(StudMainRankWeight(13), 0.2);
    EXPECT_EQ(StudMainRankWeight(7), 0.8);
    EXPECT_EQ(StudMainRankWeight(2), 0.9);
}

struct ThreatCase {
    int street;
    const char* showing;
    int previous;
    int threat;
};

TEST(PokerStudThreat, SevenCardStud) {
    const ThreatCase cases[] = {
        {3, "As", 9, 4},           {3, "Kd", 9, 1},           {3, "Qh", 9, 0},
        {4, "Jc Jd", 0, 10},       {4, "Ac Ad", 0, 10},       {4, "Tc Th", 0, 7},
        {4, "7c 7d", 0, 7},        {4, "6c 6d", 0, 5},        {4, "Ac Kd", 9, 0},
        {5, "9c 9d 9h", 0, 10},    {5, "Kc Kd 2h", 0, 10},    {5, "Ac Ad 5h", 0, 10},
        {5, "Qc Qd 3h", 0, 7},     {5, "Tc Td 3h", 0, 7},     {5, "9c 9d 3h", 0, 4},
        {5, "2c 7c Jc", 0, 7},     {5, "5c 6d 7h", 0, 5},     {5, "2c 7d Jh", 9, 0},
        {6, "3c 3d 8h 8s", 0, 10}, {6, "5c 5d 5h Ks", 0, 10}, {6, "Kc Kd 2h 7s", 0, 5},
        {6, "Tc Td 2h 7s", 0, 2},  {6, "9c 9d 2h 7s", 7, 7},  {6, "9c 9d 2h 7s", 4, 4},
        {6, "5c 6d 7h 8s", 0, 10}, {6, "5c 6d 7h 9s", 0, 5},  {6, "2c 5c 9c Kc", 0, 10},
        {6, "2c 5c 9c Kd", 0, 4},  {6, "2c 5d 9h Ks", 9, 0},  {6, "Ac 2d 3h 4s", 9, 0},
        {7, "3c 3d 8h 8s", 0, 10}, {7, "4c 4d 2h 7s", 5, 5},  {7, "9c Td Jh Qs", 0, 10},
    };
    for (const ThreatCase& c : cases)
        EXPECT_EQ(StudThreat(Cards(c.showing), c.street, c.previous), c.threat)
            << "street " << c.street << " " << c.showing;
}

TEST(PokerStudThreat, SevenCardStudHiLo) {
    const ThreatCase cases[] = {
        {3, "As", 9, 3},           {3, "Kd", 9, 0},          {4, "Ac Ad", 0, 7},
        {4, "Kc Kd", 9, 0},        {4, "2c 5d", 0, 7},       {4, "Ac 4d", 0, 7},
        {4, "3c 8d", 0, 3},        {4, "Kc 2d", 9, 0},       {5, "7c 7d 7h", 0, 10},
        {5, "Ac Ad 4h", 0, 10},    {5, "Ac Ad 7h", 0, 7},    {5, "Ac Ad Kh", 0, 2},
        {5, "Kc Kd 2h", 9, 0},     {5, "2c 5c 4c", 0, 10},   {5, "2c 5c 8c", 0, 8},
        {5, "9c Jc Kc", 0, 3},     {5, "3c 4d 5h", 0, 10},   {5, "6c 7d 8h", 0, 5},
        {5, "9c Td Jh", 0, 1},     {5, "2c 7d Jh", 9, 0},    {6, "3c 3d 8h 8s", 0, 10},
        {6, "Ac Ad 3h 4s", 0, 10}, {6, "Ac Ad 2h 7s", 0, 7}, {6, "Ac Ad 9h Ks", 6, 6},
        {6, "4c 4d 2h 3s", 0, 10}, {6, "8c 8d 7h 6s", 0, 7}, {6, "5c 5d Kh Qs", 6, 6},
        {6, "9c 9d 2h 3s", 9, 0},  {6, "Kc Kd 2h 3s", 9, 0}, {6, "2c 5c 9c Kc", 0, 10},
        {6, "2c 3d 4h 5s", 0, 10}, {6, "5c 6d 7h 8s", 0, 7}, {6, "9c Td Jh Qs", 0, 5},
        {6, "4c 5d 7h 8s", 0, 4},  {6, "9c Td Qh Ks", 9, 0}, {6, "2c 4c 7c 8d", 0, 8},
        {6, "2c 5c 8c Kd", 0, 2},  {6, "2c 4d 7h 8s", 0, 5}, {7, "2c 4d 9h Ks", 9, 0},
    };
    for (const ThreatCase& c : cases)
        EXPECT_EQ(StudHiLoThreat(Cards(c.showing), c.street, c.previous), c.threat)
            << "street " << c.street << " " << c.showing;
}

TEST(PokerStudAnalysis, UnseenCardsLeaveOutEveryShowingCardButThoseOfSeatsOut) {
    // On the fifth street the category odds count every pair of unseen cards.
    for (int status : {PokerSeatStatus::kIn, PokerSeatStatus::kFolded, PokerSeatStatus::kOut}) {
        AiTable t = StudTable({1, 1, 1}, {"As Kd 7c 8c 9h", "2s 3s 4d 5d 6h", "Jh Jc Qd Qh Ts"});
        t.view.seats[2].status = status;
        t.betting.StartRound(0, 3);
        PokerStudDecisions d;
        d.NewHand(0);
        SeededRandom rng(1);
        d.DecideStud(t.view, rng, 5, 3, status == PokerSeatStatus::kIn ? 3 : 2, 5);
        int64_t total = 0;
        for (int32_t c : d.State(0).categoryOdds) total += c;
        const int unseen = 52 - 5 - 3 - (status == PokerSeatStatus::kOut ? 0 : 3);
        EXPECT_EQ(total, unseen * (unseen - 1) / 2) << status;
        // Only seats in are compared with.
        int64_t compared = 0;
        for (int32_t c : d.State(0).holdings[2]) compared += c;
        EXPECT_EQ(compared > 0, status == PokerSeatStatus::kIn) << status;
        EXPECT_EQ(d.State(0).threat, 5);  // 7-8-9 showing: gaps 0
    }
}

void ExpectBestHandBetsFourTimesInFive(bool hiLo, const std::vector<std::string>& hands) {
    AiTable t = StudTable({1, 2, 3}, hands);
    t.betting.StartRound(0, 3);
    PokerStudDecisions d;
    d.NewHand(0);
    SeededRandom first(1);
    hiLo ? d.DecideStudHiLo(t.view, first, 7, 3, 3, 5) : d.DecideStud(t.view, first, 7, 3, 3, 5);
    ASSERT_EQ(d.State(0).level, PokerLevel::kBest) << hiLo;
    constexpr int kSeeds = 10000;
    int bets = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SeededRandom rng(seed);
        const int a = hiLo ? d.DecideStudHiLo(t.view, rng, 7, 3, 3, 5)
                           : d.DecideStud(t.view, rng, 7, 3, 3, 5);
        ASSERT_TRUE(a == A::kBet || a == A::kCheck);
        bets += a == A::kBet;
    }
    // 0.8 within 0.02: five standard deviations of 10,000 draws.
    EXPECT_NEAR(bets / double(kSeeds), 0.8, 0.02) << hiLo;
}

TEST(PokerStudSeventhStreet, TheBestHandBetsFourTimesInFive) {
    // A royal flush against showing cards that cannot make a straight flush.
    ExpectBestHandBetsFourTimesInFive(
        false, {"As Ks Qs Js Ts 2c 3d", "2h 4h 6c 8d Th Qc 3c", "5d 7d 9h Jc Kd 4s 6s"});
    // Hi-Lo: a five-high straight flush is also the best low; no showing cards allow
    // a straight flush, so nothing beats it either way.
    ExpectBestHandBetsFourTimesInFive(
        true, {"Ah 2h 3h 4h 5h Kc Qd", "2c 4d 6c 8d Th Qc 3c", "5d 7d 9s Jc Kd 4s 6s"});
}

// Seat to act at an injected level on a street whose analysis is done; no holding
// beats or ties it, so the strength is its strength factor.
void Inject(PokerStudDecisions& d, int seat, int street, int seatsIn, int level, double factor,
            bool hiLo = false) {
    d.NewHand(seat);
    PokerStudState& st = d.State(seat);
    st.analysed = street;
    st.seatsInAtAnalysis = seatsIn;
    st.level = level;
    st.strengthFactor = factor;
    // Every holding loses (Hi-Lo: both ways).
    for (int j = 0; j < kPokerSeats; ++j) st.holdings[j][hiLo ? kWW : 2] = 1;
}

void OutOfReachMargins(PokerAiPlayer& p, F family) {
    for (PokerParam m :
         {PokerParam::kStrongMargin, PokerParam::kMediumMargin, PokerParam::kWeakMargin})
        p.Personality().Group(family).Set(m, 1000);
}

TEST(PokerStudPotOdds, FacingTheBringInThereIsNoSpread) {
    const std::vector<std::string> hands = {"2c 3d 9h", "4c 5d Ks", "6c 7d Qh"};
    // Seat 0 brings in 5; seat 1 faces exactly the half bet: odds = strength x 5 / 5.
    for (const auto& [factor, folds] :
         {std::pair{1.0, true}, std::pair{std::nextafter(1.0, 2.0), false}}) {
        for (int seed = 1; seed <= 100; ++seed) {
            AiTable t = StudTable({1, 1, 1}, hands);
            OutOfReachMargins(t.players[1], F::kStud);
            t.betting.StartRound(0, 4);
            t.betting.PostBet(5, true);
            t.view.seatToAct = 1;
            PokerStudDecisions d;
            Inject(d, 1, 3, 3, PokerLevel::kPotOdds, factor);
            SeededRandom rng(seed);
            EXPECT_EQ(d.DecideStud(t.view, rng, 3, 3, 3, 5), folds ? A::kFold : A::kCall)
                << factor << " seed " << seed;
        }
    }
    // Facing the completed bet (10 to call, pot 15) the spread of PotOddsSpread 5 x 2
    // seats applies: near odds of 1 the seat sometimes folds and sometimes calls.
    int folds = 0, calls = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        AiTable t = StudTable({1, 1, 1}, hands);
        OutOfReachMargins(t.players[2], F::kStud);
        t.betting.StartRound(0, 4);
        t.betting.PostBet(5, true);
        t.betting.Raise(5);
        t.view.seatToAct = 2;
        ASSERT_EQ(t.betting.AmountToCall(), 10);
        PokerStudDecisions d;
        Inject(d, 2, 3, 3, PokerLevel::kPotOdds, 2.0 / 3);
        SeededRandom rng(seed);
        const int a = d.DecideStud(t.view, rng, 3, 3, 3, 5);
        folds += a == A::kFold;
        calls += a == A::kCall;
    }
    EXPECT_GT(folds, 10);
    EXPECT_GT(calls, 10);
    EXPECT_EQ(folds + calls, 200);
}

TEST(PokerStudPotOdds, HiLoDividesTheSpreadOnTheThirdStreet) {
    // PotOddsSpread 5 divided by random(5) + 1: a draw of 4 leaves random(1) three times.
    for (const auto& [divisor, spread] : {std::pair{4u, 1u}, std::pair{0u, 5u}}) {
        AiTable t = StudTable({1, 1, 1}, {"2c 3d 9h", "4c 5d Ks", "6c 7d Qh"});
        t.betting.StartRound(0, 4);
        t.betting.PostBet(5, true);
        t.view.seatToAct = 1;
        PokerStudDecisions d;
        Inject(d, 1, 3, 3, PokerLevel::kPotOdds, 0.5, true);  // odds 0.5: folds
        ScriptedRandom rng({divisor}, 0);
        EXPECT_EQ(d.DecideStudHiLo(t.view, rng, 3, 3, 3, 5), A::kFold);
        EXPECT_EQ(rng.bounds, (std::vector<uint32_t>{5, spread, spread, spread})) << divisor;
    }
}

TEST(PokerStudBetting, ThirdStreetCaution) {
    // Level 5 with nothing to call and a sure bet test: the third street holds the
    // bet back unless random(ThirdStreetCaution) is 0.
    for (const auto& [caution, minBets, maxBets] :
         {std::tuple{0, 1000, 1000}, std::tuple{1, 1000, 1000}, std::tuple{8, 60, 200}}) {
        int bets = 0;
        for (int seed = 1; seed <= 1000; ++seed) {
            AiTable t = StudTable({1, 1}, {"2c 3d 9h", "4c 5d Ks"});
            PokerParamGroup& stud = t.players[0].Personality().Group(F::kStud);
            stud.Set(PokerParam::kThirdStreetCaution, static_cast<int16_t>(caution));
            stud.Set(PokerParam::kStrongBetPercent, 100);
            t.betting.StartRound(0, 4);
            PokerStudDecisions d;
            Inject(d, 0, 3, 2, PokerLevel::kStrong, 1.0);
            SeededRandom rng(seed);
            bets += d.DecideStud(t.view, rng, 3, 2, 2, 5) == A::kBet;
        }
        EXPECT_GE(bets, minBets) << caution;
        EXPECT_LE(bets, maxBets) << caution;
    }
}

TEST(PokerStudLevels, ThreatHalvesAndDisguiseRaisesTheMargins) {
    // Personality 1: margins 40, 25, 10; no spread: the fair share of two seats is 0.5.
    // Strength 0.8 reaches 5 over halved margins, 4 over plain ones, 3 over doubled
    // (or 3/2) ones.
    struct Case {
        bool hiLo;
        int street, threat;
        bool disguise;
        int level;
    } cases[] = {
        {false, 4, 10, false, PokerLevel::kStrong}, {false, 4, 10, true, PokerLevel::kStrong},
        {false, 4, 0, false, PokerLevel::kMedium},  {false, 4, 0, true, PokerLevel::kWeak},
        {false, 5, 0, true, PokerLevel::kWeak},     {false, 3, 0, true, PokerLevel::kMedium},
        {false, 6, 0, true, PokerLevel::kMedium},   {true, 3, 0, true, PokerLevel::kWeak},
        {true, 4, 10, true, PokerLevel::kStrong},   {true, 3, 0, false, PokerLevel::kMedium},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 50; ++seed) {
            AiTable t = StudTable({1, 1}, {"2c 3d 9h 4s", "4c 5d Ks 7h"});
            const F family = c.hiLo ? F::kStudHiLo : F::kStud;
            t.players[0].Personality().Group(family).Set(PokerParam::kMarginSpread, 0);
            t.betting.StartRound(0, 3);
            PokerStudDecisions d;
            d.NewHand(0);
            PokerStudState& st = d.State(0);
            st.strength = 0.8;
            st.threat = c.threat;
            st.disguise = c.disguise;
            st.highChance = st.lowChance = 0;  // no hi-lo rise
            SeededRandom rng(seed);
            const bool set = c.hiLo ? d.ChooseStudHiLoLevel(t.view, rng, c.street, 2)
                                    : d.ChooseStudLevel(t.view, rng, c.street, 2);
            ASSERT_TRUE(set);
            ASSERT_EQ(st.level, c.level) << c.hiLo << " street " << c.street << " threat "
                                         << c.threat << " disguise " << c.disguise;
        }
    }
}

TEST(PokerStudHiLoStrength, TheBlendByStreet) {
    // One opponent, no bets (weight 1). Cells out of 100: BW 50 and WW 50 give
    // s = 1 - 0.35 x 0.5, hc = 0.5, lc = 1; WB 50 and WW 50 give the same s with the
    // chances swapped.
    const double s = 1 - 0.35 * 0.5;
    struct Case {
        int cell, street;
        double expected;
    } cases[] = {
        {kBW, 3, (3 * 1.0 + s) / 4},
        {kBW, 4, (3 * 1.0 + s) / 4},
        {kBW, 5, (1.0 + s) / 2},
        {kBW, 7, (1.0 + 2 * s) / 3},
        {kWB, 3, s},
        {kWB, 5, (1.0 + 4 * s) / 5},
        {kWB, 6, (1.0 + 2 * s) / 3},
    };
    for (const Case& c : cases) {
        AiTable t = StudTable({1, 1}, {"2c 7d 9h", "4c 5d Ks"});
        t.betting.StartRound(0, 4);
        PokerStudDecisions d;
        d.NewHand(0);
        d.State(0).holdings[1][c.cell] = 50;
        d.State(0).holdings[1][kWW] = 50;
        SeededRandom rng(1);
        EXPECT_DOUBLE_EQ(d.StudHiLoStrength(t.view, rng, c.street, 2), c.expected)
            << c.cell << " street " << c.street;
    }
    // A strength above both chances stands alone: three of a kind to come lifts F
    // over the chances (nine-high: m = 0.6).
    AiTable t = StudTable({1, 1}, {"2c 7d 9h", "4c 5d Ks"});
    t.betting.StartRound(0, 4);
    PokerStudDecisions d;
    d.NewHand(0);
    d.State(0).holdings[1][kWW] = 100;
    d.State(0).categoryOdds[kStudThreeOfAKind] = 100;
    SeededRandom rng(1);
    const double o = 1 - 0.6 * StudStreetConstant(0, 3) - StudStreetConstant(5, 3);
    EXPECT_DOUBLE_EQ(d.StudHiLoStrength(t.view, rng, 3, 2), 1 + 0.5 * o);
    EXPECT_EQ(d.State(0).highChance, 1.0);
    EXPECT_EQ(d.State(0).lowChance, 1.0);
}

}  // namespace
