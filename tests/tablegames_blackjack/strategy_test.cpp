// The computer players' strategy tables against the plain rules a player knows, what a
// table's code becomes under the table's rules, the double-down rules, and insurance.
#include <gtest/gtest.h>

#include <string>

#include "tablegames/blackjack/strategy.h"

namespace bjtest {
namespace {

using namespace blackjack;

// A chart row as letters for the dealer's 2 to ace: H hit, S stand, D double (else hit),
// d double (else stand), P split, R surrender (else hit).
std::string Letters(const StrategyTable& table, int32_t row) {
    // Position in the string is the dealer's card less two: index 0 is a 2, index 8 a ten and
    // index 9 the ace. A failed comparison therefore shows which dealer card differs.
    std::string out;
    for (int32_t col = 0; col < kStrategyColumns; ++col) {
        const int32_t code = StrategyCode(table, row, col);
        // One code, kDouble, covers both kinds of double. What it falls back to depends on the
        // row, so row 18 alone gets the small letter, in line with ActionForCode, which stands
        // there on three cards and hits in row 7. An unlisted code becomes '?', which matches no
        // chart string.
        out += code == kHit         ? 'H'
               : code == kStand     ? 'S'
               : code == kDouble    ? (row == 18 ? 'd' : 'D')
               : code == kSplit     ? 'P'
               : code == kSurrender ? 'R'
                                    : '?';
    }
    return out;
}

TEST(BlackjackStrategy, TheFullTableIsTheTextbookChart) {
    // Four to eight decks, the dealer stands on soft 17, double after split, late
    // surrender. Hard 5 to 7 share row 1 and hard 8 is split into rows 2 (5-3), 3 (6-2)
    // and 4 with the same hits; soft 12 (two aces not split) plays as soft 13.
    const struct {
        // Rows 5 to 12 are hard 9 to 16, rows 13 to 20 soft 13 to 20, and rows 21 to 30 the pairs
        // from twos to aces. So row 11, "SSSSSHHHRH", is hard 15: stand against 2 to 6, surrender
        // to a ten, otherwise hit.
        int32_t row;
        const char* chart;
    } chart[] = {
        {0, "SSSSSSSSSS"},  {1, "HHHHHHHHHH"},  {2, "HHHHHHHHHH"},  {3, "HHHHHHHHHH"},
        {4, "HHHHHHHHHH"},  {5, "HDDDDHHHHH"},  {6, "DDDDDDDDHH"},  {7, "DDDDDDDDDH"},
        {8, "HHSSSHHHHH"},  {9, "SSSSSHHHHH"},  {10, "SSSSSHHHHH"}, {11, "SSSSSHHHRH"},
        {12, "SSSSSHHRRR"}, {13, "HHHDDHHHHH"}, {14, "HHHDDHHHHH"}, {15, "HHDDDHHHHH"},
        {16, "HHDDDHHHHH"}, {17, "HDDDDHHHHH"}, {18, "SddddSSHHH"}, {19, "SSSSSSSSSS"},
        {20, "SSSSSSSSSS"}, {21, "PPPPPPHHHH"}, {22, "PPPPPPHHHH"}, {23, "HHHPPHHHHH"},
        {24, "DDDDDDDDHH"}, {25, "PPPPPHHHHH"}, {26, "PPPPPPHHHH"}, {27, "PPPPPPPPPP"},
        {28, "PPPPPSPPSS"}, {29, "SSSSSSSSSS"}, {30, "PPPPPPPPPP"},
    };
    for (const auto& c : chart) EXPECT_EQ(Letters(FullTable(), c.row), c.chart) << c.row;
    // The plain table is the full one without the soft doubles and the double on 9.
    for (int32_t row = 0; row < kStrategyRows; ++row) {
        // Rows 6, 7 and 24 are not skipped, so hard 10, hard 11 and a pair of fives must still
        // double in the plain table.
        if (row == 5 || (row >= 13 && row <= 18)) continue;
        EXPECT_EQ(Letters(PlainTable(), row), Letters(FullTable(), row)) << row;
    }
    EXPECT_EQ(Letters(PlainTable(), 5), "HHHHHHHHHH");
    EXPECT_EQ(Letters(PlainTable(), 17), "HHHHHHHHHH");
    // Against 3 to 6 the full table doubles soft 18 and would stand if it could not. The plain
    // table hits in those four columns, so its row is not the full row with each double replaced
    // by its fallback.
    EXPECT_EQ(Letters(PlainTable(), 18), "SHHHHSSHHH");
}

TEST(BlackjackStrategy, TimidAndBoldPlayers) {
    for (int32_t row = 0; row < kStrategyRows; ++row) {
        const std::string timid = Letters(TimidTable(), row);
        EXPECT_EQ(timid.find_first_of("DdPR"), std::string::npos) << "timid row " << row;
    }
    // Without splits every pair needs a plain answer: twos to eights hit, nines and tens stand,
    // and aces hit.
    for (int32_t row = 21; row <= 27; ++row) EXPECT_EQ(Letters(TimidTable(), row), "HHHHHHHHHH");
    EXPECT_EQ(Letters(TimidTable(), 28), "SSSSSSSSSS");
    EXPECT_EQ(Letters(TimidTable(), 29), "SSSSSSSSSS");
    EXPECT_EQ(Letters(TimidTable(), 30), "HHHHHHHHHH");
    EXPECT_EQ(Letters(TimidTable(), 9), "SSSSSSSSSS");  // stands from hard 13
    EXPECT_EQ(Letters(TimidTable(), 8), "HHHHHHHHHH");
    // Tens are the one pair the bold table does not split against everything: it splits them
    // against 2 to 6 and stands from 7 up.
    for (int32_t row = 21; row <= 30; ++row)
        EXPECT_EQ(Letters(BoldTable(), row), row == 29 ? "PPPPPSSSSS" : "PPPPPPPPPP") << row;
    for (int32_t row = 1; row <= 17; ++row)
        EXPECT_EQ(Letters(BoldTable(), row), "HHHHHHHHHH") << row;
    // Hard 12 against a 4, 5 or 6: the plain and full tables stand.
    for (int32_t col = 2; col <= 4; ++col) {
        EXPECT_EQ(StrategyCode(PlainTable(), 8, col), kStand);
        EXPECT_EQ(StrategyCode(FullTable(), 8, col), kStand);
    }
    // Row 31 and column 10 each lie one past the end of the chart. The lookup must answer such an
    // index with stand.
    EXPECT_EQ(StrategyCode(FullTable(), 31, 0), kStand);
    EXPECT_EQ(StrategyCode(FullTable(), 0, 10), kStand);
}

TEST(BlackjackStrategy, CodesUnderTheTablesRules) {
    struct Case {
        const char* what;
        int32_t code;
        // In order: the chart row, the number of cards, whether the hand comes from a split,
        // whether doubling after a split is allowed, whether surrender is allowed, whether the
        // money covers a double, and whether the double-down rule permits it. Most refusals below
        // change one of these from a case that succeeds, so a failure points at one condition.
        ActionContext context;
        int32_t action;
    } cases[] = {
        {"double with two cards", kDouble, {7, 2, false, true, true, true, true}, kDouble},
        {"double with three cards hits", kDouble, {7, 3, false, true, true, true, true}, kHit},
        {"soft 18 doubles with two", kDouble, {18, 2, false, true, true, true, true}, kDouble},
        {"soft 18 with three stands", kDouble, {18, 3, false, true, true, true, true}, kStand},
        {"double after a split without the rule",
         kDouble,
         {6, 2, true, false, true, true, true},
         kHit},
        {"double after a split with the rule",
         kDouble,
         {6, 2, true, true, true, true, true},
         kDouble},
        {"double not affordable", kDouble, {6, 2, false, true, true, false, true}, kHit},
        {"double the rule forbids", kDouble, {6, 2, false, true, true, true, false}, kHit},
        {"surrender", kSurrender, {12, 2, false, true, true, true, true}, kSurrender},
        {"surrender without the rule hits",
         kSurrender,
         {12, 2, false, true, false, true, true},
         kHit},
        {"surrender after a split hits", kSurrender, {12, 2, true, true, true, true, true}, kHit},
        {"surrender with three cards hits",
         kSurrender,
         {12, 3, false, true, true, true, true},
         kHit},
        {"split", kSplit, {27, 2, false, true, true, true, true}, kSplit},
        {"stand", kStand, {0, 2, false, true, true, true, true}, kStand},
        {"hit", kHit, {1, 2, false, true, true, true, true}, kHit},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionForCode(c.code, c.context), c.action) << c.what;
}

TEST(BlackjackStrategy, DoubleDownRules) {
    struct Case {
        // Soft is the total with one ace as 11, hard the total with aces as 1; without an ace they
        // are equal. Which one a rule reads matters: rule 2 accepts A-9, soft 20 and hard 10, by
        // its hard total, while rule 1 refuses soft 21 although its hard total is 11. A number
        // outside the known rules, such as 5, allows no double.
        int32_t rule, soft, hard;
        bool allowed;
    } cases[] = {
        {0, 17, 7, true},   {0, 20, 20, true}, {1, 11, 11, true}, {1, 10, 10, false},
        {1, 21, 11, false},  // A-10 counts soft 21, not 11
        {2, 10, 10, true},  {2, 11, 11, true}, {2, 9, 9, false},  {2, 20, 10, true},
        {3, 9, 9, true},    {3, 19, 9, true},  {3, 8, 8, false},  {3, 12, 12, false},
        {4, 17, 7, false},  {4, 10, 10, true}, {4, 25, 15, true}, {5, 10, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleRuleAllows(c.rule, c.soft, c.hard), c.allowed)
            << "rule " << c.rule << " soft " << c.soft << " hard " << c.hard;
}

TEST(BlackjackStrategy, WhoTakesInsurance) {
    struct Case {
        // Kind 1 insures whatever the count, kind 2 refuses even at 9, and kind 3 needs both the
        // counts flag and a true count of at least 4.
        int32_t kind;
        bool counts;
        double money;
        int32_t tc;
        bool takes;
    } cases[] = {
        {1, true, 100, 0, true},   {1, true, 4, 0, false},   {1, true, 5, -3, true},
        {2, true, 100, 9, false},  {3, true, 100, 3, false}, {3, true, 100, 4, true},
        {3, false, 100, 9, false}, {3, true, 4, 9, false},
    };
    // The fixed 10 is the bet. Insurance costs half of it, so 5 in money is enough and 4 stops
    // even the kinds that would take it.
    for (const Case& c : cases)
        EXPECT_EQ(TakesInsurance(c.kind, c.counts, c.money, 10, c.tc), c.takes)
            << c.kind << " " << c.money << " " << c.tc;
}

}  // namespace
}  // namespace bjtest

namespace bjtest {
namespace {

using namespace blackjack;

TEST(BlackjackDealerPlay, DrawsToSixteenAndSoftSeventeenByTheRule) {
    struct Case {
        // The soft total decides until it passes 21, then the hard one does: 26/16 draws as 16 and
        // 27/17 stands as 17. A soft 17 is recognised by the two totals differing, so under the
        // hit rule 17/7 draws but 17/17 stands.
        int32_t soft, hard;
        bool h17, draws;
    } cases[] = {
        {16, 16, false, true}, {17, 17, false, false}, {17, 7, false, false},
        {17, 7, true, true},   {17, 17, true, false},  {18, 8, true, false},
        {26, 16, false, true}, {27, 17, false, false}, {12, 2, false, true},
        {21, 11, true, false}, {22, 22, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DealerDraws(c.soft, c.hard, c.h17), c.draws)
            << c.soft << "/" << c.hard << (c.h17 ? " H17" : " S17");
}

TEST(BlackjackDealerPlay, AComputerBetWithinMoneyAndLimits) {
    struct Case {
        // With limits of 10 and 500, a choice of 900 comes down to 500 and one of 5 goes up to 10.
        // Money caps the bet too, so 300 with 200 in hand becomes 200. Below the minimum there is
        // no bet: 9 gives 0, while exactly 10 may still be staked.
        double choice, money, expected;
    } cases[] = {
        {40, 1000, 40}, {900, 1000, 500}, {300, 200, 200}, {5, 1000, 10},
        {0, 1000, 10},  {40, 9, 0},       {40, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CapComputerBet(c.choice, c.money, 10, 500), c.expected)
            << c.choice << " of " << c.money;
}

}  // namespace
}  // namespace bjtest
