#include "poker/evaluate_tables.h"

#include <algorithm>
#include <cstring>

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

// Calls fn(counts) for every multiset of the ranks first .. first + ranks - 1
// with exactly `size` cards, at most four of a rank; the other ranks stay 0.
template <class Fn>
void ForEachMultiset(int first, int ranks, int size, Fn&& fn) {
    RankCounts c;
    const int last = first + ranks - 1;  // below kRanks
    auto walk = [&](auto&& self, int r, int left) -> void {
        if (r >= last || r >= kRanks - 1) {
            if (left > kMaxOfARank) return;
            c.n[r] = static_cast<uint8_t>(left);
            c.size = size;
            fn(c);
            c.n[r] = 0;
            return;
        }
        for (int k = 0; k <= kMaxOfARank && k <= left; ++k) {
            c.n[r] = static_cast<uint8_t>(k);
            self(self, r + 1, left - k);
        }
        c.n[r] = 0;
    };
    walk(walk, first, size);
}

using K = PokerCardKey;

// The field of group g of a multiset's key sum.
uint32_t GroupField(const RankCounts& c, int g) {
    uint32_t field = 0;
    for (int r = 0; r < K::kGroupRanks[g]; ++r)
        field += c.n[K::kGroupFirst[g] + r] * K::kWeights[r];
    if (g == 1)
        for (int r = 0; r < K::kGroupRanks[2]; ++r)
            field += c.n[K::kGroupFirst[2] + r] * K::kOuterCardInMiddle;
    return field;
}

void FillCardBits(T& t) {
    for (int b = 0; b < 256; ++b) {
        const PokerCard c(static_cast<uint8_t>(b));
        t.cardBits[b] = c.IsDeckCard() ? uint64_t(1) << (16 * ((c.Suit() >> 4) - 1) + c.Rank()) : 0;
    }
}

constexpr uint32_t Word(uint32_t slotPart, uint32_t cards) {
    return slotPart | cards << T::kCountShift;
}

// Every group's multisets numbered smallest first; the middle ones once for
// every number of outer cards beside them, the outer ones with kFilled.
void FillSlots(T& t) {
    std::memset(t.inner, 0, sizeof t.inner);  // fields of no multiset
    std::memset(t.middle, 0, sizeof t.middle);
    std::memset(t.outer, 0, sizeof t.outer);
    int innerFitting[T::kMaxCards + 1];  // inner multisets of at most s cards
    int number = 0;
    for (int s = 0; s <= T::kMaxCards; ++s) {
        ForEachMultiset(K::kGroupFirst[0], K::kGroupRanks[0], s, [&](const RankCounts& c) {
            t.inner[GroupField(c, 0)] = Word(number++, s);
        });
        innerFitting[s] = number;
    }
    int pairsFitting[T::kMaxCards + 1];  // middle and inner multisets of at most s cards
    for (int room = 0; room <= T::kMaxCards; ++room) {
        const uint32_t outerCards = T::kMaxCards - room;
        uint32_t block = 0;
        for (int s = 0; s <= room; ++s) {
            ForEachMultiset(K::kGroupFirst[1], K::kGroupRanks[1], s, [&](const RankCounts& c) {
                t.middle[GroupField(c, 1) + outerCards * K::kOuterCardInMiddle] = Word(block, s);
                block += innerFitting[room - s];
            });
        }
        pairsFitting[room] = static_cast<int>(block);
    }
    uint32_t slot = 0;
    for (int s = 0; s <= T::kMaxCards; ++s) {
        ForEachMultiset(K::kGroupFirst[2], K::kGroupRanks[2], s, [&](const RankCounts& c) {
            t.outer[GroupField(c, 2)] = Word(slot, s + T::kFilled);
            slot += pairsFitting[T::kMaxCards - s];
        });
    }
}

uint32_t Slot(const T& t, const RankCounts& c) {
    return PokerSlotOf(
        t.outer[GroupField(c, 2)] + t.middle[GroupField(c, 1)] + t.inner[GroupField(c, 0)], c.size);
}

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
        ForEachMultiset(0, kRanks, size, [&](const RankCounts& c) {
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
    FillSlots(t);
    FillRankValues(t);
    FillFlushValues(t);
}

PokerEvalTables gPokerEvalTables;

void FillPokerEvalTables() {
    static const bool filled = [] {
        BuildPokerEvalTables(gPokerEvalTables);
        return true;
    }();
    (void)filled;
}

namespace {

// Filled before main: the game's threads then only ever read them.
const bool kFilledAtStart = (FillPokerEvalTables(), true);

}  // namespace
