// The key of a card byte. A card set adds up the keys of its cards as they come
// and go (its key sum), and the evaluator reads the value of a hand of up to seven
// cards from that sum with a lookup or two in its tables (poker/evaluate_tables.h).
//
// A key is 64 bits, and the fields of a sum never carry into each other while the
// set holds at most seven cards (the set keeps the sum above its count byte, so
// the fields use only the low 56 bits):
//   bits  0-15  four-bit counters of the cards of each suit (suit 16 lowest); the
//               sum starts them at 3, so that bit 3 of a counter says "five cards
//               or more of that suit";
//   bits 16-19  the number of bytes that are not deck cards (jokers, no card);
//   bits 20-31  the inner group: the weights of the ranks two to six;
//   bits 32-42  the middle group: the weights of the ranks seven to nine, plus
//               kOuterCardInMiddle for every card of the outer group;
//   bits 44-55  the outer group: the weights of the ranks ten to ace (the top
//               field, so that it is read without a mask).
// The weights number the rank multisets of each group without gaps in the
// evaluator's small tables (evaluate_tables.h says how, and why the middle
// field counts the outer group's cards).
#pragma once

#include <array>
#include <cstdint>

struct PokerCardKey {
    // The rank groups, inner, middle, outer, by their first rank index and
    // number of ranks.
    static constexpr int kGroups = 3;
    static constexpr int kGroupFirst[kGroups] = {0, 5, 8};
    static constexpr int kGroupRanks[kGroups] = {5, 3, 5};
    // The weights of a group's ranks, lowest rank first.
    static constexpr uint32_t kWeights[5] = {1, 5, 24, 113, 527};
    static constexpr int kGroupShift[kGroups] = {20, 32, 44};
    static constexpr uint64_t kGroupMask[kGroups] = {0xFFF, 0x7FF, 0xFFF};
    // What a card of the outer group adds to the middle field: one more than
    // any sum of seven cards of the middle ranks, so that the field reads as
    // (outer cards, middle sum).
    static constexpr uint32_t kOuterCardInMiddle = 7 * 24 + 1;
    // One past the largest field of seven cards, per group.
    static constexpr int kFieldKeys[kGroups] = {7 * 527 + 1, 7 * kOuterCardInMiddle + 1,
                                                7 * 527 + 1};

    // The sum of no cards.
    static constexpr uint64_t kStart = 0x3333;
    static constexpr uint64_t kFiveSuited = 0x8888;
    static constexpr uint64_t kOddCard = 0x10000;
    static constexpr uint64_t kOddCards = 0xF0000;

    // The group of a rank index (0 to 12).
    static constexpr int GroupOf(int rank) { return rank < 5 ? 0 : rank < 8 ? 1 : 2; }

    // The key of a card byte: a deck card counts in its suit and adds its rank's
    // weight to its group's field; any other byte counts as odd.
    static constexpr uint64_t Of(uint8_t byte) {
        const int suit = byte >> 4;
        const int rank = byte & 15;
        if (suit < 1 || suit > 4 || rank > 12) return kOddCard;
        const int g = GroupOf(rank);
        uint64_t key = uint64_t(kWeights[rank - kGroupFirst[g]]) << kGroupShift[g] |
                       uint64_t(1) << (4 * (suit - 1));
        if (g == 2) key += uint64_t(kOuterCardInMiddle) << kGroupShift[1];
        return key;
    }
};

static_assert(PokerCardKey::kGroupShift[0] + 12 <= PokerCardKey::kGroupShift[1] &&
              PokerCardKey::kGroupShift[1] + 11 <= PokerCardKey::kGroupShift[2] &&
              PokerCardKey::kGroupShift[2] + 12 == 56);
static_assert(PokerCardKey::kFieldKeys[0] <= 0x1000 && PokerCardKey::kFieldKeys[1] <= 0x800 &&
              PokerCardKey::kFieldKeys[2] <= 0x1000);

// Card byte -> key.
inline constexpr std::array<uint64_t, 256> kPokerCardKeys = [] {
    std::array<uint64_t, 256> keys{};
    for (int b = 0; b < 256; ++b) keys[b] = PokerCardKey::Of(static_cast<uint8_t>(b));
    return keys;
}();
