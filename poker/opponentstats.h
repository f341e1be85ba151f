// What a computer seat has seen of the other seats, per variant family, other seat
// (0 to 4) and number of seats dealt into the hand (2 to 5): deals, flops seen,
// pots won uncontested and showdowns (in Texas Hold'em also the starting group
// shown).
//
// Every update for n seats dealt also counts for n - 1 and n + 1 (within 2 to 5), so
// the statistics of one table size borrow from its neighbours. The 16-bit counters
// stop at 12,287. When a showdown count reaches 80, every counter of that seat and
// table size is halved, so old habits fade.
#pragma once

#include <cstdint>

#include "poker/personality.h"

class PokerOpponentStats {
public:
    static constexpr int kSeats = 5;
    static constexpr int kMinSeatsDealt = 2;
    static constexpr int kMaxSeatsDealt = 5;
    static constexpr uint16_t kCounterLimit = 12287;
    static constexpr int kHalvingShowdowns = 80;

    struct Cell {
        uint16_t deals = 0;
        uint16_t flops = 0;        // hold'em families
        uint16_t uncontested = 0;  // pots won with everybody else folded
        uint8_t showdowns = 0;
        uint8_t groups[6] = {};  // Texas Hold'em: showdowns with starting group 1 to 6

        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // Clears every statistic of a family about a seat, for all table sizes.
    void Reset(PokerFamily family, int seat);
    // The same for all five families.
    void ResetAll(int seat);

    void CountDeal(PokerFamily family, int seat, int seatsDealt);
    // Hold'em families only; the stud families keep no flops.
    void CountFlop(PokerFamily family, int seat, int seatsDealt);
    void CountUncontested(PokerFamily family, int seat, int seatsDealt);
    // group (1 to 6) counts only in Texas Hold'em; 0 counts no group.
    void CountShowdown(PokerFamily family, int seat, int seatsDealt, int group = 0);

    // The counters of (seat, seats dealt); an empty cell outside the ranges.
    const Cell& At(PokerFamily family, int seat, int seatsDealt) const;

private:
    static bool Valid(int seat, int seatsDealt) {
        return seat >= 0 && seat < kSeats && seatsDealt >= kMinSeatsDealt &&
               seatsDealt <= kMaxSeatsDealt;
    }
    Cell& CellAt(PokerFamily family, int seat, int seatsDealt) {
        return cells_[FamilyIndex(family)][seat][seatsDealt - kMinSeatsDealt];
    }
    // fn(cell) for seatsDealt and its neighbours within the table sizes.
    template <typename Fn>
    void ForNeighbours(PokerFamily family, int seat, int seatsDealt, Fn&& fn);

    Cell cells_[kPokerFamilyCount][kSeats][kMaxSeatsDealt - kMinSeatsDealt + 1];
};
