// Both random generators against values worked out from their definitions (Park-Miller
// published check values; the table generator's well-known first outputs; the rest
// from a short independent script of the same definitions).
#include <gtest/gtest.h>

#include <set>

#include "engine/base/random.h"

namespace {

TEST(EngineCoreParkMiller, MinimalStandardCheckValues) {
    ParkMillerSetState(1);
    const int32_t first[] = {16807, 282475249, 1622650073, 984943658, 1144108930};
    for (int32_t expected : first) EXPECT_EQ(ParkMillerNext(), expected);
    ParkMillerSetState(1);
    int32_t v = 0;
    for (int i = 0; i < 10000; ++i) v = ParkMillerNext();
    EXPECT_EQ(v, 1043618065);
    ParkMillerSetState(0);
    EXPECT_EQ(ParkMillerNext(), 0);  // a state of 0 stays 0
}

TEST(EngineCoreR250Random, SeedsTheBitTriangleAndFollowsGoldenSequence) {
    R250Random r;
    r.Seed(12345);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.words[0], 3423333935u);
    for (int j = 0; j < 32; ++j) {
        const uint32_t w = r.words[3 + 5 * j];
        const uint32_t bit = 0x80000000u >> j;
        EXPECT_NE(w & bit, 0u) << j;
        EXPECT_EQ(w & ~((bit << 1) - 1), 0u) << j;  // nothing above the bit
    }
    EXPECT_EQ(r.words[158], 1u);

    // Raw words are seen through Next(0xFFFFFFFF) only modulo; use the modulo table.
    R250Random a, b;
    a.Seed(12345);
    b.Seed(12345);
    const uint32_t mod1000[] = {750, 537, 219, 701, 533};
    for (uint32_t expected : mod1000) {
        EXPECT_EQ(a.Next(1000), expected);
        b.Next(1000);
    }
    // The 251st and 300th words (the index wraps past 249).
    for (int i = 5; i < 250; ++i) {
        a.Next(7);
        b.Next(7);
    }
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.Next(0xFFFFFFFFu), 3810900459u % 0xFFFFFFFFu);
    for (int i = 251; i < 299; ++i) a.Next(5);
    EXPECT_EQ(a.Next(0xFFFFFFFFu), 2065240328u);
    // Two generators with one seed give one sequence.
    b.Next(0xFFFFFFFFu);
    for (int i = 251; i < 299; ++i) b.Next(5);
    EXPECT_EQ(b.Next(1u << 31), 2065240328u % (1u << 31));
}

TEST(EngineCoreR250Random, NextOfZeroAndRangeRules) {
    R250Random a, b;
    a.Seed(99);
    b.Seed(99);
    EXPECT_EQ(a.Next(0), 0u);  // does not advance
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.Next(1000), b.Next(1000));

    // Range(5, 5) is 5 and draws one value.
    const int32_t before = a.index;
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.index, before + 1);
    b.Next(1);

    // Range(10, 1) draws like Range(1, 10).
    for (int i = 0; i < 200; ++i) {
        const int32_t x = a.Range(10, 1);
        EXPECT_EQ(x, b.Range(1, 10));
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 10);
    }
    // Negative bounds and the whole 32-bit range.
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        const int32_t x = a.Range(-3, 3);
        EXPECT_GE(x, -3);
        EXPECT_LE(x, 3);
        seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(a.Range(INT32_MIN, INT32_MAX), INT32_MIN);  // size 0: the low bound
    const int32_t big = a.Range(INT32_MIN, INT32_MAX - 1);
    EXPECT_LE(big, INT32_MAX - 1);
}

TEST(EngineCoreRandomTable, FixedGeneratorFillsTheSameTableEverywhere) {
    Random r;
    EXPECT_EQ(r.GetPosition(), 0);
    EXPECT_EQ(r.TableByte(0), 0);  // zeroed before the first seed
    r.Seed(1);
    // The generator's first values from seed 1 are 41, 18467, 6334, 26500.
    EXPECT_EQ(r.TableByte(0), 0x29);
    EXPECT_EQ(r.TableByte(1), 0x23);
    EXPECT_EQ(r.TableByte(2), 0xBE);
    EXPECT_EQ(r.TableByte(3), 0x84);
    EXPECT_EQ(r.Next(0xFFFFFFFFu), 690208388u);  // 0x2923BE84, first byte highest
    EXPECT_EQ(r.GetPosition(), 4);

    // After position 4094 the number is made of bytes 4094, 4095, 0 and 1.
    r.SetPosition(4094);
    EXPECT_EQ(r.Next(0xFFFFFFFFu), 0xCC472923u);
    EXPECT_EQ(r.GetPosition(), 2);
    r.SetPosition(4094);
    EXPECT_EQ(r.Next(52), 15u);

    struct Case {
        int32_t seed;
        uint32_t cards[6];
    };
    const Case cases[] = {{20261226, {14, 10, 44, 21, 6, 35}}};
    for (const Case& c : cases) {
        Random a, b;
        a.Seed(c.seed);
        b.Seed(c.seed);
        for (uint32_t card : c.cards) EXPECT_EQ(a.Next(52), card);
        b.SetPosition(a.GetPosition());
        EXPECT_EQ(a.Next(1000), b.Next(1000));
    }
    Random neg;
    neg.Seed(-7);
    EXPECT_EQ(neg.GetSeed(), -7);
    EXPECT_EQ(neg.Next(52), 13u);
    EXPECT_EQ(neg.Next(52), 0u);
    EXPECT_EQ(neg.Next(0), 0u);  // no modulo by zero; nothing read
    EXPECT_EQ(neg.GetPosition(), 8);
}

}  // namespace
