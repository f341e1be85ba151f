/*
 * Chip arithmetic and layout for the table: exchanging chips between denominations, choosing a
 * chip for an amount, and placing chips in a bankroll, a scattered pile or a bet. Denominations
 * are handled as indices in ascending order of value. The functions keep no state and the scatter
 * is computed rather than drawn at random, so the same input gives the same result.
 */
#include "tablegames/bets/chipmath.h"

#include <algorithm>

namespace chipmath {

namespace {

// The denominations in halves, so that exchanges are whole-number arithmetic.
constexpr int64_t kHalves[kDenominations] = {1, 2, 10, 50, 200, 1000, 2000};

// A pass cap: the exchanges settle within a few passes for every stack's limits; a
// stack given odd limits stops here rather than spin.
constexpr int kMaxPasses = 64;

}  // namespace

int DenominationIndex(double amount) {
    for (int i = 0; i < kDenominations; ++i)
        if (kDenomination[i] == amount) return i;
    return -1;
}

int LargestDenominationUpTo(double amount) {
    for (int i = kDenominations - 1; i >= 0; --i)
        if (kDenomination[i] <= amount) return i;
    return -1;
}

// Works on its own copy and keeps the total value. Each pass first changes surplus chips upwards,
// then breaks larger chips to fill shortages. Either half can upset the other's limits, so passes
// repeat until one changes nothing.
Counts Exchange(Counts counts, const Limits& limits) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool changed = false;
        for (int i = 0; i + 1 < kDenominations; ++i) {
            const int32_t limit = i == 0 ? 1 : limits.colourUp;
            while (counts[i] > limit) {
                // The surplus is rounded up to a number that converts exactly. With a limit of 10,
                // 13 ones have a surplus of 3, so 5 go and one five comes back, leaving 8.
                int64_t n = counts[i] - limit;
                while ((n * kHalves[i]) % kHalves[i + 1] != 0) ++n;
                // With a limit of 3, 4 ones would need 5 to convert, so they stay.
                if (n > counts[i]) break;
                counts[i] -= static_cast<int32_t>(n);
                counts[i + 1] += static_cast<int32_t>(n * kHalves[i] / kHalves[i + 1]);
                changed = true;
            }
        }
        for (int e = kDenominations - 2; e >= 0; --e) {
            const int32_t minimum = e == 0 ? 0 : limits.breakDownMin;
            while (counts[e] < minimum) {
                int j = e + 1;
                while (j < kDenominations && counts[j] == 0) ++j;
                if (j == kDenominations) break;
                --counts[j];
                // Each denomination divides every larger one, so the division is exact even when
                // sizes are skipped: a 100 broken for fives gives 200 / 10 = 20.
                counts[e] += static_cast<int32_t>(kHalves[j] / kHalves[e]);
                changed = true;
            }
        }
        if (!changed) break;
    }
    return counts;
}

int32_t ChipForAmount(const std::vector<double>& ascending, double surplus) {
    const auto count = static_cast<int32_t>(ascending.size());
    if (count == 0) return -1;
    // Stops at the first chip not below the surplus. For chips 1, 5, 25 and a surplus of 7 that is
    // the 25, and the answer is index 1, the 5.
    int32_t i = 0;
    while (i < count && ascending[i] < surplus) ++i;
    if (i < count && ascending[i] == surplus) return i;
    if (i == count) return count >= 2 ? count - 2 : -1;
    return i - 1;  // -1 when the first chip is already larger
}

// A repeatable offset from 0 to b: a quarter, half or three quarters of b, shifted by up to
// another quarter, downwards for odd a. For a = 7, b = 40 it is 30 - 10 = 20.
int32_t PileJitter(int32_t a, int32_t b) {
    const int32_t q = b / 4;
    int32_t base = q;
    switch (a % 6) {
    case 1:
    case 4: base = 3 * q; break;
    case 2:
    case 3: base = 2 * q; break;
    default: break;
    }
    int32_t spread = q;
    switch (a % 7) {
    case 1: spread = q / 5; break;
    case 2: spread = q / 2; break;
    case 3: spread = q / 4; break;
    case 4: spread = q / 6; break;
    case 5: spread = q / 3; break;
    case 6: spread = q / 7; break;
    default: break;
    }
    if (a % 4 == 1 || a % 4 == 3) spread = -spread;
    return std::clamp(base + spread, 0, std::max(0, b));
}

std::vector<Place> BankrollPlaces(const std::vector<int>& ascending, int32_t smallLeft,
                                  int32_t largeLeft, int32_t top) {
    std::vector<Place> places;
    places.reserve(ascending.size());
    int previous = -1;
    int32_t place = 0;
    for (int d : ascending) {
        // Counts within a run of equal chips, which is why the input must be sorted. The cap keeps
        // the shift at 4 * 15 - 4 = 56, short of the next column at 60; further chips share that
        // spot.
        place = d == previous ? std::min(place + 1, 15) : 1;
        previous = d;
        const double value = d >= 0 && d < kDenominations ? kDenomination[d] : 0;
        int32_t column = 0;
        if (value == 1000 || value == 25)
            column = 2;
        else if (value == 500 || value == 5)
            column = 1;
        const bool large = value == 1000 || value == 500 || value == 100;
        const int32_t left = large ? largeLeft : smallLeft;
        places.push_back({left + 60 * column + 4 * place - 4, top, value >= 1});
    }
    return places;
}

PileLayout PilePlaces(const std::vector<Size>& sizes, int32_t added, int32_t left, int32_t top,
                      int32_t right, int32_t bottom) {
    PileLayout layout;
    layout.places.resize(sizes.size());
    layout.placed.assign(sizes.size(), false);
    layout.priorityOffsets.assign(sizes.size(), 0);
    const int32_t n = std::min(added, 50);
    int32_t k = n - 1;
    for (size_t i = 0; i < sizes.size() && k >= 0; ++i, --k) {
        const Size s = sizes[i];
        // The scatter range grows with k, so the first chip may lie farthest out and later ones
        // close in on the centre. The minimum of 1 also covers an area smaller than the chip.
        const int32_t fx = std::max(1, ((right - left - s.width) * k) / 50);
        const int32_t fy = std::max(1, ((bottom - top - s.height) * k) / 50);
        // k + 3 gives the vertical offset a different pattern from the horizontal one.
        layout.places[i] = {(left + right - s.width) / 2 - fx / 2 + PileJitter(k, fx),
                            (top + bottom - s.height) / 2 - fy / 2 + PileJitter(k + 3, fy), true};
        layout.placed[i] = true;
        layout.priorityOffsets[i] = k;
    }
    return layout;
}

TableBetLayout TableBetPlaces(int32_t chips, Size first, int32_t centreX, int32_t centreY,
                              bool oneColumn, bool rowLayout) {
    // x and y count half chips from the centre; c shortens the column from its full 7 chips.
    struct Column {
        int32_t x, y, c;
    };
    static constexpr Column kPyramid[8] = {{0, 0, 0},  {-2, 0, -1}, {2, 0, -1},  {-1, 1, -2},
                                           {1, 1, -2}, {0, 2, -3},  {-2, 2, -4}, {2, 2, -4}};
    static constexpr Column kRow[8] = {{-1, 0, 0},  {1, 0, 0},  {3, 0, -1}, {-3, 0, -1},
                                       {-5, 0, -2}, {5, 0, -2}, {7, 0, -3}, {-7, 0, -3}};
    TableBetLayout layout;
    if (chips <= 0) return layout;
    const int32_t w = first.width, h = first.height;
    int32_t cy = centreY;
    if (!oneColumn && !rowLayout) cy -= h / 2;
    layout.places.assign(static_cast<size_t>(chips), Place{centreX - w / 2, cy - h / 2, false});
    const Column* columns = rowLayout ? kRow : kPyramid;
    // Filled from the last index down, so when the columns run out the lowest indices stay
    // unplaced at the centre. Nine chips in the pyramid put 8 to 2 in the middle column and 1 and
    // 0 in the left one.
    int32_t next = chips - 1;
    for (int col = 0; col < 8 && next >= 0; ++col) {
        const Column& c = columns[col];
        for (int32_t i = 0; i < 7 + c.c && next >= 0; ++i, --next) {
            layout.places[next] = {centreX + (c.x - 1) * (w / 2), cy + (c.y - 1) * (h / 2) - 3 * i,
                                   true};
            layout.order.push_back(next);
        }
        if (oneColumn) break;
    }
    return layout;
}

}  // namespace chipmath
