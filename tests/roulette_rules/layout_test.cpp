// The layout: what each spot covers, its payout, its area on the felt, the marker and
// the croupier's line for each result.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tablegames/roulette/roulettelayout.h"

using namespace roulette;

namespace {

std::set<int32_t> RowSet(int32_t result) {
    std::set<int32_t> spots;
    for (int32_t s : WinningRow(result)) {
        if (s < 0) break;
        spots.insert(s);
    }
    return spots;
}

}  // namespace

// Each stored row is exactly the set of spots that cover the result, straight up first.
TEST(RouletteLayout, WinningListsAreTheCoverage) {
    for (int32_t r = 0; r < kResults; ++r) {
        std::set<int32_t> covering;
        for (int32_t s = 0; s < kSpots; ++s)
            if (Covers(s, r)) covering.insert(s);
        EXPECT_EQ(RowSet(r), covering) << "result " << r;
        EXPECT_EQ(WinningRow(r)[0], r);
        const auto& row = WinningRow(r);
        EXPECT_NE(std::find(row.begin(), row.end(), -1), row.end()) << "row " << r << " ends";
    }
}

// The number of results each spot covers, by family, and a few spots by name.
TEST(RouletteLayout, SpotsCoverTheirNumbers) {
    auto count = [](int32_t spot) {
        int32_t n = 0;
        for (int32_t r = 0; r < kResults; ++r) n += Covers(spot, r);
        return n;
    };
    for (int32_t s = 0; s <= 37; ++s) EXPECT_EQ(count(s), 1) << s;
    for (int32_t s = 38; s <= 98; ++s) EXPECT_EQ(count(s), 2) << s;
    EXPECT_EQ(count(kZeroDoubleZero), 2);
    for (int32_t s = 99; s <= 110; ++s) EXPECT_EQ(count(s), 3) << s;
    for (int32_t s = 111; s <= 132; ++s) EXPECT_EQ(count(s), 4) << s;
    EXPECT_EQ(count(kFiveNumbers), 5);
    for (int32_t s = 134; s <= 144; ++s) EXPECT_EQ(count(s), 6) << s;
    for (int32_t s = 145; s <= 150; ++s) EXPECT_EQ(count(s), 12) << s;
    for (int32_t s = 151; s <= 156; ++s) EXPECT_EQ(count(s), 18) << s;

    struct Case {
        int32_t spot;
        std::set<int32_t> results;
    };
    const Case cases[] = {
        {38, {0, 1}},
        {39, {0, 2}},
        {74, {37, 2}},
        {75, {37, 3}},
        {76, {2, 3}},
        {77, {3, 6}},
        {40, {1, 2}},
        {73, {34, 35}},
        {41, {1, 4}},
        {72, {32, 35}},
        {98, {35, 36}},
        {97, {33, 36}},
        {110, {34, 35, 36}},
        {111, {1, 2, 4, 5}},
        {132, {32, 33, 35, 36}},
        {133, {0, 37, 1, 2, 3}},
        {157, {0, 37}},
        {144, {31, 32, 33, 34, 35, 36}},
    };
    for (const Case& c : cases) {
        std::set<int32_t> got;
        for (int32_t r = 0; r < kResults; ++r)
            if (Covers(c.spot, r)) got.insert(r);
        EXPECT_EQ(got, c.results) << "spot " << c.spot;
    }
    // 0 and 00 lose every column, dozen and even-money bet.
    for (int32_t s = 145; s <= 156; ++s) {
        EXPECT_FALSE(Covers(s, 0)) << s;
        EXPECT_FALSE(Covers(s, kDoubleZero)) << s;
    }
    EXPECT_TRUE(Covers(153, 36));   // red
    EXPECT_TRUE(Covers(154, 35));   // black
    EXPECT_FALSE(Covers(153, 10));  // 10 is black
}

TEST(RouletteLayout, PayoutClasses) {
    struct Case {
        int32_t first, last, numerator;
    };
    const Case cases[] = {{0, 37, 35},   {38, 98, 17},  {157, 157, 17},
                          {99, 110, 11}, {111, 132, 8}, {133, 133, 6},
                          {134, 144, 5}, {145, 150, 2}, {151, 156, 1}};
    for (const Case& c : cases)
        for (int32_t s = c.first; s <= c.last; ++s) {
            EXPECT_EQ(SpotPayout(s).numerator, c.numerator) << s;
            EXPECT_EQ(SpotPayout(s).denominator, 1) << s;
        }
}

TEST(RouletteLayout, SpotAreasOnTheFelt) {
    auto same = [](SpotRect a, SpotRect b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(SpotArea(1), {145, 158, 293, 316}));
    EXPECT_TRUE(same(SpotArea(0), {109, 129, 271, 324}));
    // The column bets at the right end and the last even-money bet at the bottom.
    EXPECT_TRUE(same(SpotArea(147), {484, 512, 208, 247}));
    EXPECT_TRUE(same(SpotArea(156), {426, 484, 363, 402}));
    // The twelfth column is narrower: 416 to 441.
    EXPECT_TRUE(same(SpotArea(34), {463, 484, 293, 316}));
    for (int32_t s = 0; s < kSpots; ++s) {
        const SpotRect r = SpotArea(s);
        EXPECT_GE(r.left, 109) << s;
        EXPECT_LE(r.right, 512) << s;
        EXPECT_GE(r.top, 201) << s;
        EXPECT_LE(r.bottom, 402) << s;
        EXPECT_LT(r.left, r.right) << s;
        EXPECT_LT(r.top, r.bottom) << s;
    }
    // Spot 77 (3-6) reaches into corner 112 (layout rows 45 to 54).
    const SpotRect s77 = SpotArea(77), c112 = SpotArea(112);
    EXPECT_LT(c112.top, s77.bottom);
    EXPECT_LE(s77.left, c112.left);
    // Small spots stack their chips in one column; the numbers do, the dozens do not.
    EXPECT_TRUE(IsSmallSpot(40));
    EXPECT_TRUE(IsSmallSpot(1));
    EXPECT_FALSE(IsSmallSpot(148));
    EXPECT_FALSE(IsSmallSpot(0));
}

TEST(RouletteLayout, MarkerAndCroupier) {
    struct Case {
        int32_t result, x, y, view, cond;
    };
    const Case cases[] = {
        {0, 89, 264, 5504, 132},   {37, 89, 205, 5504, 133},  {1, 137, 286, 5503, 134},
        {10, 223, 286, 5503, 135}, {19, 310, 286, 5503, 144}, {2, 137, 246, 5503, 145},
        {20, 310, 246, 5503, 146}, {29, 397, 246, 5503, 155}, {3, 137, 207, 5503, 156},
        {30, 397, 207, 5503, 157}, {36, 454, 207, 5503, 163}, {4, 165, 286, 5503, 164},
        {9, 196, 207, 5503, 169},  {35, 454, 246, 5503, 162},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkerPosition(c.result).x, c.x) << c.result;
        EXPECT_EQ(MarkerPosition(c.result).y, c.y) << c.result;
        EXPECT_EQ(MarkerView(c.result), c.view) << c.result;
        EXPECT_EQ(CroupierCond(c.result), c.cond) << c.result;
    }
    // Every result has a line of its own.
    std::set<int32_t> conds;
    for (int32_t r = 0; r < kResults; ++r) conds.insert(CroupierCond(r));
    EXPECT_EQ(conds.size(), 38u);
    EXPECT_EQ(*conds.begin(), 132);
    EXPECT_EQ(*conds.rbegin(), 169);
}

TEST(RouletteLayout, HistoryKeepsTheTenNewest) {
    History h;
    EXPECT_TRUE(h.Shown().empty());
    h.Push(5);
    h.Push(37);
    EXPECT_EQ(h.Shown(), (std::vector<int32_t>{37, 5}));
    for (int32_t r = 10; r < 19; ++r) h.Push(r);  // eleven spins in all
    EXPECT_EQ(h.Shown(), (std::vector<int32_t>{18, 17, 16, 15, 14, 13, 12, 11, 10, 37}));
    EXPECT_EQ(h.Count(), 9);  // the count stops at 9 while the ten places fill
}

TEST(RouletteLayout, SpotCheckLimits) {
    struct Case {
        double value, amount;
        int32_t answer;
    };
    const Case cases[] = {
        {0, 0, -1},  {0, -5, -1},  {0, 4, 309},     {2, 2, 309},    {0, 5, 0},
        {5, 995, 0}, {0, 1000, 0}, {500, 501, 308}, {0, 1001, 308},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpotCheck(c.value, c.amount, 5, 1000), c.answer) << c.value << "+" << c.amount;
}

TEST(RouletteLayout, ReplayNeededOnlyForMissingBets) {
    Stakes remembered{}, current{};
    EXPECT_FALSE(ReplayNeeded(remembered, current));  // nothing remembered
    remembered[17] = 10;
    remembered[153] = 25;
    EXPECT_TRUE(ReplayNeeded(remembered, current));
    current[17] = 10;
    current[153] = 25;
    EXPECT_FALSE(ReplayNeeded(remembered, current));  // the same bets lie there
    current[153] = 20;
    EXPECT_TRUE(ReplayNeeded(remembered, current));
    current[153] = 50;  // more than remembered is enough
    EXPECT_FALSE(ReplayNeeded(remembered, current));
}
