// Blackjack's arithmetic: totals, the true count, the shuffle point, the strategy rows,
// the settlement of a hand, and the computer players' bets.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tablegames/blackjack/rules.h"

namespace bjtest {
namespace {

using namespace blackjack;

// Cards in dealing order (as a player reads them); the hand lists them newest first.
std::vector<int32_t> Dealt(std::vector<int32_t> cards) { return {cards.rbegin(), cards.rend()}; }

// Soft counts one ace as 11 and further aces as 1, hard counts every ace as 1, and best takes the
// soft total unless it passes 21, then the hard one, or 0 when both bust. So A-9-5 is soft 25,
// hard 15, best 15, A-A is soft 12, not 22, and 10-10-2 has a best of 0.
TEST(BlackjackTotals, SoftHardAndBest) {
    struct Case {
        // Blackjack values, not card codes: an ace is written 11 and any ten-valued card 10.
        std::vector<int32_t> cards;
        int32_t soft, hard, best;
    } cases[] = {
        {{11, 11, 9}, 21, 11, 21},  {{11, 9, 5}, 25, 15, 15}, {{11, 6}, 17, 7, 17},
        {{10, 10}, 20, 20, 20},     {{10, 10, 2}, 22, 22, 0}, {{11, 11}, 12, 2, 12},
        {{11, 10}, 21, 1 + 10, 21}, {{5, 6}, 11, 11, 11},     {{11, 5, 5}, 21, 11, 21},
    };
    for (const Case& c : cases) {
        // The totals get the hand newest first, while failure messages print the row's own dealing
        // order.
        const std::vector<int32_t> hand = Dealt(c.cards);
        EXPECT_EQ(SoftTotal(hand), c.soft) << ::testing::PrintToString(c.cards);
        EXPECT_EQ(HardTotal(hand), c.hard) << ::testing::PrintToString(c.cards);
        EXPECT_EQ(BestTotal(hand), c.best) << ::testing::PrintToString(c.cards);
    }
}

// Low cards 2 to 6 raise the running count by one, 7 to 9 leave it alone, and tens and aces lower
// it by one.
TEST(BlackjackCount, HiLoSteps) {
    // Indexed by card value. Slots 0 and 1 only pad the array so that value 2 lands at index 2;
    // the loop never reads them.
    const int32_t expected[12] = {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, -1, -1};
    for (int32_t v = 2; v <= 11; ++v) EXPECT_EQ(HiLoStep(v), expected[v]) << v;
}

// The running count is divided by the half decks left and rounded to the nearest whole number,
// with halves going away from zero. Six decks unseen are 12 half decks, so 6 gives 0.5 and counts
// as 1, -6 gives -1, and 5 gives 0.42 and counts as 0. In four decks with 52 seen, 9 over 6 half
// decks is 1.5, so 2.
TEST(BlackjackCount, TrueCountByHalfDecksLeft) {
    struct Case {
        // The edge rows cover a nearly or fully dealt shoe. With no cards left the count is 0
        // whatever the running count, so nothing divides by zero. With very few left the result
        // stays bounded: one card left and a running count of 1 gives 4, not 26.
        int32_t decks, seen, running, expected;
    } cases[] = {
        {6, 0, 6, 1},  {6, 0, -6, -1},   {6, 156, 12, 2}, {1, 46, 2, 8},  {2, 104, 5, 0},
        {4, 52, 9, 2}, {6, 0, 0, 0},     {1, 51, 1, 4},   {1, 52, -9, 0}, {6, 0, 5, 0},
        {6, 0, -5, 0}, {6, 300, 39, 84}, {1, 0, 3, 2},    {1, 0, -3, -2}, {6, 311, -1, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrueCount(c.decks, c.seen, c.running), c.expected)
            << c.decks << " decks, " << c.seen << " seen, running " << c.running;
}

TEST(BlackjackCount, ShufflePointTruncates) {
    // One deck at 80 %: 52 x 80 / 100 = 41.6, so 41.
    EXPECT_FALSE(ShuffleDue(41, 52, 80, false));
    // The shuffle is due only once the cards dealt pass the truncated point, so 41 is still fine
    // and 42 is not. Rounding 41.6 up to 42 would break this line.
    EXPECT_TRUE(ShuffleDue(42, 52, 80, false));
    // The last argument forces a shuffle even when no card has been dealt.
    EXPECT_TRUE(ShuffleDue(0, 52, 80, true));
    // Six decks at 10 %: 312 x 10 / 100 = 31.2, so the point is 31, and reaching it exactly is not
    // enough.
    EXPECT_FALSE(ShuffleDue(31, 312, 10, false));
    EXPECT_TRUE(ShuffleDue(32, 312, 10, false));
}

// The expected rows fall into bands. Hard totals from 8 up use the total less 4 (16 is row 12),
// but a two-card 8 has its own rows, 2 for 5-3 and 3 for 6-2. Soft totals 13 to 20 use the total
// itself, and pairs use the card value plus 19 (8-8 is row 27). Row 0 goes to hands that stand,
// such as hard 17 or soft 21.
TEST(BlackjackStrategy, RowsOfTheActiveHand) {
    struct Case {
        const char* what;
        std::vector<int32_t> cards;
        // Splits already made. Once this reaches maxSplits a pair is read by its total: 8-8 falls
        // from row 27 to row 12 as a hard 16.
        int32_t splitCount = 0;
        // A split needs a second stake, so with 5 against a bet of 10 a pair is read by its total.
        // A-A then becomes soft 12, which shares row 13 with A-2.
        double money = 1000;
        // Set for a hand that came from splitting aces. It forces row 0 whatever the second card
        // is, as for A-5 and A-A, unlike the same A-A with the flag clear, which gets row 13.
        bool splitAces = false;
        // Works together with trueCount: 10-2 moves to row 0 at +4, but keeps row 8 at +3, or at
        // +4 when this flag is clear.
        bool highCounter = false;
        int32_t trueCount = 0;
        // Needed for A-A to keep its pair row 30 after a first split; other limits such as
        // maxSplits still apply.
        bool resplitAces = false;
        int32_t maxSplits = 3;
        int32_t row;
    } cases[] = {
        {"8-8 with money", {8, 8}, 0, 1000, false, false, 0, false, 3, 27},
        {"8-8 without money", {8, 8}, 0, 5, false, false, 0, false, 3, 12},
        {"2-2", {2, 2}, 0, 1000, false, false, 0, false, 3, 21},
        {"10-K", {10, 10}, 0, 1000, false, false, 0, false, 3, 29},
        {"A-A", {11, 11}, 0, 1000, false, false, 0, false, 3, 30},
        {"A-A after a split, no resplit, flag clear",
         {11, 11},
         1,
         1000,
         false,
         false,
         0,
         false,
         3,
         13},
        {"A-A after a split with resplit", {11, 11}, 1, 1000, false, false, 0, true, 3, 30},
        {"A-A after a split, flag set", {11, 11}, 1, 1000, true, false, 0, false, 3, 0},
        {"A-A without money", {11, 11}, 0, 5, false, false, 0, false, 3, 13},
        {"A-A at the split maximum", {11, 11}, 3, 1000, false, false, 0, true, 3, 13},
        {"8-8 at the split maximum", {8, 8}, 3, 1000, false, false, 0, false, 3, 12},
        {"split aces stand", {11, 5}, 1, 1000, true, false, 0, false, 3, 0},
        {"A-6", {11, 6}, 0, 1000, false, false, 0, false, 3, 17},
        {"A-2", {11, 2}, 0, 1000, false, false, 0, false, 3, 13},
        {"A-9", {11, 9}, 0, 1000, false, false, 0, false, 3, 20},
        {"A-A-9 soft 21", {11, 11, 9}, 0, 1000, false, false, 0, false, 3, 0},
        {"5-3", {5, 3}, 0, 1000, false, false, 0, false, 3, 2},
        {"3-5", {3, 5}, 0, 1000, false, false, 0, false, 3, 2},
        {"6-2", {6, 2}, 0, 1000, false, false, 0, false, 3, 3},
        {"2-6", {2, 6}, 0, 1000, false, false, 0, false, 3, 3},
        {"2-3-3 hard 8", {2, 3, 3}, 0, 1000, false, false, 0, false, 3, 4},
        {"4-3", {4, 3}, 0, 1000, false, false, 0, false, 3, 1},
        {"10-2 counter at +4", {10, 2}, 0, 1000, false, true, 4, false, 3, 0},
        {"10-2 counter at +3", {10, 2}, 0, 1000, false, true, 3, false, 3, 8},
        {"10-2 otherwise", {10, 2}, 0, 1000, false, false, 4, false, 3, 8},
        {"10-6", {10, 6}, 0, 1000, false, false, 0, false, 3, 12},
        {"A-9-5 soft bust, hard 15", {11, 9, 5}, 0, 1000, false, false, 0, false, 3, 11},
        {"A-6-10 hard 17", {11, 6, 10}, 0, 1000, false, false, 0, false, 3, 0},
        {"A-A-5 soft 17", {11, 11, 5}, 0, 1000, false, false, 0, false, 3, 17},
        {"10-7", {10, 7}, 0, 1000, false, false, 0, false, 3, 0},
        {"5-6", {5, 6}, 0, 1000, false, false, 0, false, 3, 7},
    };
    for (const Case& c : cases) {
        // Two-card rows come in both orders (5-3 and 3-5, 6-2 and 2-6), so the row chosen must not
        // depend on which card came first.
        const std::vector<int32_t> hand = Dealt(c.cards);
        StrategyInput in;
        in.cards = hand;
        in.splitCount = c.splitCount;
        in.maxSplits = c.maxSplits;
        in.resplitAces = c.resplitAces;
        in.splitAces = c.splitAces;
        in.money = c.money;
        // The same bet for every row, so money of 5 is too little for a split and 1000 is plenty.
        in.baseBet = 10;
        in.highCounter = c.highCounter;
        in.trueCount = c.trueCount;
        EXPECT_EQ(StrategyRow(in), c.row) << c.what;
    }
    // The column is the value of the dealer's card less 2, running from 0 for a two to 9 for an
    // ace.
    EXPECT_EQ(DealerColumn(2), 0);
    EXPECT_EQ(DealerColumn(10), 8);
    EXPECT_EQ(DealerColumn(11), 9);
}

// Each row settles one hand, the stake having already left the player's money. A win therefore
// credits the stake back along with the gain, a push credits only the stake, and a loss credits
// nothing.
TEST(BlackjackSettle, OutcomesAndCredits) {
    constexpr double B = 10;
    struct Case {
        const char* what;
        // Best totals, so 0 stands for a bust on either side. The player's bust is judged first:
        // both at 0 is still a loss.
        int32_t total;
        // Passed in apart from the total because 21 alone does not prove a blackjack: A-K after a
        // split comes with false and pays even money.
        bool blackjack;
        int32_t dealerTotal;
        bool dealerBlackjack;
        // A dealer's 21 made of three cards does not tie a player's blackjack, which is still paid
        // at 3 to 2.
        int32_t dealerCards;
        bool doubled;
        int32_t view, result;
        // The credit is what goes back to the player, while the payout is the gain measured on the
        // base bet. A blackjack on 10 credits 25 with a payout of 15. A doubled win credits 40,
        // twice the stake of 20, yet its payout stays 10.
        double credit, payout;
    } cases[] = {
        {"blackjack against 20", 21, true, 20, false, 2, false, kBlackjackView, 1, 2.5 * B,
         1.5 * B},
        {"blackjack against three-card 21", 21, true, 21, false, 3, false, kBlackjackView, 1,
         2.5 * B, 1.5 * B},
        {"both blackjack", 21, true, 21, true, 2, false, kPushView, 0, B, 0},
        {"three-card 21 against blackjack", 21, false, 21, true, 2, false, kLoseView, -1, 0, 0},
        {"split A-K against 20", 21, false, 20, false, 2, false, kWinView, 1, 2 * B, B},
        {"20 against 20", 20, false, 20, false, 3, false, kPushView, 0, B, 0},
        {"22 against a dealer bust", 0, false, 0, false, 3, false, kBustView, -1, 0, 0},
        {"doubled 19 against 18", 19, false, 18, false, 3, true, kWinView, 1, 4 * B, B},
        {"doubled 15 against 18", 15, false, 18, false, 3, true, kLoseView, -1, 0, 0},
        {"17 against a dealer bust", 17, false, 0, false, 4, false, kWinView, 1, 2 * B, B},
        {"18 against 19", 18, false, 19, false, 2, false, kLoseView, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SettleInput in;
        in.total = c.total;
        in.blackjack = c.blackjack;
        in.dealerTotal = c.dealerTotal;
        in.dealerBlackjack = c.dealerBlackjack;
        in.dealerCards = c.dealerCards;
        // Doubling changes the stake only; the base bet below stays 10, which is why the credit
        // and the payout part ways on a doubled win.
        in.stake = HandStake(B, c.doubled);
        in.baseBet = B;
        const SettleOutcome out = Settle(in);
        EXPECT_EQ(out.view, c.view) << c.what;
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_DOUBLE_EQ(out.credit, c.credit) << c.what;
        EXPECT_DOUBLE_EQ(out.payout, c.payout) << c.what;
        // A push is not a loss, so the flag follows a negative result only.
        EXPECT_EQ(out.lost, c.result < 0) << c.what;
    }
}

// ---------------------------------------------------------------------------------------

// Draws from a list, then a fixed value; counts what was asked.
struct ScriptedDraw {
    // The list is copied, so using up the draws leaves the table of cases untouched.
    explicit ScriptedDraw(const std::vector<int32_t>& list = {}, int32_t other = 0)
        : values(list.begin(), list.end()), otherwise(other) {}
    // Taken from the front. Whatever remains after a call shows that the rules made fewer draws
    // than the row lists.
    std::deque<int32_t> values;
    int32_t otherwise;
    // Every bound is recorded, including those answered with the fixed value, so an extra draw
    // leaves a trace too.
    std::vector<int32_t> asked;
    // The returned function keeps a pointer to this object, so the object must stay alive and in
    // place for as long as the draw is used.
    Draw AsDraw() {
        return [this](int32_t k) {
            asked.push_back(k);
            int32_t v = otherwise;
            if (!values.empty()) {
                v = values.front();
                values.pop_front();
            }
            // Keeps the result below the bound, as a real draw from 0 to k - 1 would be: a fixed
            // value of 4 asked with a bound of 2 gives 1.
            return v < k ? v : k - 1;
        };
    }
};

// The bet is the minimum times the unit times a step set by the true count: 1 at zero or below, 2
// at 1, 3 at 2 and 3, 4 at 4, 6 at 5 and 6, 8 at 7, 10 at 8, and 12 from 9 up. The money caps it,
// even below the minimum: 10 x 2 x 4 = 80, but with only 15 in hand a bet of 20 becomes 15.
TEST(BlackjackBet, CountedBetByTrueCount) {
    struct Case {
        double money;
        int32_t tc, unit;
        double expected;
    } cases[] = {
        {5000, 0, 1, 10}, {5000, -3, 1, 10}, {5000, 1, 1, 20},  {5000, 2, 1, 30},
        {5000, 3, 1, 30}, {5000, 4, 1, 40},  {5000, 5, 1, 60},  {5000, 6, 1, 60},
        {5000, 7, 1, 80}, {5000, 8, 1, 100}, {5000, 9, 1, 120}, {5000, 20, 1, 120},
        {30, 4, 1, 30},   {5, 0, 1, 5},      {5000, 4, 2, 80},  {15, 0, 2, 15},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CountedBet(10, c.unit, c.money, c.tc), c.expected)
            << c.money << " at " << c.tc << " unit " << c.unit;
}

// The fields after the expected bet have defaults, so a row spells them out only when its style
// looks at the last round, the streak or the session.
struct StyleCase {
    const char* what;
    int32_t style;
    double money;
    int32_t tc;
    std::vector<int32_t> draws;  // the style draws, in order
    double expected;
    bool lost = false;
    double winnings = 0;
    // The streak going in. Style 5 raises it while it rides at a high count and puts it back to 1
    // after a loss or at a low count; the other styles must leave it as it was.
    int32_t streak = 1;
    int32_t streakAfter = 1;
    // Matters to style 2 here: out of a session it bets five times the counted bet, while in one a
    // coin at the minimum decides first.
    bool inSession = false;
};

// A draw d of n(10) shifts an amount by (d - 4) tenths of itself: 300 with a draw of 0 loses 4 x
// 30, and 80 with a draw of 9 gains 5 x 8. The cap comes last, so in the first row a count of 9
// with money of 100 still bets only 50.
TEST(BlackjackBet, StyleRules) {
    // min 10, max 500; the cap outside a tournament is the smaller of max and half the
    // money. A draw of n(10) = 4 leaves an amount as it is.
    const StyleCase cases[] = {
        {"0: half the money caps", 0, 100, 9, {}, 50},
        {"0: the counted bet", 0, 5000, 4, {}, 40},
        {"0: counted bet below min bets nothing", 0, 5, 0, {}, 0},
        {"1: at min, coin 0 stays at min", 1, 5000, 0, {0}, 10},
        {"1: at min, coin 1 doubles", 1, 5000, 0, {1, 4}, 20},
        {"1: at min, coin 1, low draw", 1, 5000, 0, {1, 0}, 10},    // 20 - 4 x 2 = 12 -> 10
        {"1: above min doubles and varies", 1, 5000, 4, {9}, 120},  // 80 + 5 x 8 = 120
        {"2: off line five times", 2, 5000, 0, {}, 50},
        {"2: on line at min, coin 0", 2, 5000, 0, {0}, 10, false, 0, 1, 1, true},
        {"2: on line at min, coin 1, varied", 2, 5000, 0, {1, 9}, 75, false, 0, 1, 1, true},
        {"3: ten times, varied down", 3, 5000, 2, {0}, 180},  // 300 - 4 x 30 = 180
        {"3: at min, coin 0", 3, 5000, 0, {0}, 10},
        {"3: at min, coin 1 varied up", 3, 5000, 0, {1, 9}, 150},
        {"3: clamped to the cap", 3, 5000, 9, {9}, 500},
        {"4: low count as five times", 4, 5000, 2, {4}, 150},
        {"4: high count, the cap", 4, 5000, 5, {0}, 500},             // 500 / 1 >= 5 x 60
        {"4: high count, share too small", 4, 5000, 5, {9, 4}, 300},  // 500 / 10 < 300
        {"5: low count, first round bets cb", 5, 5000, 0, {}, 10, false, 0, 1, 1},
        {"5: high count, won 40, rides", 5, 5000, 3, {}, 40, false, 40, 1, 2},
        {"5: high count, lost, back to 1", 5, 5000, 3, {}, 30, true, 40, 2, 1},
        {"5: streak 4 at low count ends", 5, 5000, 1, {}, 20, false, 40, 4, 1},
        {"5: winnings above half max", 5, 5000, 3, {}, 250, false, 400, 2, 3},
        {"5: no winnings bets cb", 5, 5000, 3, {}, 30, false, 0, 1, 2},
        {"6: low count five times", 6, 5000, 2, {4}, 150},
        {"6: high count after a loss", 6, 5000, 3, {9}, 225, true},  // 150 + 15 x 5
        {"6: high count rides winnings", 6, 5000, 3, {}, 60, false, 60},
        {"6: winnings below min", 6, 5000, 3, {}, 10, false, 5},
        {"7: after a loss twice the base", 7, 5000, 1, {}, 80, true},
        {"7: after a win doubles varied", 7, 5000, 1, {4}, 40},
        {"7: no count plays as 1", 7, 5000, 0, {0}, 10},
        {"9: unknown style bets cb unclamped", 9, 5000, 9, {}, 120},
    };
    for (const StyleCase& c : cases) {
        BetChoiceInput in;
        in.min = 10;
        in.max = 500;
        in.money = c.money;
        in.trueCount = c.tc;
        in.lostLast = c.lost;
        in.winnings = c.winnings;
        // The previous bet, different from the counted bets so that its use shows: style 7 after a
        // loss bets 2 x 40 = 80.
        in.baseBet = 40;
        in.inSession = c.inSession;
        // A variation draw that a row leaves out gives 4, which changes nothing.
        ScriptedDraw n(c.draws, 4);
        ScriptedDraw s;
        // A copy, because the call updates the streak through its argument and the row is const.
        int32_t streak = c.streak;
        EXPECT_DOUBLE_EQ(ChooseComputerBet(c.style, in, streak, n.AsDraw(), s.AsDraw()), c.expected)
            << c.what;
        EXPECT_EQ(streak, c.streakAfter) << c.what;
        // Catches a style that took a branch with fewer draws than expected but happened to reach
        // the same bet.
        EXPECT_TRUE(n.values.empty()) << c.what << ": draws left over";
        EXPECT_TRUE(s.asked.empty()) << c.what << ": a tournament draw outside a tournament";
    }
}

// These rows use two generators: the shared one decides the tournament play, and the style's own
// one serves only when the choice falls back to the style rules.
struct TournamentCase {
    const char* what;
    int32_t style;
    double money;
    // Equal to the seat's money in the rows where it leads and above it in the rows where it is
    // behind; that comparison picks the branch.
    double lead;
    double margin;
    // Out of 25. Round 25 has its own branches, which open with a draw of 10, and round 24 lowers
    // g when behind.
    int32_t round;
    int32_t tc;
    std::vector<int32_t> draws;  // the shared generator's draws
    std::vector<int32_t> asked;  // the bounds of those draws, in order
    double expected;
    // Last and defaulted, so that only the row whose style rules draw has to give it.
    std::vector<int32_t> styleDraws = {};
};

// Before the last round the first two shared draws are bounded by the rounds left, 22 at round 3
// and 1 at round 24. Too little money, or a margin equal to the money, settles the bet before any
// draw. Rows marked "style" end with the style's own bet: for style 0 that is the counted bet, 10
// at count 0 and 30 at count 2.
TEST(BlackjackBet, TournamentRules) {
    // min 10, max 500, 25 rounds. Every case lists the shared generator's draws in the
    // order the rules make them.
    const TournamentCase cases[] = {
        {"below the minimum", 0, 5, 1000, 100, 3, 0, {}, {}, 0},
        {"the margin equals the money", 0, 300, 1000, 300, 3, 0, {}, {}, 10},
        {"a clear leader bets the minimum", 0, 2000, 2000, 1500, 3, 0, {0, 0}, {22, 22}, 10},
        {"neither last nor aggressive: style rules",
         0,
         1000,
         1000,
         200,
         3,
         0,
         {0, 0, 99},
         {22, 22, 100},
         10},
        {"behind, aggressive, far behind",
         0,
         1000,
         2000,
         100,
         3,
         0,
         {0, 0, 0, 0, 50, 5},
         {22, 22, 100, 10, 80, 20},
         // o = 30 (behind more than the maximum); a = 2000 + 45 x 10 - 1000, cut to 500
         500},
        {"very far behind stakes all the money",
         0,
         100,
         2000,
         50,
         3,
         0,
         {0, 0, 0, 0, 0, 0, 0},
         {22, 22, 20, 100, 10, 80, 20},
         // the limit is the money (s(20) < tc + 10): a = 1900 cut to 100
         100},
        {"very far behind, the draw keeps half",
         0,
         100,
         2000,
         50,
         3,
         0,
         {0, 0, 15, 0, 0, 0, 0},
         {22, 22, 20, 100, 10, 80, 20},
         50},
        {"behind, aggressive, g middle",
         0,
         1000,
         1200,
         100,
         3,
         2,
         {0, 0, 0, 3, 20, 10, 0},
         {22, 22, 100, 10, 60, 30, 2},
         // o = 10; a = (20 - 10) x 10 + 200 / 2 = 200
         200},
        {"behind, aggressive, g high bets the style",
         0,
         1000,
         1200,
         100,
         3,
         2,
         {0, 0, 0, 9},
         {22, 22, 100, 10},
         30},
        {"behind in the last round, g low",
         0,
         1000,
         1200,
         100,
         25,
         0,
         {3, 10},
         {10, 40},
         // a = 1200 + 11 x 10 - 1000 = 310; cap = min(500, m) = 500
         310},
        {"behind in the last round, g middle",
         0,
         1000,
         1200,
         100,
         25,
         0,
         {5, 2, 6},
         {10, 5, 10},
         // a = 1200 + (6 - 2 + 1) x 10 - 1000 = 250
         250},
        {"behind in the last round, g high: style", 0, 1000, 1200, 100, 25, 0, {8}, {10}, 10},
        {"one round left lowers g",
         0,
         1000,
         1200,
         100,
         24,
         0,
         {0, 0, 0, 4, 30, 0},
         {1, 1, 100, 10, 80, 20},
         // o = 0 + 15 x 5 = 75; aggressive; g = 4 - 3 = 1: a = 1200 + 300 - 1000 = 500,
         // cap min(500, 500) = 500
         500},
        {"the leader in the last round, g low",
         0,
         1000,
         1000,
         200,
         25,
         0,
         {0, 2},
         {10, 5},
         // a = 3 x 10 + 500 - 200 = 330
         330},
        {"the leader in the last round, g high: style", 0, 1000, 1000, 200, 25, 0, {6}, {10}, 10},
        {"the leader in the last round bursts",
         0,
         1000,
         1000,
         200,
         25,
         0,
         {3, 10, 50, 5},
         {10, 40, 60, 25},
         // 200 >= 100: a = 10 x (50 - 5) = 450
         450},
        {"the leader in the last round, burst too small: style",
         0,
         1000,
         1000,
         200,
         25,
         0,
         {3, 10, 5, 5},
         {10, 40, 60, 25},
         10},
        {"the leader in the last round, near margin",
         0,
         1000,
         1000,
         200,
         25,
         0,
         {3, 30, 2, 12},
         {10, 40, 20, 30},
         // 200 < 300: a = (12 - 2) x 10 + 200 = 300
         300},
        {"the leader, aggressive, s(15) high: style",
         0,
         1000,
         1000,
         200,
         3,
         2,
         {0, 0, 0, 2},
         {22, 22, 100, 15},
         30},
        {"the leader, aggressive, halves the margin",
         0,
         1000,
         1000,
         200,
         3,
         2,
         {0, 0, 0, 1, 39, 25, 5},
         {22, 22, 100, 15, 40, 40, 40},
         // 200 < 390: a = (25 - 5) x 10 + 100 = 300
         300},
        {"style 4 leads on with a clear lead",
         4,
         2000,
         2000,
         1500,
         3,
         0,
         {0, 0, 99},
         {22, 22, 100},
         10,
         {0}},
    };
    for (const TournamentCase& c : cases) {
        BetChoiceInput in;
        in.min = 10;
        in.max = 500;
        in.money = c.money;
        in.trueCount = c.tc;
        // Switches on the tournament rules; without it the shared generator must not be asked at
        // all, as the style test checks.
        in.tournament = true;
        in.rounds = 25;
        in.round = c.round;
        in.lead = c.lead;
        in.margin = c.margin;
        ScriptedDraw n(c.styleDraws, 4);
        // A draw past the list gives 0, but its bound is still recorded, so the comparison of
        // bounds below fails on it.
        ScriptedDraw s(c.draws, 0);
        int32_t streak = 1;
        EXPECT_DOUBLE_EQ(ChooseComputerBet(c.style, in, streak, n.AsDraw(), s.AsDraw()), c.expected)
            << c.what;
        // The bounds in order trace the path through the rules, so a bet that comes out right by
        // another branch still fails. Each row lists as many bounds as draws, which also shows
        // that none were left over.
        EXPECT_EQ(s.asked, c.asked) << c.what;
    }
}

}  // namespace
}  // namespace bjtest
