// The rules of a blackjack tournament that need no room: the standings (the leader, the
// lead's margin, the places), the prize table by number of entrants and place, and who
// enters at the first round.
//
// Every entrant plays 25 rounds on the tournament bankroll; the seat with the most money
// at the end wins, and a tie for the lead plays on round by round until one seat leads
// alone. The room (roombj.h) runs the rounds, the result screen and the payout.
#pragma once
#include <cstdint>

#include "tablegames/blackjack/hand.h"

namespace blackjack {

constexpr int32_t kTournamentRounds = 25;

// The seats' money as the standings read it: occupied seats only.
struct Standings {
    bool occupied[kTableSeats] = {};
    double money[kTableSeats] = {};
};

// The seat with the most money (the lowest seat of those tied). True when it leads alone.
bool TournamentLeader(const Standings& s, double& money, int32_t& seat);
// The smallest lead of the leader (money, seat) over another occupied seat that has at
// least the minimum; the leader's money when there is none.
double LeadMargin(const Standings& s, double leaderMoney, int32_t leaderSeat, int32_t minimum);
// The places of the occupied seats, 1 for the most money; 0 for an empty seat. Seats
// with equal money take consecutive places in no particular order.
void RankStandings(const Standings& s, int32_t places[kTableSeats]);

// The prizes by number of entrants (1 to 5) and place (1 to 5).
class PrizeTable {
public:
    PrizeTable();  // two entrants 1500; three 2000, 1000; four 2500, 1000, 500; five 3000,
                   // 1500, 500
    // The eleven prizes of a tournament's limits text: two places for two entrants, two
    // for three, three for four, four for five.
    void Overwrite(const double prizes[11]);
    // 0 outside the table.
    double Prize(int32_t entrants, int32_t place) const;

private:
    double prizes_[5][5] = {};
};

// The first round's entry: the entrants are the occupied seats with at least the table
// maximum; a human seat with less money than the bankroll cannot pay its entry and
// plays with nothing (counted out when it had been counted in), any other human seat
// plays with the bankroll. Returns the number of entrants.
int32_t EnterTournament(Standings& s, const bool human[kTableSeats], double bankroll,
                        int32_t maximum);

}  // namespace blackjack
