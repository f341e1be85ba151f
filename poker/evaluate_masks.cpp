// The mask road: per-suit rank masks, the straight and top-five tables, and
// the groups of equal ranks found with bit operations.
#include "poker/evaluate_masks.h"

#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"

namespace {

using HV = PokerHandValue;

constexpr int kMaxFastCards = 9;
constexpr uint64_t kOddCard = uint64_t(1) << 63;  // a joker or a byte that is no card

struct Tables {
    uint8_t bitCount[8192];
    // Top card value of the best straight in a rank mask (bit r = rank index r,
    // the ace also counting low), or 0.
    uint8_t straightTop[8192];
    // The values of the five highest ranks of a mask, packed
    // v1 << 16 | v2 << 12 | v3 << 8 | v4 << 4 | v5 (missing ones 0).
    uint32_t topFive[8192];
    // For an ace-low mask (bit i = value i + 1): the packed high-card value of
    // its five lowest values, or 0 when it has fewer than five.
    uint32_t lowFive[8192];
    // Card byte -> its bit in the hand word (16 bits per suit), kOddCard for the rest.
    uint64_t cardBit[256];
};

constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t m = 0; m < 8192; ++m) {
        int bits = 0;
        for (int r = 0; r < 13; ++r) bits += (m >> r) & 1;
        t.bitCount[m] = static_cast<uint8_t>(bits);

        uint32_t withLowAce = (m << 1) | ((m >> 12) & 1);  // bit v - 1 = value v
        uint8_t top = 0;
        for (int v = 14; v >= 5 && top == 0; --v) {
            uint32_t run = 0x1Fu << (v - 5);
            if ((withLowAce & run) == run) top = static_cast<uint8_t>(v);
        }
        t.straightTop[m] = top;

        uint32_t packed = 0;
        int taken = 0;
        for (int r = 12; r >= 0 && taken < 5; --r) {
            if ((m >> r) & 1) {
                packed |= uint32_t(r + 2) << (16 - 4 * taken);
                ++taken;
            }
        }
        t.topFive[m] = packed;

        uint32_t low = 0;
        if (bits >= 5) {
            int values[5] = {};
            int k = 0;
            for (int i = 0; i < 13 && k < 5; ++i)
                if ((m >> i) & 1) values[k++] = i + 1;
            low = (uint32_t(HV::kHighCard + values[4]) << 16) | uint32_t(values[3] << 12) |
                  uint32_t(values[2] << 8) | uint32_t(values[1] << 4) | uint32_t(values[0]);
        }
        t.lowFive[m] = low;
    }
    for (int b = 0; b < 256; ++b) {
        PokerCard c(static_cast<uint8_t>(b));
        if (c.IsDeckCard()) {
            int suit = (c.Suit() >> 4) - 1;
            t.cardBit[b] = uint64_t(1) << (16 * suit + c.Rank());
        } else {
            t.cardBit[b] = kOddCard;
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

inline int HighBit(uint32_t m) { return 31 - __builtin_clz(m); }

// The hand word of the cards: 13 rank bits per suit. False when a card is a
// joker, not a card, or held twice: those hands take the plain road.
inline bool HandWord(const PokerCardSet& cards, uint64_t& word) {
    uint64_t hand = 0;
    uint64_t clash = 0;
    cards.ForEachByte([&](uint8_t b) {
        const uint64_t bit = kTables.cardBit[b];
        clash |= hand & bit;
        hand |= bit;
    });
    word = hand;
    return ((clash | hand) & kOddCard) == 0 && clash == 0;
}

// The best high hand of up to nine distinct deck cards (the standard flags).
// Straight flush first, then four of a kind and full house: with eight or nine
// cards these can come together with a flush and beat it.
inline uint32_t FastHigh(uint64_t hand) {
    const Tables& t = kTables;
    const uint32_t s0 = hand & 0x1FFF;
    const uint32_t s1 = (hand >> 16) & 0x1FFF;
    const uint32_t s2 = (hand >> 32) & 0x1FFF;
    const uint32_t s3 = (hand >> 48) & 0x1FFF;
    const uint32_t any = s0 | s1 | s2 | s3;
    const uint32_t two = (s0 & s1) | (s2 & s3) | ((s0 | s1) & (s2 | s3));
    const uint32_t three = (s0 & s1 & (s2 | s3)) | (s2 & s3 & (s0 | s1));

    // With at most nine cards only one suit can hold five.
    uint32_t flush = 0;
    if ((t.bitCount[s0] | t.bitCount[s1] | t.bitCount[s2] | t.bitCount[s3]) >= 5) {
        flush = t.bitCount[s0] >= 5 ? s0 : t.bitCount[s1] >= 5 ? s1 : t.bitCount[s2] >= 5 ? s2 : s3;
        if (t.bitCount[flush] >= 5) {
            uint32_t top = t.straightTop[flush];
            if (top != 0) return uint32_t(HV::kStraightFlush + top) << 16;
            if (three == 0) return (uint32_t(HV::kFlush) << 16) + t.topFive[flush];
        } else {
            flush = 0;  // the counts' bits merely overlapped
        }
    }

    if (three != 0) {
        const uint32_t four = s0 & s1 & s2 & s3;
        if (four != 0) {
            int q = HighBit(four);
            uint32_t kicker = t.topFive[any & ~(1u << q)] >> 16;
            return (uint32_t(HV::kFourOfAKind + q + 2) << 16) | (kicker << 12);
        }
        int trips = HighBit(three);
        uint32_t pairs = two & ~(1u << trips);
        if (pairs != 0) {
            int pair = HighBit(pairs);
            return (uint32_t(HV::kFullHouse + trips + 2) << 16) | (uint32_t(pair + 2) << 12);
        }
        if (flush != 0) return (uint32_t(HV::kFlush) << 16) + t.topFive[flush];
        if (uint32_t top = t.straightTop[any]; top != 0) return uint32_t(HV::kStraight + top) << 16;
        return (uint32_t(HV::kThreeOfAKind + trips + 2) << 16) |
               ((t.topFive[any & ~(1u << trips)] >> 4) & 0xFF00);
    }
    if (uint32_t top = t.straightTop[any]; top != 0) return uint32_t(HV::kStraight + top) << 16;

    // High card, one pair or two pair, picked without jumps (the most common
    // hands, and the least predictable).
    const int high = HighBit(two | 1);
    const uint32_t lower = two & ~(1u << high);
    const int low = HighBit(lower | 1);
    const uint32_t highCard = (uint32_t(HV::kHighCard) << 16) + t.topFive[any];
    const uint32_t onePair =
        (uint32_t(HV::kPair + high + 2) << 16) | ((t.topFive[any & ~(1u << high)] >> 4) & 0xFFF0);
    const uint32_t twoPair = (uint32_t(HV::kTwoPair + high + 2) << 16) | (uint32_t(low + 2) << 12) |
                             ((t.topFive[any & ~(1u << high) & ~(1u << low)] >> 16) << 8);
    const uint32_t paired = lower != 0 ? twoPair : onePair;
    return two != 0 ? paired : highCard;
}

// Rank mask (bit r = rank index r) -> ace-low mask (bit v - 1 = value v).
inline uint32_t AceLowMask(uint32_t m) { return ((m << 1) | (m >> 12)) & 0x1FFF; }

// The ace-to-five low of six to nine distinct deck cards, or 0 for fewer than
// six cards (those are valued whole, by the plain road). With five different
// values the low is the five lowest; otherwise a pair or worse cannot be
// avoided, and the least of them is picked directly.
inline uint32_t FastLowPacked(uint64_t hand, int n) {
    const uint32_t s0 = hand & 0x1FFF;
    const uint32_t s1 = (hand >> 16) & 0x1FFF;
    const uint32_t s2 = (hand >> 32) & 0x1FFF;
    const uint32_t s3 = (hand >> 48) & 0x1FFF;
    const uint32_t any = AceLowMask(s0 | s1 | s2 | s3);
    if (uint32_t low = kTables.lowFive[any]; low != 0) return low;
    if (n < 6) return 0;
    const uint32_t two = AceLowMask((s0 & s1) | (s2 & s3) | ((s0 | s1) & (s2 | s3)));
    const uint32_t three = AceLowMask((s0 & s1 & (s2 | s3)) | (s2 & s3 & (s0 | s1)));
    auto lowest = [](uint32_t m) { return __builtin_ctz(m); };  // bit index; value = bit + 1
    auto value = [](int bit) { return uint32_t(bit + 1); };
    // The values of a mask, descending, packed from the top nibble of the word.
    auto descending = [](uint32_t m) {
        uint32_t word = 0;
        int shift = 12;
        for (int bit = 12; bit >= 0 && shift >= 0; --bit)
            if ((m >> bit) & 1) {
                word |= uint32_t(bit + 1) << shift;
                shift -= 4;
            }
        return word;
    };
    switch (kTables.bitCount[any]) {
    case 4: {  // one pair: the lowest paired value, the other three as kickers
        int p = lowest(two);
        return (uint32_t(HV::kPair + value(p)) << 16) | descending(any & ~(1u << p));
    }
    case 3: {
        if (kTables.bitCount[two] >= 2) {  // two pair: the two lowest pairs
            int lowPair = lowest(two);
            int highPair = lowest(two & ~(1u << lowPair));
            int single = lowest(any & ~(1u << lowPair) & ~(1u << highPair));
            return (uint32_t(HV::kTwoPair + value(highPair)) << 16) | (value(lowPair) << 12) |
                   (value(single) << 8);
        }
        int t = lowest(three);  // three of a kind and the two others
        return (uint32_t(HV::kThreeOfAKind + value(t)) << 16) |
               (descending(any & ~(1u << t)) & 0xFF00);
    }
    default: {  // two values in six or more cards: a full house, the lowest three first
        int t = lowest(three);
        int p = lowest(two & ~(1u << t));
        return (uint32_t(HV::kFullHouse + value(t)) << 16) | (value(p) << 12);
    }
    }
}

}  // namespace

PokerHandValue EvaluateHighByMasks(const PokerCardSet& cards) {
    uint64_t hand;
    if (cards.Count() <= kMaxFastCards && HandWord(cards, hand))
        return HV::FromPacked(FastHigh(hand));
    return EvaluateReference(cards, PokerEvalFlags::High());
}

PokerHandValue FastLowByMasks(const PokerCardSet& cards) {
    uint64_t hand;
    if (cards.Count() <= kMaxFastCards && HandWord(cards, hand)) {
        uint32_t low = FastLowPacked(hand, cards.Count());
        if (low != 0) return HV::FromPacked(low);
    }
    return EvaluateReference(cards, PokerEvalFlags::AceToFiveLow());
}
