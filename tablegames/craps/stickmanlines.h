// The stick man's lines (message conditions of the craps room's module, 500) and the
// heads' reaction to a roll.
#pragma once
#include <cstdint>

namespace craps {

constexpr int32_t kComingOutLine = 336;
constexpr int32_t kNewRollLine = 347;
constexpr int32_t kPointRollLine = 349;
constexpr int32_t kSevenWinnerLine = 343;
constexpr int32_t kSevenOutLine = 348;

// The call of a roll: pairs by their die, other rolls by their total.
inline int32_t RollLine(int32_t die1, int32_t die2) {
    if (die1 == die2) {
        constexpr int32_t kPairs[7] = {0, 350, 360, 367, 371, 378, 354};
        return die1 >= 1 && die1 <= 6 ? kPairs[die1] : 0;
    }
    constexpr int32_t kTotals[13] = {0, 0, 0, 352, 357, 361, 364, 348, 368, 372, 375, 379, 0};
    const int32_t total = die1 + die2;
    return total >= 0 && total <= 12 ? kTotals[total] : 0;
}

// A throw with the point on, by the point; 0 for anything that is not a point number.
inline int32_t PointRollNumberLine(int32_t point) {
    switch (point) {
    case 4: return 359;
    case 5: return 363;
    case 6: return 366;
    case 8: return 370;
    case 9: return 374;
    case 10: return 377;
    default: return 0;
    }
}

// The new point's announcement; 0 for anything that is not a point number.
inline int32_t PointIsLine(int32_t point) {
    switch (point) {
    case 4: return 358;
    case 5: return 362;
    case 6: return 365;
    case 8: return 369;
    case 9: return 373;
    case 10: return 376;
    default: return 0;
    }
}

// The shooter's head's reaction to a roll of the total with the point p after the roll
// (the other heads say the line plus one); draw is 0, 1 or 2.
inline int32_t ReactionLine(int32_t total, int32_t point, int32_t draw) {
    if (total == point || (point == 0 && (total == 7 || total == 11))) return 313;
    if (total == 2 || total == 3 || total == 12) return 319;
    if (total == 11) return 313;
    return 313 + 2 * draw;
}

}  // namespace craps
