// The arithmetic of chip stacks, worked by hand: the exchanges, the chip taken away for a
// surplus, the pile's scatter and the three layouts.
#include <gtest/gtest.h>

#include <vector>

#include "tablegames/bets/chipmath.h"

namespace {

using chipmath::Counts;

// Counts by denomination: 0.5, 1, 5, 25, 100, 500, 1000.
TEST(ChipMath, ExchangesColourUpAndBreakDownUntilNothingChanges) {
    struct Case {
        const char* what;
        Counts before;
        chipmath::Limits limits;
        Counts after;
    };
    // An exchange changes the chips but never the total. The 1234 can be followed by hand: the
    // 1000 becomes two 500s, one 500 five 100s, two 100s eight 25s, one 25 five 5s and one 5 five
    // 1s, which leaves 9, 5, 8, 5 and 1. The limits decide when to stop: a pile turns five 1s into
    // a 5, while a table bet keeps seven 5s.
    const Case cases[] = {
        {"a bankroll of 1234",
         {0, 4, 1, 1, 2, 0, 1},
         chipmath::kBankrollLimits,
         {0, 9, 5, 8, 5, 1, 0}},
        {"a bankroll of one 1000",
         {0, 0, 0, 0, 0, 0, 1},
         chipmath::kBankrollLimits,
         {0, 5, 9, 6, 8, 0, 0}},
        {"five 1 chips in a pile",
         {0, 5, 0, 0, 0, 0, 0},
         chipmath::kStackLimits,
         {0, 0, 1, 0, 0, 0, 0}},
        {"37.5 in a pile stays",
         {1, 2, 2, 1, 0, 0, 0},
         chipmath::kStackLimits,
         {1, 2, 2, 1, 0, 0, 0}},
        {"two halves make a 1",
         {2, 0, 0, 0, 0, 0, 0},
         chipmath::kStackLimits,
         {0, 1, 0, 0, 0, 0, 0}},
        {"six 100s: five colour up",
         {0, 0, 0, 0, 6, 0, 0},
         chipmath::kStackLimits,
         {0, 0, 0, 0, 1, 1, 0}},
        {"twelve 5s on a table bet",
         {0, 0, 12, 0, 0, 0, 0},
         chipmath::kTableBetLimits,
         {0, 0, 7, 1, 0, 0, 0}},
        {"1000s never colour up",
         {0, 0, 0, 0, 0, 0, 31},
         chipmath::kStackLimits,
         {0, 0, 0, 0, 0, 0, 31}},
        {"five 500s: two make a 1000",
         {0, 0, 0, 0, 0, 5, 0},
         chipmath::kStackLimits,
         {0, 0, 0, 0, 0, 3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chipmath::Exchange(c.before, c.limits), c.after) << c.what;
}

TEST(ChipMath, TheChipForASurplus) {
    // The chips run from smallest to largest, which the search for the first larger one relies on.
    const std::vector<double> stack = {1, 1, 5, 25};
    struct Case {
        std::vector<double> chips;
        double surplus;
        int32_t index;
    };
    // An index of -1 means that no chip fits. For 0.5 the first larger chip is at index 0, and the
    // one before it does not exist; a single chip too small for the surplus has none before it
    // either. A surplus of 1 matches both 1s and takes the first.
    const Case cases[] = {
        {stack, 5, 2},   // exactly the surplus
        {stack, 3, 1},   // the one before the first larger: the second 1
        {stack, 50, 2},  // none larger: the one before the last
        {stack, 1, 0},  {stack, 0.5, -1}, {{25}, 3, -1}, {{5}, 50, -1}, {{}, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chipmath::ChipForAmount(c.chips, c.surplus), c.index) << c.surplus;
}

TEST(ChipMath, PileJitter) {
    struct Case {
        int32_t a, b, result;
    };
    // The same two numbers must give the same result, which lets a scattered layout be tested by
    // exact places. In each row the result lies from 0 to below the second number.
    const Case cases[] = {{0, 40, 20}, {1, 40, 28}, {3, 40, 18}, {4, 40, 31},
                          {5, 40, 7},  {6, 40, 11}, {2, 3, 0},   {4, 4, 3}};
    // The message names only the first number, so a failure marked 4 may belong to either of two
    // rows.
    for (const Case& c : cases) EXPECT_EQ(chipmath::PileJitter(c.a, c.b), c.result) << c.a;
}

TEST(ChipMath, ABankrollLaysItsDenominationsInColumns) {
    // 0.5, 1, 1, 5, 25, 100, 100, 1000.
    const std::vector<chipmath::Place> places =
        chipmath::BankrollPlaces({0, 1, 1, 2, 3, 4, 4, 6}, 42, 279, 425);
    // Columns are 60 apart and chips within one 4 apart. The 1s, 5s and 25s start at 42, 102 and
    // 162; the 100s start again from the second left edge, 279, and the 1000 stands two columns
    // on, at 279 + 120 = 399, with the 500s' column left free.
    const int32_t xs[] = {42, 42, 46, 102, 162, 279, 283, 399};
    ASSERT_EQ(places.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(places[i].x, xs[i]) << i;
        EXPECT_EQ(places[i].y, 425);
        EXPECT_EQ(places[i].shown, i != 0) << i;  // a half never shows in a bankroll
    }
    // Places stop growing at 15.
    const std::vector<chipmath::Place> many =
        chipmath::BankrollPlaces(std::vector<int>(17, 1), 0, 0, 0);
    // With a step of 4, the fourteenth chip is at 13 * 4 = 52 and the fifteenth at 56; later ones
    // lie on top of the fifteenth.
    EXPECT_EQ(many[13].x, 52);
    EXPECT_EQ(many[14].x, 56);
    EXPECT_EQ(many[16].x, 56);
}

TEST(ChipMath, APileScattersTheChipsItWasGiven) {
    const std::vector<chipmath::Size> sizes(4, {16, 16});
    const chipmath::PileLayout layout = chipmath::PilePlaces(sizes, 3, 42, 453, 508, 473);
    // A chip of 16 by 16 centred in the area would be at (267, 455), so the scatter moves these
    // chips by 1, 2 and 0 to the right and not at all downwards.
    const int32_t xs[] = {268, 269, 267};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(layout.placed[i]);
        EXPECT_EQ(layout.places[i].x, xs[i]) << i;
        EXPECT_EQ(layout.places[i].y, 455) << i;
        // The first chip gets the highest offset, so the offsets run 2, 1, 0 for three chips.
        EXPECT_EQ(layout.priorityOffsets[i], 2 - static_cast<int32_t>(i));
    }
    EXPECT_FALSE(layout.placed[3]);  // more chips than were added: the rest stay
}

TEST(ChipMath, ATableBetStacksFromTheLargestInColumns) {
    const chipmath::Size chip{24, 14};
    struct Case {
        const char* what;
        bool oneColumn, row;
        std::vector<chipmath::Place> places;  // chips 0 (smallest) to 9
    };
    // Chips are laid from number 9 down, each 3 higher than the last, and a column takes seven
    // here, so chips 2, 1 and 0 go to a second one. The pyramid centres its first column on 100
    // (100 - 24 / 2 = 88) and puts the next at 64, to its left. A row centres both columns
    // together, at 76 and 100. With one column there is no second place, so the three smallest
    // chips hide.
    const Case cases[] = {
        {"pyramid",
         false,
         false,
         {{64, 80, true},
          {64, 83, true},
          {64, 86, true},
          {88, 68, true},
          {88, 71, true},
          {88, 74, true},
          {88, 77, true},
          {88, 80, true},
          {88, 83, true},
          {88, 86, true}}},
        {"one column",
         true,
         false,
         {{88, 93, false},
          {88, 93, false},
          {88, 93, false},
          {88, 75, true},
          {88, 78, true},
          {88, 81, true},
          {88, 84, true},
          {88, 87, true},
          {88, 90, true},
          {88, 93, true}}},
        {"row",
         false,
         true,
         {{100, 87, true},
          {100, 90, true},
          {100, 93, true},
          {76, 75, true},
          {76, 78, true},
          {76, 81, true},
          {76, 84, true},
          {76, 87, true},
          {76, 90, true},
          {76, 93, true}}},
    };
    for (const Case& c : cases) {
        const chipmath::TableBetLayout layout =
            chipmath::TableBetPlaces(10, chip, 100, 100, c.oneColumn, c.row);
        // Stops the test here if the count is wrong, since the loop below reads ten places.
        ASSERT_EQ(layout.places.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(layout.places[i].x, c.places[i].x) << c.what << " chip " << i;
            EXPECT_EQ(layout.places[i].y, c.places[i].y) << c.what << " chip " << i;
            EXPECT_EQ(layout.places[i].shown, c.places[i].shown) << c.what << " chip " << i;
        }
        EXPECT_EQ(layout.order.front(), 9) << c.what;  // the largest first
    }
    // The pyramid holds 39 chips in its eight columns; the rest hide.
    const chipmath::TableBetLayout full =
        chipmath::TableBetPlaces(45, chip, 100, 100, false, false);
    // The order lists only the chips that are shown. As the largest are laid first, the 45 - 39 =
    // 6 left over are the smallest, chips 0 to 5, and chip 6 is the last to find a place.
    EXPECT_EQ(full.order.size(), 39u);
    EXPECT_FALSE(full.places[0].shown);
    EXPECT_TRUE(full.places[6].shown);
}

}  // namespace
