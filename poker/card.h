// Poker cards: the card byte, the card set and the set of unseen cards.
//
// A poker card is one byte: the suit code in the high nibble (16, 32, 48, 64 for
// the four suits of the deck, 80 for the ace joker, 96 for the wild joker) and
// the rank index in the low nibble (0 the two ... 12 the ace; 13 the ace joker,
// 14 the wild joker). 255 means "no card".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Rank values, as they appear inside hand values and in the computer players'
// reasoning: 2 to 10 for the number cards, 11 jack, 12 queen, 13 king, 14 ace,
// and 1 for the ace played low. They compare as unsigned bytes.
struct PokerRankValue {
    static constexpr uint8_t kAceLow = 1;
    static constexpr uint8_t kTwo = 2;
    static constexpr uint8_t kThree = 3;
    static constexpr uint8_t kFour = 4;
    static constexpr uint8_t kFive = 5;
    static constexpr uint8_t kSix = 6;
    static constexpr uint8_t kSeven = 7;
    static constexpr uint8_t kEight = 8;
    static constexpr uint8_t kNine = 9;
    static constexpr uint8_t kTen = 10;
    static constexpr uint8_t kJack = 11;
    static constexpr uint8_t kQueen = 12;
    static constexpr uint8_t kKing = 13;
    static constexpr uint8_t kAce = 14;
};

struct PokerCard {
    // Suit codes (high nibble).
    static constexpr uint8_t kSuit16 = 16;
    static constexpr uint8_t kSuit32 = 32;
    static constexpr uint8_t kSuit48 = 48;
    static constexpr uint8_t kSuit64 = 64;
    static constexpr uint8_t kSuitAceJoker = 80;
    static constexpr uint8_t kSuitWildJoker = 96;
    static constexpr uint8_t kSuitMask = 240;
    static constexpr uint8_t kRankMask = 15;

    // Rank indices (low nibble).
    static constexpr uint8_t kRankTwo = 0;
    static constexpr uint8_t kRankThree = 1;
    static constexpr uint8_t kRankFour = 2;
    static constexpr uint8_t kRankFive = 3;
    static constexpr uint8_t kRankSix = 4;
    static constexpr uint8_t kRankSeven = 5;
    static constexpr uint8_t kRankEight = 6;
    static constexpr uint8_t kRankNine = 7;
    static constexpr uint8_t kRankTen = 8;
    static constexpr uint8_t kRankJack = 9;
    static constexpr uint8_t kRankQueen = 10;
    static constexpr uint8_t kRankKing = 11;
    static constexpr uint8_t kRankAce = 12;
    static constexpr uint8_t kRankAceJoker = 13;
    static constexpr uint8_t kRankWildJoker = 14;

    // Special card bytes.
    static constexpr uint8_t kNone = 255;
    static constexpr uint8_t kAceJoker = kSuitAceJoker + kRankAceJoker;     // 93
    static constexpr uint8_t kWildJoker = kSuitWildJoker + kRankWildJoker;  // 110

    uint8_t byte = kNone;

    constexpr PokerCard() = default;
    constexpr explicit PokerCard(uint8_t b) : byte(b) {}

    static constexpr PokerCard Make(uint8_t rank, uint8_t suit) {
        return PokerCard(static_cast<uint8_t>(suit + rank));
    }

    constexpr uint8_t Suit() const { return byte & kSuitMask; }
    constexpr uint8_t Rank() const { return byte & kRankMask; }
    constexpr void SetSuit(uint8_t suit) {
        byte = static_cast<uint8_t>((byte & kRankMask) | (suit & kSuitMask));
    }
    constexpr void SetRank(uint8_t rank) {
        byte = static_cast<uint8_t>((byte & kSuitMask) | (rank & kRankMask));
    }

    // True for the 52 cards of the deck (suit 16..64, rank index 0..12).
    constexpr bool IsDeckCard() const {
        return Suit() >= kSuit16 && Suit() <= kSuit64 && Rank() <= kRankAce;
    }
    constexpr bool IsAceJoker() const { return byte == kAceJoker; }
    constexpr bool IsWildJoker() const { return byte == kWildJoker; }
    constexpr bool IsJoker() const { return IsAceJoker() || IsWildJoker(); }

    // Rank index -> value with the ace high: r below 12 gives r + 2, everything
    // else (the ace and both jokers) gives 14.
    static constexpr uint8_t ValueAceHigh(uint8_t rank) {
        return rank < kRankAce ? static_cast<uint8_t>(rank + 2) : PokerRankValue::kAce;
    }
    // Rank index -> value with the ace low: the ace gives 1, r below 12 gives
    // r + 2. The jokers have no low value of their own; they read as 1 here.
    static constexpr uint8_t ValueAceLow(uint8_t rank) {
        return rank < kRankAce ? static_cast<uint8_t>(rank + 2) : PokerRankValue::kAceLow;
    }
    // Value -> rank index: 1 gives the ace's index 12, any other v gives v - 2.
    static constexpr uint8_t RankOfValue(uint8_t value) {
        return value == PokerRankValue::kAceLow ? kRankAce : static_cast<uint8_t>(value - 2);
    }

    constexpr uint8_t HighValue() const { return ValueAceHigh(Rank()); }
    constexpr uint8_t LowValue() const { return ValueAceLow(Rank()); }

    friend constexpr bool operator==(PokerCard a, PokerCard b) { return a.byte == b.byte; }
    friend constexpr bool operator!=(PokerCard a, PokerCard b) { return a.byte != b.byte; }
};

// A hand, a board, or a hand plus a board: an owned, growable array of cards.
// Room grows in blocks of seven cards; unfilled slots hold "no card". The first
// block lies inside the set itself, so a set of up to seven cards (every hand
// the game evaluates) is built without touching the heap.
class PokerCardSet {
public:
    PokerCardSet() : heap_(nullptr) {}
    // A set holding the given cards in their order, as if appended one by one:
    // a dealt hand made a set in one step (up to seven cards, one copy, and no
    // field written twice).
    explicit PokerCardSet(std::span<const PokerCard> cards)
        : count_(cards.size() == kBlock ? kBlock : 0),
          capacity_(cards.size() == kBlock ? kBlock : 0) {
        static_assert(sizeof(PokerCard) == 1);
        if (cards.size() == kBlock) [[likely]] {  // every slot of the block filled
            std::memcpy(inline_, cards.data(), kBlock);
        } else {
            heap_ = nullptr;
            for (PokerCard card : cards) Append(card);
        }
    }
    PokerCardSet(const PokerCardSet& other);
    PokerCardSet(PokerCardSet&& other) noexcept;
    PokerCardSet& operator=(const PokerCardSet& other);
    PokerCardSet& operator=(PokerCardSet&& other) noexcept;
    ~PokerCardSet() { FreeHeapBlock(); }

    int16_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Room for cards before the next growth (a multiple of seven).
    int Capacity() const { return capacity_; }

    // Card i, 0 <= i < Count(). Out-of-range reads give "no card".
    PokerCard At(int i) const {
        return (i >= 0 && i < count_) ? PokerCard(Items()[i]) : PokerCard();
    }
    PokerCard operator[](int i) const { return At(i); }
    // The raw card bytes (Count() of them); null when the set has no storage.
    const uint8_t* Bytes() const { return Items(); }
    // The bytes of a set of exactly seven cards held in the set itself (the
    // hand the evaluator meets most), found with one comparison; null for any
    // other set.
    const uint8_t* SevenHeldInline() const;

    // Appending is on every dealing and enumeration road, so its common case
    // (room left, or the first card of a new set) stays in line.
    void Append(PokerCard card) {
        if (count_ == capacity_) [[unlikely]] {
            if (capacity_ == 0) {
                UseInlineBlock();
            } else if (!Grow()) {
                return;
            }
        }
        Items()[count_++] = card.byte;
    }
    void AppendAll(const PokerCardSet& other);
    // A new set holding the other set's cards followed by this set's cards.
    PokerCardSet Join(const PokerCardSet& other) const;
    // Removes the first card equal to `card` by moving the last card into its
    // slot; a card that is not in the set leaves the set unchanged. When the
    // last card is the one removed, the result is that card dropped from the
    // end, wherever its first copy is: the enumerations' road, kept in line.
    void Remove(PokerCard card) {
        if (count_ > 0 && Items()[count_ - 1] == card.byte) {
            Items()[--count_] = PokerCard::kNone;
            return;
        }
        RemoveInside(card);
    }
    bool Contains(PokerCard card) const;
    // Count 0, storage kept.
    void Clear() { count_ = 0; }
    // Count 0, storage freed.
    void Release();

    // The number of cards of the most frequent deck suit (jokers count for none).
    int MostSuited() const;
    // Straight potential: the sum of the holes between the values present, the
    // ace counted both at 14 and at 1 (jokers at 14).
    int GapCount() const;

    friend bool operator==(const PokerCardSet& a, const PokerCardSet& b);

private:
    static constexpr int kBlock = 7;
    // count_ and capacity_ side by side (count in the lower half, as stored).
    static constexpr uint32_t kSevenInline = kBlock | kBlock << 16;

    // The storage: the inline block at capacity seven, a heap block above, and
    // null (the heap pointer left empty) at capacity 0.
    uint8_t* Items() { return capacity_ == kBlock ? inline_ : heap_; }
    const uint8_t* Items() const { return capacity_ == kBlock ? inline_ : heap_; }
    void UseInlineBlock() {
        std::memset(inline_, PokerCard::kNone, sizeof inline_);
        capacity_ = kBlock;
    }
    // Room for the next block of seven; false when the set is full (a set
    // never holds that many cards: the append is refused rather than overflow).
    bool Grow();
    // Storage for `room` cards (0, the inline block, or a heap block), all
    // "no card"; the cards held before are dropped.
    void SetRoom(int room);
    void FreeHeapBlock() {
        if (capacity_ > kBlock) delete[] heap_;
    }
    void RemoveInside(PokerCard card);

    union {
        uint8_t* heap_;  // set by every constructor
        // The first block, with one spare byte so that it is filled by a single store.
        uint8_t inline_[kBlock + 1];
    };
    int16_t count_ = 0;
    int16_t capacity_ = 0;  // right after count_: SevenHeldInline reads both at once
};

inline const uint8_t* PokerCardSet::SevenHeldInline() const {
    static_assert(offsetof(PokerCardSet, capacity_) == offsetof(PokerCardSet, count_) + 2 &&
                  std::endian::native == std::endian::little);
    uint32_t countAndRoom;
    std::memcpy(&countAndRoom,
                reinterpret_cast<const unsigned char*>(this) + offsetof(PokerCardSet, count_),
                sizeof countAndRoom);
    return countAndRoom == kSevenInline ? inline_ : nullptr;
}

// The cards not yet seen: one 13-bit rank mask per suit (order suit 64, 48,
// 32, 16) and the number of each joker.
class PokerDeckMask {
public:
    static constexpr uint16_t kFullSuit = 8191;

    // A mask starts with no cards; use Fill for the 52-card deck.
    PokerDeckMask() = default;

    void Fill();
    void Add(PokerCard card);
    void AddAll(const PokerCardSet& set);
    void Remove(PokerCard card);
    void RemoveAll(const PokerCardSet& set);
    // Takes the first card in the order suit 64, 48, 32, 16 (each from rank
    // index 0 upward), then an ace joker, then a wild joker. Returns false when
    // the mask is empty.
    bool TakeNext(PokerCard& out);

    // Index 0 is suit 64, 1 suit 48, 2 suit 32, 3 suit 16.
    uint16_t SuitMask(int i) const { return suits_[i]; }
    uint8_t AceJokers() const { return aceJokers_; }
    uint8_t WildJokers() const { return wildJokers_; }

    // Mask index of a deck suit code, or -1.
    static constexpr int SuitIndex(uint8_t suit) {
        switch (suit) {
        case PokerCard::kSuit64: return 0;
        case PokerCard::kSuit48: return 1;
        case PokerCard::kSuit32: return 2;
        case PokerCard::kSuit16: return 3;
        default: return -1;
        }
    }

    friend bool operator==(const PokerDeckMask& a, const PokerDeckMask& b) = default;

private:
    uint16_t suits_[4] = {0, 0, 0, 0};
    uint8_t aceJokers_ = 0;
    uint8_t wildJokers_ = 0;
};
