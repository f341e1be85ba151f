/*
 * Decides which bets the craps table takes and what a roll pays, moves or clears, touching money
 * and chips only through the board. A dropped bet goes to Accept, which picks a check from the
 * spot's layout. A thrown roll goes to Resolve, which works on the phase and point from before the
 * throw, and SetPoint must follow to install the new ones. Phase 2 means a point is on; the other
 * values count as the come-out. Amounts paid include the stake, except for place and place-to-lose
 * bets, which pay winnings only and stay on the table.
 */
#include "tablegames/craps/crapsrules.h"

#include <cmath>
#include <utility>

namespace craps {

namespace {

using S = StartState;
using C = Check;

// Single spots are never unbounded and have no picture override, so those two fields are fixed
// here.
constexpr SpotLayout Single(int32_t l, int32_t t, int32_t r, int32_t b, Check check,
                            int32_t priority, StartState start, bool column, bool row) {
    return {l, t, r, b, check, priority, start, column, row, false, 0};
}

// The box spots' left and right edges by number: the point spots', the odds spots' and
// those of the place, buy, place-to-lose and lay spots.
constexpr int32_t kFirstEdges[6][2] = {{234, 252}, {256, 275}, {279, 298},
                                       {302, 321}, {325, 344}, {348, 366}};
constexpr int32_t kSecondEdges[6][2] = {{242, 256}, {260, 279}, {283, 302},
                                        {306, 325}, {329, 348}, {352, 370}};
constexpr int32_t kThirdEdges[6][2] = {{234, 256}, {256, 279}, {279, 302},
                                       {302, 325}, {325, 348}, {348, 370}};

// Six neighbouring spots, one for each box number, that differ only in their edges and priorities.
// The first spot plus the box index gives the spot, and edges points to six pairs of left and
// right.
struct Family {
    int32_t first;
    int32_t top, bottom;
    const int32_t (*edges)[2];
    Check check;
    int32_t priorities[6];
    StartState start;
    bool column;
    bool unbounded;
    int32_t picture;
};

constexpr Family kFamilies[8] = {
    {kComePoint,
     242,
     249,
     kFirstEdges,
     C::kNone,
     {224, 223, 222, 221, 220, 219},
     S::kOff,
     true,
     true,
     0},
    {kComeOdds,
     246,
     253,
     kSecondEdges,
     C::kComeOdds,
     {224, 223, 222, 221, 220, 219},
     S::kOff,
     true,
     false,
     0},
    {kDontComePoint,
     206,
     210,
     kFirstEdges,
     C::kNone,
     {218, 217, 216, 215, 214, 213},
     S::kOff,
     true,
     true,
     0},
    {kLayOdds,
     210,
     214,
     kSecondEdges,
     C::kLayOdds,
     {218, 217, 216, 215, 214, 213},
     S::kOff,
     true,
     false,
     0},
    {kPlace,
     255,
     269,
     kThirdEdges,
     C::kPlace,
     {212, 211, 210, 209, 208, 207},
     S::kKeep,
     true,
     false,
     0},
    {kBuy,
     232,
     241,
     kThirdEdges,
     C::kBuy,
     {212, 211, 210, 209, 208, 207},
     S::kKeep,
     false,
     false,
     50035},
    {kPlaceToLose,
     217,
     228,
     kThirdEdges,
     C::kPlaceToLose,
     {206, 205, 204, 203, 202, 207},
     S::kKeep,
     true,
     false,
     0},
    {kLay,
     202,
     206,
     kThirdEdges,
     C::kLay,
     {206, 205, 204, 203, 202, 207},
     S::kKeep,
     false,
     false,
     50040},
};

// Each entry is stored by its spot name, so the order of the lines does not matter. A spot left
// out would keep an all-zero layout.
std::array<SpotLayout, kSpotCount> BuildLayouts() {
    std::array<SpotLayout, kSpotCount> spots{};
    spots[kPassLine] = Single(234, 371, 385, 389, C::kPassLine, 240, S::kOn, false, true);
    spots[kPassOdds] = Single(234, 391, 385, 400, C::kPassOdds, 241, S::kOff, true, false);
    spots[kDontPass] = Single(234, 354, 351, 364, C::kDontPass, 239, S::kOn, false, true);
    spots[kDontPassOdds] = Single(240, 360, 357, 370, C::kDontPassOdds, 239, S::kOff, true, false);
    spots[kCome] = Single(234, 272, 394, 310, C::kCome, 224, S::kKeep, false, false);
    spots[kDontCome] = Single(371, 203, 394, 268, C::kDontCome, 237, S::kKeep, false, false);
    spots[kBig6] = Single(356, 334, 395, 368, C::kLimits, 236, S::kOn, true, false);
    spots[kBig8] = Single(387, 312, 412, 347, C::kLimits, 235, S::kOn, true, false);
    spots[kHard4] = Single(179, 274, 225, 303, C::kLimits, 234, S::kOn, true, false);
    spots[kHard6] = Single(130, 244, 176, 271, C::kLimits, 233, S::kOn, true, false);
    spots[kHard8] = Single(130, 274, 176, 303, C::kLimits, 232, S::kOn, true, false);
    spots[kHard10] = Single(179, 244, 225, 271, C::kLimits, 231, S::kOn, true, false);
    spots[kTwo] = Single(162, 306, 193, 334, C::kLimits, 230, S::kOn, true, false);
    spots[kThree] = Single(130, 306, 160, 334, C::kLimits, 229, S::kOn, true, false);
    spots[kEleven] = Single(130, 337, 225, 365, C::kLimits, 231, S::kOn, false, true);
    spots[kTwelve] = Single(196, 306, 225, 334, C::kLimits, 227, S::kOn, true, false);
    spots[kAnySeven] = Single(131, 222, 223, 241, C::kLimits, 227, S::kOn, false, true);
    spots[kAnyCraps] = Single(130, 368, 225, 389, C::kLimits, 232, S::kOn, false, true);
    spots[kField] = Single(234, 313, 394, 351, C::kLimits, 200, S::kOn, false, false);
    spots[kWinnings] = Single(15, 300, 115, 400, C::kNone, 200, S::kOn, false, false);
    for (const Family& f : kFamilies)
        for (int32_t i = 0; i < 6; ++i)
            spots[f.first + i] = {f.edges[i][0], f.top,           f.edges[i][1], f.bottom,
                                  f.check,       f.priorities[i], f.start,       f.column,
                                  false,         f.unbounded,     f.picture};
    return spots;
}

// Tests for an exact zero remainder, so an amount with a fraction is not a multiple of a whole
// step.
bool IsMultipleOf(double value, double step) { return std::fmod(value, step) == 0; }

// The take-odds rounding of a free-odds bet b on a number.
double RoundOdds(int32_t number, double b) {
    // Odds here pay 3 to 2, so an odd whole bet goes up by one to pay evenly: 15 becomes 16.
    if (number == 5 || number == 9) return IsMultipleOf(b, 2) ? b : b + 1;
    if (number == 6 || number == 8) {
        // Odds here pay 6 to 5, so the bet goes up to the next multiple of 5: 12 leaves 2 and
        // becomes 15.
        const double rest = std::fmod(b, 5);
        return rest == 0 ? b : b + (5 - rest);
    }
    return b;
}

// The lay multiple of a number: what laying one returns in winnings per unit won.
double LayFactor(int32_t number) {
    // The same figure is the payoff of taken odds, as TakeOddsReturn uses it, and the ratio by
    // which a lay maximum exceeds a take maximum.
    if (number == 4 || number == 10) return 2;
    if (number == 5 || number == 9) return 1.5;
    return 1.2;
}

}  // namespace

int32_t BoxIndex(int32_t number) {
    for (int32_t i = 0; i < 6; ++i)
        if (kBoxNumbers[i] == number) return i;
    // Also the test for a point number: SetPoint and ShowPuck take -1 to mean that no point is
    // made.
    return -1;
}

const SpotLayout& LayoutOf(int32_t spot) {
    // Built on the first call and shared afterwards, so the returned reference stays good for the
    // whole run.
    static const std::array<SpotLayout, kSpotCount> layouts = BuildLayouts();
    // A spot out of range throws; a negative one becomes a huge index through the cast and throws
    // as well.
    return layouts.at(static_cast<size_t>(spot));
}

// Tests the whole stack, not the chips being added, and both bounds are allowed. With a minimum of
// 5, a first bet of 3 is refused, but 3 more on a stack of 5 passes.
bool CrapsRules::Limits(double total) {
    if (total < settings.tableMinimum) {
        board_.Say(kBelowMinimum);
        return false;
    }
    if (total > settings.tableMaximum) {
        board_.Say(kAboveMaximum);
        return false;
    }
    return true;
}

bool CrapsRules::OddsCheck(int32_t spot, int32_t number, int32_t kind, double flat, double total) {
    const double maximum = MaxOdds(number, kind, flat);
    if (settings.takeMaxOdds) {
        // RaiseOdds has already set the stack and taken the money, so the drop is refused;
        // accepting it would add the dropped chips on top of the maximum.
        RaiseOdds(spot, maximum);
        return false;
    }
    if (total > maximum) {
        board_.Say(kOddsAboveMaximum);
        return false;
    }
    return true;
}

// A true answer lets the caller add the chips; a false one leaves that to nobody, even when the
// odds were raised here. The call is no mere question: it can speak, take a commission or move
// money, so it must be made once per drop.
bool CrapsRules::Accept(int32_t spot, double value, double amount) {
    if (spot < 0 || spot >= kSpotCount) return false;
    const double total = value + amount;
    const bool comeOut = phase != 2;
    auto refuse = [&](int32_t line) {
        board_.Say(line);
        return false;
    };
    // Buy and lay bets pay their commission from the bankroll when they are laid.
    auto withCommission = [&]() {
        if (!Limits(total)) return false;
        // Charged on the added chips only: 20 more on a stack of 40 costs 1. It is taken after the
        // limits pass, so a refused bet costs nothing.
        const double commission = 0.05 * amount;
        if (board_.Bankroll() < commission) return refuse(kCommissionShort);
        board_.SetBankroll(board_.Bankroll() - commission);
        return true;
    };
    auto flatOdds = [&](int32_t flatSpot, int32_t kind) {
        // Odds need a point and a settled flat bet behind them; chips still dropping onto the flat
        // spot do not count yet.
        if (phase != 2 || !(board_.Value(flatSpot) > 0) || board_.IsDropping(flatSpot))
            return refuse(kNotNow);
        return OddsCheck(spot, point, kind, board_.Value(flatSpot), total);
    };
    // Works because the families follow one another from kComePoint on, six spots each in the same
    // box order. A spot put between them would shift the number for those after it.
    const int32_t box = spot >= kComePoint ? (spot - kComePoint) % 6 : -1;
    switch (LayoutOf(spot).check) {
    case C::kNone: return false;
    case C::kLimits: return Limits(total);
    case C::kPassLine:
        // Once the point is on, a pass line bet already there may grow, and only the maximum is
        // tested. An empty line is treated as a new bet and must meet both limits.
        if (comeOut || !(value > 0)) return Limits(total);
        if (total > settings.tableMaximum) return refuse(kAboveMaximum);
        return true;
    case C::kDontPass:
        if (comeOut) return Limits(total);
        // Don't pass takes nothing once a point is on. The line is spoken only for an empty spot;
        // adding to a standing bet is refused in silence.
        if (!(value > 0)) board_.Say(kNotNow);
        return false;
    case C::kCome: return comeOut ? refuse(kComeAtComeOut) : Limits(total);
    case C::kDontCome: return comeOut ? refuse(kDontComeAtComeOut) : Limits(total);
    case C::kPlace: return comeOut ? refuse(kPlaceAtComeOut) : Limits(total);
    case C::kPlaceToLose: return comeOut ? refuse(kPlaceToLoseAtComeOut) : Limits(total);
    case C::kBuy: return comeOut ? refuse(kBuyAtComeOut) : withCommission();
    case C::kLay: return comeOut ? refuse(kLayAtComeOut) : withCommission();
    case C::kPassOdds: return flatOdds(kPassLine, kTake);
    case C::kDontPassOdds: return flatOdds(kDontPass, kLayKind);
    case C::kComeOdds:
        // Needs no test for an empty come point: a flat bet of 0 makes the maximum 0, so nothing
        // can be laid. The phase is not tested either, unlike the pass line odds.
        return OddsCheck(spot, kBoxNumbers[box], kTake, board_.Value(kComePoint + box), total);
    case C::kLayOdds:
        return OddsCheck(spot, kBoxNumbers[box], kLayKind, board_.Value(kDontComePoint + box),
                         total);
    }
    return false;
}

double CrapsRules::MaxOdds(int32_t number, int32_t kind, double flat) const {
    const int32_t a = settings.freeOdds;
    // At these multiples the plain product is the maximum, with no rounding to the number's unit.
    const bool flatMultiple = a == 3 || a == 5 || a == 10;
    const double b = a * flat;
    if (kind == kTake) return flatMultiple ? b : RoundOdds(number, b);
    // Rounding comes before the lay factor. At single odds, a flat 5 on number 5 rounds to 6, and
    // the lay maximum is 6 x 1.5 = 9; the other order would give another amount.
    return (flatMultiple ? b : RoundOdds(number, b)) * LayFactor(number);
}

// Moves money between the stack, the bankroll and the pile without creating or losing any. The
// bankroll is spent first, and the pile covers only the rest.
void CrapsRules::RaiseOdds(int32_t spot, double maximum) {
    const double value = board_.Value(spot);
    const double d = maximum - value;
    // The stack already stands at or above the maximum, so nothing moves; this never lowers a bet.
    if (!(d > 0)) {
        board_.Say(kOddsAboveMaximum);
        return;
    }
    const double bankroll = board_.Bankroll(), pile = board_.Pile();
    if (bankroll >= d) {
        board_.SetValue(spot, maximum);
        board_.SetBankroll(bankroll - d);
    } else if (bankroll + pile >= d) {
        // With a stack of 5, a maximum of 20, a bankroll of 10 and a pile of 8, the missing 15
        // takes the whole bankroll and 5 of the pile, which keeps 3.
        board_.SetValue(spot, maximum);
        board_.SetBankroll(0);
        board_.SetPile(pile - (d - bankroll));
    } else {
        // Too little money for the maximum: everything goes onto the stack, which ends below it.
        board_.SetValue(spot, value + bankroll + pile);
        board_.SetBankroll(0);
        board_.SetPile(0);
    }
}

double CrapsRules::TakeOddsReturn(int32_t number, double odds) {
    // Stake and winnings together: 10 returns 30 on a 4, 25 on a 5 and 22 on a 6.
    return odds + LayFactor(number) * odds;
}

double CrapsRules::LayOddsReturn(int32_t number, double odds) {
    // The reverse ratios of taken odds, stake included: 20 on a 4 returns 30, 15 on a 5 returns 25
    // and 12 on a 6 returns 22. An empty stack returns 0, so callers need not test for one.
    if (number == 4 || number == 10) return odds + 0.5 * odds;
    if (number == 5 || number == 9) return odds + odds * 2 / 3;
    return odds + odds * 5 / 6;
}

// Settles every spot for one throw, reading phase and point but not changing them. Order matters:
// standing come bets are settled before the come and don't come spots move onto their numbers, so
// no bet is judged twice by the same roll.
void CrapsRules::Resolve(int32_t die1, int32_t die2, double& paid, double& returned) {
    paid = 0;
    returned = 0;
    const int32_t c = die1 + die2;
    const bool pointOn = phase == 2;
    auto value = [&](int32_t spot) { return board_.Value(spot); };
    auto clear = [&](int32_t spot) { board_.SetValue(spot, 0); };
    // The factor includes the stake, so 2 is even money. The spot is cleared after the value is
    // read, or the win would count as 0.
    auto win = [&](int32_t spot, double times) {
        paid += times * value(spot);
        clear(spot);
    };
    // For bets that were not at risk: the money goes into returned rather than paid, so the caller
    // can tell the two apart.
    auto giveBack = [&](int32_t spot) {
        returned += value(spot);
        clear(spot);
    };
    auto winOrLose = [&](int32_t spot, bool wins, double times) {
        if (wins)
            win(spot, times);
        else
            clear(spot);
    };
    auto hardway = [&](int32_t spot, int32_t total, double times) {
        // Other totals leave the bet standing. On hard 6, a 3 and 3 pays ten times the stack, 4
        // and 2 loses it, and a 7 loses it too.
        if (c == total || c == 7) winOrLose(spot, c == total && die1 == die2, times);
    };

    // These one-roll bets are settled by every throw, won or lost. Any seven with 10 on it pays
    // 50, the stake among it.
    winOrLose(kAnySeven, c == 7, 5);
    hardway(kHard6, 6, 10);
    hardway(kHard10, 10, 8);
    hardway(kHard8, 8, 10);
    hardway(kHard4, 4, 8);
    winOrLose(kThree, c == 3, 16);
    winOrLose(kTwo, c == 2, 31);
    winOrLose(kTwelve, c == 12, 31);
    winOrLose(kEleven, c == 11, 16);
    winOrLose(kAnyCraps, c == 2 || c == 3 || c == 12, 8);
    // Field: the two extreme totals return three times the stake, the next group twice, and 5, 6,
    // 7 and 8 lose.
    if (c == 2 || c == 12)
        win(kField, 3);
    else if (c == 3 || c == 4 || c == 9 || c == 10 || c == 11)
        win(kField, 2);
    else
        clear(kField);
    for (auto [spot, number] : {std::pair{kBig6, 6}, std::pair{kBig8, 8}}) {
        // Totals other than the number and 7 leave the bet where it is.
        if (c == number)
            win(spot, 2);
        else if (c == 7)
            clear(spot);
    }

    // The pass line and its odds.
    if (pointOn) {
        if (c == point || c == 7) {
            if (c == point) {
                // The odds must be read before they are cleared below, where both outcomes meet. A
                // pass bet of 10 with 20 odds on a 4 adds 60 for the odds and 20 for the line.
                paid += TakeOddsReturn(point, value(kPassOdds));
                win(kPassLine, 2);
            } else {
                clear(kPassLine);
            }
            clear(kPassOdds);
            // The round is over: the line is open and movable again, and odds wait for the next
            // point.
            board_.Enable(kPassLine, true);
            board_.Enable(kPassOdds, false);
            board_.SetMovable(kPassLine, true);
        } else {
            board_.Enable(kPassOdds, true);
            // While the point stands, a pass line bet is locked in place; it may still grow
            // through Accept.
            if (value(kPassLine) > 0) board_.SetMovable(kPassLine, false);
        }
    } else if (c == 7 || c == 11) {
        win(kPassLine, 2);
    } else if (c == 2 || c == 3 || c == 12) {
        clear(kPassLine);
    } else {
        // A point is being made, so odds open already here. Accept still refuses them until
        // SetPoint has set the phase to 2.
        board_.Enable(kPassOdds, true);
        if (value(kPassLine) > 0) board_.SetMovable(kPassLine, false);
    }

    // Don't pass and its odds.
    if (pointOn) {
        if (c == 7 || c == point) {
            if (c == 7) {
                // The mirror of the pass line: the 7 wins. A don't pass bet of 10 with laid odds
                // of 20 on a 4 adds 30 for the odds and 20 for the bet.
                paid += LayOddsReturn(point, value(kDontPassOdds));
                win(kDontPass, 2);
            } else {
                clear(kDontPass);
            }
            clear(kDontPassOdds);
            board_.Enable(kDontPass, true);
            board_.Enable(kDontPassOdds, false);
        } else {
            board_.Enable(kDontPassOdds, true);
        }
    } else if (c == 2 || c == 3) {
        // A 12 neither wins nor loses; it falls through to the last branch with the point numbers,
        // and SetPoint closes the odds again for a total that is no box number.
        win(kDontPass, 2);
    } else if (c == 7 || c == 11) {
        clear(kDontPass);
    } else {
        board_.Enable(kDontPassOdds, true);
    }

    for (int32_t i = 0; i < 6; ++i) {
        const int32_t n = kBoxNumbers[i];
        // Come points: their odds are off on the come-out roll.
        const int32_t comePoint = kComePoint + i, comeOdds = kComeOdds + i;
        if (value(comePoint) > 0) {
            if (c == n || c == 7) {
                // On the come-out the odds go back to the player whether the number or the 7
                // comes, while the flat bet is still decided. A 7 with 10 on the come point and 20
                // odds loses the 10 and returns the 20.
                if (!pointOn)
                    giveBack(comeOdds);
                else if (c == n)
                    paid += TakeOddsReturn(n, value(comeOdds));
                // Needed for odds lost to a 7 with the point on; after the other branches it
                // clears what was counted or is already empty.
                clear(comeOdds);
                winOrLose(comePoint, c == n, 2);
                board_.Enable(comeOdds, false);
            } else {
                board_.Enable(comeOdds, true);
            }
        }
    }
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t n = kBoxNumbers[i];
        const int32_t dcPoint = kDontComePoint + i, layOdds = kLayOdds + i;
        if (value(dcPoint) > 0) {
            if (c == n || c == 7) {
                // As with come odds, laid odds are off on the come-out and only returned; with the
                // point on, the 7 pays them and the number loses them.
                if (!pointOn)
                    giveBack(layOdds);
                else if (c == 7)
                    paid += LayOddsReturn(n, value(layOdds));
                clear(layOdds);
                winOrLose(dcPoint, c == 7, 2);
                board_.Enable(layOdds, false);
            } else {
                board_.Enable(layOdds, true);
            }
        }
    }
    // Lay bets work in every phase.
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t n = kBoxNumbers[i], lay = kLay + i;
        if (c == n)
            clear(lay);
        else if (c == 7) {
            // Stake and winnings are paid and the bet leaves the table; the commission taken in
            // Accept is not given back.
            paid += LayOddsReturn(n, value(lay));
            clear(lay);
        }
    }
    // On the come-out, the bets below neither win nor lose: place, buy and place-to-lose stacks
    // stay where they are.
    if (!pointOn) return;

    if (c == 7 || c == 11) {
        win(kCome, 2);
    } else if (c == 2 || c == 3 || c == 12) {
        clear(kCome);
    } else if (value(kCome) > 0) {
        // With 2, 3, 7, 11 and 12 handled above, the total is a box number, so the index cannot be
        // -1.
        const int32_t i = BoxIndex(c);
        // A come point on this number was settled and cleared by the loop above, so the arriving
        // bet starts alone and waits for the next roll.
        board_.SetValue(kComePoint + i, value(kComePoint + i) + value(kCome));
        clear(kCome);
        board_.Enable(kComeOdds + i, true);
    }
    if (c == 2 || c == 3) {
        win(kDontCome, 2);
    } else if (c == 7 || c == 11) {
        // A 12 matches no branch and leaves the don't come bet standing for the next roll.
        clear(kDontCome);
    } else if (c != 12 && value(kDontCome) > 0) {
        const int32_t i = BoxIndex(c);
        board_.SetValue(kDontComePoint + i, value(kDontComePoint + i) + value(kDontCome));
        clear(kDontCome);
        board_.Enable(kLayOdds + i, true);
    }
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t n = kBoxNumbers[i];
        const int32_t place = kPlace + i, buy = kBuy + i, toLose = kPlaceToLose + i;
        // Winnings per bet as fractions, 4 and 10 / 5 and 9 / 6 and 8.
        constexpr int32_t kPlacePays[6][2] = {{9, 5}, {7, 5}, {7, 6}, {7, 6}, {7, 5}, {9, 5}};
        constexpr int32_t kToLosePays[6][2] = {{5, 11}, {5, 8}, {4, 5}, {4, 5}, {5, 8}, {5, 11}};
        // A winning place bet stays and only its winnings are paid: 10 on a 4 gives 18 and 12 on a
        // 6 gives 14. The buy bet is taken down instead, so its stake comes back with the
        // winnings.
        if (c == n) {
            if (value(place) > 0) {
                paid += value(place) * kPlacePays[i][0] / kPlacePays[i][1];
                board_.ShowWon(place);
            }
            paid += TakeOddsReturn(n, value(buy));
            clear(buy);
            clear(toLose);
        } else if (c == 7) {
            clear(place);
            clear(buy);
            if (value(toLose) > 0) {
                // Multiplied before dividing, so that whole results stay exact: 11 against a 4
                // pays 5, and 10 against a 6 pays 8. The stake stays on the table.
                paid += value(toLose) * kToLosePays[i][0] / kToLosePays[i][1];
                board_.ShowWon(toLose);
            }
        }
    }
}

// Takes the total just rolled and opens or closes spots for the next throw, so Resolve must have
// finished with the old phase and point.
void CrapsRules::SetPoint(int32_t total) {
    // Stored even when it is no box number, so after a 7 the field holds 7. Whether a point is on
    // must be read from phase, not from this field.
    point = total;
    const int32_t box = BoxIndex(total);
    if (box >= 0) {
        board_.ShowPuck(total);
        phase = 2;
        auto enableComeOdds = [&] {
            for (int32_t i = 0; i < 6; ++i)
                if (board_.Value(kComePoint + i) > 0) board_.Enable(kComeOdds + i, true);
        };
        board_.Enable(kCome, true);
        enableComeOdds();
        for (int32_t i = 0; i < 6; ++i) {
            board_.Enable(kPlace + i, true);
            board_.Enable(kBuy + i, true);
        }
        board_.Enable(kDontCome, true);
        enableComeOdds();
        for (int32_t i = 0; i < 6; ++i) {
            board_.Enable(kPlaceToLose + i, true);
            board_.Enable(kLay + i, true);
        }
        return;
    }
    // Only the odds spots are closed here. Come, don't come, place, buy and lay spots keep their
    // state on the board, and Accept turns their bets away during the come-out.
    phase = 1;
    for (int32_t i = 0; i < 6; ++i) {
        board_.Enable(kComeOdds + i, false);
        board_.Enable(kLayOdds + i, false);
    }
    board_.Enable(kPassOdds, false);
    board_.Enable(kDontPassOdds, false);
}

}  // namespace craps
