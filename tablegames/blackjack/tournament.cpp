/*
 * Works out who leads a blackjack tournament and by how much, ranks the seats, looks up prizes and
 * settles who enters. EnterTournament adjusts the money in a Standings, and the leader, margin and
 * ranking functions then only read it, skipping empty seats.
 */
#include "tablegames/blackjack/tournament.h"

#include <algorithm>

namespace blackjack {

// A tie keeps the lowest seat but returns false; a later, richer seat makes the lead sole again,
// so 500, 500, 800 gives seat 2 and true. With no occupied seat, seat is -1.
bool TournamentLeader(const Standings& s, double& money, int32_t& seat) {
    money = -99999.0;
    seat = -1;
    bool alone = false;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        if (!s.occupied[k]) continue;
        if (s.money[k] > money) {
            money = s.money[k];
            seat = k;
            alone = true;
        } else if (s.money[k] == money) {
            alone = false;
        }
    }
    return alone;
}

// Rivals below the minimum bet are ignored: a leader with 1200 facing 900 and 3 at a minimum of 5
// leads by 300. With no rival left, the margin is the leader's whole money.
double LeadMargin(const Standings& s, double leaderMoney, int32_t leaderSeat, int32_t minimum) {
    double margin = leaderMoney;
    bool found = false;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        if (k == leaderSeat || !s.occupied[k] || s.money[k] < minimum) continue;
        const double lead = leaderMoney - s.money[k];
        if (!found || lead < margin) margin = lead;
        found = true;
    }
    return margin;
}

void RankStandings(const Standings& s, int32_t places[kTableSeats]) {
    int32_t order[kTableSeats];
    int32_t n = 0;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        places[k] = 0;
        if (s.occupied[k]) order[n++] = k;
    }
    // The stable sort settles ties by seat order, so places are never shared: 500, 800, 500 rank
    // 2, 1, 3. Empty seats keep 0.
    std::stable_sort(order, order + n,
                     [&](int32_t a, int32_t b) { return s.money[a] > s.money[b]; });
    for (int32_t i = 0; i < n; ++i) places[order[i]] = i + 1;
}

PrizeTable::PrizeTable() {
    prizes_[1][0] = 1500;
    prizes_[2][0] = 2000;
    prizes_[2][1] = 1000;
    prizes_[3][0] = 2500;
    prizes_[3][1] = 1000;
    prizes_[3][2] = 500;
    prizes_[4][0] = 3000;
    prizes_[4][1] = 1500;
    prizes_[4][2] = 500;
}

void PrizeTable::Overwrite(const double prizes[11]) {
    // Entrants and how many of their places the text gives, in the text's order.
    static constexpr int32_t kPlaces[4][2] = {{2, 2}, {3, 2}, {4, 3}, {5, 4}};
    int32_t i = 0;
    for (const auto& [entrants, places] : kPlaces)
        for (int32_t p = 0; p < places; ++p) prizes_[entrants - 1][p] = prizes[i++];
}

double PrizeTable::Prize(int32_t entrants, int32_t place) const {
    if (entrants < 1 || entrants > 5 || place < 1 || place > 5) return 0;
    return prizes_[entrants - 1][place - 1];
}

int32_t EnterTournament(Standings& s, const bool human[kTableSeats], double bankroll,
                        int32_t maximum) {
    bool counted[kTableSeats] = {};
    int32_t entrants = 0;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        // Noted before any money changes, so the second loop still knows who was counted.
        counted[k] = s.occupied[k] && s.money[k] >= maximum;
        if (counted[k]) ++entrants;
    }
    for (int32_t k = 0; k < kTableSeats; ++k) {
        if (!s.occupied[k] || !human[k]) continue;
        if (bankroll > s.money[k]) {
            // With a maximum of 50 and a bankroll of 1000, a human holding 600 was counted and is
            // taken off again; one holding 30 never was. Computer players keep their own money.
            s.money[k] = 0;
            // Only a seat that was counted in is counted out.
            if (counted[k]) --entrants;
        } else {
            s.money[k] = bankroll;
        }
    }
    return entrants;
}

}  // namespace blackjack
