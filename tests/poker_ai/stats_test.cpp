// Opponent statistics: neighbouring table sizes, saturation, halving at the 80th
// showdown, the uncontested rate and the starting-group likelihood; and the ante
// question by seat kind.
#include <gtest/gtest.h>

#include "ai_test_util.h"
#include "poker/aiplayer.h"
#include "poker/opponentstats.h"
#include "poker/strength.h"

namespace {

using poker_ai_test::SeededRandom;
using F = PokerFamily;
using Cell = PokerOpponentStats::Cell;

TEST(PokerOpponentStats, CountsBorrowFromNeighbouringTableSizes) {
    struct Case {
        int seatsDealt;
        int expected[4];  // deals at 2, 3, 4, 5 seats
    } cases[] = {
        {2, {1, 1, 0, 0}}, {3, {1, 1, 1, 0}},
        {4, {0, 1, 1, 1}}, {5, {0, 0, 1, 1}},  // five seats also count at four, not at six
        {1, {0, 0, 0, 0}},                     // outside the table sizes: nothing
        {6, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PokerOpponentStats stats;
        stats.CountDeal(F::kOmaha, 3, c.seatsDealt);
        for (int n = 2; n <= 5; ++n)
            EXPECT_EQ(stats.At(F::kOmaha, 3, n).deals, c.expected[n - 2])
                << "counted at " << c.seatsDealt << ", read at " << n;
        EXPECT_EQ(stats.At(F::kTexas, 3, c.seatsDealt), Cell{});
        EXPECT_EQ(stats.At(F::kOmaha, 2, c.seatsDealt), Cell{});
    }
}

TEST(PokerOpponentStats, CountersStopAt12287) {
    PokerOpponentStats stats;
    for (int i = 0; i < 13000; ++i) {
        stats.CountDeal(F::kStud, 0, 2);
        stats.CountUncontested(F::kStud, 0, 2);
        stats.CountFlop(F::kTexas, 0, 2);
    }
    EXPECT_EQ(stats.At(F::kStud, 0, 2).deals, 12287);
    EXPECT_EQ(stats.At(F::kStud, 0, 3).uncontested, 12287);
    EXPECT_EQ(stats.At(F::kTexas, 0, 2).flops, 12287);
    // The stud families keep no flops.
    stats.CountFlop(F::kStud, 1, 2);
    EXPECT_EQ(stats.At(F::kStud, 1, 2).flops, 0);
}

TEST(PokerOpponentStats, TheEightiethShowdownHalvesItsTableSize) {
    PokerOpponentStats stats;
    for (int i = 0; i < 101; ++i) stats.CountDeal(F::kTexas, 4, 5);
    for (int i = 0; i < 31; ++i) stats.CountFlop(F::kTexas, 4, 5);
    for (int i = 0; i < 11; ++i) stats.CountUncontested(F::kTexas, 4, 5);
    for (int i = 0; i < 79; ++i) stats.CountShowdown(F::kTexas, 4, 5, i % 2 ? 6 : 3);
    Cell five = stats.At(F::kTexas, 4, 5);
    EXPECT_EQ(five.showdowns, 79);
    EXPECT_EQ(five.groups[2], 40);
    EXPECT_EQ(five.groups[5], 39);
    EXPECT_EQ(five.deals, 101);

    stats.CountShowdown(F::kTexas, 4, 5, 6);
    five = stats.At(F::kTexas, 4, 5);
    EXPECT_EQ(five.deals, 50);
    EXPECT_EQ(five.flops, 15);
    EXPECT_EQ(five.uncontested, 5);
    EXPECT_EQ(five.showdowns, 40);
    EXPECT_EQ(five.groups[2], 20);
    EXPECT_EQ(five.groups[5], 20);
    // Four seats received the same updates and halves with it; three seats none.
    EXPECT_EQ(stats.At(F::kTexas, 4, 4), five);
    EXPECT_EQ(stats.At(F::kTexas, 4, 3), Cell{});

    // A table size that has seen more showdowns through its other neighbour halves
    // first.
    PokerOpponentStats mixed;
    for (int i = 0; i < 40; ++i) mixed.CountShowdown(F::kStud, 0, 3);  // 2, 3, 4 get 40
    for (int i = 0; i < 39; ++i) mixed.CountShowdown(F::kStud, 0, 5);  // 4, 5 get 39
    EXPECT_EQ(mixed.At(F::kStud, 0, 4).showdowns, 79);
    mixed.CountShowdown(F::kStud, 0, 5);
    EXPECT_EQ(mixed.At(F::kStud, 0, 4).showdowns, 40);
    EXPECT_EQ(mixed.At(F::kStud, 0, 5).showdowns, 40);
    EXPECT_EQ(mixed.At(F::kStud, 0, 3).showdowns, 40);
    // Stud has no starting groups.
    mixed.CountShowdown(F::kStud, 1, 2, 6);
    EXPECT_EQ(mixed.At(F::kStud, 1, 2).groups[5], 0);
}

TEST(PokerOpponentStats, ResetClearsOneSeatOfOneFamily) {
    PokerAiPlayer p;
    SeededRandom rng(1);
    p.SetUpPersonality(1, rng);
    for (int seat : {1, 2}) {
        p.CountDeal(F::kTexas, seat, 4);
        p.CountDeal(F::kStud, seat, 4);
    }
    p.ResetOpponent(F::kTexas, 1);
    EXPECT_EQ(p.Stats().At(F::kTexas, 1, 3).deals, 0);
    EXPECT_EQ(p.Stats().At(F::kTexas, 1, 5).deals, 0);
    EXPECT_EQ(p.Stats().At(F::kStud, 1, 4).deals, 1);
    EXPECT_EQ(p.Stats().At(F::kTexas, 2, 4).deals, 1);
    p.ResetOpponent(2);
    EXPECT_EQ(p.Stats().At(F::kStud, 2, 4).deals, 0);
    EXPECT_EQ(p.Stats().At(F::kTexas, 2, 4).deals, 0);
}

TEST(PokerOpponentStats, UncontestedRate) {
    PokerAiPlayer p1;
    SeededRandom rng(1);
    p1.SetUpPersonality(1, rng);
    // No deals seen: the prior, UncontestedPrior x 0.01 / seats dealt.
    EXPECT_DOUBLE_EQ(p1.UncontestedRate(F::kTexas, 2, 5, false), 0.2);
    EXPECT_DOUBLE_EQ(p1.UncontestedRate(F::kOmaha, 2, 3, false), 0.3 / 3);
    // Ten deals with four uncontested wins, weighed by UncontestedWeight 25 (12 in a
    // tournament) against the prior.
    for (int i = 0; i < 10; ++i) p1.CountDeal(F::kTexas, 2, 5);
    for (int i = 0; i < 4; ++i) p1.CountUncontested(F::kTexas, 2, 5);
    EXPECT_DOUBLE_EQ(p1.UncontestedRate(F::kTexas, 2, 5, false),
                     (4 / 25.0 + 0.2) / (10 / 25.0 + 1));
    EXPECT_DOUBLE_EQ(p1.UncontestedRate(F::kTexas, 2, 5, true), (4 / 12.0 + 0.2) / (10 / 12.0 + 1));
    // The neighbour at four seats saw the same.
    EXPECT_DOUBLE_EQ(p1.UncontestedRate(F::kTexas, 2, 4, false),
                     (4 / 25.0 + 0.25) / (10 / 25.0 + 1));
}

TEST(PokerOpponentStats, GroupLikelihood) {
    PokerAiPlayer p1;
    SeededRandom rng(1);
    p1.SetUpPersonality(1, rng);
    // Without showdowns, the play table's shares, which add up to 1.
    for (int n = 2; n <= 5; ++n) {
        double sum = 0;
        for (int g = 1; g <= 6; ++g) sum += p1.GroupLikelihood(0, g, n);
        EXPECT_NEAR(sum, 1.0, 1e-12) << n;
    }
    const double prior6 = p1.GroupLikelihood(0, 6, 5);
    double norm = 0;
    for (int g = 1; g <= 6; ++g) norm += GroupShare(g) * (TablePlayPercent(1, g, 5) + 100) * 0.01;
    EXPECT_DOUBLE_EQ(prior6, GroupShare(6) * (100 + 100) * 0.01 / norm);
    // Ten showdowns, all with group 6, weigh 10 / ShowdownWeight (10) = 1.
    for (int i = 0; i < 10; ++i) p1.CountShowdown(F::kTexas, 0, 5, 6);
    EXPECT_DOUBLE_EQ(p1.GroupLikelihood(0, 6, 5), (1.0 * 1 + prior6) / 2);
    EXPECT_DOUBLE_EQ(p1.GroupLikelihood(0, 1, 5),
                     (0.0 + GroupShare(1) * (TablePlayPercent(1, 1, 5) + 100) * 0.01 / norm) / 2);
    EXPECT_EQ(p1.GroupLikelihood(0, 7, 5), 0.0);
}

TEST(PokerAnteQuestion, ByTheSeatsKind) {
    struct Case {
        int kind;
        bool affords, answered;
        bool result, out, cue, dialog, current;
    } cases[] = {
        {PokerSeatKind::kEmpty, true, false, false, true, true, false, false},
        {PokerSeatKind::kHuman, true, false, true, true, false, true, true},
        {PokerSeatKind::kHuman, false, false, false, true, true, false, false},
        {PokerSeatKind::kRemote, true, false, true, false, false, false, false},
        {PokerSeatKind::kRemote, false, false, false, true, false, false, false},
        {PokerSeatKind::kRemote, true, true, false, true, false, false, false},
        // A computer seat (never at an on-line table) answers nothing and changes nothing.
        {PokerSeatKind::kComputer, true, false, false, false, false, false, false},
        {7, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const PokerAnteAnswer a = AskAnte(c.kind, c.affords, c.answered);
        EXPECT_EQ(a.result, c.result) << c.kind;
        EXPECT_EQ(a.statusOut, c.out) << c.kind;
        EXPECT_EQ(a.cueScript, c.cue) << c.kind;
        EXPECT_EQ(a.showDialog, c.dialog) << c.kind;
        EXPECT_EQ(a.becomesCurrent, c.current) << c.kind;
    }
}

}  // namespace
