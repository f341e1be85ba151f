// A tournament's standings, prizes and entry, without a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tablegames/blackjack/tablerules.h"
#include "tablegames/blackjack/tournament.h"

namespace {

using namespace blackjack;

constexpr double kEmpty = -1;  // a seat nobody sits at

Standings Of(std::vector<double> money) {
    Standings s;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        s.occupied[k] = money[k] != kEmpty;
        s.money[k] = s.occupied[k] ? money[k] : 0;
    }
    return s;
}

TEST(TournamentStandings, TheLeaderAloneOrShared) {
    struct Case {
        std::vector<double> money;
        bool alone;
        double leaderMoney;
        int32_t seat;
    };
    const Case cases[] = {
        {{100, 300, 200, kEmpty, 50}, true, 300, 1},
        {{300, 100, 300, kEmpty, 50}, false, 300, 0},  // seats 0 and 2 share the lead
        {{300, 300, 400, 0, 0}, true, 400, 2},         // a higher seat breaks a tie
        {{kEmpty, kEmpty, kEmpty, kEmpty, 0}, true, 0, 4},
        {{kEmpty, 500, kEmpty, 500, kEmpty}, false, 500, 1},
    };
    for (const Case& c : cases) {
        double money = 0;
        int32_t seat = -1;
        EXPECT_EQ(TournamentLeader(Of(c.money), money, seat), c.alone) << c.leaderMoney;
        EXPECT_EQ(money, c.leaderMoney);
        EXPECT_EQ(seat, c.seat);
    }
}

TEST(TournamentStandings, TheLeadMarginCountsOnlySeatsThatCanBet) {
    // The leader (seat 1, 900) over seats with at least the minimum 10.
    EXPECT_EQ(LeadMargin(Of({400, 900, 700, kEmpty, 5}), 900, 1, 10), 200);
    // The nearest seat, wherever it sits; an empty seat's nothing does not count.
    EXPECT_EQ(LeadMargin(Of({850, 900, kEmpty, kEmpty, 899}), 900, 1, 10), 1);
    // Seat 0 leads: it is not compared with itself.
    EXPECT_EQ(LeadMargin(Of({900, 100, kEmpty, kEmpty, kEmpty}), 900, 0, 10), 800);
    // Nobody else can bet: the leader's own money.
    EXPECT_EQ(LeadMargin(Of({900, 0, kEmpty, 9, kEmpty}), 900, 0, 10), 900);
    // A shared lead has no margin.
    EXPECT_EQ(LeadMargin(Of({900, 900, kEmpty, kEmpty, kEmpty}), 900, 0, 10), 0);
}

TEST(TournamentStandings, PlacesByMoney) {
    int32_t places[kTableSeats];
    RankStandings(Of({100, 500, kEmpty, 300, 0}), places);
    EXPECT_EQ(std::vector<int32_t>(places, places + 5), (std::vector<int32_t>{3, 1, 0, 2, 4}));
    // Equal money takes two consecutive places.
    RankStandings(Of({200, 200, 900, kEmpty, kEmpty}), places);
    EXPECT_EQ(places[2], 1);
    EXPECT_EQ(places[0] + places[1], 2 + 3);
    EXPECT_EQ(places[3], 0);
}

TEST(TournamentPrizes, TheBuiltInTableAndTheLimitsTextsPrizes) {
    const PrizeTable built;
    struct Case {
        int32_t entrants, place;
        double prize;
    };
    for (const Case& c :
         {Case{1, 1, 0}, Case{2, 1, 1500}, Case{2, 2, 0}, Case{3, 1, 2000}, Case{3, 2, 1000},
          Case{4, 3, 500}, Case{5, 1, 3000}, Case{5, 2, 1500}, Case{5, 3, 500}, Case{5, 4, 0},
          Case{0, 1, 0}, Case{6, 1, 0}, Case{5, 6, 0}})
        EXPECT_EQ(built.Prize(c.entrants, c.place), c.prize) << c.entrants << " " << c.place;

    // The first tournament table's text: two entrants 1500, 500; three 2000, 1000; four
    // 2500, 1000, 500; five 3000, 1500, 500, 0.
    TableLimits limits;
    ASSERT_TRUE(ParseLimits(TableLimitsText(3), limits));
    PrizeTable table;
    table.Overwrite(limits.prizes);
    for (const Case& c :
         {Case{2, 1, 1500}, Case{2, 2, 500}, Case{3, 2, 1000}, Case{3, 3, 0}, Case{4, 1, 2500},
          Case{4, 3, 500}, Case{5, 2, 1500}, Case{5, 4, 0}, Case{5, 5, 0}})
        EXPECT_EQ(table.Prize(c.entrants, c.place), c.prize) << c.entrants << " " << c.place;
    // Every one of the eleven lands in its own place.
    const double numbered[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    table.Overwrite(numbered);
    const double expected[5][5] = {{0}, {1, 2}, {3, 4}, {5, 6, 7}, {8, 9, 10, 11}};
    for (int32_t e = 1; e <= 5; ++e)
        for (int32_t p = 1; p <= 5; ++p)
            EXPECT_EQ(table.Prize(e, p), expected[e - 1][p - 1]) << e << " " << p;
}

// The first round's entry at a table of maximum 50 and bankroll 1000: humans take the
// bankroll or, without it, nothing; only a seat that was counted in is counted out.
TEST(TournamentEntry, WhoEntersAndWithWhat) {
    struct Case {
        const char* name;
        std::vector<double> money;
        std::vector<bool> human;
        int32_t entrants;
        std::vector<double> after;
    };
    const Case cases[] = {
        {"everyone pays",
         {1000, 1000, 1000, 1000, 1000},
         {0, 0, 0, 0, 1},
         5,
         {1000, 1000, 1000, 1000, 1000}},
        {"a human short of the bankroll but above the maximum is counted out",
         {1000, 1000, kEmpty, kEmpty, 600},
         {0, 0, 0, 0, 1},
         2,
         {1000, 1000, kEmpty, kEmpty, 0}},
        {"a human below the maximum was never counted",
         {1000, 1000, kEmpty, kEmpty, 0},
         {0, 0, 0, 0, 1},
         2,
         {1000, 1000, kEmpty, kEmpty, 0}},
        {"a human's cash above the bankroll plays with the bankroll",
         {kEmpty, 5000, kEmpty, 2500, kEmpty},
         {0, 1, 0, 1, 0},
         2,
         {kEmpty, 1000, kEmpty, 1000, kEmpty}},
        {"a computer below the maximum is not an entrant",
         {40, 1000, kEmpty, kEmpty, 1000},
         {0, 0, 0, 0, 1},
         2,
         {40, 1000, kEmpty, kEmpty, 1000}},
    };
    for (const Case& c : cases) {
        Standings s = Of(c.money);
        bool human[kTableSeats];
        for (int32_t k = 0; k < kTableSeats; ++k) human[k] = c.human[k];
        EXPECT_EQ(EnterTournament(s, human, 1000, 50), c.entrants) << c.name;
        for (int32_t k = 0; k < kTableSeats; ++k) {
            if (c.after[k] != kEmpty) {
                EXPECT_EQ(s.money[k], c.after[k]) << c.name << " " << k;
            }
        }
    }
}

}  // namespace
