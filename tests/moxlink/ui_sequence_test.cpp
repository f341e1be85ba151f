// The id sequence behind long trees and lists, against a plain vector doing the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "host/ui_sequence.h"

namespace {

using host::ui::IdSequence;

// Compares the whole content once, then spot-checks lookups both ways at every 37th place. With
// 100 ids that is 0, 37 and 74, so the last place is checked separately.
void ExpectSame(const IdSequence& s, const std::vector<uint64_t>& v) {
    ASSERT_EQ(s.size(), v.size());
    EXPECT_EQ(s.All(), v);
    for (size_t i = 0; i < v.size(); i += 37) {
        EXPECT_EQ(s.at(i), v[i]);
        EXPECT_EQ(s.IndexOf(v[i]), static_cast<long>(i));
    }
    if (!v.empty()) {
        EXPECT_EQ(s.at(v.size() - 1), v.back());
    }
}

// Ids one apart (a list's) and 4096 apart (addresses, as the trees keep).
class IdSequenceOf : public testing::TestWithParam<uint64_t> {};

TEST_P(IdSequenceOf, InsertsAndErasesAnywhereAsAVectorWould) {
    const uint64_t step = GetParam();
    // A fixed seed repeats the same operations on every run.
    std::mt19937 rng(3);
    IdSequence s;
    std::vector<uint64_t> v;
    // Only ever grows, so no id comes twice; the sequence would ignore a repeat while the vector
    // kept it.
    uint64_t next = step;
    // Enough to split blocks many times over and empty some again.
    for (int round = 0; round < 20000; ++round) {
        const unsigned what = rng() % 10;
        // Six in ten rounds insert and four erase, so the length grows by roughly 4000 over the
        // run. Values 0 and 9 force the two ends: append, and erase the front.
        if (what < 6 || v.empty()) {
            const size_t i = what == 0 ? v.size() : rng() % (v.size() + 1);
            s.Insert(i, next);
            v.insert(v.begin() + static_cast<long>(i), next);
            next += step;
        } else {
            const size_t i = what == 9 ? 0 : rng() % v.size();
            s.Erase(v[i]);
            v.erase(v.begin() + static_cast<long>(i));
        }
        if (round % 997 == 0) ExpectSame(s, v);
    }
    ExpectSame(s, v);
    // Down to nothing and back.
    while (!v.empty()) {
        s.Erase(v.back());
        v.pop_back();
    }
    ExpectSame(s, v);
    // Place 5 lies past the end of an empty sequence, so the id lands at 0.
    s.Insert(5, 42);
    EXPECT_EQ(s.at(0), 42u);
    EXPECT_FALSE(s.contains(step));
}

INSTANTIATE_TEST_SUITE_P(Steps, IdSequenceOf, testing::Values(1u, 4096u));

TEST(IdSequence, KeepsAnIdOnceAndIgnoresOneItDoesNotHold) {
    IdSequence s;
    s.Insert(0, 7);
    s.Insert(0, 7);
    s.Erase(8);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.IndexOf(8), -1);
    EXPECT_FALSE(s.contains(8));
}

TEST(IdSequence, UpperBoundFindsThePlaceInASortedSequence) {
    IdSequence s;
    std::vector<uint64_t> v;
    for (uint64_t id = 2; id <= 3000; id += 2) {
        s.Insert(s.size(), id);
        v.push_back(id);
    }
    // Ids are even, so odd keys fall in gaps: 511 gives 255, while 512 and 513 both give 256. Keys
    // 0 and 1 give 0, and 3000 and 4000 give the full 1500.
    for (uint64_t key : {0ull, 1ull, 2ull, 511ull, 512ull, 513ull, 2999ull, 3000ull, 4000ull}) {
        const size_t expected =
            static_cast<size_t>(std::upper_bound(v.begin(), v.end(), key) - v.begin());
        EXPECT_EQ(s.UpperBound([&](uint64_t id) { return key < id; }), expected) << key;
    }
    EXPECT_EQ(IdSequence().UpperBound([](uint64_t) { return true; }), 0u);
}

}  // namespace
