/*
 * Holds the rules of the double-zero table as plain functions and constant tables, without
 * touching any scene object. Spot numbers 0 to 157 tie them together: one part places a spot on
 * the felt, another says which results it wins on, another gives its odds. Results run from 0 to
 * 37, where 37 stands for 00. Settle walks the winning row of a result to turn stakes into
 * payments, and the wheel functions turn an angle into a result. Renumbering a spot means changing
 * all these parts together.
 */
#include "tablegames/roulette/roulettelayout.h"

#include <cmath>

namespace roulette {

namespace {

// One row per result, listing the spots that win on it. The -1 is needed because the unfilled rest
// of a row is zero, which is itself a spot: a loop without the end mark would go on to pay the
// number 0. Covers reaches the same answers by arithmetic, so the two must be kept in agreement.
const std::array<std::array<int32_t, kWinningRowLength>, kResults> kWinningLists = {{
    {{0, 38, 39, 133, 157, -1}},
    {{1, 38, 40, 41, 99, 111, 133, 134, 145, 148, 151, 153, 155, -1}},
    {{2, 39, 74, 76, 42, 40, 99, 111, 112, 133, 134, 146, 148, 151, 152, 154, -1}},
    {{3, 75, 76, 77, 99, 112, 133, 134, 147, 148, 151, 153, 155, -1}},
    {{4, 41, 43, 44, 100, 111, 113, 134, 135, 145, 148, 151, 152, 154, -1}},
    {{5, 42, 43, 45, 78, 100, 111, 112, 113, 114, 134, 135, 146, 148, 151, 153, 155, -1}},
    {{6, 77, 78, 79, 100, 112, 114, 134, 135, 147, 148, 151, 152, 154, -1}},
    {{7, 44, 46, 47, 101, 113, 115, 135, 136, 145, 148, 151, 153, 155, -1}},
    {{8, 45, 46, 48, 80, 101, 113, 114, 115, 116, 135, 136, 146, 148, 151, 152, 154, -1}},
    {{9, 79, 80, 81, 101, 114, 116, 135, 136, 147, 148, 151, 153, 155, -1}},
    {{10, 47, 49, 50, 102, 115, 117, 136, 137, 145, 148, 151, 152, 154, -1}},
    {{11, 48, 49, 51, 82, 102, 115, 116, 117, 118, 136, 137, 146, 148, 151, 154, 155, -1}},
    {{12, 81, 82, 83, 102, 116, 118, 136, 137, 147, 148, 151, 152, 153, -1}},
    {{13, 50, 52, 53, 103, 117, 119, 137, 138, 145, 149, 151, 154, 155, -1}},
    {{14, 51, 52, 54, 84, 103, 117, 118, 119, 120, 137, 138, 146, 149, 151, 152, 153, -1}},
    {{15, 83, 84, 85, 103, 118, 120, 137, 138, 147, 149, 151, 154, 155, -1}},
    {{16, 53, 55, 56, 104, 119, 121, 138, 139, 145, 149, 151, 152, 153, -1}},
    {{17, 54, 55, 57, 86, 104, 119, 120, 121, 122, 138, 139, 146, 149, 151, 154, 155, -1}},
    {{18, 85, 86, 87, 104, 120, 122, 138, 139, 147, 149, 151, 152, 153, -1}},
    {{19, 56, 58, 59, 105, 121, 123, 139, 140, 145, 149, 153, 155, 156, -1}},
    {{20, 57, 58, 60, 88, 105, 121, 122, 123, 124, 139, 140, 146, 149, 152, 154, 156, -1}},
    {{21, 87, 88, 89, 105, 122, 124, 139, 140, 147, 149, 153, 155, 156, -1}},
    {{22, 59, 61, 62, 106, 123, 125, 140, 141, 145, 149, 152, 154, 156, -1}},
    {{23, 60, 61, 63, 90, 106, 123, 124, 125, 126, 140, 141, 146, 149, 153, 155, 156, -1}},
    {{24, 89, 90, 91, 106, 124, 126, 140, 141, 147, 149, 152, 154, 156, -1}},
    {{25, 62, 64, 65, 107, 125, 127, 141, 142, 145, 150, 153, 155, 156, -1}},
    {{26, 63, 64, 66, 92, 107, 125, 126, 127, 128, 141, 142, 146, 150, 152, 154, 156, -1}},
    {{27, 91, 92, 93, 107, 126, 128, 141, 142, 147, 150, 153, 155, 156, -1}},
    {{28, 65, 67, 68, 108, 127, 129, 142, 143, 145, 150, 152, 154, 156, -1}},
    {{29, 66, 67, 69, 94, 108, 127, 128, 129, 130, 142, 143, 146, 150, 154, 155, 156, -1}},
    {{30, 93, 94, 95, 108, 128, 130, 142, 143, 147, 150, 152, 153, 156, -1}},
    {{31, 68, 70, 71, 109, 129, 131, 143, 144, 145, 150, 154, 155, 156, -1}},
    {{32, 69, 70, 72, 96, 109, 129, 130, 131, 132, 143, 144, 146, 150, 152, 153, 156, -1}},
    {{33, 95, 96, 97, 109, 130, 132, 143, 144, 147, 150, 154, 155, 156, -1}},
    {{34, 71, 73, 110, 131, 144, 145, 150, 152, 153, 156, -1}},
    {{35, 72, 73, 98, 110, 131, 132, 144, 146, 150, 154, 155, 156, -1}},
    {{36, 97, 98, 110, 132, 144, 147, 150, 152, 153, 156, -1}},
    {{37, 74, 75, 133, 157, -1}},
}};

// By result (37 is 00).
const std::array<Pocket, kResults> kPockets = {{
    {4.6297, 4.795},  {2.3142, 2.4795}, {5.6215, 5.7868}, {4.2978, 4.4631}, {5.2909, 5.4562},
    {1.653, 1.8183},  {0.0, 0.1653},    {3.6366, 3.8019}, {0.9918, 1.1571}, {2.9754, 3.1407},
    {1.3224, 1.4877}, {0.6612, 0.8265}, {3.9672, 4.1325}, {0.3306, 0.4959}, {2.6448, 2.8101},
    {4.9603, 5.1256}, {1.9836, 2.1489}, {5.9521, 6.1174}, {3.306, 3.4713},  {5.1256, 5.2909},
    {2.4795, 2.6448}, {5.4562, 5.6215}, {3.1407, 3.306},  {1.1571, 1.3224}, {1.8183, 1.9836},
    {5.7868, 5.9521}, {4.4631, 4.6297}, {0.1653, 0.3306}, {3.8019, 3.9672}, {3.4713, 3.6366},
    {0.8265, 0.9918}, {2.8101, 2.9754}, {4.795, 4.9603},  {2.1489, 2.3142}, {6.1174, 6.2832},
    {4.1325, 4.2978}, {0.4959, 0.6612}, {1.4877, 1.653},
}};

// Results sorted by the start angles in kPockets: 6 starts at 0.0, 27 at 0.1653, 13 at 0.3306, and
// 34 closes the circle.
const std::array<int32_t, kResults> kWheelOrder = {
    6,  27, 13, 36, 11, 30, 8,  23, 10, 37, 5,  24, 16, 33, 1,  20, 14, 31, 9,
    22, 18, 29, 7,  28, 12, 35, 3,  26, 0,  32, 15, 19, 4,  21, 2,  25, 17, 34};

// Indexed by (result - 1) / 3, the column of three numbers counted from the zeros' end.
constexpr int32_t kMarkerX[12] = {137, 165, 196, 223, 252, 281, 310, 339, 368, 397, 426, 454};
// Indexed by (result - 1) % 3. The row of 1, 4, 7 comes first and lies lowest on the screen, so
// the values fall.
constexpr int32_t kMarkerY[3] = {286, 246, 207};

// Layout units of the felt: the number columns' left and right edges, and the gaps
// between column c and c + 1.
int32_t ColumnLeft(int32_t c) { return c == 11 ? 416 : 42 + 34 * c; }
// The last column runs on to 441 instead of the formula's 432, so that it meets the column bets
// beginning there.
int32_t ColumnRight(int32_t c) { return c == 11 ? 441 : 58 + 34 * c; }
int32_t GapLeft(int32_t c) { return 58 + 34 * c; }
// Equal to ColumnLeft(c + 1), so a gap ends where the next number begins. It applies to c from 0
// to 10, as column 11 has no right neighbour.
int32_t GapRight(int32_t c) { return 76 + 34 * c; }

struct Units {
    int32_t lx1, lx2, ly1, ly2;
};

// Expects a spot from 0 to 157; there is no range check, and whatever matches nothing earlier is
// laid out as an even-money bet. For spot 17, c is 5 and r is 1, which gives x 212 to 228 and y 63
// to 90.
Units SpotUnits(int32_t spot) {
    constexpr int32_t kRowTop[3] = {108, 63, 18}, kRowBottom[3] = {135, 90, 45};
    if (spot >= 1 && spot <= 36) {
        const int32_t c = (spot - 1) / 3, r = (spot - 1) % 3;
        return {ColumnLeft(c), ColumnRight(c), kRowTop[r], kRowBottom[r]};
    }
    // These spots around the zeros and the first column do not fit the regular formulas. Spots 74
    // to 77, 133 and 157 are in none of the ranges below, so without their cases they would reach
    // the even-money formula.
    switch (spot) {
    case 0: return {0, 24, 82, 145};
    case 37: return {0, 24, 18, 54};
    case 38: return {24, 42, 100, 145};
    case 39: return {24, 42, 82, 100};
    case 74: return {24, 42, 54, 72};
    case 75: return {24, 42, 18, 54};
    case 76: return {42, 58, 45, 61};
    case 77: return {58, 76, 18, 54};
    case kFiveNumbers: return {24, 42, 0, 18};
    case kZeroDoubleZero: return {0, 33, 72, 82};
    default: break;
    }
    if (spot >= 40 && spot <= 73) {
        // Three spots per column: the split inside the column, then the two splits with the next
        // column. Column 11 has only the first, spot 73, so the gap formulas are never asked for
        // it.
        const int32_t k = spot - 40, c = k / 3;
        switch (k % 3) {
        case 0: return {ColumnLeft(c), ColumnRight(c), 90, 108};
        case 1: return {GapLeft(c), GapRight(c), 108, 135};
        default: return {GapLeft(c), GapRight(c), 63, 90};
        }
    }
    if (spot >= 78 && spot <= 98) {
        // Counting from 76 keeps two spots per column, although 76 and 77 themselves were answered
        // above; 78 therefore starts at column 1.
        const int32_t k = spot - 76, c = k / 2;
        if (k % 2 == 0) return {ColumnLeft(c), ColumnRight(c), 45, 63};
        return {GapLeft(c), GapRight(c), 18, 45};
    }
    if (spot >= 99 && spot <= 110) return {ColumnLeft(spot - 99), ColumnRight(spot - 99), 0, 18};
    if (spot >= 111 && spot <= 132) {
        // Two corners for each gap between columns, the lower one first.
        const int32_t k = spot - 111, c = k / 2;
        if (k % 2 == 0) return {GapLeft(c), GapRight(c), 90, 108};
        return {GapLeft(c), GapRight(c), 45, 63};
    }
    if (spot >= 134 && spot <= 144) return {GapLeft(spot - 134), GapRight(spot - 134), 0, 18};
    if (spot >= 145 && spot <= 147) {
        constexpr int32_t kTop[3] = {100, 54, 8}, kBottom[3] = {145, 100, 54};
        return {441, 474, kTop[spot - 145], kBottom[spot - 145]};
    }
    if (spot >= 148 && spot <= 150) {
        const int32_t k = spot - 148;
        return {33 + 136 * k, 169 + 136 * k, 145, 191};
    }
    const int32_t k = spot - kFirstEvenMoney;  // 151 .. 156
    return {33 + 68 * k, 101 + 68 * k, 191, 236};
}

// Halves go upwards.
int32_t RoundScaled(int32_t units) {
    // Adding 0.5 before the floor does the rounding: 63 units scale to 53.55 and become 54.
    return static_cast<int32_t>(std::floor(static_cast<double>(0.85f) * units + 0.5));
}

}  // namespace

// Answers false for 0 and 00 as well, so "not red" means black only once the zeros have been
// excluded.
bool IsRed(int32_t number) {
    switch (number) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 12:
    case 14:
    case 16:
    case 18:
    case 19:
    case 21:
    case 23:
    case 25:
    case 27:
    case 30:
    case 32:
    case 34:
    case 36: return true;
    default: return false;
    }
}

// The tests run in rising spot order and lean on the earlier returns: 133 and 157 must be answered
// before the ranges, or they would be taken for a six-number bet and the high-numbers bet.
bool Covers(int32_t spot, int32_t result) {
    if (spot < 0 || spot >= kSpots || result < 0 || result >= kResults) return false;
    const bool number = result >= 1 && result <= 36;
    if (spot <= 37) return spot == result;
    auto either = [&](int32_t a, int32_t b) { return result == a || result == b; };
    if (spot == 38) return either(0, 1);
    if (spot == 39) return either(0, 2);
    if (spot == 74) return either(kDoubleZero, 2);
    if (spot == 75) return either(kDoubleZero, 3);
    if (spot == kZeroDoubleZero) return either(0, kDoubleZero);
    if (spot == kFiveNumbers) return result <= 3 || result == kDoubleZero;
    // From here on the zeros lose everywhere. This also keeps 00, stored as 37, out of the column,
    // parity and colour arithmetic below.
    if (!number) return false;
    const int32_t c = (result - 1) / 3, r = (result - 1) % 3;
    // True when the result is in one of two neighbouring columns and within the given rows, which
    // is the shape of the splits across a gap, the corners and the six-number bets.
    auto inColumns = [&](int32_t first, int32_t rowLow, int32_t rowHigh) {
        return (c == first || c == first + 1) && r >= rowLow && r <= rowHigh;
    };
    if (spot <= 73) {
        const int32_t k = spot - 40, cs = k / 3;
        switch (k % 3) {
        case 0: return c == cs && r <= 1;     // 3c+1 / 3c+2
        case 1: return inColumns(cs, 0, 0);   // 3c+1 / 3c+4
        default: return inColumns(cs, 1, 1);  // 3c+2 / 3c+5
        }
    }
    // Spots 74 and 75 have already returned, so 76 and 77 fit the formula here as column 0: 2 with
    // 3, and 3 with 6.
    if (spot <= 98) {
        const int32_t k = spot - 76, cs = k / 2;
        if (k % 2 == 0) return c == cs && r >= 1;  // 3c+2 / 3c+3
        return inColumns(cs, 2, 2);                // 3c+3 / 3c+6
    }
    if (spot <= 110) return c == spot - 99;
    if (spot <= 132) {
        const int32_t k = spot - 111, cs = k / 2;
        // Spot 115 gives k = 4 and cs = 2, rows 0 and 1, which are the numbers 7, 8, 10 and 11.
        return k % 2 == 0 ? inColumns(cs, 0, 1) : inColumns(cs, 1, 2);
    }
    if (spot <= 144) return inColumns(spot - 134, 0, 2);
    if (spot <= 147) return r == spot - 145;
    if (spot <= 150) return (result - 1) / 12 == spot - 148;
    switch (spot) {
    case 151: return result <= 18;
    case 152: return result % 2 == 0;
    case 153: return IsRed(result);
    case 154: return !IsRed(result);
    case 155: return result % 2 == 1;
    default: return result >= 19;  // 156
    }
}

// Numbers the kinds of bet from the highest odds to the lowest, as the index into SpotPayout's
// table. The two zero bets, 157 and 133, are tested before the ranges that would otherwise swallow
// them.
int32_t PayoutClass(int32_t spot) {
    if (spot <= 37) return 0;
    if (spot <= 98 || spot == kZeroDoubleZero) return 1;
    if (spot <= 110) return 2;
    if (spot <= 132) return 3;
    if (spot == kFiveNumbers) return 4;
    if (spot <= 144) return 5;
    if (spot <= 150) return 6;
    return 7;
}

// The odds are winnings only; Settle adds the stake itself.
Payout SpotPayout(int32_t spot) {
    constexpr Payout kClasses[8] = {{35, 1}, {17, 1}, {11, 1}, {8, 1},
                                    {6, 1},  {5, 1},  {2, 1},  {1, 1}};
    return kClasses[PayoutClass(spot)];
}

// A result outside the table throws instead of reading past it, and a negative one does too, since
// the cast makes it huge.
const std::array<int32_t, kWinningRowLength>& WinningRow(int32_t result) {
    return kWinningLists.at(static_cast<size_t>(result));
}

int32_t LayoutX(int32_t lx) { return RoundScaled(lx) + 109; }
int32_t LayoutY(int32_t ly) { return RoundScaled(ly) + 201; }

// Both edges go through the same rounding, so spots that share an edge in layout units also share
// it on the screen.
SpotRect SpotArea(int32_t spot) {
    const Units u = SpotUnits(spot);
    return {LayoutX(u.lx1), LayoutX(u.lx2), LayoutY(u.ly1), LayoutY(u.ly2)};
}

// Both edges count as part of the spot, hence the + 1. Number 17 is 15 by 24 pixels and small; the
// 0 is 21 by 54 and is not.
bool IsSmallSpot(int32_t spot) {
    const SpotRect r = SpotArea(spot);
    return r.right - r.left + 1 <= 30 && r.bottom - r.top + 1 <= 30;
}

// Expects 0 to 37, as the arrays are indexed unchecked. Result 17 takes column 5 and row 1, giving
// 281, 246.
Point MarkerPosition(int32_t result) {
    if (result == 0) return {89, 264};
    if (result == kDoubleZero) return {89, 205};
    return {kMarkerX[(result - 1) / 3], kMarkerY[(result - 1) % 3]};
}

int32_t MarkerView(int32_t result) {
    return result == 0 || result == kDoubleZero ? kMarkerZeroView : kMarkerNumberView;
}

// The values run without a gap from 132 to 169. For example 17 gives 142, 36 gives 163 and 7 gives
// 167; anything not matched earlier is taken to be 4 to 9.
int32_t CroupierCond(int32_t result) {
    // The conditions follow the alphabetical order of the numbers' names.
    if (result == 0) return 132;
    if (result == kDoubleZero) return 133;
    if (result == 1) return 134;
    if (result >= 10 && result <= 19) return 135 + result - 10;
    if (result == 2) return 145;
    if (result >= 20 && result <= 29) return 146 + result - 20;
    if (result == 3) return 156;
    if (result >= 30 && result <= 36) return 157 + result - 30;
    return 164 + result - 4;  // 4 .. 9
}

const Pocket& PocketOf(int32_t result) { return kPockets.at(static_cast<size_t>(result)); }

const std::array<int32_t, kResults>& WheelOrder() { return kWheelOrder; }

// Brings any finite angle into the range from 0 up to, but not including, a full turn. The
// remainder keeps the sign of the angle, hence the added turn for negative ones.
double NormaliseAngle(double angle) {
    double a = std::fmod(angle, kTwoPi);
    if (a < 0) a += kTwoPi;
    // A tiny negative remainder plus a full turn can round to exactly a full turn, which has to
    // become 0.
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

// Each pocket includes its start and excludes its end, so a shared edge belongs to one pocket
// only. An angle of -0.1 becomes about 6.183 and falls in 34's pocket.
int32_t PocketAt(double angle) {
    const double a = NormaliseAngle(angle);
    for (int32_t result : kWheelOrder)
        if (kPockets[result].start <= a && a < kPockets[result].end) return result;
    // Only an angle that is not a number gets here: the pockets cover 0 .. 2 pi.
    return kWheelOrder[0];
}

// For each spot this gives what stays on the felt, and in paid the total owed to the player,
// stakes included. A stake of 10 on the winning number leaves 360 on the felt and adds 360 to
// paid.
Settlement Settle(const Stakes& stakes, int32_t result, bool nevada) {
    Settlement out;
    out.felt = stakes;
    // Without the Nevada rule a zero takes only half of each even-money bet: of 10, 5 stays on the
    // felt and 5 is paid. These spots are marked winning, even when empty, so that the last loop
    // does not clear them; the zeros' winning rows do not contain them, so none is paid twice.
    if (!nevada && (result == 0 || result == kDoubleZero)) {
        for (int32_t s = kFirstEvenMoney; s <= kLastEvenMoney; ++s) {
            const double half = stakes[s] / 2;
            out.felt[s] = stakes[s] - half;
            out.winning[s] = true;
            out.paid += half;
        }
    }
    for (int32_t s : WinningRow(result)) {
        if (s < 0) break;
        const double stake = stakes[s];
        // An empty spot is not marked as winning, even though it is in the row.
        if (!(stake > 0)) continue;
        const Payout p = SpotPayout(s);
        const double win = stake * p.numerator / p.denominator;
        out.felt[s] = stake + win;
        out.winning[s] = true;
        out.paid += stake + win;
    }
    for (int32_t s = 0; s < kSpots; ++s)
        if (!out.winning[s]) out.felt[s] = 0;
    return out;
}

// Asks only whether a remembered spot now holds less than before. Larger stakes and bets on other
// spots do not count, so a second Replay straight after a complete one does nothing.
bool ReplayNeeded(const Stakes& remembered, const Stakes& current) {
    for (int32_t s = 0; s < kSpots; ++s)
        if (remembered[s] != 0 && current[s] < remembered[s]) return true;
    return false;
}

// The limits apply to the stack as it would become, not to the chip added: with a minimum of 5, a
// chip of 1 is refused on an empty spot but accepted on one holding 5.
int32_t SpotCheck(double value, double amount, double tableMinimum, double tableMaximum) {
    const double total = value + amount;
    if (!(total > 0)) return -1;
    if (total < tableMinimum) return kBelowMinimumCond;
    if (total > tableMaximum) return kAboveMaximumCond;
    return 0;
}

// Shifts from the oldest entry down so that none is overwritten before it has been copied.
void History::Push(int32_t result) {
    for (int32_t k = count_ - 1; k >= 0; --k) places_[k + 1] = places_[k];
    places_[0] = result;
    // The count stops one short of the number of places, because the shift writes to k + 1. Once
    // full, each push still fills the last place and drops the oldest result.
    if (count_ != kPlaces - 1) ++count_;
}

// Newest first, ending at the first negative entry, which marks a place not yet filled.
std::vector<int32_t> History::Shown() const {
    std::vector<int32_t> shown;
    for (int32_t r : places_) {
        if (r < 0) break;
        shown.push_back(r);
    }
    return shown;
}

}  // namespace roulette
