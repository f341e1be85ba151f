// The evaluator's table road: the standard high value and the ace-to-five low
// of up to seven deck cards, read from tables made from the plain road.
//
// When no suit holds five cards of a hand, suits do not matter: the value is
// that of the hand's rank multiset (how many cards of each rank it holds).
// When one suit holds five or more, the value is that of those suited cards
// alone (with seven cards or fewer nothing else can then beat the flush).
//
// The 76,155 rank multisets of at most seven cards, at most four of a rank,
// are numbered without gaps by two sums of rank weights, one over the low
// ranks (two to eight), one over the high ranks (nine to ace). The sums of the
// multisets of a group are all different, and a sum with five or more of a
// rank (below) is no multiset's sum or a smaller multiset's; each weight is the
// smallest that keeps both true (found by a search; the tests check both).
// The low multisets are numbered smallest first, so those that fit beside a
// high multiset of h cards are exactly the first ones; every high multiset
// gets a block of that many slots, and the slot of a hand is its high block
// plus its low number.
//
// A hand's key sum (poker/cardkey.h), which the card set keeps as cards come and
// go, holds the two group sums, the suit counters and the number of odd bytes.
// A card held twice is simply counted twice. That changes nothing while no rank
// reaches five cards and no suit five (the plain road values such a hand by its
// ranks too); five of a rank gives a group multiset that is not numbered, and
// the weights are chosen so that its sum is either no numbered sum at all
// (the tables then read 0, the empty multiset) or the sum of a smaller one.
// Either way the slot's entry was made from fewer cards than the hand holds,
// and every entry records that number: such hands, like the flushes and the
// odd bytes, leave the table road for the careful one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "poker/card.h"
#include "poker/cardkey.h"
#include "poker/handvalue.h"

struct PokerEvalTables {
    static constexpr int kMaxCards = 7;
    // One past the largest sum of seven cards of a group, numbered or not.
    static constexpr int kLowKeys = 7 * 9757 + 1;
    static constexpr int kHighKeys = 7 * 2273 + 1;
    static constexpr int kRankSets = 76155;
    static constexpr int kSuitMasks = 8192;

    // Entries: a value as PokerHandValue::Packed gives it (24 bits), with
    // kEntryMark plus the number of cards it was made from in the top byte.
    // Tables still holding zeros (before they are filled) thus hold no value
    // for any hand.
    static constexpr uint32_t kEntryMark = 0x80;
    // An entry read for n cards and its tag taken away (PokerEntryValue) is the
    // value when below this, and any other number of cards or no entry above.
    static constexpr uint32_t kOffTable = 1u << 24;

    // Card byte -> its rank bit, in the 16 bits of its suit (suit 16 lowest);
    // 0 for bytes that are no deck card.
    uint64_t cardBits[256];
    // Low sum -> the number of that low multiset (0 for a sum of none).
    uint16_t lowNumber[kLowKeys];
    // High sum -> the first slot of that high multiset's block (0 for none).
    uint32_t highBlock[kHighKeys];
    // Slot -> the standard high value of the rank multiset, no suit of five.
    uint32_t high[kRankSets];
    // Slot -> the ace-to-five low of the rank multiset (suits never count).
    uint32_t low[kRankSets];
    // Rank bits of one suit holding five to seven cards -> the high value of
    // those cards, as an entry (zero for other masks).
    uint32_t flush[kSuitMasks];
};

static_assert(sizeof(PokerHandValue) == 4 && offsetof(PokerHandValue, rank) == 0 &&
              offsetof(PokerHandValue, kickers) == 2);

// Fills the tables from the plain road: every hand of up to five cards is
// valued by it, larger ones as the best (or, for lows, the least) of their
// sub-hands, which is the plain road's own rule for them.
void BuildPokerEvalTables(PokerEvalTables& tables);

// The evaluator's own tables, filled when the program starts (a few
// milliseconds; FillPokerEvalTables), before any thread of the program runs.
// Until then they hold zeros, with which the in-line road below refuses every
// hand, and the other roads fill them first.
extern PokerEvalTables gPokerEvalTables __attribute__((visibility("hidden")));
// Fills gPokerEvalTables once; returns when they are filled.
void FillPokerEvalTables();

// The slot of the key sum of at most seven cards (the high sum is the top field).
inline uint32_t PokerRankSlot(uint64_t sum) {
    using K = PokerCardKey;
    return gPokerEvalTables.highBlock[sum >> K::kGroupShift[1]] +
           gPokerEvalTables.lowNumber[(sum >> K::kGroupShift[0]) & K::kGroupMask[0]];
}

// The entry of a value made from n cards.
constexpr uint32_t PokerEntry(PokerHandValue v, int n) {
    return v.Packed() | (PokerEvalTables::kEntryMark | uint32_t(n)) << 24;
}

// The packed value of an entry read for a hand of n cards; kOffTable or above
// when the entry was made from another number of cards.
constexpr uint32_t PokerEntryValue(uint32_t entry, unsigned n) {
    return entry ^ (PokerEvalTables::kEntryMark | n) << 24;
}

// The packed value of a set of at most seven deck cards whose key sum shows
// five or more of one suit: that of that suit's ranks (with so few cards nothing
// else can beat them, even with a card of another suit held twice), kOffTable
// or above when the suit itself holds a card twice (its ranks are then fewer
// than its counter says).
inline uint32_t PokerSuitedValue(const PokerCardSet& cards, uint64_t sum) {
    const int suit = __builtin_ctzll(sum & PokerCardKey::kFiveSuited) / 4;  // passed 7
    uint64_t word = 0;
    cards.ForEachByte([&word](uint8_t b) { word |= gPokerEvalTables.cardBits[b]; });
    const uint32_t ranks = (word >> (16 * suit)) & 0x1FFF;
    const unsigned suited = ((sum >> (4 * suit)) & 0xF) - 3;
    return PokerEntryValue(gPokerEvalTables.flush[ranks], suited);
}

// The standard high value of a set, packed, from its key sum; kOffTable or above
// when the hand must take another road: a set on the heap (more than seven
// cards, or fewer after more), a byte that is no deck card, a card held twice
// where it matters (a rank of five, a suit of five). The common case of every
// road, small enough to stay in line in a caller's loop, and it keeps the set's
// address in line (card.h says why).
inline uint32_t PokerTableHigh(const PokerCardSet& cards) {
    using K = PokerCardKey;
    uint64_t sum;
    unsigned n;
    if (!cards.InlineKeySum(sum, n)) return PokerEvalTables::kOffTable;
    if ((sum & (K::kFiveSuited | K::kOddCards)) != 0) [[unlikely]] {
        if ((sum & K::kOddCards) != 0) return PokerEvalTables::kOffTable;
        return PokerSuitedValue(cards, sum);
    }
    return PokerEntryValue(gPokerEvalTables.high[PokerRankSlot(sum)], n);
}

// The same for the ace-to-five low (suits never count).
inline uint32_t PokerTableLow(const PokerCardSet& cards) {
    uint64_t sum;
    unsigned n;
    if (!cards.InlineKeySum(sum, n) || (sum & PokerCardKey::kOddCards) != 0)
        return PokerEvalTables::kOffTable;
    return PokerEntryValue(gPokerEvalTables.low[PokerRankSlot(sum)], n);
}
