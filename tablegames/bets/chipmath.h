// The arithmetic of chip stacks, apart from the chips themselves: the seven
// denominations, the exchanges that keep a stack tidy (colour up, break down), the
// chip to take away for a surplus, and where each kind of stack lays its chips.
// The stack classes (tablegames/bets/chips.h) apply these to their chip props.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace chipmath {

constexpr int kDenominations = 7;
inline constexpr double kDenomination[kDenominations] = {0.5, 1, 5, 25, 100, 500, 1000};

// The index of a denomination (exact comparison), -1 for any other amount.
int DenominationIndex(double amount);
// The largest denomination not above the amount, -1 when even 0.5 is too much.
int LargestDenominationUpTo(double amount);

// A stack's limits: most chips of one denomination before they colour up, fewest before
// a larger chip breaks down, most chips the stack makes.
struct Limits {
    int32_t colourUp = 4;
    int32_t breakDownMin = 0;
    int32_t maxChips = 30;
};
inline constexpr Limits kStackLimits{4, 0, 30};      // a plain stack and a betting pile
inline constexpr Limits kBankrollLimits{14, 5, 90};  // a bankroll
inline constexpr Limits kTableBetLimits{9, 0, 45};   // a bet on the table

// Chips by denomination index.
using Counts = std::array<int32_t, kDenominations>;

// The counts after the exchanges, repeated until a pass changes nothing. Colour up, for
// the denominations 0.5 to 500 in turn (the limit is 1 for 0.5 chips): while more than
// the limit lie in the stack, the surplus (raised until it makes whole chips of the next
// denomination) becomes chips of the next denomination. Break down, from 500 down to 0.5
// (the minimum is 0 for 0.5 chips): while fewer than the minimum lie in the stack, one
// chip of the smallest larger denomination held becomes chips of this one. 1000 chips
// never colour up and breaking down never makes 0.5 chips.
Counts Exchange(Counts counts, const Limits& limits);

// The chip to take away for a surplus, in a stack whose denominations are listed in
// ascending order: the first chip of exactly the surplus; else the chip before the first
// larger one; when none is larger, the chip before the last. -1 when there is none.
int32_t ChipForAmount(const std::vector<double>& ascending, double surplus);

// The scatter of a betting pile's chips.
int32_t PileJitter(int32_t a, int32_t b);

// A chip's place: its left, top and whether it shows.
struct Place {
    int32_t x = 0;
    int32_t y = 0;
    bool shown = true;
};

// A bankroll's chips, in ascending order (denomination indices): columns 60 pixels apart
// by denomination, 4 pixels per chip, at most 15 places per denomination; 0.5 chips
// never show. smallLeft and largeLeft are the left edges of the two rectangles, top
// their top.
std::vector<Place> BankrollPlaces(const std::vector<int>& ascending, int32_t smallLeft,
                                  int32_t largeLeft, int32_t top);

// A chip's size.
struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

// A pile's chips (ascending), scattered over the pile's rectangle by the count of chips
// added (at most 50 are placed; placed[i] is false for a chip that keeps its place).
struct PileLayout {
    std::vector<Place> places;
    std::vector<bool> placed;
    std::vector<int32_t> priorityOffsets;  // pile priority + offset
};
PileLayout PilePlaces(const std::vector<Size>& sizes, int32_t added, int32_t left, int32_t top,
                      int32_t right, int32_t bottom);

// A table bet's chips, placed from the largest (the end of the ascending list) down, in
// up to eight columns around the centre of the bet's rectangle: the pyramid or the row
// layout. places[i] is the place of chip i (list order); order lists the placed chips in
// placing order (the largest first); chips left over hide at the centre.
struct TableBetLayout {
    std::vector<Place> places;
    std::vector<int32_t> order;
};
TableBetLayout TableBetPlaces(int32_t chips, Size first, int32_t centreX, int32_t centreY,
                              bool oneColumn, bool rowLayout);

}  // namespace chipmath
