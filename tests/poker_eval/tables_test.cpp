// The evaluator's tables: every rank multiset has a slot of its own, a rank
// held five times (only possible with a card held twice) is refused, and the
// hands the table road must hand over (bytes that are no card,
// jokers, cards held twice, seven cards kept on the heap) still get the plain
// road's values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"
#include "poker/evaluate_tables.h"
#include "poker_cards.h"

using poker_test::Cards;
using poker_test::DeckCard;
using HV = PokerHandValue;
using T = PokerEvalTables;

namespace {

constexpr int kRanks = 13;

// Calls fn(counts, cards) for every rank multiset of at most seven cards with
// at most `most` of a rank.
template <class Fn>
void ForEachMultiset(int most, Fn&& fn) {
    int counts[kRanks] = {};
    auto walk = [&](auto&& self, int r, int cards) -> void {
        if (r == kRanks) {
            fn(counts, cards);
            return;
        }
        for (int k = 0; k <= most && cards + k <= T::kMaxCards; ++k) {
            counts[r] = k;
            self(self, r + 1, cards + k);
        }
        counts[r] = 0;
    };
    walk(walk, 0, 0);
}

// The key sum of cards of the multiset's ranks, the suits dealt round (only the
// top field matters here).
uint64_t SumOf(const int* counts) {
    uint64_t sum = PokerCardKey::kStart;
    int dealt = 0;
    for (int r = 0; r < kRanks; ++r)
        for (int i = 0; i < counts[r]; ++i, ++dealt)
            sum += kPokerCardKeys[PokerCard::Make(static_cast<uint8_t>(r),
                                                  static_cast<uint8_t>(16 * (dealt % 4 + 1)))
                                      .byte];
    return sum;
}

uint32_t SlotOf(const int* counts) {
    return PokerSlotOfTop(gPokerEvalTables, PokerTopOfSum(SumOf(counts)));
}

// Every multiset of up to seven cards, however many of a rank, has a slot of its
// own inside the band of its number of cards; those of at most four of a rank
// hold a value, the others are refused.
TEST(PokerEvalTables, EveryRankMultisetHasASlotOfItsOwn) {
    std::vector<int> owner(size_t(T::kMaxCards + 1) * T::kBandSlots, -1);
    int multisets = 0;
    int hands = 0;
    int fiveOfARank = 0;
    ForEachMultiset(T::kMaxCards, [&](const int* counts, int cards) {
        const uint32_t slot = SlotOf(counts);
        ASSERT_EQ(slot >> T::kBandSlotsShift, uint32_t(cards)) << multisets;
        EXPECT_EQ(owner[slot], -1) << "slot " << slot << " taken twice";
        owner[slot] = multisets++;
        bool five = false;
        for (int r = 0; r < kRanks; ++r) five = five || counts[r] >= 5;
        EXPECT_EQ(gPokerEvalTables.high[slot] >= T::kOffTable, five) << multisets;
        EXPECT_EQ(gPokerEvalTables.low[slot] >= T::kOffTable, five) << multisets;
        ++(five ? fiveOfARank : hands);
    });
    EXPECT_EQ(hands, 76155);
    EXPECT_EQ(fiveOfARank, 13 * (1 + 12 + 78) + 13 * (1 + 12) + 13);
}

// A set's own word names the entry of its multiset: its count is the band.
TEST(PokerEvalTables, ASetsWordNamesItsMultisetsEntry) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 2000; ++trial) {
        PokerCardSet cards;
        int counts[kRanks] = {};
        const int n = trial % (T::kMaxCards + 1);
        for (int i = 0; i < n; ++i) {
            const PokerCard c = DeckCard(static_cast<int>(rng() % 52));
            cards.Append(c);
            ++counts[c.Rank()];
        }
        const uint32_t* high = gPokerEvalTables.high;
        EXPECT_EQ(&PokerRankEntryOfSet(high, cards.InlineWord()), &high[SlotOf(counts)]) << trial;
    }
}

// A flush entry of zero (a mask of no flush) is no value for any flush.
TEST(PokerEvalTables, AZeroFlushEntryIsNoValue) {
    for (unsigned n = 5; n <= T::kMaxCards; ++n) EXPECT_GE(PokerEntryValue(0, n), T::kOffTable);
}

// Seven cards, no suit of five: the in-line road values them from the rank tables.
PokerCardSet SevenUnsuited() {
    PokerCardSet cards;
    for (int i : {12, 11, 23, 35, 7, 3, 26}) cards.Append(DeckCard(i));
    return cards;
}

// Values taken by an initializer of the program, before main. The tables are
// filled ahead of every initializer without a priority, as this one is (and it
// runs before those of the library, which is linked after it); on empty tables
// the in-line road would give zeros.
struct ValuedAtStart {
    uint32_t high;
    uint32_t low;
};
const ValuedAtStart kValuedAtStart = [] {
    const PokerCardSet cards = SevenUnsuited();
    return ValuedAtStart{PokerHighPacked(cards), PokerLowPacked(cards)};
}();

TEST(PokerEvalTables, AnInitializerOfTheProgramFindsThemFilled) {
    const PokerCardSet cards = SevenUnsuited();
    EXPECT_EQ(kValuedAtStart.high, EvaluateReference(cards, PokerEvalFlags::High()).Packed());
    EXPECT_EQ(kValuedAtStart.low,
              EvaluateReference(cards, PokerEvalFlags::AceToFiveLow()).Packed());
}

PokerCardSet OnTheHeap(const PokerCardSet& cards) {
    PokerCardSet grown = cards;
    for (int i = grown.Count(); i < 8; ++i) grown.Append(PokerCard());
    while (grown.Count() > cards.Count()) grown.Remove(PokerCard());
    return grown;
}

void ExpectPlainValues(const PokerCardSet& cards, const std::string& what) {
    const HV high = EvaluateReference(cards, PokerEvalFlags::High());
    const HV low = EvaluateReference(cards, PokerEvalFlags::AceToFiveLow());
    EXPECT_EQ(EvaluateHigh(cards), high) << what;
    EXPECT_EQ(Evaluate(cards, PokerEvalFlags::High()), high) << what;
    EXPECT_EQ(FastLow(cards), low) << what;
    EXPECT_EQ(Evaluate(cards, PokerEvalFlags::AceToFiveLow()), low) << what;
}

TEST(PokerEvaluate, HandsTheTableRoadHandsOver) {
    struct Row {
        const char* what;
        const char* cards;
    };
    const Row rows[] = {
        {"an ace held five times", "As As As As As Kd Qc"},
        {"five aces, four of them real", "As Ah Ad Ac As Kd Qc"},
        {"seven times the same card", "7h 7h 7h 7h 7h 7h 7h"},
        {"seven sixes", "6h 6h 6h 6h 6h 6h 6h"},
        {"seven nines", "9c 9c 9c 9c 9c 9c 9c"},
        {"seven aces", "As As As As As As As"},
        {"five kings and two aces", "Kd Kd Kd Kd Kd Ah Ac"},
        {"a card held twice in the flush suit", "As As Ks Qs Js Ts 2d"},
        {"only four spades once the twice-held one counts once", "As As Ks Qs Js 2d 3c"},
        {"a card held twice beside a flush", "As Ks Qs Js 9s 2d 2d"},
        {"a pair made of one card", "2d 2d 3c 4h 5s 9c Kd"},
        {"no card in the middle", "As Kd -- Qh Jc 9s 8d"},
        {"jokers", "WJ AJ 2c 7h 9d Kc Kd"},
        {"a wild joker in a flush", "WJ 2s 5s 8s Js Ks 3d"},
        {"six cards and a joker", "As Ad Ah Kc Kd 5s WJ"},
    };
    for (const Row& r : rows) {
        ExpectPlainValues(Cards(r.cards), r.what);
        ExpectPlainValues(OnTheHeap(Cards(r.cards)), std::string(r.what) + ", on the heap");
    }
    // Bytes that are neither deck cards nor jokers: the plain road leaves them out.
    for (uint8_t odd : {0x00, 0x0C, 0x0D, 0x1D, 0x1F, 0x50, 0x5C, 0x70, 0xC3, 0xFE, 0xFF}) {
        PokerCardSet cards = Cards("As Ks Qs Js 9h 9d");
        cards.Append(PokerCard(odd));
        ExpectPlainValues(cards, "odd byte " + std::to_string(odd));
    }
}

// Random seven-card sets, each spoiled in one way: a card taken twice, a byte
// that is no card, a joker, or kept on the heap; flushes drawn often.
TEST(PokerEvaluate, SpoiledSevenCardSetsTakeThePlainValues) {
    std::mt19937 rng(4711);
    for (int trial = 0; trial < 1200; ++trial) {
        std::vector<int> deck(52);
        for (int i = 0; i < 52; ++i) deck[i] = i;
        std::shuffle(deck.begin(), deck.begin() + (trial % 2 == 0 ? 52 : 13), rng);
        PokerCardSet cards;
        for (int i = 0; i < 7; ++i) cards.Append(DeckCard(deck[i % (trial % 2 == 0 ? 7 : 6)]));
        const int spoil = trial / 2 % 4;  // odd trials also hold one card twice
        if (spoil == 1 || spoil == 2) {
            cards.Remove(cards[6]);
            cards.Append(spoil == 1 ? PokerCard(PokerCard::kWildJoker)
                                    : PokerCard(static_cast<uint8_t>(rng() & 0xFF)));
        } else if (spoil == 3) {
            cards = OnTheHeap(cards);
        }
        ExpectPlainValues(cards, "trial " + std::to_string(trial));
    }
}

}  // namespace
