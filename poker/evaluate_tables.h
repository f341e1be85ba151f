// The evaluator's table road: the standard high value and the ace-to-five low
// of up to seven deck cards, read from tables made from the plain road.
//
// When no suit holds five cards of a hand, suits do not matter: the value is
// that of the hand's rank multiset (how many cards of each rank it holds).
// When one suit holds five or more, the value is that of those suited cards
// alone (with seven cards or fewer nothing else can then beat the flush).
//
// The 76,155 rank multisets of at most seven cards, at most four of a rank,
// are numbered without gaps from the three group fields of the key sum
// (poker/cardkey.h), each read in a small table; the three words read are
// added. Within a group the multisets are numbered smallest first, so that
// those that fit beside the cards of the other groups are always the first
// ones: every outer multiset gets a block of slots, as many as the middle and
// inner multisets that fit beside it; within it every middle multiset gets a
// block of as many inner multisets as fit beside both. The size of that middle
// block depends on the number of outer cards, which is why the middle field
// counts them too. The weights are the smallest that give every multiset of a
// group a sum of its own and give a sum with five or more of a rank (below)
// either to no multiset or to a smaller one (found by a search; the tests
// check both).
//
// Each word read holds its part of the slot in the low bits, and above
// kCountShift the number of cards of the multiset it stands for; the outer word
// adds kFilled there. The sum of the three, less kFilled plus the hand's number
// of cards above kCountShift, is therefore the slot exactly when every field
// was read as the multiset the hand holds; otherwise it is 1 << kCountShift or
// more, far past the last slot (PokerSlotOf).
//
// A hand's key sum holds the group fields, the suit counters and the number of
// odd bytes. A card held twice is simply counted twice. That changes nothing
// while no rank reaches five cards and no suit five (the plain road values
// such a hand by its ranks too); five of a rank gives a group field that is
// read as no multiset (a word of no cards, and no kFilled in the outer one) or
// as a smaller one, and the cards counted then fall short: such hands, like
// the flushes and the odd bytes, leave the table road for the careful one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "poker/card.h"
#include "poker/cardkey.h"
#include "poker/handvalue.h"

struct alignas(64) PokerEvalTables {
    static constexpr int kMaxCards = 7;
    static constexpr int kRankSets = 76155;
    static constexpr int kSuitMasks = 8192;

    // The slot words of the group tables: the slot part below kCountShift, the
    // cards counted above.
    static constexpr int kCountShift = 28;
    static constexpr uint32_t kFilled = 8;

    // Flush entries: a value as PokerHandValue::Packed gives it (24 bits), with
    // kEntryMark plus the number of cards it was made from in the top byte.
    static constexpr uint32_t kEntryMark = 0x80;
    // A packed value is below this; the table road gives it or more for a hand
    // it hands over.
    static constexpr uint32_t kOffTable = 1u << 24;

    // Group field -> slot word (the whole range of each field: a sum of seven
    // cards, whatever they are, reads inside the table). The small tables of
    // every hand first, side by side.
    uint32_t inner[1 << 12];
    uint32_t middle[1 << 11];
    uint32_t outer[1 << 12];
    // Slot -> the standard high value of the rank multiset, no suit of five,
    // packed.
    uint32_t high[kRankSets];
    // Slot -> the ace-to-five low of the rank multiset (suits never count).
    uint32_t low[kRankSets];
    // Card byte -> its rank bit, in the 16 bits of its suit (suit 16 lowest);
    // 0 for bytes that are no deck card.
    uint64_t cardBits[256];
    // Rank bits of one suit holding five to seven cards -> the high value of
    // those cards, as an entry (zero for other masks).
    uint32_t flush[kSuitMasks];
};

static_assert(PokerCardKey::kFieldKeys[0] <= 1 << 12 && PokerCardKey::kFieldKeys[1] <= 1 << 11 &&
              PokerCardKey::kFieldKeys[2] <= 1 << 12);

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

// The sum of the three slot words of a key sum of at most seven cards.
inline uint32_t PokerSlotWord(uint64_t sum) {
    using K = PokerCardKey;
    const PokerEvalTables& t = gPokerEvalTables;
    return t.outer[(sum >> K::kGroupShift[2]) & K::kGroupMask[2]] +
           t.middle[(sum >> K::kGroupShift[1]) & K::kGroupMask[1]] +
           t.inner[(sum >> K::kGroupShift[0]) & K::kGroupMask[0]];
}

// The slot of a hand of n cards (at most seven) from its slot word: below
// kRankSets when every field was read as the multiset the hand holds, and
// 1 << kCountShift or more otherwise.
constexpr uint32_t PokerSlotOf(uint32_t word, unsigned n) {
    return word - ((PokerEvalTables::kFilled + n) << PokerEvalTables::kCountShift);
}

// The slot of a set of at most seven cards from the set's word
// (PokerCardSet::InlineWord), as PokerSlotOf gives it.
inline uint32_t PokerSlotOfSet(uint64_t setWord) {
    return PokerSlotOf(PokerSlotWord(setWord >> PokerCardSet::kKeySumShift), setWord & 0xFF);
}

// The entry of a flush value made from n cards.
constexpr uint32_t PokerEntry(PokerHandValue v, int n) {
    return v.Packed() | (PokerEvalTables::kEntryMark | uint32_t(n)) << 24;
}

// The packed value of a flush entry read for a hand of n cards; kOffTable or
// above when the entry was made from another number of cards.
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

// The bits of a set's word (PokerCardSet::InlineWord) that send a hand off the
// in-line road for the high value (a set not inline, an odd byte, a suit of
// five), and for the low (the first two).
inline constexpr uint64_t kPokerHighOffRanks =
    PokerCardSet::kNotInline | (PokerCardKey::kOddCards | PokerCardKey::kFiveSuited)
                                   << PokerCardSet::kKeySumShift;
inline constexpr uint64_t kPokerLowOffRanks =
    PokerCardSet::kNotInline | PokerCardKey::kOddCards << PokerCardSet::kKeySumShift;
// The bits of a set's word that show a suit of five.
inline constexpr uint64_t kPokerSuitOfFive = PokerCardKey::kFiveSuited
                                             << PokerCardSet::kKeySumShift;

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
    const uint32_t slot = PokerSlotOf(PokerSlotWord(sum), n);
    if (slot >= PokerEvalTables::kRankSets) [[unlikely]]
        return PokerEvalTables::kOffTable;
    return gPokerEvalTables.high[slot];
}

// The same for the ace-to-five low (suits never count).
inline uint32_t PokerTableLow(const PokerCardSet& cards) {
    uint64_t sum;
    unsigned n;
    if (!cards.InlineKeySum(sum, n) || (sum & PokerCardKey::kOddCards) != 0)
        return PokerEvalTables::kOffTable;
    const uint32_t slot = PokerSlotOf(PokerSlotWord(sum), n);
    if (slot >= PokerEvalTables::kRankSets) [[unlikely]]
        return PokerEvalTables::kOffTable;
    return gPokerEvalTables.low[slot];
}
