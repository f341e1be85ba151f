// The double-zero roulette layout as plain data and rules, with no pictures or chips:
// the 158 betting spots (what each covers, its payout and its area on the felt), the
// winning spots of every result, the settlement of a spin under both rule sets, the
// pockets of the wheel, the marker's places, the croupier's line for each result and
// the history of the last ten results. The table (roulettegame.h) applies these to its
// chip stacks.
//
// Results are 0 to 36 and 37 for 00. Spot numbers:
//   0 .. 36, 37      straight up (37 is 00)
//   38, 39           splits 0-1, 0-2
//   40 + 3c          split 3c+1 / 3c+2 (c = 0 .. 11)
//   41 + 3c          split 3c+1 / 3c+4 (c = 0 .. 10)
//   42 + 3c          split 3c+2 / 3c+5 (c = 0 .. 10)
//   74, 75           splits 00-2, 00-3
//   76 + 2c          split 3c+2 / 3c+3 (c = 0 .. 11)
//   77 + 2c          split 3c+3 / 3c+6 (c = 0 .. 10)
//   99 + c           street 3c+1 .. 3c+3
//   111 + 2c         corner 3c+1, 3c+2, 3c+4, 3c+5 (c = 0 .. 10)
//   112 + 2c         corner 3c+2, 3c+3, 3c+5, 3c+6 (c = 0 .. 10)
//   133              five numbers 0, 00, 1, 2, 3
//   134 + c          six line 3c+1 .. 3c+6 (c = 0 .. 10)
//   145, 146, 147    columns (n mod 3 = 1, 2, 0)
//   148, 149, 150    dozens
//   151 .. 156       1-18, even, red, black, odd, 19-36
//   157              split 0-00
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace roulette {

constexpr int32_t kSpots = 158;
constexpr int32_t kResults = 38;
constexpr int32_t kDoubleZero = 37;
constexpr int32_t kFiveNumbers = 133;
constexpr int32_t kFirstEvenMoney = 151;
constexpr int32_t kLastEvenMoney = 156;
constexpr int32_t kZeroDoubleZero = 157;
// A row of the winning lists holds at most this many spots and its -1 end.
constexpr int32_t kWinningRowLength = 18;

using Stakes = std::array<double, kSpots>;

bool IsRed(int32_t number);

// Whether a spot wins for a result, by what the spot covers.
bool Covers(int32_t spot, int32_t result);

// The payout class of a spot (0: 35 to 1 ... 7: 1 to 1) and its payout.
int32_t PayoutClass(int32_t spot);
struct Payout {
    int32_t numerator;
    int32_t denominator;
};
Payout SpotPayout(int32_t spot);

// The winning spots of a result, the straight-up spot first, ended by -1.
const std::array<int32_t, kWinningRowLength>& WinningRow(int32_t result);

// A spot's area in window pixels (left, top, right, bottom, edges inclusive).
struct SpotRect {
    int32_t left, right, top, bottom;
};
SpotRect SpotArea(int32_t spot);
// A layout unit in window pixels.
int32_t LayoutX(int32_t lx);
int32_t LayoutY(int32_t ly);
// Small spots (at most 30 pixels both ways) pile their chips in one column.
bool IsSmallSpot(int32_t spot);

// Where the marker shows a result, and its view.
struct Point {
    int32_t x, y;
};
Point MarkerPosition(int32_t result);
int32_t MarkerView(int32_t result);
constexpr int32_t kMarkerNumberView = 5503;
constexpr int32_t kMarkerZeroView = 5504;

// The croupier's line (message condition) announcing a result.
int32_t CroupierCond(int32_t result);

// The pockets of the wheel by increasing angle: each result's start and end angle in
// radians. The table covers 0 to 6.2832 without gaps.
struct Pocket {
    double start, end;
};
const Pocket& PocketOf(int32_t result);
// The result order round the wheel from angle 0.
const std::array<int32_t, kResults>& WheelOrder();
// The result whose pocket holds the angle (taken into 0 .. 2 pi first), never -1 for a
// finite angle.
int32_t PocketAt(double angle);
constexpr double kTwoPi = 2 * 3.1415926535;
// An angle brought into 0 .. 2 pi by whole turns.
double NormaliseAngle(double angle);

// What a spin does to the stakes on the felt.
struct Settlement {
    double paid = 0;  // back to the bankroll: winning stakes with their winnings,
                      // and the halves returned under the Atlantic City rule
    Stakes felt{};    // what stays on each spot until the table is cleared
    std::array<bool, kSpots> winning{};  // spots that stay (won, or half lost)
};
// The Nevada rule: even-money bets lose all on 0 and 00; otherwise they lose half.
Settlement Settle(const Stakes& stakes, int32_t result, bool nevada);

// Whether Replay lays anything: some spot with a remembered bet holds less than it.
bool ReplayNeeded(const Stakes& remembered, const Stakes& current);

// A spot's check of chips added to it: 0 accepts, -1 refuses silently, else the remark's
// condition (309 below the table minimum, 308 above the maximum).
constexpr int32_t kBelowMinimumCond = 309;
constexpr int32_t kAboveMaximumCond = 308;
int32_t SpotCheck(double value, double amount, double tableMinimum, double tableMaximum);

// The last ten results, newest first (-1 an empty place).
class History {
public:
    static constexpr int32_t kPlaces = 10;
    History() { places_.fill(-1); }
    // The new result goes in front; the count stops at 9 while the ten places fill.
    void Push(int32_t result);
    int32_t At(int32_t place) const { return places_[place]; }
    int32_t Count() const { return count_; }
    // The entries shown: from place 0 until the first empty one.
    std::vector<int32_t> Shown() const;

private:
    std::array<int32_t, kPlaces> places_{};
    int32_t count_ = 0;
};

}  // namespace roulette
