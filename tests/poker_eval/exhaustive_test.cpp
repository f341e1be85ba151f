// The fast roads of the evaluator against the plain one on every five-, six-
// and seven-card hand and on a large sample of six-, eight- and nine-card hands.
//
// The plain road values a hand of more than five cards as the best of its
// five-card sub-hands, each valued on its own. So a table of the plain road's
// value of every five-card hand (2,598,960 entries), combined over the
// sub-hands exactly as the plain road combines them, IS the plain road's
// value of the larger hand; the test also checks that equality directly on a
// sample. Then every seven-card hand costs 21 table reads instead of 21
// plain evaluations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"
#include "poker_cards.h"

using poker_test::DeckCard;
using HV = PokerHandValue;

namespace {

constexpr int kFiveCardHands = 2598960;

struct Binomials {
    uint32_t c[53][6] = {};
    Binomials() {
        for (int n = 0; n <= 52; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
const Binomials kBinom;

// Colex number of five ascending deck indices.
inline uint32_t FiveIndex(const int* c) {
    return kBinom.c[c[0]][1] + kBinom.c[c[1]][2] + kBinom.c[c[2]][3] + kBinom.c[c[3]][4] +
           kBinom.c[c[4]][5];
}

int Workers() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// Runs body(item) for items 0 .. count - 1 on all workers.
template <class Body>
void Parallel(int count, Body body) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < Workers(); ++w)
        threads.emplace_back([&] {
            for (int item; (item = next.fetch_add(1)) < count;) body(item);
        });
    for (auto& t : threads) t.join();
}

// The plain road's value of every five-card hand, high and ace-to-five low.
struct FiveCardTables {
    std::vector<uint32_t> high;
    std::vector<uint32_t> low;
    FiveCardTables() : high(kFiveCardHands), low(kFiveCardHands) {
        // One item per highest card.
        Parallel(48, [&](int item) {
            int c[5];
            c[4] = item + 4;
            for (c[3] = 3; c[3] < c[4]; ++c[3])
                for (c[2] = 2; c[2] < c[3]; ++c[2])
                    for (c[1] = 1; c[1] < c[2]; ++c[1])
                        for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                            uint8_t bytes[5];
                            for (int i = 0; i < 5; ++i) bytes[i] = DeckCard(c[i]).byte;
                            uint32_t idx = FiveIndex(c);
                            high[idx] =
                                EvaluateReferenceFive(bytes, 5, PokerEvalFlags::High()).Packed();
                            low[idx] =
                                EvaluateReferenceFive(bytes, 5, PokerEvalFlags::AceToFiveLow())
                                    .Packed();
                        }
        });
    }
};

const FiveCardTables& Tables() {
    static const FiveCardTables tables;
    return tables;
}

// The plain road's high and low of n ascending deck indices, from the table.
void PlainFromTable(const FiveCardTables& t, const int* cards, int n, uint32_t& high,
                    uint32_t& low) {
    high = HV::Empty().Packed();
    low = HV::WorstLow().Packed();
    int pick[5] = {0, 1, 2, 3, 4};  // lexicographic walk of the five-card sub-hands
    for (;;) {
        int c[5];
        for (int i = 0; i < 5; ++i) c[i] = cards[pick[i]];
        uint32_t idx = FiveIndex(c);
        high = std::max(high, t.high[idx]);
        low = std::min(low, t.low[idx]);
        int i = 4;
        while (i >= 0 && pick[i] == n - 5 + i) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < 5; ++j) pick[j] = pick[j - 1] + 1;
    }
}

struct Mismatch {
    std::mutex lock;
    long count = 0;
    std::string first;
    void Report(const int* cards, int n, uint32_t fast, uint32_t plain, const char* what) {
        std::lock_guard<std::mutex> hold(lock);
        if (count++ == 0) {
            std::ostringstream text;
            text << what;
            for (int i = 0; i < n; ++i) text << ' ' << cards[i];
            text << ": fast " << ToString(HV::FromPacked(fast)) << " plain "
                 << ToString(HV::FromPacked(plain));
            first = text.str();
        }
    }
};

// The published number of hands of each class, best first: straight flush,
// four of a kind, full house, flush, straight, three of a kind, two pair, pair,
// high card.
void ExpectClassCounts(const std::array<long, 16>& categories, const std::array<long, 9>& counts) {
    static constexpr uint8_t kClasses[9] = {HV::kStraightFlush, HV::kFourOfAKind, HV::kFullHouse,
                                            HV::kFlush,         HV::kStraight,    HV::kThreeOfAKind,
                                            HV::kTwoPair,       HV::kPair,        HV::kHighCard};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(categories[kClasses[i] >> 4], counts[i]) << "class " << int(kClasses[i]);
}

// Every five-card hand: the plain road gives the published class counts and
// 7,462 different values, and the fast roads give the same values.
TEST(PokerEvaluateExhaustive, EveryFiveCardHand) {
    const FiveCardTables& t = Tables();
    std::array<long, 16> categories{};
    std::vector<bool> seen(1 << 24);
    long distinct = 0;
    for (uint32_t v : t.high) {
        ++categories[v >> 20];
        if (!seen[v]) {
            seen[v] = true;
            ++distinct;
        }
    }
    ExpectClassCounts(categories, {40, 624, 3744, 5108, 10200, 54912, 123552, 1098240, 1302540});
    EXPECT_EQ(distinct, 7462);

    Mismatch mismatch;
    Parallel(48, [&](int item) {
        PokerCardSet set;
        int c[5];
        c[4] = item + 4;
        for (c[3] = 3; c[3] < c[4]; ++c[3])
            for (c[2] = 2; c[2] < c[3]; ++c[2])
                for (c[1] = 1; c[1] < c[2]; ++c[1])
                    for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                        set.Clear();
                        for (int i = 0; i < 5; ++i) set.Append(DeckCard(c[i]));
                        uint32_t idx = FiveIndex(c);
                        uint32_t high = Evaluate(set, PokerEvalFlags::High()).Packed();
                        uint32_t low = FastLow(set).Packed();
                        if (high != t.high[idx]) mismatch.Report(c, 5, high, t.high[idx], "high");
                        if (low != t.low[idx]) mismatch.Report(c, 5, low, t.low[idx], "low");
                    }
    });
    EXPECT_EQ(mismatch.count, 0) << mismatch.first;
}

// Every six-card hand: the published class counts, and the fast roads against
// the plain road's six sub-hands.
TEST(PokerEvaluateExhaustive, EverySixCardHand) {
    const FiveCardTables& t = Tables();
    Mismatch mismatch;
    std::mutex totalsLock;
    std::array<long, 16> categories{};
    long hands = 0;
    // One item per highest card.
    Parallel(47, [&](int item) {
        std::array<long, 16> myCategories{};
        long myHands = 0;
        PokerCardSet set;
        int c[6];
        c[5] = item + 5;
        for (c[4] = 4; c[4] < c[5]; ++c[4])
            for (c[3] = 3; c[3] < c[4]; ++c[3])
                for (c[2] = 2; c[2] < c[3]; ++c[2])
                    for (c[1] = 1; c[1] < c[2]; ++c[1])
                        for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                            set.Clear();
                            for (int i = 0; i < 6; ++i) set.Append(DeckCard(c[i]));
                            const uint32_t high = Evaluate(set, PokerEvalFlags::High()).Packed();
                            const uint32_t low = FastLow(set).Packed();
                            uint32_t plainHigh, plainLow;
                            PlainFromTable(t, c, 6, plainHigh, plainLow);
                            if (high != plainHigh) mismatch.Report(c, 6, high, plainHigh, "high");
                            if (low != plainLow) mismatch.Report(c, 6, low, plainLow, "low");
                            ++myCategories[high >> 20];
                            ++myHands;
                        }
        std::lock_guard<std::mutex> hold(totalsLock);
        for (int i = 0; i < 16; ++i) categories[i] += myCategories[i];
        hands += myHands;
    });
    EXPECT_EQ(mismatch.count, 0) << mismatch.first;
    EXPECT_EQ(hands, 20358520);
    ExpectClassCounts(categories,
                      {1844, 14664, 165984, 205792, 361620, 732160, 2532816, 9730740, 6612900});
}

TEST(PokerEvaluateExhaustive, EverySevenCardHand) {
    const FiveCardTables& t = Tables();
    // Work items: the two highest cards (f < g), largest first.
    std::vector<std::pair<int, int>> items;
    for (int g = 51; g >= 6; --g)
        for (int f = g - 1; f >= 5; --f) items.push_back({f, g});
    std::stable_sort(items.begin(), items.end(), [](auto a, auto b) { return a.first > b.first; });

    Mismatch mismatch;
    std::mutex totalsLock;
    std::array<long, 16> categories{};
    std::array<long, 16> lowMain{};  // unpaired lows by main rank; [0] for the rest
    std::vector<uint64_t> seen(1 << 18);
    long hands = 0;

    // Of the 21 sub-hands, the 6 without the lowest card c0 stay the same while
    // c0 runs; the other 15 hold c0 in first place, so their numbers are c0 plus
    // a part that stays the same.
    struct Omit {
        int i, j;
    };
    std::vector<Omit> withLowest, withoutLowest;
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) (i == 0 ? withoutLowest : withLowest).push_back({i, j});

    Parallel(static_cast<int>(items.size()), [&](int item) {
        std::array<long, 16> myCategories{};
        std::array<long, 16> myLowMain{};
        std::vector<uint64_t> mySeen(1 << 18);
        long myHands = 0;
        PokerCardSet set;
        int c[7];
        uint32_t base[15];
        c[5] = items[item].first;
        c[6] = items[item].second;
        for (c[4] = 4; c[4] < c[5]; ++c[4])
            for (c[3] = 3; c[3] < c[4]; ++c[3])
                for (c[2] = 2; c[2] < c[3]; ++c[2])
                    for (c[1] = 1; c[1] < c[2]; ++c[1]) {
                        // Sub-hands without c0 (the 7 cards' order is fixed apart from c0).
                        uint32_t fixedHigh = HV::Empty().Packed();
                        uint32_t fixedLow = HV::WorstLow().Packed();
                        for (const Omit& o : withoutLowest) {
                            int five[5];
                            int m = 0;
                            for (int k = 1; k < 7; ++k)
                                if (k != o.j) five[m++] = c[k];
                            uint32_t idx = FiveIndex(five);
                            fixedHigh = std::max(fixedHigh, t.high[idx]);
                            fixedLow = std::min(fixedLow, t.low[idx]);
                        }
                        for (size_t s = 0; s < withLowest.size(); ++s) {
                            uint32_t part = 0;
                            int pos = 1;
                            for (int k = 1; k < 7; ++k)
                                if (k != withLowest[s].i && k != withLowest[s].j)
                                    part += kBinom.c[c[k]][++pos];
                            base[s] = part;
                        }
                        // The estimates' road: six cards kept, the seventh appended and removed.
                        PokerCardSet six;
                        for (int i = 1; i < 7; ++i) six.Append(DeckCard(c[i]));
                        for (c[0] = 0; c[0] < c[1]; ++c[0]) {
                            set.Clear();
                            for (int i = 0; i < 7; ++i) set.Append(DeckCard(c[i]));
                            uint32_t high = Evaluate(set, PokerEvalFlags::High()).Packed();
                            uint32_t low = FastLow(set).Packed();
                            six.Append(DeckCard(c[0]));
                            const uint32_t sixHigh = Evaluate(six, PokerEvalFlags::High()).Packed();
                            const uint32_t sixLow = FastLow(six).Packed();
                            if (sixHigh != high)
                                mismatch.Report(c, 7, sixHigh, high, "high, six kept");
                            if (sixLow != low) mismatch.Report(c, 7, sixLow, low, "low, six kept");
                            six.Remove(DeckCard(c[0]));
                            PokerCard dealt[7];
                            for (int i = 0; i < 7; ++i) dealt[i] = DeckCard(c[6 - i]);
                            const PokerCardSet oneStep{std::span<const PokerCard>(dealt)};
                            const uint32_t stepHigh =
                                Evaluate(oneStep, PokerEvalFlags::High()).Packed();
                            if (stepHigh != high)
                                mismatch.Report(c, 7, stepHigh, high, "high, one step");
                            uint32_t plainHigh = fixedHigh;
                            uint32_t plainLow = fixedLow;
                            for (int s = 0; s < 15; ++s) {
                                uint32_t idx = base[s] + uint32_t(c[0]);
                                plainHigh = std::max(plainHigh, t.high[idx]);
                                plainLow = std::min(plainLow, t.low[idx]);
                            }
                            if (high != plainHigh) mismatch.Report(c, 7, high, plainHigh, "high");
                            if (low != plainLow) mismatch.Report(c, 7, low, plainLow, "low");
                            ++myCategories[high >> 20];
                            mySeen[high >> 6] |= uint64_t(1) << (high & 63);
                            HV lowValue = HV::FromPacked(low);
                            ++myLowMain[lowValue.Category() == HV::kHighCard ? lowValue.MainRank()
                                                                             : 0];
                            ++myHands;
                        }
                    }
        std::lock_guard<std::mutex> hold(totalsLock);
        for (int i = 0; i < 16; ++i) {
            categories[i] += myCategories[i];
            lowMain[i] += myLowMain[i];
        }
        for (size_t i = 0; i < seen.size(); ++i) seen[i] |= mySeen[i];
        hands += myHands;
    });

    EXPECT_EQ(mismatch.count, 0) << mismatch.first;
    EXPECT_EQ(hands, 133784560);
    ExpectClassCounts(categories, {41584, 224848, 3473184, 4047644, 6180020, 6461620, 31433400,
                                   58627800, 23294460});
    long distinct = 0;
    for (uint64_t w : seen) distinct += __builtin_popcountll(w);
    EXPECT_EQ(distinct, 4824);
    // The best ace-to-five low of seven cards, by its main rank.
    const long expectedLows[16] = {6169072,  0,        0,        0,        0,        781824,
                                   3151360,  7426560,  13171200, 19174400, 23675904, 24837120,
                                   21457920, 13939200, 0,        0};
    for (int m = 0; m < 16; ++m) EXPECT_EQ(lowMain[m], expectedLows[m]) << "main rank " << m;
}

// Random hands of n ascending deck indices; half of them from small pools (a
// whole suit plus every card of two to four ranks), where four of a kind and
// full houses meet flushes.
void RandomHand(std::mt19937& rng, int n, int* out) {
    int pool[52];
    int size = 0;
    if (rng() % 2 == 0) {
        for (int i = 0; i < 52; ++i) pool[size++] = i;
    } else {
        uint64_t in = uint64_t(0x1FFF) << (13 * (rng() % 4));
        int ranks = 2 + static_cast<int>(rng() % 3);
        for (int k = 0; k < ranks; ++k) {
            int r = static_cast<int>(rng() % 13);
            for (int s = 0; s < 4; ++s) in |= uint64_t(1) << (s * 13 + r);
        }
        for (int i = 0; i < 52; ++i)
            if ((in >> i) & 1) pool[size++] = i;
    }
    for (int i = 0; i < n; ++i) {  // partial shuffle
        int j = i + static_cast<int>(rng() % uint32_t(size - i));
        std::swap(pool[i], pool[j]);
    }
    std::copy(pool, pool + n, out);
    for (int i = 1; i < n; ++i)  // ascending (insertion sort; n is at most 9)
        for (int j = i; j > 0 && out[j] < out[j - 1]; --j) std::swap(out[j], out[j - 1]);
}

TEST(PokerEvaluateExhaustive, RandomSixEightAndNineCardHands) {
    const FiveCardTables& t = Tables();
    constexpr int kChunks = 64;
    constexpr int kPerChunk = 24000;  // 1,536,000 hands of each size
    Mismatch mismatch;
    std::atomic<long> flushWithBetter{0};
    for (int n : {6, 8, 9}) {
        Parallel(kChunks, [&](int chunk) {
            std::mt19937 rng(static_cast<uint32_t>(n * 1000 + chunk));
            PokerCardSet set;
            long mine = 0;
            for (int h = 0; h < kPerChunk; ++h) {
                int c[9];
                RandomHand(rng, n, c);
                set.Clear();
                for (int i = 0; i < n; ++i) set.Append(DeckCard(c[i]));
                uint32_t high = Evaluate(set, PokerEvalFlags::High()).Packed();
                uint32_t low = FastLow(set).Packed();
                uint32_t plainHigh, plainLow;
                PlainFromTable(t, c, n, plainHigh, plainLow);
                if (high != plainHigh) mismatch.Report(c, n, high, plainHigh, "high");
                if (low != plainLow) mismatch.Report(c, n, low, plainLow, "low");
                if (set.MostSuited() >= 5 && HV::FromPacked(high).Category() > HV::kFlush &&
                    HV::FromPacked(high).Category() != HV::kStraightFlush)
                    ++mine;
            }
            flushWithBetter += mine;
        });
    }
    EXPECT_EQ(mismatch.count, 0) << mismatch.first;
    // The sample does reach the hands where a flush is beaten by a full house
    // or four of a kind.
    EXPECT_GT(flushWithBetter.load(), 2000);
}

// The table road is the plain road: the plain evaluator's own walk over the
// sub-hands gives the same values.
TEST(PokerEvaluateExhaustive, TableRoadIsThePlainRoad) {
    const FiveCardTables& t = Tables();
    Mismatch mismatch;
    Parallel(32, [&](int chunk) {
        std::mt19937 rng(static_cast<uint32_t>(77 + chunk));
        PokerCardSet set;
        for (int h = 0; h < 250; ++h) {
            int n = 6 + h % 4;
            int c[9];
            RandomHand(rng, n, c);
            set.Clear();
            for (int i = 0; i < n; ++i) set.Append(DeckCard(c[i]));
            uint32_t plainHigh, plainLow;
            PlainFromTable(t, c, n, plainHigh, plainLow);
            uint32_t high = EvaluateReference(set, PokerEvalFlags::High()).Packed();
            uint32_t low = EvaluateReference(set, PokerEvalFlags::AceToFiveLow()).Packed();
            if (high != plainHigh) mismatch.Report(c, n, high, plainHigh, "high walk");
            if (low != plainLow) mismatch.Report(c, n, low, plainLow, "low walk");
        }
    });
    EXPECT_EQ(mismatch.count, 0) << mismatch.first;
}

}  // namespace
