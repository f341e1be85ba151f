// The stick man's calls and the heads' reactions by roll.
#include <gtest/gtest.h>

#include "tablegames/craps/stickmanlines.h"

using namespace craps;

TEST(CrapsLines, RollCalls) {
    struct Case {
        int32_t d1, d2, line;
    };
    // The dice matter as well as their total: 2-2 gives 360 while 1-3, also a 4, gives 357.
    const Case cases[] = {{4, 3, 348}, {2, 2, 360}, {1, 3, 357}, {1, 1, 350}, {3, 3, 367},
                          {4, 4, 371}, {5, 5, 378}, {6, 6, 354}, {1, 2, 352}, {2, 3, 361},
                          {5, 1, 364}, {6, 2, 368}, {4, 5, 372}, {6, 4, 375}, {5, 6, 379}};
    for (const Case& c : cases) EXPECT_EQ(RollLine(c.d1, c.d2), c.line) << c.d1 << "-" << c.d2;
    const int32_t points[] = {4, 5, 6, 8, 9, 10};
    const int32_t rolls[] = {359, 363, 366, 370, 374, 377};
    const int32_t is[] = {358, 362, 365, 369, 373, 376};
    // The three arrays run in parallel: index 2 is the 6, with 366 for the roll and 365 for the
    // point.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(PointRollNumberLine(points[i]), rolls[i]);
        EXPECT_EQ(PointIsLine(points[i]), is[i]);
    }
    // Totals that cannot be a point give 0 from both functions.
    for (int32_t n : {0, 2, 3, 7, 11, 12}) {
        EXPECT_EQ(PointRollNumberLine(n), 0) << n;
        EXPECT_EQ(PointIsLine(n), 0) << n;
    }
}

TEST(CrapsLines, Reactions) {
    struct Case {
        int32_t total, point, draw, line;
    };
    // A 7 gives 313 on the come-out but 317 against a point of 6. For a 5 on point 6 the draw
    // decides: 0 gives 313, 1 gives 315.
    const Case cases[] = {
        {6, 6, 2, 313}, {7, 0, 1, 313},  {11, 0, 2, 313}, {2, 0, 0, 319}, {12, 6, 1, 319},
        {3, 8, 2, 319}, {11, 6, 2, 313}, {5, 6, 0, 313},  {5, 6, 1, 315}, {7, 6, 2, 317},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReactionLine(c.total, c.point, c.draw), c.line) << c.total << " / " << c.point;
}
