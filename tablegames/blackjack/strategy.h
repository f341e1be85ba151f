// How the computer players play a hand: the four strategy tables (31 rows of hands by
// the dealer's ten up cards), what a code of a table becomes under the table's rules,
// which hands the double-down rule lets double, and who takes insurance.
//
// Codes: 1 hit, 2 stand, 3 double (hit when doubling is not allowed), 4 split, 5 surrender
// (hit when surrendering is not allowed). The rows are blackjack::StrategyRow's, the
// columns blackjack::DealerColumn's.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace blackjack {

enum Action : int32_t {
    kNoAction = 0,
    kHit = 1,
    kStand = 2,
    kDouble = 3,
    kSplit = 4,
    kSurrender = 5,
    kBlackjack = 6,
    kBust = 7,
};

constexpr int32_t kStrategyRows = 31;
constexpr int32_t kStrategyColumns = 10;
using StrategyTable = std::array<uint8_t, kStrategyRows * kStrategyColumns>;

// The kind-1 players' two tables (each kind-1 player gets one of them), the kind-2
// players' plain table, and the kind-3 players' full table, which is also the hints'.
const StrategyTable& BoldTable();
const StrategyTable& TimidTable();
const StrategyTable& PlainTable();
const StrategyTable& FullTable();

// The code at a row and column (a stand outside the table).
int32_t StrategyCode(const StrategyTable& table, int32_t row, int32_t column);

// Whether the double-down rule (0 any two cards, 1 on 11, 2 on 10 or 11, 3 on 9 to 11,
// 4 hard hands only) lets a hand of these totals double.
bool DoubleRuleAllows(int32_t rule, int32_t soft, int32_t hard);

// What the table's rules make of a code for the active hand.
struct ActionContext {
    int32_t row = 0;
    int32_t cards = 2;  // in the active hand
    bool seatHasSplit = false;
    bool doubleAfterSplit = true;  // the table's rule
    bool surrender = true;         // the table's rule (late surrender)
    bool affordable = true;        // the money covers another base bet
    bool doubleRule = true;        // the double-down rule allows the active hand
};
// 3 doubles only with two cards, when a split seat may double, when it is affordable and
// the double-down rule allows it; else it hits, and a hit of row 18 (soft 18) stands.
// 5 surrenders only with two cards, no split and the rule on; else it hits.
int32_t ActionForCode(int32_t code, const ActionContext& context);

// Whether a computer player takes insurance: a kind-1 player whenever half its bet is
// affordable, a card counter (kind 3, counting) then only above a true count of 3.
bool TakesInsurance(int32_t kind, bool countsCards, double money, double baseBet,
                    int32_t trueCount);

}  // namespace blackjack

namespace blackjack {

// Whether the dealer draws to a soft and hard total: on 16 or less (the soft total, or
// the hard one once the soft total is bust), and on a soft 17 when the dealer hits it.
bool DealerDraws(int32_t soft, int32_t hard, bool hitSoft17);

// A computer player's chosen bet cut to its money and the table maximum; below the
// minimum it becomes the minimum, or nothing when the money is below the minimum.
double CapComputerBet(double choice, double money, int32_t min, int32_t max);

}  // namespace blackjack
