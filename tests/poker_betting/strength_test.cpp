// The computer players' hand-strength estimates: starting groups, hold'em and Omaha
// comparisons, draws, Omaha features and completions, stud odds.
#include <gtest/gtest.h>

#include <string>

#include "poker/card.h"
#include "poker/strength.h"

namespace {

// "As" "Td" "2c": rank 23456789TJQKA, suit s = 64, h = 48, d = 32, c = 16.
PokerCard C(const char* text) {
    const std::string ranks = "23456789TJQKA";
    const uint8_t rank = static_cast<uint8_t>(ranks.find(text[0]));
    uint8_t suit = PokerCard::kSuit16;
    switch (text[1]) {
    case 's': suit = PokerCard::kSuit64; break;
    case 'h': suit = PokerCard::kSuit48; break;
    case 'd': suit = PokerCard::kSuit32; break;
    default: break;
    }
    return PokerCard::Make(rank, suit);
}

PokerCardSet Cards(std::initializer_list<const char*> texts) {
    PokerCardSet set;
    for (const char* t : texts) set.Append(C(t));
    return set;
}

PokerDeckMask UnseenOf(std::initializer_list<const PokerCardSet*> seen) {
    PokerDeckMask mask;
    mask.Fill();
    for (const PokerCardSet* s : seen) mask.RemoveAll(*s);
    return mask;
}

int32_t Choose(int32_t n, int32_t k) {
    int64_t r = 1;
    for (int32_t i = 0; i < k; ++i) r = r * (n - i) / (i + 1);
    return static_cast<int32_t>(r);
}

TEST(PokerStrengthHoldem, StartingGroupsOverEveryHolding) {
    int counts[7] = {};
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) {
            const uint8_t suits[4] = {16, 32, 48, 64};
            const PokerCard x = PokerCard::Make(static_cast<uint8_t>(a % 13), suits[a / 13]);
            const PokerCard y = PokerCard::Make(static_cast<uint8_t>(b % 13), suits[b / 13]);
            const int g = StartingGroup(x, y);
            ASSERT_GE(g, 1);
            ASSERT_LE(g, 6);
            ASSERT_EQ(g, StartingGroup(y, x));
            ++counts[g];
        }
    }
    EXPECT_EQ(counts[1], 312);
    EXPECT_EQ(counts[2], 372);
    EXPECT_EQ(counts[3], 214);
    EXPECT_EQ(counts[4], 238);
    EXPECT_EQ(counts[5], 124);
    EXPECT_EQ(counts[6], 66);

    struct Row {
        const char* a;
        const char* b;
        int group;
    };
    const Row rows[] = {
        {"As", "Ah", 6}, {"As", "Kd", 6}, {"Ks", "Qs", 6}, {"Js", "Jh", 5}, {"Qs", "Jd", 5},
        {"9s", "9h", 4}, {"As", "2d", 4}, {"As", "2s", 4}, {"Ks", "9d", 4}, {"Ks", "9s", 4},
        {"8s", "7s", 4}, {"7s", "6s", 4}, {"8s", "7d", 3}, {"Ks", "2d", 3}, {"Ks", "2s", 3},
        {"6s", "5s", 3}, {"6s", "5d", 1}, {"Qs", "2d", 2}, {"7s", "6d", 2}, {"7s", "2d", 1},
        {"8s", "8d", 4}, {"3s", "3d", 3}, {"Ts", "8s", 4}, {"Js", "2s", 2},
    };
    for (const Row& r : rows) EXPECT_EQ(StartingGroup(Cards({r.a, r.b})), r.group) << r.a << r.b;
    EXPECT_EQ(StartingGroup(Cards({"As"})), 0);
    EXPECT_EQ(StartingGroup(PokerCard(), C("As")), 0);
}

TEST(PokerStrengthHoldem, GroupSharesAreTheFixedTable) {
    const int holdings[6] = {312, 420, 166, 238, 124, 66};
    double sum = 0;
    for (int g = 1; g <= 6; ++g) {
        EXPECT_DOUBLE_EQ(GroupShare(g), holdings[g - 1] / 1326.0);
        sum += GroupShare(g);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(GroupShare(0), 0.0);
    EXPECT_EQ(GroupShare(7), 0.0);
}

TEST(PokerStrengthHoldem, CompareHoldingsCountsEveryOpponentHolding) {
    struct Row {
        const char* name;
        PokerCardSet hole;
        PokerCardSet board;
        int32_t beats, ties, loses;
    };
    const Row rows[] = {
        // Two cards against two cards: only the last pair of aces ties.
        {"aces before the flop", Cards({"As", "Ah"}), Cards({}), 0, 1, 1224},
        // Bottom set on a dry rainbow flop: only a set of kings is better.
        {"set on a dry flop", Cards({"7s", "7h"}), Cards({"7d", "Kc", "2h"}), 3, 0, 1078},
        // The royal flush: nothing beats or ties it, a strength of exactly 1.
        {"the nuts", Cards({"As", "Ks"}), Cards({"Qs", "Js", "Ts", "2h", "3d"}), 0, 0, 990},
        // The board plays: every holding ties the broadway straight on the board
        // except those that make a higher hand (none can) -- all 990 tie.
        {"board plays", Cards({"2s", "3h"}), Cards({"Ad", "Kc", "Qh", "Js", "Td"}), 0, 990, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int32_t beats = -1, ties = -1, loses = -1;
        CompareHoldings(r.hole, r.board, 0, beats, ties, loses);
        EXPECT_EQ(beats, r.beats);
        EXPECT_EQ(ties, r.ties);
        EXPECT_EQ(loses, r.loses);
        const int32_t unseen = 52 - r.hole.Count() - r.board.Count();
        EXPECT_EQ(beats + ties + loses, Choose(unseen, 2));
    }
}

TEST(PokerStrengthHoldem, GroupFilterKeepsOnlyThatGroup) {
    const PokerCardSet hole = Cards({"9s", "8s"});
    const PokerCardSet board = Cards({"Ah", "Kd", "2c"});
    int32_t beats, ties, loses;
    CompareHoldings(hole, board, 0, beats, ties, loses);
    EXPECT_EQ(beats + ties + loses, 1081);
    // The group-6 holdings among the 47 unseen cards: A, K, Q (three of A and K
    // left, four queens) in any two different or paired ranks.
    const int32_t group6 = Choose(3 + 3 + 4, 2);
    CompareHoldings(hole, board, 6, beats, ties, loses);
    EXPECT_EQ(beats + ties + loses, group6);
    EXPECT_EQ(loses, 0);  // every one of them holds at least a pair of queens
}

TEST(PokerStrengthHoldem, OnePassByGroupCountsWhatEachGroupFilterCounts) {
    const struct {
        PokerCardSet hole, board;
    } hands[] = {
        {Cards({"Qs", "Jh"}), Cards({})},
        {Cards({"9s", "8s"}), Cards({"Ah", "Kd", "2c"})},
        {Cards({"7d", "7c"}), Cards({"7h", "Ts", "4s", "Js"})},
        {Cards({"Ac", "5d"}), Cards({"2s", "3h", "4d", "Kc", "Kh"})},
    };
    for (const auto& h : hands) {
        int32_t beats[6], ties[6], loses[6];
        CompareHoldingsByGroup(h.hole, h.board, beats, ties, loses);
        int32_t total = 0;
        for (int g = 1; g <= 6; ++g) {
            int32_t b = -1, t = -1, l = -1;
            CompareHoldings(h.hole, h.board, g, b, t, l);
            EXPECT_EQ(beats[g - 1], b) << "group " << g;
            EXPECT_EQ(ties[g - 1], t) << "group " << g;
            EXPECT_EQ(loses[g - 1], l) << "group " << g;
            total += b + t + l;
        }
        // Every holding falls in one of the six groups.
        const int32_t unseen = 52 - h.hole.Count() - h.board.Count();
        EXPECT_EQ(total, unseen * (unseen - 1) / 2);
    }
}

TEST(PokerStrengthHoldem, CountDrawsOnTheTurnWithAFlushDraw) {
    // Ace-high with four spades: the nine spades make a flush; the sixteen cards that
    // pair a card in play raise the category; 6, 8, T, J, Q of other suits raise
    // the high card; 3 and 4 of other suits do nothing.
    int32_t strong = -1, category = -1, same = -1, blanks = -1;
    CountDraws(Cards({"As", "5s"}), Cards({"Ks", "9s", "2h", "7d"}), strong, category, same,
               blanks);
    EXPECT_EQ(strong, 9);
    EXPECT_EQ(category, 25);
    EXPECT_EQ(same, 15);
    EXPECT_EQ(blanks, 6);
}

TEST(PokerStrengthOmaha, HoleFeatures) {
    OmahaHoleFeatures f;
    AnalyseOmahaHole(Cards({"As", "Ks", "Ah", "Kh"}), f);
    EXPECT_EQ(f.topPair, 14);
    EXPECT_EQ(f.secondPair, 13);
    EXPECT_EQ(f.tripsExtra, 0);
    EXPECT_EQ(f.topCard, 14);
    EXPECT_EQ(f.secondCard, 13);
    EXPECT_EQ(f.suitExtra, 0);
    EXPECT_EQ(f.suitedTop1, 14);
    EXPECT_EQ(f.suitedTop2, 14);
    // A and K: only T-J-Q on the board makes a straight with them, 4 x 4 x 4 ways.
    EXPECT_EQ(f.straightWays, 64);
    AnalyseOmahaHole(Cards({"As", "Kd", "7h", "7c"}), f);
    EXPECT_EQ(f.straightWays, 64);
    EXPECT_EQ(f.topPair, 7);
    EXPECT_EQ(f.tripsExtra, 0);
    EXPECT_EQ(f.topCard, 14);
    EXPECT_EQ(f.secondCard, 13);
    // 5 and 6: the boards 7-8-9, 4-7-8, 3-4-7 and 2-3-4 each make one straight.
    AnalyseOmahaHole(Cards({"5s", "6h", "Kd", "Kc"}), f);
    EXPECT_EQ(f.straightWays, 4 * 64);
    EXPECT_EQ(f.secondCard, 6);
    // Trips with a three-card suit.
    AnalyseOmahaHole(Cards({"9s", "9h", "9d", "2d"}), f);
    EXPECT_EQ(f.topPair, 9);
    EXPECT_EQ(f.tripsExtra, 1);
    EXPECT_EQ(f.suitExtra, 0);
    EXPECT_EQ(f.suitedTop1, 9);
    AnalyseOmahaHole(Cards({"Js", "9s", "4s", "2d"}), f);
    EXPECT_EQ(f.suitExtra, 1);
    EXPECT_EQ(f.suitedTop1, 11);
    EXPECT_EQ(f.suitedTop2, 0);

    OmahaHiLoHoleFeatures lo;
    AnalyseOmahaHiLoHole(Cards({"As", "2h", "Kd", "Kc"}), lo);
    EXPECT_EQ(lo.lowCount, 2);
    EXPECT_EQ(lo.lowest, 1);
    EXPECT_EQ(lo.secondLowest, 2);
    EXPECT_EQ(lo.topPair, 13);
    AnalyseOmahaHiLoHole(Cards({"As", "Ah", "Kd", "Qc"}), lo);
    EXPECT_EQ(lo.lowCount, 0);
    EXPECT_EQ(lo.lowest, 0);
    AnalyseOmahaHiLoHole(Cards({"3s", "5h", "8d", "9c"}), lo);
    EXPECT_EQ(lo.lowCount, 3);
    EXPECT_EQ(lo.lowest, 3);
    EXPECT_EQ(lo.secondLowest, 5);
}

int32_t Sum(const int32_t* a, int n) {
    int32_t s = 0;
    for (int i = 0; i < n; ++i) s += a[i];
    return s;
}

TEST(PokerStrengthOmaha, CompletionFamiliesWeighEveryCompletionOnce) {
    const PokerCardSet holes[] = {Cards({"As", "Ks", "4d", "4c"}), Cards({"9s", "9h", "4d", "4c"}),
                                  Cards({"Ah", "2h", "3d", "Kc"}), Cards({"Ts", "Js", "Qd", "8c"})};
    const PokerCardSet flops[] = {Cards({"2s", "7s", "9h"}), Cards({"9d", "Kc", "2h"}),
                                  Cards({"4h", "5h", "Jc"}), Cards({"9s", "Kh", "Kd"})};
    for (const PokerCardSet& hole : holes) {
        for (const PokerCardSet& flop : flops) {
            bool clash = false;
            for (int i = 0; i < hole.Count(); ++i) clash |= flop.Contains(hole[i]);
            if (clash) continue;
            for (int turn = 0; turn < 2; ++turn) {
                PokerCardSet board = flop;
                if (turn) {
                    PokerDeckMask unseen = UnseenOf({&hole, &flop});
                    PokerCard c;
                    unseen.TakeNext(c);
                    board.Append(c);
                }
                const int32_t total = turn ? 44 : 990;
                OmahaHiLoCompletionWeights w;
                OmahaHiLoCompletions(hole, board, w);
                EXPECT_EQ(Sum(w.quads, 3), total);
                EXPECT_EQ(Sum(w.fullHouse, 4), total);
                EXPECT_EQ(Sum(w.flush, 4), total);
                EXPECT_EQ(Sum(w.straight, 4), total);
                EXPECT_EQ(w.noLow + w.myLow + w.boardLow + w.othersLow, total);
                OmahaCompletionWeights plain;
                OmahaCompletions(hole, board, plain);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(plain.flush[i], w.flush[i]);
                    EXPECT_EQ(plain.straight[i], w.straight[i]);
                }
            }
        }
    }
}

TEST(PokerStrengthOmaha, CompletionFixtures) {
    {
        // The ace of spades with two spades on the flop: every spade brings the nut
        // flush (9 left; 9 x 36 + 36 completions); two hearts give a heart flush
        // that I cannot make (C(12, 2)).
        OmahaCompletionWeights w;
        OmahaCompletions(Cards({"As", "Ks", "4d", "4c"}), Cards({"2s", "7s", "9h"}), w);
        EXPECT_EQ(w.flush[OmahaCompletionWeights::kNutFlush], 360);
        EXPECT_EQ(w.flush[OmahaCompletionWeights::kLesserFlush], 0);
        EXPECT_EQ(w.flush[OmahaCompletionWeights::kMissFlush], 66);
        EXPECT_EQ(w.flush[OmahaCompletionWeights::kNoFlush], 564);
    }
    {
        // Pocket nines and fours with a nine on the flop: the last nine with any card
        // (44) or the last two fours (1) give me four of a kind; two more kings or
        // two more twos put trips on the board (3 + 3).
        OmahaCompletionWeights w;
        OmahaCompletions(Cards({"9s", "9h", "4d", "4c"}), Cards({"9d", "Kc", "2h"}), w);
        EXPECT_EQ(w.quads[OmahaCompletionWeights::kMakeQuads], 45);
        EXPECT_EQ(w.quads[OmahaCompletionWeights::kBoardTrips], 6);
        EXPECT_EQ(w.quads[OmahaCompletionWeights::kNoQuads], 939);
    }
    {
        // Queens with the board's nines on the turn: queens full is the best full
        // house unless an ace or a king (4 + 4) comes, which allows aces or kings full.
        OmahaCompletionWeights w;
        OmahaCompletions(Cards({"Qs", "Qh", "5d", "2c"}), Cards({"Qd", "9s", "9h", "3c"}), w);
        EXPECT_EQ(w.fullHouse[OmahaCompletionWeights::kNoFullHouse], 0);
        EXPECT_EQ(w.fullHouse[OmahaCompletionWeights::kBestFullHouse], 36);
        EXPECT_EQ(w.fullHouse[OmahaCompletionWeights::kLesserFullHouse], 8);
        EXPECT_EQ(w.fullHouse[OmahaCompletionWeights::kMissFullHouse], 0);
        // No pair in the hole and no nine: never a full house with two hole cards.
        OmahaCompletions(Cards({"As", "Kh", "5d", "2c"}), Cards({"Qd", "9s", "9h", "3c"}), w);
        EXPECT_EQ(w.fullHouse[OmahaCompletionWeights::kMissFullHouse], 44);
    }
    {
        // A-K-7-2 on Q-J-5-3: a ten gives me broadway (4); a four gives 5-4-3 with my
        // ace and two, below the 7-high and 6-high sequences I cannot make (4); the
        // pairing cards leave no sequence of three (3 x 4); everything else shows a
        // sequence I cannot complete.
        OmahaCompletionWeights w;
        OmahaCompletions(Cards({"As", "Kh", "7d", "2c"}), Cards({"Qd", "Js", "5h", "3c"}), w);
        EXPECT_EQ(w.straight[OmahaCompletionWeights::kNoStraight], 12);
        EXPECT_EQ(w.straight[OmahaCompletionWeights::kBestStraight], 4);
        EXPECT_EQ(w.straight[OmahaCompletionWeights::kLesserStraight], 4);
        EXPECT_EQ(w.straight[OmahaCompletionWeights::kMissStraight], 24);
    }
    {
        struct Row {
            PokerCardSet hole;
            PokerCardSet board;
            int32_t noLow, myLow, boardLow, othersLow;
        };
        const Row rows[] = {
            // Two low board cards: every low card but a three or a five makes a low
            // with my ace, two and seven.
            {Cards({"As", "Kh", "7d", "2c"}), Cards({"Qd", "Js", "5h", "3c"}), 23, 21, 0, 0},
            // 4-5-6 on the board with my 2 and 7: an ace or a three makes a low of
            // board cards plus my two alone.
            {Cards({"Ks", "Kh", "7d", "2c"}), Cards({"4d", "5s", "6h", "Qc"}), 0, 36, 8, 0},
            // A single low card in the hole: only others can make the low.
            {Cards({"Ks", "Kh", "Qd", "2c"}), Cards({"4d", "5s", "6h", "Qc"}), 0, 0, 0, 44},
        };
        for (const Row& r : rows) {
            OmahaHiLoCompletionWeights w;
            OmahaHiLoCompletions(r.hole, r.board, w);
            EXPECT_EQ(w.noLow, r.noLow);
            EXPECT_EQ(w.myLow, r.myLow);
            EXPECT_EQ(w.boardLow, r.boardLow);
            EXPECT_EQ(w.othersLow, r.othersLow);
        }
    }
    {
        // Wrong sizes count nothing.
        OmahaCompletionWeights w;
        OmahaCompletions(Cards({"9s", "9h"}), Cards({"9d", "Kc", "2h"}), w);
        EXPECT_EQ(Sum(w.quads, 3) + Sum(w.flush, 4), 0);
    }
}

TEST(PokerStrengthOmaha, CompareOmahaHoldingsHighAndLow) {
    const PokerCardSet hole = Cards({"As", "2h", "Kd", "Kc"});
    const PokerCardSet board = Cards({"3s", "4h", "5d", "Kh", "Qs"});
    int32_t beats, ties, loses;
    // Four cards seen in the hole and five on the board: 43 unseen.
    CompareOmahaHoldings(hole, board, true, beats, ties, loses);
    EXPECT_EQ(beats + ties + loses, Choose(43, 2));
    // A-2 with 3-4-5 is the wheel, better than my kings: beaten by the higher
    // straights of 6-7 (4 x 4) and 2-6 (3 x 4), tied by the other A-2 holdings.
    EXPECT_EQ(beats, 28);
    EXPECT_EQ(ties, 9);
    // My low is the wheel: nothing is lower; holdings of an ace and a two tie.
    CompareOmahaHoldings(hole, board, false, beats, ties, loses);
    EXPECT_EQ(beats, 0);
    EXPECT_EQ(ties, 3 * 3);
    EXPECT_EQ(beats + ties + loses, Choose(43, 2));
}

TEST(PokerStrengthStud, OddsAndComparisonsCountEveryCase) {
    const PokerCardSet five = Cards({"As", "Ah", "Kd", "7c", "2s"});
    const PokerDeckMask unseen = UnseenOf({&five});
    int32_t cat[kStudCategoryCount];
    StudCategoryOdds(five, unseen, cat);
    EXPECT_EQ(Sum(cat, kStudCategoryCount), Choose(47, 2));
    EXPECT_EQ(cat[kStudOther], 0);  // a pair stays at least a pair
    EXPECT_EQ(cat[kStudStraightFlush], 0);
    EXPECT_EQ(cat[kStudFourOfAKind], 1);  // the last two aces
    // Every cell: 576 stay one pair, 405 make two pair, 72 trips, 27 full houses.
    const int32_t fiveCells[kStudCategoryCount] = {0, 1, 27, 0, 0, 72, 405, 576, 0};
    for (int i = 0; i < kStudCategoryCount; ++i) EXPECT_EQ(cat[i], fiveCells[i]) << "cell " << i;

    const PokerCardSet seven = Cards({"As", "Ah", "Ad", "7c", "7s", "2d", "3h"});
    StudCategoryOdds(seven, UnseenOf({&seven}), cat);
    EXPECT_EQ(Sum(cat, kStudCategoryCount), 1);
    EXPECT_EQ(cat[kStudFullHouse], 1);

    const PokerCardSet six = Cards({"2s", "3s", "4s", "5s", "Kd", "Kh"});
    StudCategoryOdds(six, UnseenOf({&six}), cat);
    EXPECT_EQ(Sum(cat, kStudCategoryCount), 46);
    EXPECT_EQ(cat[kStudStraightFlush], 2);  // the ace and the six of spades
    // Seven other spades a flush (the king of spades too, over trips), the other
    // aces and sixes a straight, the last king trips, another 2 to 5 two pair.
    const int32_t sixCells[kStudCategoryCount] = {2, 0, 0, 7, 6, 1, 12, 18, 0};
    for (int i = 0; i < kStudCategoryCount; ++i) EXPECT_EQ(cat[i], sixCells[i]) << "cell " << i;

    // The wheel in hand: every final hand is a five-low.
    const PokerCardSet wheel = Cards({"As", "2h", "3d", "4c", "5s"});
    int32_t low[kStudLowCount];
    StudLowOdds(wheel, UnseenOf({&wheel}), low);
    EXPECT_EQ(low[kStudLowFive], Choose(47, 2));
    // Three kings: no low unless both new cards... never five different values.
    const PokerCardSet kings = Cards({"Ks", "Kh", "Kd"});
    StudLowOdds(kings, UnseenOf({&kings}), low);
    EXPECT_EQ(low[kStudLowNone], Choose(49, 2));
    // A-3-8-Q: every main rank from the eight up, and the pairs.
    const PokerCardSet four = Cards({"As", "3h", "8d", "Qc"});
    StudLowOdds(four, UnseenOf({&four}), low);
    const int32_t fourLows[kStudLowCount] = {0, 0, 0, 160, 80, 96, 112, 560, 54, 66};
    for (int i = 0; i < kStudLowCount; ++i) EXPECT_EQ(low[i], fourLows[i]) << "cell " << i;

    const PokerCardSet opponent = Cards({"Qs", "Qh"});
    PokerDeckMask rest = UnseenOf({&five, &opponent});
    for (int hidden = 0; hidden <= 3; ++hidden) {
        int32_t beats = -1, ties = -1, loses = -1;
        CompareStudHoldings(five, opponent, hidden, rest, beats, ties, loses);
        EXPECT_EQ(beats + ties + loses, Choose(45, hidden)) << hidden;
        int32_t cells[kStudHiLoCells];
        CompareStudHiLoHoldings(five, opponent, hidden, rest, cells);
        EXPECT_EQ(Sum(cells, kStudHiLoCells), Choose(45, hidden)) << hidden;
        EXPECT_EQ(cells[0] + cells[1] + cells[2], beats) << hidden;
        EXPECT_EQ(cells[3] + cells[4] + cells[5], ties) << hidden;
    }
    int32_t beats = -1, ties = -1, loses = -1;
    CompareStudHoldings(five, opponent, 0, rest, beats, ties, loses);
    EXPECT_EQ(loses, 1);  // queens lose to aces
    CompareStudHoldings(five, opponent, 4, rest, beats, ties, loses);
    EXPECT_EQ(beats + ties + loses, 0);

    // Both dimensions of the hi-lo cells: my six cards (ace-king high, a 9-7-3-2-A
    // low) against 4-5 showing and three hidden cards.
    const PokerCardSet mySix = Cards({"As", "2h", "3d", "9c", "Kd", "7s"});
    const PokerCardSet fourFive = Cards({"4s", "5h"});
    int32_t hilo[kStudHiLoCells];
    CompareStudHiLoHoldings(mySix, fourFive, 3, UnseenOf({&mySix, &fourFive}), hilo);
    const int32_t hiloCells[kStudHiLoCells] = {147, 0, 6592, 0, 0, 0, 774, 0, 5731};
    for (int i = 0; i < kStudHiLoCells; ++i) EXPECT_EQ(hilo[i], hiloCells[i]) << "cell " << i;
}

TEST(PokerStrengthStud, SameCardsGiveTheSameCounts) {
    const PokerCardSet mine = Cards({"Ts", "Jh", "Qd", "9c"});
    const PokerCardSet opponent = Cards({"8s", "8h", "3d"});
    const PokerDeckMask rest = UnseenOf({&mine, &opponent});
    int32_t a[kStudHiLoCells], b[kStudHiLoCells];
    CompareStudHiLoHoldings(mine, opponent, 2, rest, a);
    CompareStudHiLoHoldings(mine, opponent, 2, rest, b);
    for (int i = 0; i < kStudHiLoCells; ++i) EXPECT_EQ(a[i], b[i]);
}

}  // namespace
