// The slot machine's model.
#include <gtest/gtest.h>

#include <cstdint>

#include "tablegames/slots/slotmachine.h"

using namespace slots;

namespace {

// Puts symbols on the lines of a machine's window.
void SetLines(Slot_Machine& m, std::initializer_list<std::array<int32_t, 3>> lines) {
    int32_t line = 0;
    for (const auto& symbols : lines) {
        for (int32_t reel = 0; reel < kReels; ++reel) m.SetWindowSymbol(line, reel, symbols[reel]);
        ++line;
    }
}

}  // namespace

// Runs a table of windows, each on a new machine, and checks the total pay, the paid flag of every
// line and the jackpot. It then evaluates one machine twice to see that a win leaves nothing
// behind.
TEST(SlotMachine, Evaluation) {
    struct Case {
        const char* name;
        std::initializer_list<std::array<int32_t, 3>> lines;
        int32_t played;
        int32_t pays;
        bool flags[3];
        bool jackpot;
    };
    // Pays add up over the lines played, and a line takes one award at most. In "three lines"
    // 1-1-1 gives 20, 1-6-0 gives 100 and 1-5-3 takes the catch-all's 2, which makes 122; the
    // first two would gain 2 more each if the catch-all were added to them.
    const Case cases[] = {
        {"top award", {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}}, 1, 1000, {true, false, false}, true},
        {"1-1-1 before the catch-all", {{1, 1, 1}}, 1, 20, {true}, false},
        {"1-6-0 before the catch-all", {{1, 6, 0}}, 1, 100, {true}, false},
        {"1-any-any", {{1, 5, 3}}, 1, 2, {true}, false},
        {"three lines", {{1, 1, 1}, {1, 6, 0}, {1, 5, 3}}, 3, 122, {true, true, true}, false},
        {"two lines of 2-2-2",
         {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
         2,
         1000,
         {true, true, false},
         false},
        {"nothing played", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 0, {false, false, false}, false},
        {"lines beyond those played",
         {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},
         1,
         20,
         {true, false, false},
         false},
        {"no match", {{6, 5, 4}, {3, 2, 1}, {5, 6, 0}}, 3, 0, {false, false, false}, false},
        {"the bottom line", {{6, 5, 4}, {3, 2, 1}, {0, 2, 0}}, 3, 500, {false, false, true}, false},
        {"4-3-4 and 4-4-4", {{4, 3, 4}, {4, 4, 4}, {4, 1, 3}}, 3, 58, {true, true, true}, false},
        {"3-2-3, 5-5-5, 6-6-6",
         {{3, 2, 3}, {5, 5, 5}, {6, 6, 6}},
         3,
         420,
         {true, true, true},
         false},
        {"a symbol other than 1 first never takes the catch-all",
         {{2, 6, 0}},
         1,
         0,
         {false},
         false},
    };
    for (const Case& c : cases) {
        Slot_Machine m(1, 0);
        SetLines(m, c.lines);
        m.SetLinesPlayed(c.played);
        EXPECT_EQ(m.EvaluatePaylines(), c.pays) << c.name;
        // Lines that weren't played are checked as well: their flags must stay false even when
        // their symbols would pay, as with 3-3-3 on three lines and one played.
        for (int32_t line = 0; line < kLines; ++line)
            EXPECT_EQ(m.LinePaid(line), c.flags[line]) << c.name << ", line " << line;
        EXPECT_EQ(m.Jackpot(), c.jackpot) << c.name;
    }
    // A second evaluation clears what the first set.
    Slot_Machine m(1, 0);
    SetLines(m, {{0, 0, 0}});
    m.SetLinesPlayed(1);
    m.EvaluatePaylines();
    SetLines(m, {{6, 5, 4}});
    EXPECT_EQ(m.EvaluatePaylines(), 0);
    EXPECT_FALSE(m.Jackpot());
    EXPECT_FALSE(m.LinePaid(0));
}

TEST(SlotMachine, StripsTurnByOneOffset) {
    for (int32_t offset = 0; offset < kStops; ++offset) {
        Slot_Machine m(2, offset);
        // An offset moves each strip towards higher stops and wraps at the end: with 20 stops and
        // offset 19, base stop 1 is found at (1 + 19) % 20 = 0.
        for (int32_t reel = 0; reel < kReels; ++reel)
            for (int32_t i = 0; i < kStops; ++i)
                ASSERT_EQ(m.Symbol(reel, (i + offset) % kStops), BaseStrips()[reel][i]);
    }
    Slot_Machine one(1, 1);
    // Turned by one, the strip begins with the base strip's last symbol, 1, followed by its first
    // four: 4, 3, 1 and 6.
    const int32_t expected[] = {1, 4, 3, 1, 6};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(one.Symbol(0, i), expected[i]);
    // The window of a stop: the centre line at the stop, above it s - 1, below s + 1.
    const int32_t stops[3] = {0, 19, 7};
    one.FillWindow(stops);
    EXPECT_EQ(one.WindowSymbol(0, 0), one.Symbol(0, 0));
    EXPECT_EQ(one.WindowSymbol(1, 0), one.Symbol(0, 19));
    EXPECT_EQ(one.WindowSymbol(2, 0), one.Symbol(0, 1));
    EXPECT_EQ(one.WindowSymbol(2, 1), one.Symbol(1, 0));
    EXPECT_EQ(one.WindowSymbol(1, 2), one.Symbol(2, 6));
    EXPECT_EQ(one.GetSymbolSpacing(), 42);
    EXPECT_EQ(one.GetPaylineY(), 230);
    EXPECT_EQ(one.GetMaxCoins(), 3);
    EXPECT_EQ(one.GetReelTopY(), 104);
}

// Every stop of every reel is equally likely, so each line's return is the average pay
// over the 8000 combinations of stops. Every machine (each class, each rotation) pays
// 1,941 coins for every 1,000 played on each line: 1,870 of the 8,000 combinations pay.
TEST(SlotMachine, ReturnWorkedOutFromTheStripsAndPays) {
    for (int32_t machineClass = 1; machineClass <= 3; ++machineClass)
        for (int32_t offset : {0, 7, 19}) {
            Slot_Machine m(machineClass, offset);
            m.SetLinesPlayed(kLines);
            Slot_Machine single(machineClass, offset);  // one line at a time
            single.SetLinesPlayed(1);
            int64_t paid[kLines] = {}, hits[kLines] = {};
            // Going through all 20 x 20 x 20 stops shows every line the same combinations equally
            // often, as the lines differ only by a shift of one stop; so the three lines must
            // reach the same totals.
            for (int32_t a = 0; a < kStops; ++a)
                for (int32_t b = 0; b < kStops; ++b)
                    for (int32_t c = 0; c < kStops; ++c) {
                        const int32_t stops[3] = {a, b, c};
                        m.FillWindow(stops);
                        m.EvaluatePaylines();
                        for (int32_t line = 0; line < kLines; ++line) {
                            // EvaluatePaylines returns one sum for the lines played, so each line
                            // is copied to the second machine to get its own pay.
                            for (int32_t r = 0; r < kReels; ++r)
                                single.SetWindowSymbol(0, r, m.WindowSymbol(line, r));
                            const int32_t pay = single.EvaluatePaylines();
                            paid[line] += pay;
                            hits[line] += pay > 0;
                            ASSERT_EQ(m.LinePaid(line), pay > 0);
                        }
                    }
            for (int32_t line = 0; line < kLines; ++line) {
                // 1.941 coins per coin: 15,528 coins over 8,000 combinations.
                EXPECT_EQ(paid[line] * 1000, 1941LL * 8000) << "class " << machineClass;
                EXPECT_EQ(hits[line], 1870) << "class " << machineClass;
            }
        }
}

TEST(SlotMachine, CreditsAndSpeeds) {
    Slot_Machine m(3, 4);
    m.SetCredits(10);
    // An amount of 0 counts as one coin, so 10 becomes 11 and later 8 becomes 7; the operator '*'
    // changes nothing.
    m.AdjustCredits('+', 0);
    EXPECT_EQ(m.GetCredits(), 11);
    m.AdjustCredits('-', 3);
    EXPECT_EQ(m.GetCredits(), 8);
    m.AdjustCredits('-', 0);
    EXPECT_EQ(m.GetCredits(), 7);
    m.AdjustCredits('*', 5);
    EXPECT_EQ(m.GetCredits(), 7);
    m.AdjustCredits('+', 5);
    EXPECT_EQ(m.GetCredits(), 12);

    // Reels are numbered from 1 here, unlike in Symbol, and 0 sets all three at once. Setting reel
    // 5 leaves reel 3 alone, and the speed of reel 0 or 4 reads as 0.
    m.SetReelSpeed(0, 2);
    for (int32_t reel = 1; reel <= 3; ++reel) EXPECT_EQ(m.GetReelSpeed(reel), 2);
    m.SetReelSpeed(2, 26);
    EXPECT_EQ(m.GetReelSpeed(1), 2);
    EXPECT_EQ(m.GetReelSpeed(2), 26);
    m.SetReelSpeed(5, 9);
    EXPECT_EQ(m.GetReelSpeed(3), 2);
    EXPECT_EQ(m.GetReelSpeed(0), 0);
    EXPECT_EQ(m.GetReelSpeed(4), 0);
}
