/*
 * Does the slower card set work that the in-line code hands over, measures a set's suits and gaps,
 * and keeps the unseen cards. An append or removal gets the set's two words by value and gives
 * back the words the caller must store, since the heap address among them may have changed. An
 * inline word carries count and key sum, which change in one step; on the heap the word is only a
 * tag and the count lives in the block's header. The mask of unseen cards is filled or added to,
 * then drained card by card.
 */
#include "poker/card.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A heap block of room cards ("no card" but for the first count, copied from
// cards), with its count and room in front.
uint8_t* NewHeapBlock(const uint8_t* cards, int count, int room) {
    uint8_t* block = new uint8_t[4 + room];
    const int16_t header[2] = {static_cast<int16_t>(count), static_cast<int16_t>(room)};
    std::memcpy(block, header, sizeof header);
    std::memset(block + 4, PokerCard::kNone, room);
    if (count > 0) std::memcpy(block + 4, cards, count);
    return block;
}

}  // namespace

PokerCardSet::Words PokerCardSet::CopyOfHeap(uint64_t block) {
    const int n = HeapCount(block);
    const uint8_t* cards = HeapCards(block);
    if (n == 0) return {0, kEmpty | kNoStorage};
    // Removals leave a shrunken set on the heap, but its copy goes back inline, so the key sum is
    // built anew here: the heap word holds none.
    if (n <= kBlock) {
        uint64_t inlineBlock = 0;
        uint64_t word = kEmpty;
        for (int i = 0; i < n; ++i) {
            inlineBlock = inlineBlock << 8 | cards[i];
            word += WordKey(cards[i]);
        }
        return {inlineBlock, word};
    }
    return {std::bit_cast<uint64_t>(NewHeapBlock(cards, n, RoundUpToBlock(n))), kOnHeap};
}

PokerCardSet::Words PokerCardSet::AppendElsewhere(Words set, uint8_t byte) {
    const unsigned count = set.word & 0xFF;
    if (count == kNoStorage)  // the first card of a set without storage
        return {byte, kEmpty + WordKey(byte)};
    if (count == kBlock) {  // the eighth card: the inline block moves to the heap
        uint8_t cards[kBlock + 1];
        for (int i = 0; i < kBlock; ++i) cards[i] = static_cast<uint8_t>(set.block >> 8 * (6 - i));
        cards[kBlock] = byte;
        return {std::bit_cast<uint64_t>(NewHeapBlock(cards, kBlock + 1, 2 * kBlock)), kOnHeap};
    }
    // On the heap: room left, or a block more (refused when the set is full).
    int n = HeapCount(set.block);
    const int room = HeapRoom(set.block);
    if (n == room) {
        // INT16_MAX is itself a multiple of seven (7 * 4681), so rounding up never gives a room
        // the 16-bit header cannot hold.
        if (n == INT16_MAX) return set;
        uint8_t* grown = NewHeapBlock(HeapCards(set.block), n, RoundUpToBlock(n + 1));
        // Freed only after NewHeapBlock has copied the cards out of it.
        FreeHeap(set.block);
        set.block = std::bit_cast<uint64_t>(grown);
    }
    HeapCards(set.block)[n++] = byte;
    const int16_t stored = static_cast<int16_t>(n);
    std::memcpy(HeapOf(set.block), &stored, sizeof stored);
    return set;
}

PokerCardSet::Words PokerCardSet::RemoveElsewhere(Words set, uint8_t byte) {
    const unsigned count = set.word & 0xFF;
    if (count == kOnHeap) {
        RemoveFromHeap(set.block, byte);
        return set;
    }
    // The inline block (no storage has no cards): the first copy, the highest
    // byte holding it, replaced by the last card (byte 0).
    if (count > kBlock) return set;
    for (int at = 8 * (int(count) - 1); at >= 0; at -= 8) {
        if (static_cast<uint8_t>(set.block >> at) != byte) continue;
        const uint64_t last = set.block & 0xFF;
        // With cards AA BB CC the block is 0xAABBCC; removing BB (at = 8) makes 0xAACCCC, and the
        // shift drops the spare last card, leaving 0xAACC.
        set.block = ((set.block & ~(uint64_t(0xFF) << at)) | last << at) >> 8;
        set.word -= WordKey(byte);
        return set;
    }
    return set;
}

void PokerCardSet::RemoveFromHeap(uint64_t block, uint8_t byte) {
    uint8_t* cards = HeapCards(block);
    const int n = HeapCount(block);
    // Trying the end first only saves the scan: A B A without A is A B either way.
    int at = n - 1;  // the last card when it is the one, else the first copy
    if (at < 0) return;
    if (cards[at] != byte) {
        at = 0;
        while (at < n && cards[at] != byte) ++at;
        if (at == n) return;
    }
    cards[at] = cards[n - 1];
    cards[n - 1] = PokerCard::kNone;
    const int16_t count = static_cast<int16_t>(n - 1);
    std::memcpy(HeapOf(block), &count, sizeof count);
}

int PokerCardSet::MostSuited() const {
    int perSuit[4] = {0, 0, 0, 0};
    ForEachByte([&perSuit](uint8_t b) {
        const int s = PokerDeckMask::SuitIndex(PokerCard(b).Suit());
        if (s >= 0) ++perSuit[s];
    });
    return *std::max_element(perSuit, perSuit + 4);
}

int PokerCardSet::GapCount() const {
    bool present[15] = {};
    ForEachByte([&present](uint8_t b) {
        const PokerCard c(b);
        present[c.HighValue()] = true;  // 2..14; the jokers (and any other byte) at 14
        if (c.Rank() == PokerCard::kRankAce) present[PokerRankValue::kAceLow] = true;
    });
    int gaps = 0;
    int previous = 0;
    for (int v = 1; v <= 14; ++v) {
        if (!present[v]) continue;
        // Cards 5, 9 and an ace mark 1, 5, 9 and 14, so the holes add up to 3 + 3 + 4 = 10. Pairs
        // count once, and an empty set gives 0.
        if (previous != 0) gaps += v - previous - 1;
        previous = v;
    }
    return gaps;
}

// Order matters: the same cards in another order compare unequal, while inline or heap storage
// makes no difference.
bool operator==(const PokerCardSet& a, const PokerCardSet& b) {
    const int n = a.Count();
    if (n != b.Count()) return false;
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void PokerDeckMask::Fill() {
    for (auto& s : suits_) s = kFullSuit;
    aceJokers_ = 0;
    wildJokers_ = 0;
}

// A deck card is one bit, so adding it twice changes nothing, whereas jokers are counted.
void PokerDeckMask::Add(PokerCard card) {
    if (card.Rank() == PokerCard::kRankAceJoker) {
        ++aceJokers_;
    } else if (card.Rank() == PokerCard::kRankWildJoker) {
        ++wildJokers_;
    } else {
        int s = SuitIndex(card.Suit());
        if (s < 0 || card.Rank() > PokerCard::kRankAce) return;  // not a card of the deck
        suits_[s] |= static_cast<uint16_t>(1u << card.Rank());
    }
}

void PokerDeckMask::AddAll(const PokerCardSet& set) {
    for (int i = 0; i < set.Count(); ++i) Add(set[i]);
}

void PokerDeckMask::Remove(PokerCard card) {
    if (card.Rank() == PokerCard::kRankAceJoker) {
        // Without the test the unsigned count would wrap from 0 to 255.
        if (aceJokers_ > 0) --aceJokers_;
    } else if (card.Rank() == PokerCard::kRankWildJoker) {
        if (wildJokers_ > 0) --wildJokers_;
    } else {
        int s = SuitIndex(card.Suit());
        if (s < 0 || card.Rank() > PokerCard::kRankAce) return;
        // The subtraction yields the full suit without this rank's bit (8190 for the two), so
        // removing an absent card has no effect.
        suits_[s] &= static_cast<uint16_t>(kFullSuit - (1u << card.Rank()));
    }
}

void PokerDeckMask::RemoveAll(const PokerCardSet& set) {
    for (int i = 0; i < set.Count(); ++i) Remove(set[i]);
}

bool PokerDeckMask::TakeNext(PokerCard& out) {
    // Must stay the inverse of SuitIndex, or cards would come out in the wrong suit.
    static constexpr uint8_t kSuitOfIndex[4] = {PokerCard::kSuit64, PokerCard::kSuit48,
                                                PokerCard::kSuit32, PokerCard::kSuit16};
    for (int s = 0; s < 4; ++s) {
        // __builtin_ctz is undefined for 0, so an empty suit has to be skipped first.
        if (suits_[s] == 0) continue;
        int r = __builtin_ctz(suits_[s]);
        suits_[s] &= static_cast<uint16_t>(kFullSuit - (1u << r));
        out = PokerCard::Make(static_cast<uint8_t>(r), kSuitOfIndex[s]);
        return true;
    }
    if (aceJokers_ > 0) {
        --aceJokers_;
        out = PokerCard(PokerCard::kAceJoker);
        return true;
    }
    if (wildJokers_ > 0) {
        --wildJokers_;
        out = PokerCard(PokerCard::kWildJoker);
        return true;
    }
    return false;
}
