/*
 * Counts what opponents have done, in one cell per family, seat and number of seats dealt. The
 * Count methods go through ForNeighbours, which checks the ranges and applies a small function to
 * up to three cells, so an update with a bad seat or table size is ignored. At reads a single cell
 * back.
 */
#include "poker/opponentstats.h"

namespace {

void Bump(uint16_t& counter) {
    if (counter < PokerOpponentStats::kCounterLimit) ++counter;
}

void Halve(PokerOpponentStats::Cell& cell) {
    cell.deals /= 2;
    cell.flops /= 2;
    cell.uncontested /= 2;
    cell.showdowns /= 2;
    for (uint8_t& g : cell.groups) g /= 2;
}

bool HasFlops(PokerFamily f) {
    return f == PokerFamily::kTexas || f == PokerFamily::kOmaha || f == PokerFamily::kOmahaHiLo;
}

const PokerOpponentStats::Cell kEmptyCell{};

}  // namespace

template <typename Fn>
void PokerOpponentStats::ForNeighbours(PokerFamily family, int seat, int seatsDealt, Fn&& fn) {
    if (!Valid(seat, seatsDealt)) return;
    fn(CellAt(family, seat, seatsDealt));
    // Three seats dealt feeds the cells for 3, 2 and 4; five feeds only 5 and 4.
    if (seatsDealt > kMinSeatsDealt) fn(CellAt(family, seat, seatsDealt - 1));
    if (seatsDealt < kMaxSeatsDealt) fn(CellAt(family, seat, seatsDealt + 1));
}

void PokerOpponentStats::Reset(PokerFamily family, int seat) {
    if (seat < 0 || seat >= kSeats) return;
    for (Cell& cell : cells_[FamilyIndex(family)][seat]) cell = Cell{};
}

void PokerOpponentStats::ResetAll(int seat) {
    for (int f = 0; f < kPokerFamilyCount; ++f) Reset(static_cast<PokerFamily>(f), seat);
}

void PokerOpponentStats::CountDeal(PokerFamily family, int seat, int seatsDealt) {
    ForNeighbours(family, seat, seatsDealt, [](Cell& c) { Bump(c.deals); });
}

void PokerOpponentStats::CountFlop(PokerFamily family, int seat, int seatsDealt) {
    if (!HasFlops(family)) return;
    ForNeighbours(family, seat, seatsDealt, [](Cell& c) { Bump(c.flops); });
}

void PokerOpponentStats::CountUncontested(PokerFamily family, int seat, int seatsDealt) {
    ForNeighbours(family, seat, seatsDealt, [](Cell& c) { Bump(c.uncontested); });
}

void PokerOpponentStats::CountShowdown(PokerFamily family, int seat, int seatsDealt, int group) {
    const bool counted = family == PokerFamily::kTexas && group >= 1 && group <= 6;
    ForNeighbours(family, seat, seatsDealt, [&](Cell& c) {
        // These 8-bit counters need no Bump: the halving below brings showdowns from 80 to 40, and
        // no group count can exceed showdowns.
        ++c.showdowns;
        if (counted) ++c.groups[group - 1];
        // Each cell is halved on its own count, so its neighbours may keep their full values.
        if (c.showdowns >= kHalvingShowdowns) Halve(c);
    });
}

const PokerOpponentStats::Cell& PokerOpponentStats::At(PokerFamily family, int seat,
                                                       int seatsDealt) const {
    // The shared empty cell has static storage, so the returned reference stays valid.
    if (!Valid(seat, seatsDealt)) return kEmptyCell;
    return cells_[FamilyIndex(family)][seat][seatsDealt - kMinSeatsDealt];
}
