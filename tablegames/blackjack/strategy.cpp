/*
 * Decides how computer players act and bet, and when the dealer draws. A hand's row and the
 * dealer's column pick a code from one of four constant tables through StrategyCode; ActionForCode
 * then turns that code into a move the table's rules permit, with the answer of DoubleRuleAllows
 * passed in through the context. Everything here is a pure function of its arguments, with no
 * state kept between calls, so the caller must work out rows, totals and money afresh for each
 * decision.
 */
#include "tablegames/blackjack/strategy.h"

namespace blackjack {
namespace {

// Rows: 0 stand, 1 hard below 8, 2 five-three, 3 six-two, 4 to 12 hard 8 to 16, 13 to 20
// soft 13 (and soft 12) to soft 20, 21 to 29 pairs of twos to tens, 30 a pair of aces.
// Columns: the dealer's 2, 3, 4, 5, 6, 7, 8, 9, ten, ace.
constexpr StrategyTable kBold = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 2
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 4
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 5
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 6
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 7
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 8
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 11
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 12
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 13
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 14
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 15
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 16
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 17
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 18
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 20
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 21
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 22
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 23
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 24
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 25
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 26
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 27
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 28
    4, 4, 4, 4, 4, 2, 2, 2, 2, 2,  // 29
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 30
};
// Holds only hits and stands: hard hands stand from 13 (row 9), soft ones from 18. Pairs are never
// split; nines and tens stand and the others hit. kBold, by contrast, hits hard 16 and splits
// every pair except tens against a dealer's 7 or higher.
constexpr StrategyTable kTimid = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 2
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 4
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 5
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 6
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 7
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 8
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 9
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 10
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 11
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 12
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 13
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 14
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 15
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 16
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 17
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 18
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 20
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 21
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 22
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 23
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 24
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 25
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 26
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 27
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 28
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 29
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 30
};
// The first table whose hard rows depend on the dealer's card. Hard 12 (row 8) stands against 4 to
// 6 and hits otherwise; hard 16 (row 12) stands against 2 to 6, hits against 7 and 8, and
// surrenders against 9, ten and ace. A pair of fives (row 24) is played as hard 10, doubling
// against 2 to 9.
constexpr StrategyTable kPlain = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 2
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 4
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 5
    3, 3, 3, 3, 3, 3, 3, 3, 1, 1,  // 6
    3, 3, 3, 3, 3, 3, 3, 3, 3, 1,  // 7
    1, 1, 2, 2, 2, 1, 1, 1, 1, 1,  // 8
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1,  // 9
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1,  // 10
    2, 2, 2, 2, 2, 1, 1, 1, 5, 1,  // 11
    2, 2, 2, 2, 2, 1, 1, 5, 5, 5,  // 12
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 13
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 14
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 15
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 16
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 17
    2, 1, 1, 1, 1, 2, 2, 1, 1, 1,  // 18
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 20
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 21
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 22
    1, 1, 1, 4, 4, 1, 1, 1, 1, 1,  // 23
    3, 3, 3, 3, 3, 3, 3, 3, 1, 1,  // 24
    4, 4, 4, 4, 4, 1, 1, 1, 1, 1,  // 25
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 26
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 27
    4, 4, 4, 4, 4, 2, 4, 4, 2, 2,  // 28
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 29
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 30
};
// Differs from kPlain only in row 5 (hard 9) and rows 13 to 18 (soft 13 to 18), where some hits
// become doubles. Soft 17, for instance, doubles against 3 to 6. A change to any other row
// probably belongs in both tables.
constexpr StrategyTable kFull = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 1
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 2
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 3
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 4
    1, 3, 3, 3, 3, 1, 1, 1, 1, 1,  // 5
    3, 3, 3, 3, 3, 3, 3, 3, 1, 1,  // 6
    3, 3, 3, 3, 3, 3, 3, 3, 3, 1,  // 7
    1, 1, 2, 2, 2, 1, 1, 1, 1, 1,  // 8
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1,  // 9
    2, 2, 2, 2, 2, 1, 1, 1, 1, 1,  // 10
    2, 2, 2, 2, 2, 1, 1, 1, 5, 1,  // 11
    2, 2, 2, 2, 2, 1, 1, 5, 5, 5,  // 12
    1, 1, 1, 3, 3, 1, 1, 1, 1, 1,  // 13
    1, 1, 1, 3, 3, 1, 1, 1, 1, 1,  // 14
    1, 1, 3, 3, 3, 1, 1, 1, 1, 1,  // 15
    1, 1, 3, 3, 3, 1, 1, 1, 1, 1,  // 16
    1, 3, 3, 3, 3, 1, 1, 1, 1, 1,  // 17
    2, 3, 3, 3, 3, 2, 2, 1, 1, 1,  // 18
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 19
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 20
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 21
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 22
    1, 1, 1, 4, 4, 1, 1, 1, 1, 1,  // 23
    3, 3, 3, 3, 3, 3, 3, 3, 1, 1,  // 24
    4, 4, 4, 4, 4, 1, 1, 1, 1, 1,  // 25
    4, 4, 4, 4, 4, 4, 1, 1, 1, 1,  // 26
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 27
    4, 4, 4, 4, 4, 2, 4, 4, 2, 2,  // 28
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 29
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 30
};

}  // namespace

const StrategyTable& BoldTable() { return kBold; }
const StrategyTable& TimidTable() { return kTimid; }
const StrategyTable& PlainTable() { return kPlain; }
const StrategyTable& FullTable() { return kFull; }

// Cells lie row after row, ten to a row: hard 16 against a ten is row 12, column 8, index 128,
// which holds 5 (surrender) in kFull. The range check comes first because a negative index would
// turn into a huge one when cast.
int32_t StrategyCode(const StrategyTable& table, int32_t row, int32_t column) {
    if (row < 0 || row >= kStrategyRows || column < 0 || column >= kStrategyColumns) return kStand;
    return table[static_cast<size_t>(row * kStrategyColumns + column)];
}

// The two totals differ only when an ace is held, soft counting it as 11. Testing hard as well
// lets rules 2 and 3 accept ace-nine (soft 20, hard 10). An unknown rule forbids doubling.
bool DoubleRuleAllows(int32_t rule, int32_t soft, int32_t hard) {
    switch (rule) {
    case 0: return true;
    case 1: return soft == 11;
    case 2: return soft == 10 || soft == 11 || hard == 10;
    case 3: return (soft >= 9 && soft <= 11) || hard == 9 || hard == 10;
    case 4:  // a hand is soft while its first ace can count 11
        // Ace-six (17 and 7) is refused; ace-six-ten (27 and 17) counts as hard, since its ace can
        // no longer be 11.
        return !(soft != hard && soft <= 21);
    default: return false;
    }
}

int32_t ActionForCode(int32_t code, const ActionContext& c) {
    switch (code) {
    case kDouble: {
        const bool refused = c.cards > 2 || (c.seatHasSplit && !c.doubleAfterSplit) ||
                             !c.affordable || !c.doubleRule;
        if (!refused) return kDouble;
        // Soft 18 is good enough to keep when it cannot double: ace-two-five against a 4 has three
        // cards, so kFull's double becomes a stand, while a three-card soft 17 hits. A plain hit
        // code in row 18 remains a hit.
        return c.row == 18 ? kStand : kHit;
    }
    case kSurrender: return c.cards <= 2 && !c.seatHasSplit && c.surrender ? kSurrender : kHit;
    case kStand:
    case kSplit:
    // These three codes pass through without a look at the context, so a split is returned even
    // when affordable is false.
    case kHit: return code;
    // Codes that are no table move, such as kNoAction or kBust, end as a stand.
    default: return kStand;
    }
}

bool TakesInsurance(int32_t kind, bool countsCards, double money, double baseBet,
                    int32_t trueCount) {
    // Insurance costs half the base bet, and having exactly that much is enough: a bet of 50 needs
    // 25. This comes before the player's kind, so it binds everyone.
    if (money < baseBet * 0.5) return false;
    if (kind == 1) return true;
    // The true count is a whole number, so 4 is the lowest that qualifies.
    return kind == 3 && countsCards && trueCount > 3;
}

}  // namespace blackjack

namespace blackjack {

bool DealerDraws(int32_t soft, int32_t hard, bool hitSoft17) {
    // With ace-five-ten the soft total is 26, so the hard 16 decides and the dealer draws. A bust
    // hand has both totals above 16 and never draws.
    if (soft <= 16 || (soft > 21 && hard <= 16)) return true;
    // hard != 17 separates ace-six (17 and 7) from ten-seven (17 and 17), which stands under
    // either rule.
    return hitSoft17 && soft == 17 && hard != 17;
}

// The raise to the minimum comes last and cannot exceed the money, because poorer players have
// already left with 0. With limits 5 to 50 and money 30, a choice of 80 gives 30 and a choice of 2
// gives 5. The minimum must not be above the maximum, or it wins.
double CapComputerBet(double choice, double money, int32_t min, int32_t max) {
    if (money < min) return 0;
    double bet = choice;
    if (bet > money) bet = money;
    if (bet > max) bet = max;
    if (bet < min) bet = min;
    return bet;
}

}  // namespace blackjack
