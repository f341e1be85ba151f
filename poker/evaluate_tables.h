// The evaluator's table road: the standard high value and the ace-to-five low
// of up to seven deck cards, read from tables made from the plain road.
//
// When no suit holds five cards of a hand, suits do not matter: the value is
// that of the hand's rank multiset (how many cards of each rank it holds).
// When one suit holds five or more, the value is that of those suited cards
// alone (with seven cards or fewer nothing else can then beat the flush).
//
// The 76,155 rank multisets of at most seven cards, at most four of a rank,
// are numbered without gaps by two sums of rank weights, one over the lower
// ranks (two to eight), one over the upper ranks (nine to ace). The sums of the
// multisets of a group are all different, and a sum with five or more of a
// rank (below) is no multiset's sum or a smaller multiset's; each weight is the
// smallest that keeps both true (found by a search; the tests check both).
// The lower multisets are numbered smallest first, so those that fit beside an
// upper multiset of u cards are exactly the first ones; every upper multiset
// gets a block of that many slots, and the slot of a hand is its upper block
// plus its lower number.
//
// Each card byte has one 64-bit key, and a hand's keys are simply added up:
//   bits  0-15  four-bit counters of the cards of each suit, starting at 3, so
//               that bit 3 of a counter says "five cards or more";
//   bits 16-19  the number of bytes that are not deck cards (jokers, no card);
//   bits 20-36  the lower sum (weights 1, 5, 24, 113, 527, 2273, 9757);
//   bits 37-50  the upper sum (the first six of the same weights).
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
#include "poker/handvalue.h"

struct PokerEvalTables {
    static constexpr int kMaxCards = 7;
    static constexpr int kLowerRanks = 7;  // rank indices 0..6
    static constexpr int kUpperRanks = 6;  // rank indices 7..12
    static constexpr uint32_t kWeights[kLowerRanks] = {1, 5, 24, 113, 527, 2273, 9757};
    // One past the largest sum of seven cards of a group, numbered or not.
    static constexpr int kLowerKeys = 7 * 9757 + 1;
    static constexpr int kUpperKeys = 7 * 2273 + 1;
    static constexpr int kRankSets = 76155;
    static constexpr int kSuitMasks = 8192;

    static constexpr uint64_t kKeyStart = 0x3333;
    static constexpr uint64_t kFiveSuited = 0x8888;
    static constexpr uint64_t kOddCard = 0x10000;
    static constexpr uint64_t kOddCards = 0xF0000;
    static constexpr int kLowerShift = 20;
    static constexpr uint64_t kLowerMask = 0x1FFFF;
    static constexpr int kUpperShift = 37;

    // Entries: the bytes of a PokerHandValue (rank byte in byte 0, kicker
    // word in bytes 2 and 3) with the number of cards they were made from in
    // byte 1, which the value itself leaves unused. The in-line road reads
    // only entries of seven cards, so tables still holding zeros (before they
    // are filled) are never taken for values there.
    static constexpr uint32_t kEntryCards = 0xFF00;

    // Card byte -> key (above).
    uint64_t cardKeys[256];
    // Card byte -> its rank bit, in the 16 bits of its suit (suit 16 lowest);
    // 0 for bytes that are no deck card.
    uint64_t cardBits[256];
    // Lower sum -> the number of that lower multiset (0 for sums of none).
    uint16_t lowerNumber[kLowerKeys];
    // Upper sum -> the first slot of that upper multiset's block (0 for none).
    uint32_t upperBlock[kUpperKeys];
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

// The slot of a hand's key sum.
inline uint32_t PokerRankSlot(uint64_t sum) {
    using T = PokerEvalTables;
    return gPokerEvalTables.upperBlock[sum >> T::kUpperShift] +
           gPokerEvalTables.lowerNumber[(sum >> T::kLowerShift) & T::kLowerMask];
}

// The value bits of an entry for a hand of n cards: false when the entry was
// made from another number of cards.
inline bool PokerEntryBits(uint32_t entry, int n, uint32_t& bits) {
    bits = entry ^ uint32_t(n) << 8;
    return (bits & PokerEvalTables::kEntryCards) == 0;
}

// The value bits of a hand of n deck cards, n at most seven, whose key sum
// shows five or more of one suit: those of that suit's ranks (with so few
// cards nothing else can beat them, even with a card of another suit held
// twice), with a non-zero byte 1 when the suit itself holds a card twice (its
// ranks are then fewer than its counter says). Out of line: it is rare, and
// it keeps the common road short.
uint32_t PokerSuitedBits(const uint8_t* cards, int n, uint64_t sum);

// The key sum of a set of seven cards held in the set itself, or false for
// any other set.
inline bool PokerSevenCardSum(const PokerCardSet& cards, const uint8_t*& b, uint64_t& sum) {
    b = cards.SevenHeldInline();
    if (b == nullptr) return false;
    const uint64_t* key = gPokerEvalTables.cardKeys;
    sum = PokerEvalTables::kKeyStart + key[b[0]] + key[b[1]] + key[b[2]] + key[b[3]] + key[b[4]] +
          key[b[5]] + key[b[6]];
    return true;
}

// The standard high value bits of the n cards b (n at most seven) from their
// key sum, or false when the hand must take another road: a byte that is no
// deck card, a card held twice where it matters (a rank of five, a suit of
// five).
inline bool PokerHighBitsOfSum(const uint8_t* b, int n, uint64_t sum, uint32_t& bits) {
    using T = PokerEvalTables;
    if ((sum & (T::kFiveSuited | T::kOddCards)) != 0) {
        if ((sum & T::kOddCards) != 0) return false;
        bits = PokerSuitedBits(b, n, sum);
        return (bits & T::kEntryCards) == 0;
    }
    return PokerEntryBits(gPokerEvalTables.high[PokerRankSlot(sum)], n, bits);
}

// The same for the ace-to-five low (suits never count).
inline bool PokerLowBitsOfSum(int n, uint64_t sum, uint32_t& bits) {
    if ((sum & PokerEvalTables::kOddCards) != 0) return false;
    return PokerEntryBits(gPokerEvalTables.low[PokerRankSlot(sum)], n, bits);
}

// The high value bits of a set of seven cards held in the set itself, or false
// for another set or when the hand must take another road. The common case of
// every enumeration, small enough to stay in line in a caller's loop.
inline bool PokerSevenCardHighBits(const PokerCardSet& cards, uint32_t& bits) {
    const uint8_t* b;
    uint64_t sum;
    return PokerSevenCardSum(cards, b, sum) &&
           PokerHighBitsOfSum(b, PokerEvalTables::kMaxCards, sum, bits);
}

// The same for the ace-to-five low.
inline bool PokerSevenCardLowBits(const PokerCardSet& cards, uint32_t& bits) {
    const uint8_t* b;
    uint64_t sum;
    return PokerSevenCardSum(cards, b, sum) &&
           PokerLowBitsOfSum(PokerEvalTables::kMaxCards, sum, bits);
}

// The same for any set of up to seven cards, after filling the tables if need be.
bool PokerTableHighBits(const PokerCardSet& cards, uint32_t& bits);
bool PokerTableLowBits(const PokerCardSet& cards, uint32_t& bits);

inline PokerHandValue PokerValueFromBits(uint32_t bits) {
    PokerHandValue v;
    std::memcpy(static_cast<void*>(&v), &bits, sizeof v);
    return v;
}
