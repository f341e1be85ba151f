// The evaluator's table road: the standard high value and the ace-to-five low
// of up to seven deck cards, read from tables made from the plain road.
//
// When no suit holds five cards of a hand, suits do not matter: the value is
// that of the hand's rank multiset (how many cards of each rank it holds).
// When one suit holds five or more, the value is that of those suited cards
// alone (with seven cards or fewer nothing else can then beat the flush).
//
// A multiset is found by the top field of the key sum (poker/cardkey.h): its
// number of cards n and its rank sum R, which no other multiset of n cards
// shares. Every multiset of up to seven cards has a slot, the 77,520 of them
// (including those with five or more of a rank, which only a card held twice
// makes): the multisets of n cards lie in band n of the value tables, and
// within the band at
//     (R mod 4096) + offsets[n, R / 4096],
// the rows of 4096 rank sums being laid over each other where their sums
// leave room (first the rows holding the most, each at the first place where
// none of its sums meets a slot already taken). So a value is two reads: the
// row's offset, then the value.
//
// A rank entry is the packed value itself; the slot of a multiset with five or
// more of a rank holds kRefused, and such hands, like the flushes and the odd
// bytes, leave the table road for the careful one. A card held twice is simply
// counted twice; that changes nothing while no rank reaches five cards and no
// suit five (the plain road values such a hand by its ranks too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "poker/card.h"
#include "poker/cardkey.h"
#include "poker/handvalue.h"

struct alignas(64) PokerEvalTables {
    static constexpr int kMaxCards = 7;  // also the mask of a number of cards up to it
    static constexpr int kSuitMasks = 8192;

    // The top field of a key sum: the rank sum, the number of deck cards above it.
    static constexpr int kBandShift = PokerCardKey::kRankBits;
    static constexpr int kRowShift = 12;
    static constexpr uint32_t kColumns = 1u << kRowShift;
    static constexpr int kRows = (kMaxCards + 1) << (kBandShift - kRowShift);
    static constexpr int kBandSlotsShift = 16;
    static constexpr int kBandSlots = 1 << kBandSlotsShift;

    // Rank entries: a value as PokerHandValue::Packed gives it (24 bits), or
    // kRefused. Flush entries: the value with kEntryMark and the number of
    // cards it was made from in the top byte (PokerEntry), so that a zero is
    // refused.
    static constexpr uint32_t kEntryMark = 0x80;
    // A packed value is below this; the table road gives it or more for a hand
    // it hands over.
    static constexpr uint32_t kOffTable = 1u << 24;
    static constexpr uint32_t kRefused = ~0u;

    // The high values first: a loop then reads every table at a fixed distance
    // from the one address, which leaves it a register more for its hands.
    //
    // Slot -> the standard high value of the rank multiset, no suit of five
    // (kRefused for five or more of a rank; the slots no multiset takes are
    // never read).
    uint32_t high[(kMaxCards + 1) * kBandSlots];
    // Slot -> the ace-to-five low of the rank multiset (suits never count).
    uint32_t low[(kMaxCards + 1) * kBandSlots];
    // Band and row of a top field -> the row's offset within the band.
    uint16_t offsets[kRows];
    // Card byte -> its rank bit, in the 16 bits of its suit (suit 16 lowest);
    // 0 for bytes that are no deck card.
    uint64_t cardBits[256];
    // Rank bits of one suit holding five to seven cards -> the high value of
    // those cards, as an entry (zero for other masks).
    uint32_t flush[kSuitMasks];
};

// Fills the tables from the plain road: every hand of up to five cards is
// valued by it, larger ones as the best (or, for lows, the least) of their
// sub-hands, which is the plain road's own rule for them. The tables are large
// (about 4 MB): give it one that is not on a stack.
void BuildPokerEvalTables(PokerEvalTables& tables);

// The evaluator's own tables, filled when the program starts (about 60 ms,
// most of it packing the rows; evaluate_tables.cpp), ahead of every other
// initializer of the program and so before anything can value a hand: the roads
// below read them without a check.
extern PokerEvalTables gPokerEvalTables __attribute__((visibility("hidden")));

// The top field of a key sum of at most seven cards.
constexpr uint32_t PokerTopOfSum(uint64_t sum) {
    return static_cast<uint32_t>(sum >> PokerCardKey::kRankShift);
}

// The slot of a top field within its band in the tables t.
inline uint32_t PokerSlotInBand(const PokerEvalTables& t, uint32_t top) {
    using T = PokerEvalTables;
    return (top & (T::kColumns - 1)) + t.offsets[top >> T::kRowShift];
}

// The slot of a top field in the tables t. Any top field of at most seven deck
// cards names a slot inside the tables, whatever the ranks.
inline uint32_t PokerSlotOfTop(const PokerEvalTables& t, uint32_t top) {
    using T = PokerEvalTables;
    return ((top >> T::kBandShift) << T::kBandSlotsShift) + PokerSlotInBand(t, top);
}

// The entry of a set's multiset in a value table of gPokerEvalTables (high or
// low), from the set's word (PokerCardSet::InlineWord): the band read from the
// count byte, which equals the number of deck cards when the set is inline and
// holds no odd byte. Any other set names an entry inside the table as well,
// which the in-line road reads and refuses: no rank sum in the word of a set
// not inline, the band of the whole count with an odd byte. (The band is
// added to the table's address apart, so that a caller's loop that knows the
// count folds it in.)
inline const uint32_t& PokerRankEntryOfSet(const uint32_t* values, uint64_t setWord) {
    using T = PokerEvalTables;
    const uint32_t* band =
        values + (static_cast<size_t>(setWord & T::kMaxCards) << T::kBandSlotsShift);
    return band[PokerSlotInBand(gPokerEvalTables,
                                PokerTopOfSum(setWord >> PokerCardSet::kKeySumShift))];
}

// The entry of a flush value made from n cards.
constexpr uint32_t PokerEntry(PokerHandValue v, int n) {
    return v.Packed() | (PokerEvalTables::kEntryMark | uint32_t(n)) << 24;
}

// The packed value of a flush entry read for a hand of n cards; kOffTable or
// above when the entry was made from another number of cards, or is zero.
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

// The standard high value of a set, packed, read from the tables; kOffTable or
// above when the hand must take another road: a set on the heap (more than seven
// cards, or fewer after more), a byte that is no deck card, a card held twice where
// it matters (a rank of five, a suit of five). The common case, ranks alone, with one
// branch for everything that sends a hand on (the value is read for every word:
// every word names a slot inside the tables); flushes next. The value stays a plain
// integer up to the end (a compiler may otherwise take a value made on two roads
// apart into its fields and put it together again). In line in every caller's loop,
// and it keeps the set's address in line (card.h says why).
inline uint32_t PokerTableHigh(const PokerCardSet& cards) {
    const uint64_t word = cards.InlineWord();
    const uint32_t rank = PokerRankEntryOfSet(gPokerEvalTables.high, word);
    if (((word & kPokerHighOffRanks) == 0) & (rank < PokerEvalTables::kOffTable)) [[likely]]
        return rank;
    if ((word & kPokerLowOffRanks) == 0 && (word & kPokerSuitOfFive) != 0)
        return PokerSuitedValue(cards, word >> PokerCardSet::kKeySumShift);
    return PokerEvalTables::kOffTable;
}

// The same for the ace-to-five low (suits never count).
inline uint32_t PokerTableLow(const PokerCardSet& cards) {
    const uint64_t word = cards.InlineWord();
    const uint32_t rank = PokerRankEntryOfSet(gPokerEvalTables.low, word);
    if (((word & kPokerLowOffRanks) == 0) & (rank < PokerEvalTables::kOffTable)) [[likely]]
        return rank;
    return PokerEvalTables::kOffTable;
}
