#include "poker/evaluate_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "poker/card.h"
#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"
#include "poker/handvalue.h"

namespace {

using HV = PokerHandValue;
using T = PokerEvalTables;

constexpr int kRanks = 13;
constexpr int kMaxOfARank = 4;

// A rank multiset: the number of cards of each rank index.
struct RankCounts {
    uint8_t n[kRanks] = {};
    int size = 0;
};

// The value of a flush entry.
HV ValueOf(uint32_t entry) { return HV::FromPacked(entry & (T::kOffTable - 1)); }

// Calls fn(counts) for every rank multiset of exactly `size` cards, at most
// `most` of a rank.
template <class Fn>
void ForEachMultiset(int size, int most, Fn&& fn) {
    RankCounts c;
    c.size = size;
    auto walk = [&](auto&& self, int r, int left) -> void {
        if (r == kRanks - 1) {
            if (left > most) return;
            c.n[r] = static_cast<uint8_t>(left);
            fn(c);
            return;
        }
        for (int k = 0; k <= most && k <= left; ++k) {
            c.n[r] = static_cast<uint8_t>(k);
            self(self, r + 1, left - k);
        }
        c.n[r] = 0;
    };
    walk(walk, 0, size);
}

using K = PokerCardKey;

// The top field of a multiset's key sum.
uint32_t TopOf(const RankCounts& c) {
    uint32_t rankSum = 0;
    for (int r = 0; r < kRanks; ++r) rankSum += c.n[r] * K::kWeights[r];
    return uint32_t(c.size) << T::kBandShift | rankSum;
}

void FillCardBits(T& t) {
    for (int b = 0; b < 256; ++b) {
        const PokerCard c(static_cast<uint8_t>(b));
        t.cardBits[b] = c.IsDeckCard() ? uint64_t(1) << (16 * ((c.Suit() >> 4) - 1) + c.Rank()) : 0;
    }
}

// The top fields of every multiset of `size` cards, however many of a rank.
std::vector<uint32_t> TopsOfBand(int size) {
    std::vector<uint32_t> tops;
    ForEachMultiset(size, size, [&](const RankCounts& c) { tops.push_back(TopOf(c)); });
    return tops;
}

// The slots of a band still free, a bit each, with room past the band's end
// for the offsets tried there.
class FreeSlots {
public:
    FreeSlots() : bits_((T::kBandSlots + 2 * T::kColumns) / 64 + 2, ~uint64_t(0)) {}

    // Bit i: slot at + i is free.
    uint64_t From(size_t at) const {
        const size_t word = at / 64;
        const unsigned bit = at % 64;
        const uint64_t low = bits_[word] >> bit;
        return bit == 0 ? low : low | bits_[word + 1] << (64 - bit);
    }
    void Take(size_t slot) { bits_[slot / 64] &= ~(uint64_t(1) << (slot % 64)); }
    // The first free slot at or after `at`.
    size_t FirstFree(size_t at) const {
        while (From(at) == 0) at += 64;
        return at + __builtin_ctzll(From(at));
    }

private:
    std::vector<uint64_t> bits_;
};

// The first offset from `from` on at which every column of a row (rising) meets a
// free slot, 64 offsets at a time. The weights leave every band room to spare
// (the tests check that every slot lies inside its band); other weights could
// run past it, which is fatal.
size_t FirstFit(const FreeSlots& free, const std::vector<uint16_t>& columns, size_t from) {
    const size_t end = size_t(T::kBandSlots) - columns.back();  // the first offset past the band
    for (size_t at = from; at < end; at += 64) {
        uint64_t fits = ~uint64_t(0);
        for (size_t i = 0; i < columns.size() && fits != 0; ++i) fits &= free.From(at + columns[i]);
        if (fits == 0) continue;
        const size_t offset = at + __builtin_ctzll(fits);
        if (offset < end) return offset;
        break;
    }
    std::abort();
}

// The offsets of every band's rows: the rows holding the most sums first, each
// at the first offset where none of its sums meets a slot already taken.
void FillOffsets(T& t) {
    std::memset(t.offsets, 0, sizeof t.offsets);
    constexpr int kRowsPerBand = T::kRows / (T::kMaxCards + 1);
    for (int size = 0; size <= T::kMaxCards; ++size) {
        std::vector<uint32_t> tops = TopsOfBand(size);
        std::sort(tops.begin(), tops.end());  // each row's columns rising
        std::vector<std::vector<uint16_t>> rows(kRowsPerBand);
        for (uint32_t top : tops)
            rows[(top >> T::kRowShift) % kRowsPerBand].push_back(
                static_cast<uint16_t>(top & (T::kColumns - 1)));
        std::vector<int> order(kRowsPerBand);
        for (int r = 0; r < kRowsPerBand; ++r) order[r] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return rows[a].size() > rows[b].size(); });
        FreeSlots free;
        size_t firstFree = 0;
        for (int r : order) {
            const std::vector<uint16_t>& columns = rows[r];
            if (columns.empty()) break;
            firstFree = free.FirstFree(firstFree);
            const size_t offset =
                FirstFit(free, columns, firstFree > columns[0] ? firstFree - columns[0] : 0);
            for (uint16_t col : columns) free.Take(offset + col);
            t.offsets[size * kRowsPerBand + r] = static_cast<uint16_t>(offset);
        }
        // Refused until a value is written: the multisets with five or more of a
        // rank keep it. The slots no multiset takes are never read.
        for (uint32_t top : tops) {
            const uint32_t slot = PokerSlotOfTop(t, top);
            t.high[slot] = t.low[slot] = T::kRefused;
        }
    }
}

uint32_t Slot(const T& t, const RankCounts& c) { return PokerSlotOfTop(t, TopOf(c)); }

// Cards for the multiset, the suits dealt round in rank order so that no suit
// holds more than two of at most seven cards (and copies of a rank differ).
int CardsOf(const RankCounts& c, uint8_t* out) {
    int k = 0;
    for (int r = 0; r < kRanks; ++r)
        for (int i = 0; i < c.n[r]; ++i, ++k)
            out[k] =
                PokerCard::Make(static_cast<uint8_t>(r), static_cast<uint8_t>(16 * (k % 4 + 1)))
                    .byte;
    return k;
}

// Up to five cards straight from the plain road; more as the best high and the
// least low of the multisets one card smaller, which hold every sub-hand.
void FillRankValues(T& t) {
    for (int size = 0; size <= T::kMaxCards; ++size) {
        ForEachMultiset(size, kMaxOfARank, [&](const RankCounts& c) {
            HV high;
            HV low;
            if (size <= 5) {
                uint8_t cards[5];
                const int n = CardsOf(c, cards);
                high = EvaluateReferenceFive(cards, n, PokerEvalFlags::High());
                low = EvaluateReferenceFive(cards, n, PokerEvalFlags::AceToFiveLow());
            } else {
                high = HV::Empty();
                low = HV::WorstLow();
                RankCounts smaller = c;
                smaller.size = size - 1;
                for (int r = 0; r < kRanks; ++r) {
                    if (c.n[r] == 0) continue;
                    --smaller.n[r];
                    const uint32_t s = Slot(t, smaller);
                    high = std::max(high, HV::FromPacked(t.high[s]));
                    low = std::min(low, HV::FromPacked(t.low[s]));
                    ++smaller.n[r];
                }
            }
            const uint32_t s = Slot(t, c);
            t.high[s] = high.Packed();
            t.low[s] = low.Packed();
        });
    }
}

// Five suited cards from the plain road, six and seven as the best of the
// masks one card smaller (each smaller than the mask, so already filled).
void FillFlushValues(T& t) {
    for (uint32_t m = 0; m < T::kSuitMasks; ++m) {
        const int bits = __builtin_popcount(m);
        if (bits < 5 || bits > T::kMaxCards) {
            t.flush[m] = 0;
            continue;
        }
        HV best = HV::Empty();
        if (bits == 5) {
            uint8_t cards[5];
            int k = 0;
            for (int r = 0; r < kRanks; ++r)
                if ((m >> r) & 1)
                    cards[k++] = PokerCard::Make(static_cast<uint8_t>(r), PokerCard::kSuit16).byte;
            best = EvaluateReferenceFive(cards, 5, PokerEvalFlags::High());
        } else {
            for (uint32_t rest = m; rest != 0; rest &= rest - 1) {
                const HV v = ValueOf(t.flush[m & ~(rest & -rest)]);
                if (v > best) best = v;
            }
        }
        t.flush[m] = PokerEntry(best, bits);
    }
}

}  // namespace

void BuildPokerEvalTables(PokerEvalTables& t) {
    FillCardBits(t);
    FillOffsets(t);
    FillRankValues(t);
    FillFlushValues(t);
}

PokerEvalTables gPokerEvalTables;

namespace {

// Filled before main, and ahead of every initializer without a priority (which
// is every other one of the program), so that none of them can read the tables
// empty: the roads read them without a check, and an empty entry is a value.
// The game's threads then only ever read them.
[[gnu::constructor(101)]] void FillAtStart() { BuildPokerEvalTables(gPokerEvalTables); }

}  // namespace
