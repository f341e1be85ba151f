// The key of a card byte. A card set adds up the keys of its cards as they come
// and go (its key sum), and the evaluator reads the value of a hand of up to seven
// cards from that sum with a lookup or two in its tables (poker/evaluate_tables.h).
//
// A key is 64 bits, and the fields of a sum never carry into each other while the
// set holds at most seven cards:
//   bits  0-15  four-bit counters of the cards of each suit (suit 16 lowest); the
//               sum starts them at 3, so that bit 3 of a counter says "five cards
//               or more of that suit";
//   bits 16-19  the number of bytes that are not deck cards (jokers, no card);
//   bits 20-36  the sum of the low group: weights of the ranks two to eight;
//   bits 37-50  the sum of the high group: weights of the ranks nine to ace.
// The weights number the rank multisets of each group without gaps in the
// evaluator's tables (evaluate_tables.h says how).
#pragma once

#include <array>
#include <cstdint>

struct PokerCardKey {
    // The rank groups, by their first rank index and number of ranks.
    static constexpr int kGroups = 2;
    static constexpr int kGroupFirst[kGroups] = {0, 7};
    static constexpr int kGroupRanks[kGroups] = {7, 6};
    // The weights of a group's ranks, lowest rank first.
    static constexpr uint32_t kWeights[7] = {1, 5, 24, 113, 527, 2273, 9757};
    static constexpr int kGroupShift[kGroups] = {20, 37};
    static constexpr uint64_t kGroupMask[kGroups] = {0x1FFFF, 0x3FFF};

    // The sum of no cards.
    static constexpr uint64_t kStart = 0x3333;
    static constexpr uint64_t kFiveSuited = 0x8888;
    static constexpr uint64_t kOddCard = 0x10000;
    static constexpr uint64_t kOddCards = 0xF0000;

    // The group of a rank index (0 to 12).
    static constexpr int GroupOf(int rank) { return rank < 7 ? 0 : 1; }

    // The key of a card byte: a deck card counts in its suit and adds its rank's
    // weight to its group's sum; any other byte counts as odd.
    static constexpr uint64_t Of(uint8_t byte) {
        const int suit = byte >> 4;
        const int rank = byte & 15;
        if (suit < 1 || suit > 4 || rank > 12) return kOddCard;
        const int g = GroupOf(rank);
        return uint64_t(kWeights[rank - kGroupFirst[g]]) << kGroupShift[g] |
               uint64_t(1) << (4 * (suit - 1));
    }
};

// Card byte -> key.
inline constexpr std::array<uint64_t, 256> kPokerCardKeys = [] {
    std::array<uint64_t, 256> keys{};
    for (int b = 0; b < 256; ++b) keys[b] = PokerCardKey::Of(static_cast<uint8_t>(b));
    return keys;
}();
