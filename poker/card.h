// Poker cards: the card byte, the card set and the set of unseen cards.
//
// A poker card is one byte: the suit code in the high nibble (16, 32, 48, 64 for
// the four suits of the deck, 80 for the ace joker, 96 for the wild joker) and
// the rank index in the low nibble (0 the two ... 12 the ace; 13 the ace joker,
// 14 the wild joker). 255 means "no card".
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "poker/cardkey.h"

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
// Room grows in blocks of seven cards; reading past the count gives "no card". The first
// block lies inside the set itself, as one 64-bit word, so a set of up to seven
// cards (every hand the game evaluates) is built without touching the heap; a
// larger set keeps its cards on the heap, with their count and room in front.
//
// The set also keeps the key sum of its cards (poker/cardkey.h), brought up to
// date by every change, so that the evaluator values a hand without reading its
// cards again. Sixteen bytes in all: the block, and the count with the sum.
//
// In the inline block the newest card is in the lowest byte (card i of n in byte
// n - 1 - i), so that appending shifts the block up by a byte and removing the
// last card shifts it down. Everything the enumerations do with a set
// (appending, removing, copying a set of up to seven cards, valuing it) is in
// line, works on the two words, and never hands the set's own address to a
// function out of line (those take and give back the words by value): so a set
// that a loop reuses lives in registers, rather than writing and reading its
// count, key sum and cards again for every card (a compiler must assume that a
// function it cannot see changes any object whose address it was given once).
class PokerCardSet {
public:
    // The two words of a set, by value: what a road out of line is given instead
    // of the set's address (it makes a set of its own from them with the
    // constructor below; on the heap the words name the set's heap block).
    struct Words {
        uint64_t block;
        uint64_t word;  // the count (or kNoStorage, kOnHeap) in the low byte, the sum above
    };

    PokerCardSet() = default;
    // A copy of the set whose words these are (see Share).
    explicit PokerCardSet(const Words& words) {
        const unsigned count = words.word & 0xFF;
        if (count != 0 && count <= kBlock) {
            Unpack(words);
        } else if (count == kOnHeap) {
            Unpack(CopyOfHeap(words.block));
        }
    }
    // A set holding the given cards in their order, as if appended one by one:
    // a dealt hand made a set in one step (seven cards: one copy).
    explicit PokerCardSet(std::span<const PokerCard> cards) {
        static_assert(sizeof(PokerCard) == 1 && std::endian::native == std::endian::little);
        if (cards.size() == kBlock) [[likely]] {  // every slot of the block filled
            // Card i in byte i, read as two overlapping words (no store between).
            uint32_t first, last;
            std::memcpy(&first, cards.data(), sizeof first);
            std::memcpy(&last, cards.data() + 3, sizeof last);
            const uint64_t inOrder = first | uint64_t(last) << 24;
            block_ = __builtin_bswap64(inOrder) >> 8;
            uint64_t word = kEmpty;
            for (PokerCard card : cards) word += WordKey(card.byte);
            word_ = word;
        } else {
            for (PokerCard card : cards) Append(card);
        }
    }
    // A copy has room for its count rounded up to a block (none for no cards).
    PokerCardSet(const PokerCardSet& other) : PokerCardSet(other.Share()) {}
    // The moved-from set is left empty, without storage.
    PokerCardSet(PokerCardSet&& other) noexcept { Swap(other); }
    PokerCardSet& operator=(const PokerCardSet& other) {
        if (this != &other) {
            PokerCardSet copy(other);
            Swap(copy);
        }
        return *this;
    }
    PokerCardSet& operator=(PokerCardSet&& other) noexcept {
        if (this != &other) {
            PokerCardSet taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    ~PokerCardSet() {
        if (Tag() == kOnHeap) FreeHeap(block_);
    }

    // The set's words, for a copy out of line; valid while the set is unchanged.
    Words Share() const { return Pack(); }

    int16_t Count() const {
        if (Tag() <= kBlock) [[likely]]
            return static_cast<int16_t>(Tag());
        return Tag() == kOnHeap ? HeapCount(block_) : 0;
    }
    bool Empty() const { return Count() == 0; }
    // Room for cards before the next growth (a multiple of seven).
    int Capacity() const {
        if (Tag() <= kBlock) return kBlock;
        return Tag() == kOnHeap ? HeapRoom(block_) : 0;
    }

    // Card i, 0 <= i < Count(). Out-of-range reads give "no card".
    PokerCard At(int i) const {
        const int n = Count();
        if (i < 0 || i >= n) return PokerCard();
        if (Tag() <= kBlock) return PokerCard(static_cast<uint8_t>(block_ >> 8 * (n - 1 - i)));
        return PokerCard(HeapCards(block_)[i]);
    }
    PokerCard operator[](int i) const { return At(i); }
    // Copies the cards, in order, to out (room for Count() of them).
    void CopyTo(uint8_t* out) const {
        int i = 0;
        ForEachByte([&](uint8_t b) { out[i++] = b; });
    }
    // Calls fn(byte) for every card in order.
    template <class Fn>
    void ForEachByte(Fn&& fn) const {
        if (Tag() <= kBlock) {
            for (int at = 8 * (int(Tag()) - 1); at >= 0; at -= 8)
                fn(static_cast<uint8_t>(block_ >> at));
        } else if (Tag() == kOnHeap) {
            const uint8_t* cards = HeapCards(block_);
            for (int i = 0, n = HeapCount(block_); i < n; ++i) fn(cards[i]);
        }
    }
    // PokerCardKey::kStart plus the keys of the cards held (only a sum of at most
    // seven cards keeps its fields apart; more cards make a sum of no use).
    uint64_t KeySum() const {
        if (Tag() != kOnHeap) [[likely]]
            return word_ >> 8;
        uint64_t sum = PokerCardKey::kStart;
        ForEachByte([&sum](uint8_t b) { sum += kPokerCardKeys[b]; });
        return sum;
    }
    // The evaluator's in-line road reads the set's word itself: the key sum
    // above the low byte, which holds the count of a set of at most seven
    // cards, or a tag with some of kNotInline set (no storage, on the heap).
    static constexpr uint64_t kNotInline = 0xF8;
    static constexpr int kKeySumShift = 8;
    uint64_t InlineWord() const { return word_; }

    void Append(PokerCard card) {
        if (Tag() < kBlock) [[likely]] {  // room in the inline block
            word_ += WordKey(card.byte);
            block_ = block_ << 8 | BlockByte(card.byte);
            return;
        }
        Unpack(AppendElsewhere(Pack(), card.byte));
    }
    void AppendAll(const PokerCardSet& other) {
        if (&other == this) {  // appending a set to itself: copy it first
            const PokerCardSet copy(other);
            AppendAll(copy);
            return;
        }
        other.ForEachByte([this](uint8_t b) { Append(PokerCard(b)); });
    }
    // A new set holding the other set's cards followed by this set's cards.
    PokerCardSet Join(const PokerCardSet& other) const {
        PokerCardSet joined(other);
        joined.AppendAll(*this);
        return joined;
    }
    // Removes the first card equal to `card` by moving the last card into its
    // slot; a card that is not in the set leaves the set unchanged. When the
    // last card is the one removed, the result is that card dropped from the
    // end, wherever its first copy is: the enumerations' road.
    void Remove(PokerCard card) {
        if (Tag() - 1 < kBlock && static_cast<uint8_t>(block_) == card.byte) [[likely]] {
            word_ -= WordKey(card.byte);
            block_ >>= 8;
            return;
        }
        Unpack(RemoveElsewhere(Pack(), card.byte));
    }
    bool Contains(PokerCard card) const {
        bool found = false;
        ForEachByte([&](uint8_t b) { found = found || b == card.byte; });
        return found;
    }
    // Count 0, the set's own block kept. A set that grew past seven cards gives
    // its heap block back and starts again in its own block: an emptied set is
    // then always one the in-line roads take, whatever it held before.
    void Clear() {
        if (Tag() == kOnHeap) [[unlikely]]
            FreeHeap(block_);
        block_ = 0;
        word_ = kEmpty;
    }
    // Count 0, storage freed.
    void Release() {
        PokerCardSet none;
        Swap(none);
    }

    // The number of cards of the most frequent deck suit (jokers count for none).
    int MostSuited() const;
    // Straight potential: the sum of the holes between the values present, the
    // ace counted both at 14 and at 1 (jokers at 14).
    int GapCount() const;

    friend bool operator==(const PokerCardSet& a, const PokerCardSet& b);

private:
    static constexpr int kBlock = 7;
    static_assert(kNotInline == (0xFF & ~unsigned(kBlock)));
    // Tag() values beside 0 to 7 (cards in the inline block).
    static constexpr unsigned kNoStorage = 0x80;
    static constexpr unsigned kOnHeap = 0xFF;  // count and room in front of the cards

    // A card's key shifted above the count byte (which the table leaves zero).
    static constexpr std::array<uint64_t, 256> kWordKeys = [] {
        std::array<uint64_t, 256> keys{};
        for (int b = 0; b < 256; ++b) keys[b] = kPokerCardKeys[b] << 8;
        return keys;
    }();
    // What a card adds to word_: its key above, one card below. The compiler is
    // told that the table's low byte is zero, so that it follows the count
    // through a run of appends to a set just emptied (seven appends after Clear
    // then test no count at all) and adds the table's word straight from memory.
    static uint64_t WordKey(uint8_t byte) {
        const uint64_t key = kWordKeys[byte];
        if ((key & 0xFF) != 0) __builtin_unreachable();
        return key + 1;
    }
    // A card byte as the block takes it. The barrier (it makes no code) keeps
    // the compiler from reading the cards of a run of appends a second time, as
    // one wider word, to build the block: a loop that values hands needs the
    // block only for its rare flushes, and that read would be made for every
    // hand, where keeping the bytes costs nothing.
    static uint64_t BlockByte(uint8_t byte) {
#if __has_builtin(__builtin_assoc_barrier)
        return __builtin_assoc_barrier(uint64_t(byte));
#else
        return byte;
#endif
    }
    // The word of an inline block with no cards.
    static constexpr uint64_t kEmpty = PokerCardKey::kStart << 8;

    // The count of the inline block, or kNoStorage, or kOnHeap.
    unsigned Tag() const { return static_cast<unsigned>(word_ & 0xFF); }

    Words Pack() const { return {block_, word_}; }
    void Unpack(Words w) {
        block_ = w.block;
        word_ = w.word;
    }

    static constexpr int RoundUpToBlock(int n) { return (n + kBlock - 1) / kBlock * kBlock; }

    // The heap block: its count and room (16 bits each), then the cards in order.
    static constexpr int kHeapHeader = 4;
    static uint8_t* HeapOf(uint64_t block) { return std::bit_cast<uint8_t*>(block); }
    static int16_t HeapCount(uint64_t block) {
        int16_t n;
        std::memcpy(&n, HeapOf(block), sizeof n);
        return n;
    }
    static int16_t HeapRoom(uint64_t block) {
        int16_t n;
        std::memcpy(&n, HeapOf(block) + 2, sizeof n);
        return n;
    }
    static uint8_t* HeapCards(uint64_t block) { return HeapOf(block) + kHeapHeader; }
    static void FreeHeap(uint64_t block) { delete[] HeapOf(block); }
    static void ClearHeap(uint64_t block) {
        const int16_t zero = 0;
        std::memcpy(HeapOf(block), &zero, sizeof zero);
    }
    // Out of line (card.cpp), on the words by value.
    static Words CopyOfHeap(uint64_t block);
    static Words AppendElsewhere(Words set, uint8_t byte);
    static void RemoveFromHeap(uint64_t block, uint8_t byte);
    // Every removal but that of the last card of an inline block: out of line,
    // so that a loop removing cards keeps no registers for it.
    static Words RemoveElsewhere(Words set, uint8_t byte);

    void Swap(PokerCardSet& other) noexcept {
        const Words mine = Pack();
        Unpack(other.Pack());
        other.Unpack(mine);
    }
    // The inline block at counts 0 to 7 (the bytes from the count up hold
    // nothing of use), the heap block's address on the heap, 0 without storage.
    uint64_t block_ = 0;
    // The key sum above the count (of an inline block; on the heap only the tag).
    uint64_t word_ = PokerCardKey::kStart << 8 | kNoStorage;
};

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
