/*
 * Starts every spot movable, enables those whose layout row does not start off, and totals the
 * chips on all spots.
 */
#include "board_fake.h"

namespace crapstest {

FakeBoard::FakeBoard() {
    for (int32_t s = 0; s < craps::kSpotCount; ++s) {
        enabled[s] = craps::LayoutOf(s).start != craps::StartState::kOff;
        movable[s] = true;
    }
}

double FakeBoard::Table() const {
    double sum = 0;
    for (double v : values) sum += v;
    return sum;
}

}  // namespace crapstest
