// Settling a roll: every bet kind, on every point number with the maximum odds, and the
// state the roll leaves (the come bet moved, odds spots enabled, the pass line pinned).
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "board_fake.h"
#include "engine/base/random.h"

using namespace craps;
using crapstest::FakeBoard;

namespace {

// Members are built in the order they are declared, so board has to stay above rules, which is
// constructed on it.
struct Table {
    FakeBoard board;
    CrapsRules rules{board, Settings{}};
    double paid = 0, returned = 0;

    // The point is set while the board is still empty, and the bets are then written directly into
    // the values. They skip Accept, so no limit is checked and no commission is taken.
    Table(int32_t point, std::initializer_list<std::pair<int32_t, double>> bets,
          int32_t freeOdds = 1) {
        // The rules member already exists with default settings by now, so the odds multiple is
        // changed in place.
        rules.settings.freeOdds = freeOdds;
        if (point) rules.SetPoint(point);
        for (auto [spot, value] : bets) board.values[spot] = value;
    }
    // This only settles the bets. A test that moves on to another point or back to the come-out
    // calls SetPoint itself after the roll.
    void Roll(int32_t d1, int32_t d2) { rules.Resolve(d1, d2, paid, returned); }
};

// The cases worked by hand from the rules (free odds 1).
struct Case {
    const char* name;
    int32_t point;  // 0: the come-out
    // An initializer_list does not own its elements. They live as long as the table the row is
    // written in, so a Case must not be kept beyond it.
    std::initializer_list<std::pair<int32_t, double>> bets;
    int32_t d1, d2;
    // Includes the stake when the winning bet comes down: 5 on any seven gives 25. A winning place
    // bet stays on its spot, so 6 on the six gives only the 7 it won.
    double paid;
    // Odds handed back without being settled, kept apart from the winnings.
    double returned;
    // Only the spots listed here are compared, so a bet that moves needs both its old and its new
    // spot in the row.
    std::initializer_list<std::pair<int32_t, double>> after;  // spots' values afterwards
};

}  // namespace

// Flat bets on the line pay even money and odds pay by the number. Pass 10 with odds 10 on the 6
// gives 20 for the line and 10 + 12 for the odds, 42 in all. Don't pass 10 with 20 laid against
// the 4 gives 20 and 20 + 10, so 50. On a come-out roll a come bet of 10 on the 5 still pays 20,
// but its odds of 10 are returned instead of paying 25.
TEST(CrapsResolve, EveryBetKind) {
    // Place, buy and place-to-lose bets are off on the come-out and neither win nor lose, while
    // lay bets work on every roll. A 12 leaves don't pass and don't come where they are. Buy and
    // lay pay the true odds with the stake: 20 on the 5 gives 20 + 30 = 50, and 30 laid against
    // the 8 gives 30 + 25 = 55.
    const Case cases[] = {
        {"any seven wins", 0, {{kAnySeven, 5}}, 3, 4, 25, 0, {{kAnySeven, 0}}},
        {"any seven loses", 6, {{kAnySeven, 5}}, 3, 3, 0, 0, {{kAnySeven, 0}}},
        {"hard 6 wins", 0, {{kHard6, 5}}, 3, 3, 50, 0, {{kHard6, 0}}},
        {"hard 6 easy", 0, {{kHard6, 5}}, 2, 4, 0, 0, {{kHard6, 0}}},
        {"hard 6 on 7", 6, {{kHard6, 5}}, 2, 5, 0, 0, {{kHard6, 0}}},
        {"hard 6 stays", 0, {{kHard6, 5}}, 4, 4, 0, 0, {{kHard6, 5}}},
        {"hard 8 wins", 5, {{kHard8, 5}}, 4, 4, 50, 0, {{kHard8, 0}}},
        {"hard 8 easy", 5, {{kHard8, 5}}, 2, 6, 0, 0, {{kHard8, 0}}},
        {"hard 4 wins", 0, {{kHard4, 5}}, 2, 2, 40, 0, {{kHard4, 0}}},
        {"hard 4 easy", 0, {{kHard4, 5}}, 1, 3, 0, 0, {{kHard4, 0}}},
        {"hard 10 wins", 0, {{kHard10, 5}}, 5, 5, 40, 0, {{kHard10, 0}}},
        {"hard 10 stays", 0, {{kHard10, 5}}, 5, 3, 0, 0, {{kHard10, 5}}},
        {"two", 0, {{kTwo, 1}}, 1, 1, 31, 0, {{kTwo, 0}}},
        {"two loses", 0, {{kTwo, 1}}, 1, 2, 0, 0, {{kTwo, 0}}},
        {"three", 0, {{kThree, 2}}, 1, 2, 32, 0, {{kThree, 0}}},
        {"twelve", 0, {{kTwelve, 1}}, 6, 6, 31, 0, {{kTwelve, 0}}},
        {"eleven", 0, {{kEleven, 2}}, 5, 6, 32, 0, {{kEleven, 0}}},
        {"eleven loses", 0, {{kEleven, 2}}, 5, 5, 0, 0, {{kEleven, 0}}},
        {"any craps", 0, {{kAnyCraps, 5}}, 1, 2, 40, 0, {{kAnyCraps, 0}}},
        {"any craps on 12", 0, {{kAnyCraps, 5}}, 6, 6, 40, 0, {{kAnyCraps, 0}}},
        {"any craps loses", 0, {{kAnyCraps, 5}}, 1, 3, 0, 0, {{kAnyCraps, 0}}},
        {"field 2 pays double", 0, {{kField, 10}}, 1, 1, 30, 0, {{kField, 0}}},
        {"field 12 pays double", 0, {{kField, 10}}, 6, 6, 30, 0, {{kField, 0}}},
        {"field 3", 0, {{kField, 10}}, 1, 2, 20, 0, {{kField, 0}}},
        {"field 11", 0, {{kField, 10}}, 5, 6, 20, 0, {{kField, 0}}},
        {"field 7 loses", 0, {{kField, 10}}, 3, 4, 0, 0, {{kField, 0}}},
        {"field 8 loses", 0, {{kField, 10}}, 4, 4, 0, 0, {{kField, 0}}},
        {"big 6 wins", 0, {{kBig6, 6}}, 2, 4, 12, 0, {{kBig6, 0}}},
        {"big 6 stays", 0, {{kBig6, 6}}, 4, 4, 0, 0, {{kBig6, 6}}},
        {"big 8 loses on 7", 0, {{kBig8, 6}}, 6, 1, 0, 0, {{kBig8, 0}}},
        {"pass 7 on come-out", 0, {{kPassLine, 10}}, 3, 4, 20, 0, {{kPassLine, 0}}},
        {"pass 11 on come-out", 0, {{kPassLine, 10}}, 5, 6, 20, 0, {{kPassLine, 0}}},
        {"pass craps", 0, {{kPassLine, 10}}, 6, 6, 0, 0, {{kPassLine, 0}}},
        {"pass sets a point", 0, {{kPassLine, 10}}, 2, 4, 0, 0, {{kPassLine, 10}}},
        {"pass makes point",
         6,
         {{kPassLine, 10}, {kPassOdds, 10}},
         3,
         3,
         42,
         0,
         {{kPassLine, 0}, {kPassOdds, 0}}},
        {"seven out",
         6,
         {{kPassLine, 10}, {kPassOdds, 10}},
         3,
         4,
         0,
         0,
         {{kPassLine, 0}, {kPassOdds, 0}}},
        {"pass stays",
         6,
         {{kPassLine, 10}, {kPassOdds, 10}},
         4,
         4,
         0,
         0,
         {{kPassLine, 10}, {kPassOdds, 10}}},
        {"don't pass 2", 0, {{kDontPass, 10}}, 1, 1, 20, 0, {{kDontPass, 0}}},
        {"don't pass 3", 0, {{kDontPass, 10}}, 1, 2, 20, 0, {{kDontPass, 0}}},
        {"don't pass bar 12", 0, {{kDontPass, 10}}, 6, 6, 0, 0, {{kDontPass, 10}}},
        {"don't pass 7 on come-out", 0, {{kDontPass, 10}}, 3, 4, 0, 0, {{kDontPass, 0}}},
        {"don't pass 11 on come-out", 0, {{kDontPass, 10}}, 5, 6, 0, 0, {{kDontPass, 0}}},
        {"don't pass sets a point", 0, {{kDontPass, 10}}, 5, 4, 0, 0, {{kDontPass, 10}}},
        {"don't pass wins 7",
         4,
         {{kDontPass, 10}, {kDontPassOdds, 20}},
         3,
         4,
         50,
         0,
         {{kDontPass, 0}, {kDontPassOdds, 0}}},
        {"don't pass loses point",
         4,
         {{kDontPass, 10}, {kDontPassOdds, 20}},
         2,
         2,
         0,
         0,
         {{kDontPass, 0}, {kDontPassOdds, 0}}},
        {"come wins 7", 6, {{kCome, 10}}, 3, 4, 20, 0, {{kCome, 0}}},
        {"come wins 11", 6, {{kCome, 10}}, 5, 6, 20, 0, {{kCome, 0}}},
        {"come craps", 6, {{kCome, 10}}, 1, 1, 0, 0, {{kCome, 0}}},
        {"come moves to 5", 6, {{kCome, 10}}, 2, 3, 0, 0, {{kCome, 0}, {kComePoint + 1, 10}}},
        {"come moves onto the point's number",
         6,
         {{kCome, 10}},
         2,
         4,
         0,
         0,
         {{kCome, 0}, {kComePoint + 2, 10}}},
        {"come point wins",
         6,
         {{kComePoint + 1, 10}, {kComeOdds + 1, 10}},
         1,
         4,
         45,
         0,
         {{kComePoint + 1, 0}, {kComeOdds + 1, 0}}},
        {"come point loses",
         6,
         {{kComePoint + 1, 10}, {kComeOdds + 1, 10}},
         3,
         4,
         0,
         0,
         {{kComePoint + 1, 0}, {kComeOdds + 1, 0}}},
        {"come point wins on come-out, odds off",
         0,
         {{kComePoint + 1, 10}, {kComeOdds + 1, 10}},
         1,
         4,
         20,
         10,
         {{kComePoint + 1, 0}, {kComeOdds + 1, 0}}},
        {"come point loses on come-out, odds off",
         0,
         {{kComePoint + 1, 10}, {kComeOdds + 1, 10}},
         3,
         4,
         0,
         10,
         {{kComePoint + 1, 0}, {kComeOdds + 1, 0}}},
        {"don't come 2", 8, {{kDontCome, 10}}, 1, 1, 20, 0, {{kDontCome, 0}}},
        {"don't come bar 12", 8, {{kDontCome, 10}}, 6, 6, 0, 0, {{kDontCome, 10}}},
        {"don't come 11", 8, {{kDontCome, 10}}, 5, 6, 0, 0, {{kDontCome, 0}}},
        {"don't come moves to 9",
         8,
         {{kDontCome, 10}},
         4,
         5,
         0,
         0,
         {{kDontCome, 0}, {kDontComePoint + 4, 10}}},
        {"don't come point wins",
         8,
         {{kDontComePoint + 4, 10}, {kLayOdds + 4, 15}},
         3,
         4,
         45,
         0,
         {{kDontComePoint + 4, 0}, {kLayOdds + 4, 0}}},
        {"don't come point loses",
         8,
         {{kDontComePoint + 4, 10}, {kLayOdds + 4, 15}},
         4,
         5,
         0,
         0,
         {{kDontComePoint + 4, 0}, {kLayOdds + 4, 0}}},
        {"don't come point on come-out",
         0,
         {{kDontComePoint + 4, 10}, {kLayOdds + 4, 15}},
         3,
         4,
         20,
         15,
         {{kDontComePoint + 4, 0}, {kLayOdds + 4, 0}}},
        {"place 6 wins and stays", 8, {{kPlace + 2, 6}}, 3, 3, 7, 0, {{kPlace + 2, 6}}},
        {"place 4", 8, {{kPlace + 0, 5}}, 1, 3, 9, 0, {{kPlace + 0, 5}}},
        {"place 9", 8, {{kPlace + 4, 5}}, 4, 5, 7, 0, {{kPlace + 4, 5}}},
        {"place loses on 7", 8, {{kPlace + 2, 6}}, 3, 4, 0, 0, {{kPlace + 2, 0}}},
        {"place off on come-out", 0, {{kPlace + 2, 6}}, 3, 3, 0, 0, {{kPlace + 2, 6}}},
        {"place off on come-out 7", 0, {{kPlace + 2, 6}}, 3, 4, 0, 0, {{kPlace + 2, 6}}},
        {"buy 4 comes down", 8, {{kBuy + 0, 20}}, 2, 2, 60, 0, {{kBuy + 0, 0}}},
        {"buy 5", 8, {{kBuy + 1, 20}}, 2, 3, 50, 0, {{kBuy + 1, 0}}},
        {"buy 6", 8, {{kBuy + 2, 20}}, 2, 4, 44, 0, {{kBuy + 2, 0}}},
        {"buy loses on 7", 8, {{kBuy + 0, 20}}, 3, 4, 0, 0, {{kBuy + 0, 0}}},
        {"buy off on come-out", 0, {{kBuy + 0, 20}}, 2, 2, 0, 0, {{kBuy + 0, 20}}},
        {"lay 4 on come-out", 0, {{kLay + 0, 40}}, 3, 4, 60, 0, {{kLay + 0, 0}}},
        {"lay 9 wins", 6, {{kLay + 4, 30}}, 3, 4, 50, 0, {{kLay + 4, 0}}},
        {"lay 8 wins", 6, {{kLay + 3, 30}}, 3, 4, 55, 0, {{kLay + 3, 0}}},
        {"lay 4 loses on come-out", 0, {{kLay + 0, 40}}, 1, 3, 0, 0, {{kLay + 0, 0}}},
        {"lay stays", 6, {{kLay + 0, 40}}, 3, 3, 0, 0, {{kLay + 0, 40}}},
        {"place to lose 4", 8, {{kPlaceToLose + 0, 11}}, 3, 4, 5, 0, {{kPlaceToLose + 0, 11}}},
        {"place to lose 5", 8, {{kPlaceToLose + 1, 8}}, 3, 4, 5, 0, {{kPlaceToLose + 1, 8}}},
        {"place to lose 8", 6, {{kPlaceToLose + 3, 5}}, 3, 4, 4, 0, {{kPlaceToLose + 3, 5}}},
        {"place to lose 6 loses", 8, {{kPlaceToLose + 2, 5}}, 3, 3, 0, 0, {{kPlaceToLose + 2, 0}}},
        {"place to lose off on come-out",
         0,
         {{kPlaceToLose + 2, 5}},
         3,
         4,
         0,
         0,
         {{kPlaceToLose + 2, 5}}},
    };
    for (const Case& c : cases) {
        // Each row gets its own table, so no bet, point or payment carries over from the row
        // before.
        Table t(c.point, c.bets);
        t.Roll(c.d1, c.d2);
        // Some payouts are fractions that a double cannot hold exactly, hence a small tolerance
        // instead of equality.
        EXPECT_NEAR(t.paid, c.paid, 1e-9) << c.name;
        EXPECT_NEAR(t.returned, c.returned, 1e-9) << c.name;
        for (auto [spot, value] : c.after)
            EXPECT_NEAR(t.board.values[spot], value, 1e-9) << c.name << ", spot " << spot;
    }
}

// On every point number and free-odds setting, a flat bet with the largest odds allowed:
// the pass line and a come point win on the number, don't pass and a don't-come point
// win on 7.
TEST(CrapsResolve, EveryPointWithMaximumOdds) {
    // The most that may be laid is what the largest taken odds would win, so both sides of a row
    // pay the same. With flat 7 on the 5 at single odds, 8 may be taken to win 12, or 12 laid to
    // win 8; each gives 14 + 20 = 34.
    struct Row {
        int32_t freeOdds, number;
        // The maximums are stakes, while the paid amounts cover the flat bet, the odds and both
        // their winnings.
        double flat, takeMax, takePaid, layMax, layPaid;
    };
    // At low multiples the largest taken odds can exceed the flat bet times the multiple: flat 7
    // at single odds allows 8 on the 5 and 10 on the 6. At three times it is exactly 21 on every
    // number.
    const Row rows[] = {
        {1, 4, 7, 7, 35, 14, 35},          {1, 5, 7, 8, 34, 12, 34},
        {1, 6, 7, 10, 36, 12, 36},         {1, 8, 7, 10, 36, 12, 36},
        {1, 9, 7, 8, 34, 12, 34},          {1, 10, 7, 7, 35, 14, 35},
        {2, 4, 7, 14, 56, 28, 56},         {2, 5, 7, 14, 49, 21, 49},
        {2, 6, 7, 15, 47, 18, 47},         {2, 8, 7, 15, 47, 18, 47},
        {2, 9, 7, 14, 49, 21, 49},         {2, 10, 7, 14, 56, 28, 56},
        {3, 4, 7, 21, 77, 42, 77},         {3, 5, 7, 21, 66.5, 31.5, 66.5},
        {3, 6, 7, 21, 60.2, 25.2, 60.2},   {3, 8, 7, 21, 60.2, 25.2, 60.2},
        {3, 9, 7, 21, 66.5, 31.5, 66.5},   {3, 10, 7, 21, 77, 42, 77},
        {5, 4, 7, 35, 119, 70, 119},       {5, 5, 7, 35, 101.5, 52.5, 101.5},
        {5, 6, 7, 35, 91, 42, 91},         {5, 8, 7, 35, 91, 42, 91},
        {5, 9, 7, 35, 101.5, 52.5, 101.5}, {5, 10, 7, 35, 119, 70, 119},
        {10, 4, 7, 70, 224, 140, 224},     {10, 5, 7, 70, 189, 105, 189},
        {10, 6, 7, 70, 168, 84, 168},      {10, 8, 7, 70, 168, 84, 168},
        {10, 9, 7, 70, 189, 105, 189},     {10, 10, 7, 70, 224, 140, 224},
        {1, 4, 5, 5, 25, 10, 25},          {1, 5, 5, 6, 25, 9, 25},
        {1, 6, 5, 5, 21, 6, 21},           {1, 9, 5, 6, 25, 9, 25},
        {2, 6, 5, 10, 32, 12, 32},         {10, 4, 10, 100, 320, 200, 320},
    };
    for (const Row& r : rows) {
        // Box numbers 4, 5, 6, 8, 9 and 10 have indexes 0 to 5, which are added to the first spot
        // of a family. The 9 is index 4, so its come bet lies on kComePoint + 4.
        const int32_t box = BoxIndex(r.number);
        // A point must stand, because on a come-out roll the odds would be returned rather than
        // paid. It differs from the number rolled, so the roll decides the come bet and not the
        // table's point.
        const int32_t other = r.number == 4 ? 10 : 4;  // a point for the come bets
        // Splits the number into two valid dice: 4 becomes 3 and 1, 10 becomes 6 and 4.
        const int32_t d1 = r.number > 6 ? 6 : r.number - 1, d2 = r.number - d1;
        {
            Table t(r.number, {{kPassLine, r.flat}}, r.freeOdds);
            EXPECT_NEAR(t.rules.MaxOdds(r.number, kTake, r.flat), r.takeMax, 1e-9);
            // The odds go on only after the limit has been checked, and the payment below then
            // rests on the expected maximum, not on what MaxOdds returned.
            t.board.values[kPassOdds] = r.takeMax;
            t.Roll(d1, d2);
            EXPECT_NEAR(t.paid, r.takePaid, 1e-9) << "pass, point " << r.number;
        }
        {
            Table t(r.number, {{kDontPass, r.flat}}, r.freeOdds);
            EXPECT_NEAR(t.rules.MaxOdds(r.number, kLayKind, r.flat), r.layMax, 1e-9);
            t.board.values[kDontPassOdds] = r.layMax;
            t.Roll(3, 4);
            EXPECT_NEAR(t.paid, r.layPaid, 1e-9) << "don't pass, point " << r.number;
        }
        {
            // The come bet has the same flat amount, number and odds as the pass line above, so it
            // must pay the same although another point stands.
            Table t(other, {{kComePoint + box, r.flat}, {kComeOdds + box, r.takeMax}}, r.freeOdds);
            t.Roll(d1, d2);
            EXPECT_NEAR(t.paid, r.takePaid, 1e-9) << "come point " << r.number;
        }
        {
            Table t(other, {{kDontComePoint + box, r.flat}, {kLayOdds + box, r.layMax}},
                    r.freeOdds);
            // The 7 also ends the table's own point, but no line bet lies there to add to the
            // payment.
            t.Roll(3, 4);
            EXPECT_NEAR(t.paid, r.layPaid, 1e-9) << "don't come point " << r.number;
        }
    }
}

// What a roll leaves enabled, and the pass line held while a point stands.
TEST(CrapsResolve, SpotStatesAfterARoll) {
    // Starts on the come-out with both line bets down, so both odds spots have a bet to follow
    // once a point is set.
    Table t(0, {{kPassLine, 10}, {kDontPass, 10}});
    EXPECT_FALSE(t.board.enabled[kPassOdds]);
    // Neither line bet is decided by a 6 on the come-out. Both stay, and SetPoint then opens their
    // odds.
    t.Roll(2, 4);
    t.rules.SetPoint(6);
    EXPECT_TRUE(t.board.enabled[kPassOdds]);
    EXPECT_TRUE(t.board.enabled[kDontPassOdds]);
    EXPECT_FALSE(t.board.movable[kPassLine]);
    EXPECT_EQ(t.board.puck, 6);
    // Written directly to the board, as the bet only has to be there when the 9 is rolled. It
    // moves to box index 4 and opens that number's odds; the 6, index 2, has no come bet and stays
    // closed.
    t.board.values[kCome] = 5;
    t.Roll(4, 5);  // the come bet goes to the 9
    EXPECT_TRUE(t.board.enabled[kComeOdds + 4]);
    EXPECT_FALSE(t.board.enabled[kComeOdds + 2]);
    EXPECT_FALSE(t.board.movable[kPassLine]);
    // The next three checks come before SetPoint(0), so the roll itself has to release the pass
    // line and close its odds.
    t.Roll(3, 3);  // the point is made
    EXPECT_TRUE(t.board.movable[kPassLine]);
    EXPECT_FALSE(t.board.enabled[kPassOdds]);
    EXPECT_TRUE(t.board.enabled[kPassLine]);
    EXPECT_DOUBLE_EQ(t.board.values[kComePoint + 4], 5);  // the come point stands
    // Going back to the come-out closes the odds on the 9 even though its come bet of 5 is still
    // there.
    t.rules.SetPoint(0);
    EXPECT_EQ(t.rules.phase, 1);
    EXPECT_FALSE(t.board.enabled[kComeOdds + 4]);
    EXPECT_FALSE(t.board.enabled[kDontPassOdds]);
    // A won place bet shows its picture.
    Table place(8, {{kPlace + 2, 6}, {kPlaceToLose + 0, 11}});
    // A 6 wins the place bet but does not decide the place-to-lose bet on the 4, which wins on a
    // 7. The second roll on the same table therefore has to set a flag that was still false.
    place.Roll(3, 3);
    EXPECT_TRUE(place.board.won[kPlace + 2]);
    EXPECT_FALSE(place.board.won[kPlaceToLose + 0]);
    place.Roll(3, 4);
    EXPECT_TRUE(place.board.won[kPlaceToLose + 0]);
}

// SetPoint on a point number enables the box bets and the come odds of standing come
// points; any other total goes back to the come-out and disables every odds spot.
TEST(CrapsResolve, SetPoint) {
    FakeBoard board;
    CrapsRules rules(board, Settings{});
    // The come bet on the 8 has to be there before SetPoint, which looks at the standing come
    // points to decide which odds to open.
    board.values[kComePoint + 3] = 10;
    rules.SetPoint(5);
    EXPECT_EQ(rules.phase, 2);
    EXPECT_EQ(rules.point, 5);
    EXPECT_EQ(board.puck, 5);
    EXPECT_TRUE(board.enabled[kComeOdds + 3]);
    EXPECT_FALSE(board.enabled[kComeOdds + 2]);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(board.enabled[kPlace + i]);
        EXPECT_TRUE(board.enabled[kBuy + i]);
        EXPECT_TRUE(board.enabled[kPlaceToLose + i]);
        EXPECT_TRUE(board.enabled[kLay + i]);
    }
    for (int32_t total : {7, 2, 11, 12, 0}) {
        // Puts a point back on each pass, so the call under test always leaves a standing point.
        rules.SetPoint(5);
        // Forced on by hand, as no bet here would have opened them; finding them off afterwards
        // shows that SetPoint closed them.
        board.enabled[kPassOdds] = board.enabled[kLayOdds] = true;
        rules.SetPoint(total);
        EXPECT_EQ(rules.phase, 1) << total;
        // The total is stored even when it is no point number, so a nonzero point does not mean
        // that one stands. The phase tells that.
        EXPECT_EQ(rules.point, total);
        EXPECT_FALSE(board.enabled[kPassOdds]);
        EXPECT_FALSE(board.enabled[kLayOdds]);
        EXPECT_FALSE(board.enabled[kComeOdds + 3]);
    }
}

// 10,000 seeded rolls with bets on every kind of spot laid through the checks: laying
// bets never makes money (a commission only takes), a roll pays nothing out of an empty
// table and never more than 31 for 1, and only odds on come and don't-come points come
// back unsettled, and only on a come-out roll.
TEST(CrapsResolve, SeededSessionPaysOnlyWhatWasStaked) {
    R250Random random;
    // A fixed seed repeats the same bets and dice on every run, so the roll number in a failure
    // can be reached again.
    random.Seed(99);
    FakeBoard board;
    CrapsRules rules(board, Settings{});
    // Come points, don't-come points and the winnings pile are left out, since bets reach them by
    // a roll and not from the player's hand.
    constexpr int32_t kBettable[] = {kPassLine, kDontPass, kCome,    kDontCome, kBig6,
                                     kBig8,     kHard4,    kHard6,   kHard8,    kHard10,
                                     kTwo,      kThree,    kEleven,  kTwelve,   kAnySeven,
                                     kAnyCraps, kField,    kPlace,   kBuy,      kPlaceToLose,
                                     kLay,      kComeOdds, kLayOdds, kPassOdds, kDontPassOdds};
    int comeOutReturns = 0;
    for (int roll = 0; roll < 10000; ++roll) {
        for (int b = 0; b < 4; ++b) {
            int32_t spot = kBettable[random.Next(sizeof kBettable / sizeof kBettable[0])];
            // A family's constant is its spot for the 4. Adding 0 to 5 reaches all six numbers,
            // which relies on the families being numbered from kComePoint up.
            if (spot >= kComePoint) spot += static_cast<int32_t>(random.Next(6));
            const double amount = 5 + random.Next(20);
            // Moving chips from the bankroll to a spot leaves this sum unchanged. A commission
            // lowers it: 20 on a buy bet costs 1 more, so the sum may fall but not rise.
            const double held = board.bankroll + board.Table();
            // The bankroll is tested first because Accept can already take a commission, which
            // must not happen for a bet that is not laid.
            if (board.bankroll >= amount && rules.Accept(spot, board.values[spot], amount)) {
                board.values[spot] += amount;
                board.bankroll -= amount;
            }
            ASSERT_LE(board.bankroll + board.Table(), held + 1e-9) << "roll " << roll;
        }
        // Added up before the roll is settled, because Resolve clears the odds it returns.
        double pointOdds = 0;
        for (int32_t i = 0; i < 6; ++i)
            pointOdds += board.values[kComeOdds + i] + board.values[kLayOdds + i];
        // Read before Resolve and SetPoint, so it is the phase in which the dice were thrown.
        const bool comeOut = rules.phase == 1;
        // The winnings pile is not a bet, so it must not raise the limit on what the roll may pay.
        const double staked = board.Table() - board.values[kWinnings];
        const int32_t d1 = 1 + static_cast<int32_t>(random.Next(6));
        const int32_t d2 = 1 + static_cast<int32_t>(random.Next(6));
        double paid = 0, returned = 0;
        rules.Resolve(d1, d2, paid, returned);
        ASSERT_GE(paid, 0);
        // The highest rate is 1 on the two or the twelve, which gives 31. With nothing staked the
        // limit shrinks to the rounding allowance.
        ASSERT_LE(paid, 31 * staked + 1e-9) << "roll " << roll;
        ASSERT_LE(returned, pointOdds + 1e-9) << "roll " << roll;
        if (!comeOut) {
            ASSERT_EQ(returned, 0) << "roll " << roll;
        }
        comeOutReturns += returned > 0;
        const int32_t total = d1 + d2;
        // A come-out total goes to SetPoint as it is, and a 7, 2, 3, 11 or 12 keeps the come-out.
        // Once a point stands, only that number or a 7 ends it.
        if (comeOut)
            rules.SetPoint(total);
        else if (total == rules.point || total == 7)
            rules.SetPoint(0);
        board.bankroll += paid + returned;
        // New money keeps the session betting to the end. It comes after the checks on this roll
        // and before the next sum is taken, so it does not disturb them.
        if (board.bankroll < 100) board.bankroll += 1000;
    }
    // Without at least one real return, the limits on returned odds above would pass without
    // having tested anything.
    EXPECT_GT(comeOutReturns, 0);
}
