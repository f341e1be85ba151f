// The checks a spot makes when chips are laid on it, the maximum odds and raising odds.
#include <gtest/gtest.h>

#include <vector>

#include "board_fake.h"

using namespace craps;
using crapstest::FakeBoard;

namespace {

struct Case {
    const char* name;
    int32_t point;  // 0: come-out
    int32_t spot;
    double value, amount;
    bool accepted;
    std::vector<int32_t> said;
};

}  // namespace

// Table minimum 5, maximum 1000.
TEST(CrapsChecks, RefusalsAndTheirLines) {
    const Case cases[] = {
        {"field below minimum", 0, kField, 0, 4, false, {309}},
        {"field at minimum", 0, kField, 0, 5, true, {}},
        {"field above maximum", 0, kField, 900, 101, false, {308}},
        {"field at maximum", 6, kField, 900, 100, true, {}},
        {"hardway at come-out", 0, kHard8, 0, 5, true, {}},
        {"pass at come-out", 0, kPassLine, 0, 10, true, {}},
        {"pass below minimum", 0, kPassLine, 0, 2, false, {309}},
        {"pass after the point", 6, kPassLine, 0, 10, true, {}},
        {"pass after the point, below minimum", 6, kPassLine, 0, 2, false, {309}},
        {"adding to pass after the point", 6, kPassLine, 10, 1, true, {}},
        {"adding to pass above maximum", 6, kPassLine, 990, 20, false, {308}},
        {"don't pass at come-out", 0, kDontPass, 0, 10, true, {}},
        {"don't pass after the point", 6, kDontPass, 0, 10, false, {335}},
        {"adding to don't pass after the point", 6, kDontPass, 10, 10, false, {}},
        {"come at come-out", 0, kCome, 0, 10, false, {323}},
        {"come with a point", 6, kCome, 0, 10, true, {}},
        {"don't come at come-out", 0, kDontCome, 0, 10, false, {324}},
        {"place at come-out", 0, kPlace + 2, 0, 6, false, {325}},
        {"place with a point", 6, kPlace + 2, 0, 6, true, {}},
        {"place to lose at come-out", 0, kPlaceToLose, 0, 10, false, {326}},
        {"buy at come-out", 0, kBuy, 0, 20, false, {327}},
        {"lay at come-out", 0, kLay, 0, 40, false, {328}},
        {"buy above maximum", 6, kBuy, 1000, 20, false, {308}},
        {"come point from the player", 6, kComePoint, 0, 10, false, {}},
        {"winnings pile from the player", 6, kWinnings, 0, 10, false, {}},
        {"pass odds at come-out", 0, kPassOdds, 0, 10, false, {335}},
        {"pass odds without a pass bet", 6, kPassOdds, 0, 10, false, {335}},
    };
    for (const Case& c : cases) {
        FakeBoard board;
        CrapsRules rules(board, Settings{1, false, 5, 1000});
        if (c.point) rules.SetPoint(c.point);
        EXPECT_EQ(rules.Accept(c.spot, c.value, c.amount), c.accepted) << c.name;
        EXPECT_EQ(board.said, c.said) << c.name;
    }
}

// Buy and lay bets pay 5 % of the amount laid, from the bankroll only.
TEST(CrapsChecks, Commission) {
    FakeBoard board;
    CrapsRules rules(board, Settings{});
    rules.SetPoint(8);
    board.bankroll = 1;
    board.pile = 500;
    EXPECT_TRUE(rules.Accept(kBuy + 0, 0, 20));
    EXPECT_DOUBLE_EQ(board.bankroll, 0);
    EXPECT_DOUBLE_EQ(board.pile, 500);
    EXPECT_FALSE(rules.Accept(kLay + 0, 0, 40));  // 2 needed, none in the bankroll
    EXPECT_EQ(board.said, std::vector<int32_t>{330});
    EXPECT_DOUBLE_EQ(board.pile, 500);
    board.bankroll = 10;
    EXPECT_TRUE(rules.Accept(kLay + 0, 20, 40));  // on the amount added, not the total
    EXPECT_DOUBLE_EQ(board.bankroll, 8);
}

TEST(CrapsChecks, OddsWithinTheirMaximum) {
    FakeBoard board;
    CrapsRules rules(board, Settings{1, false, 5, 1000});
    board.values[kPassLine] = 5;
    rules.SetPoint(5);
    EXPECT_TRUE(rules.Accept(kPassOdds, 0, 6));
    EXPECT_FALSE(rules.Accept(kPassOdds, 6, 1));
    EXPECT_EQ(board.said, std::vector<int32_t>{329});
    // Chips dragged off the pass line itself are not odds.
    board.said.clear();
    board.dropping = kPassLine;
    EXPECT_FALSE(rules.Accept(kPassOdds, 0, 5));
    EXPECT_EQ(board.said, std::vector<int32_t>{335});
    board.dropping = -1;
    // Lay odds on a don't pass of 5 with point 5 may reach 9.
    board.values[kDontPass] = 5;
    EXPECT_TRUE(rules.Accept(kDontPassOdds, 0, 9));
    EXPECT_FALSE(rules.Accept(kDontPassOdds, 0, 10));
    // Come odds follow the come point's bet and number, whatever the phase.
    board.values[kComePoint + 2] = 5;  // the 6
    EXPECT_TRUE(rules.Accept(kComeOdds + 2, 0, 5));
    EXPECT_FALSE(rules.Accept(kComeOdds + 2, 0, 6));
    board.values[kDontComePoint + 0] = 10;  // the 4
    EXPECT_TRUE(rules.Accept(kLayOdds + 0, 0, 20));
    EXPECT_FALSE(rules.Accept(kLayOdds + 0, 0, 21));
}

TEST(CrapsChecks, MaximumOdds) {
    struct Case {
        int32_t freeOdds, kind, number;
        double flat, maximum;
    };
    const Case cases[] = {
        {1, kTake, 6, 5, 5},      {1, kTake, 5, 5, 6},        {1, kTake, 8, 7, 10},
        {1, kTake, 4, 5, 5},      {1, kTake, 9, 4, 4},        {1, kTake, 5, 2.5, 3.5},
        {1, kLayKind, 5, 5, 9},   {2, kLayKind, 6, 7, 18},    {3, kTake, 5, 5, 15},
        {3, kTake, 6, 7, 21},     {10, kLayKind, 4, 10, 200}, {5, kLayKind, 9, 10, 75},
        {5, kLayKind, 8, 10, 60}, {2, kTake, 10, 7, 14},
    };
    for (const Case& c : cases) {
        FakeBoard board;
        CrapsRules rules(board, Settings{c.freeOdds, false, 5, 1000});
        EXPECT_DOUBLE_EQ(rules.MaxOdds(c.number, c.kind, c.flat), c.maximum)
            << c.freeOdds << "x kind " << c.kind << " on " << c.number << " flat " << c.flat;
    }
}

// With "take the maximum odds" the spot jumps to its maximum and the dropped chips are
// refused; the money comes from the bankroll first, then the pile, and never more.
TEST(CrapsChecks, RaiseOddsToTheMaximum) {
    struct Case {
        double bankroll, pile, before;
        double odds, bankrollAfter, pileAfter;
    };
    // Pass 10 on point 4 with 10 times odds: maximum 100.
    const Case cases[] = {
        {500, 50, 0, 100, 400, 50},
        {500, 50, 40, 100, 440, 50},
        {60, 50, 0, 100, 0, 10},
        {30, 20, 10, 60, 0, 0},
    };
    for (const Case& c : cases) {
        FakeBoard board;
        CrapsRules rules(board, Settings{10, true, 5, 10000});
        board.bankroll = c.bankroll;
        board.pile = c.pile;
        board.values[kPassLine] = 10;
        board.values[kPassOdds] = c.before;
        rules.SetPoint(4);
        EXPECT_FALSE(rules.Accept(kPassOdds, c.before, 5));
        EXPECT_DOUBLE_EQ(board.values[kPassOdds], c.odds);
        EXPECT_DOUBLE_EQ(board.bankroll, c.bankrollAfter);
        EXPECT_DOUBLE_EQ(board.pile, c.pileAfter);
        EXPECT_TRUE(board.said.empty());
    }
    // Already at the maximum: 329 and nothing moves.
    FakeBoard board;
    CrapsRules rules(board, Settings{1, true, 5, 10000});
    board.values[kPassLine] = 10;
    board.values[kPassOdds] = 10;
    rules.SetPoint(4);
    EXPECT_FALSE(rules.Accept(kPassOdds, 10, 5));
    EXPECT_DOUBLE_EQ(board.values[kPassOdds], 10);
    EXPECT_DOUBLE_EQ(board.bankroll, 1000);
    EXPECT_EQ(board.said, std::vector<int32_t>{329});
}

// The layout's rows: areas on the felt, and the families by number.
TEST(CrapsChecks, Layout) {
    EXPECT_EQ(LayoutOf(kPassLine).check, Check::kPassLine);
    EXPECT_EQ(LayoutOf(kPassLine).priority, 240);
    EXPECT_TRUE(LayoutOf(kPassLine).rowLayout);
    EXPECT_EQ(LayoutOf(kComePoint + 5).left, 348);
    EXPECT_EQ(LayoutOf(kComePoint + 5).priority, 219);
    EXPECT_TRUE(LayoutOf(kComePoint + 5).unbounded);
    EXPECT_EQ(LayoutOf(kLayOdds + 0).left, 242);
    EXPECT_EQ(LayoutOf(kBuy + 3).picture, 50035);
    EXPECT_EQ(LayoutOf(kLay + 5).priority, 207);
    EXPECT_EQ(LayoutOf(kPlaceToLose + 5).priority, 207);
    EXPECT_EQ(LayoutOf(kWinnings).check, Check::kNone);
    for (int32_t s = 0; s < kSpotCount; ++s) {
        const SpotLayout& l = LayoutOf(s);
        EXPECT_LT(l.left, l.right) << s;
        EXPECT_LT(l.top, l.bottom) << s;
        EXPECT_GE(l.left, 0) << s;
        EXPECT_LE(l.bottom, 420) << s;  // above the bankroll
    }
}
