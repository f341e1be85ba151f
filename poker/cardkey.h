// The key of a card byte. A card set adds up the keys of its cards as they come
// and go (its key sum), and the evaluator reads the value of a hand of up to seven
// cards from that sum with two lookups in its tables (poker/evaluate_tables.h).
//
// A key is 64 bits, and the fields of a sum never carry into each other while the
// set holds at most seven cards (the set keeps the sum above its count byte, so
// the fields use only the low 56 bits):
//   bits  0-15  four-bit counters of the cards of each suit (suit 16 lowest); the
//               sum starts them at 3, so that bit 3 of a counter says "five cards
//               or more of that suit";
//   bits 16-19  the number of bytes that are not deck cards (jokers, no card);
//   bits 28-52  the rank sum: the weights of the ranks of the deck cards;
//   bits 53-55  the number of deck cards.
// The rank sum and the number of deck cards above it form the top field (read
// without a mask). Any two multisets of ranks with the same number of cards,
// however many of a rank, have different rank sums: the weights were drawn at
// random until that held and the evaluator's tables packed tightly (the tests
// check the first; evaluate_tables.h says how the sums are packed). The two
// has weight 0: with the number of cards known, the other ranks tell how many
// twos there are.
#pragma once

#include <array>
#include <cstdint>

struct PokerCardKey {
    // The weight of each rank index, two first.
    static constexpr uint32_t kWeights[13] = {0,       134144,  2512153, 1653443, 516532,
                                              4248912, 4714178, 571235,  4230890, 1343472,
                                              295389,  4720820, 743667};
    static constexpr int kRankShift = 28;
    // Bits of the rank sum; the number of deck cards lies above them.
    static constexpr int kRankBits = 25;
    static constexpr uint64_t kDeckCard = uint64_t(1) << (kRankShift + kRankBits);

    // The sum of no cards.
    static constexpr uint64_t kStart = 0x3333;
    static constexpr uint64_t kFiveSuited = 0x8888;
    static constexpr uint64_t kOddCard = 0x10000;
    static constexpr uint64_t kOddCards = 0xF0000;

    // The key of a card byte: a deck card counts in its suit and adds its rank's
    // weight and one deck card; any other byte counts as odd.
    static constexpr uint64_t Of(uint8_t byte) {
        const int suit = byte >> 4;
        const int rank = byte & 15;
        if (suit < 1 || suit > 4 || rank > 12) return kOddCard;
        return uint64_t(kWeights[rank]) << kRankShift | kDeckCard | uint64_t(1) << (4 * (suit - 1));
    }
};

// Seven cards of the heaviest rank stay inside the rank sum, and the top field
// inside the 56 bits.
static_assert([] {
    uint32_t most = 0;
    for (uint32_t w : PokerCardKey::kWeights) most = w > most ? w : most;
    return uint64_t(7) * most < uint64_t(1) << PokerCardKey::kRankBits;
}());
static_assert(PokerCardKey::kRankShift + PokerCardKey::kRankBits + 3 == 56);

// Card byte -> key.
inline constexpr std::array<uint64_t, 256> kPokerCardKeys = [] {
    std::array<uint64_t, 256> keys{};
    for (int b = 0; b < 256; ++b) keys[b] = PokerCardKey::Of(static_cast<uint8_t>(b));
    return keys;
}();
