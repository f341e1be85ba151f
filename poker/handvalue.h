// The packed value of an evaluated poker hand.
//
// rank byte  = category (high nibble) + main rank (low nibble, a rank value
//              1..14; 0 only for the value of an empty hand);
// kicker word = k1 << 12 | k2 << 8 | k3 << 4 | k4 (rank values, 0 = none).
// Hands order by the byte, then by the word as unsigned.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

struct PokerHandValue {
    // Categories, best first.
    static constexpr uint8_t kFiveOfAKind = 240;
    static constexpr uint8_t kTigerFlush = 224;
    static constexpr uint8_t kDogFlush = 208;
    static constexpr uint8_t kStraightFlush = 192;
    static constexpr uint8_t kFourOfAKind = 176;
    static constexpr uint8_t kFullHouse = 160;
    static constexpr uint8_t kFlush = 144;
    static constexpr uint8_t kTiger = 128;
    static constexpr uint8_t kDog = 112;
    static constexpr uint8_t kStraight = 96;
    static constexpr uint8_t kThreeOfAKind = 80;
    static constexpr uint8_t kTwoPair = 64;
    static constexpr uint8_t kFourFlush = 48;
    static constexpr uint8_t kPair = 32;
    static constexpr uint8_t kHighCard = 16;
    // The ace-high straight flush byte (no category of its own).
    static constexpr uint8_t kRoyalFlush = kStraightFlush + 14;  // 206

    static constexpr uint8_t kCategoryMask = 240;
    static constexpr uint8_t kMainMask = 15;

    // In this order, with a byte that stays zero, so that the four bytes of a
    // value are its packed form (on the little-endian machines the game runs on).
    uint16_t kickers = 0;
    uint8_t rank = kHighCard;

    static constexpr PokerHandValue Make(uint8_t category, uint8_t main, uint8_t k1 = 0,
                                         uint8_t k2 = 0, uint8_t k3 = 0, uint8_t k4 = 0) {
        PokerHandValue v;
        v.rank = static_cast<uint8_t>(category + (main & 15));
        v.kickers = static_cast<uint16_t>(((k1 & 15) << 12) | ((k2 & 15) << 8) | ((k3 & 15) << 4) |
                                          (k4 & 15));
        return v;
    }
    // byte << 16 | word: one integer with the same order as the value (bits
    // above 24 are ignored).
    static constexpr PokerHandValue FromPacked(uint32_t packed) {
        return std::bit_cast<PokerHandValue>(packed & 0xFFFFFF);
    }
    // The same for a packed value below 1 << 24 (as the evaluator's tables hold).
    static constexpr PokerHandValue FromPackedValue(uint32_t packed) {
        return std::bit_cast<PokerHandValue>(packed);
    }
    constexpr uint32_t Packed() const { return std::bit_cast<uint32_t>(*this); }

    // The value of an empty hand; the start of every search for the best high hand.
    static constexpr PokerHandValue Empty() { return Make(kHighCard, 0); }
    // The start of every search for the lowest hand.
    static constexpr PokerHandValue WorstLow() { return Make(kFiveOfAKind, 14); }
    // A low qualifies only when strictly below this value (eight-high, no pair).
    static constexpr PokerHandValue LowQualifier() { return Make(kHighCard, 9); }

    constexpr void Clear() {
        rank = 0;
        kickers = 0;
    }
    constexpr uint8_t Category() const { return rank & kCategoryMask; }
    constexpr uint8_t MainRank() const { return rank & kMainMask; }
    // Kicker i, 1..4 (from the top of the word); 0 outside 1..4.
    constexpr uint8_t Kicker(int i) const {
        return (i >= 1 && i <= 4) ? static_cast<uint8_t>((kickers >> (4 * (4 - i))) & 15) : 0;
    }

    friend constexpr bool operator==(PokerHandValue a, PokerHandValue b) {
        return a.Packed() == b.Packed();
    }
    friend constexpr bool operator!=(PokerHandValue a, PokerHandValue b) { return !(a == b); }
    friend constexpr bool operator<(PokerHandValue a, PokerHandValue b) {
        return a.Packed() < b.Packed();
    }
    friend constexpr bool operator>(PokerHandValue a, PokerHandValue b) { return b < a; }
    friend constexpr bool operator<=(PokerHandValue a, PokerHandValue b) { return !(b < a); }
    friend constexpr bool operator>=(PokerHandValue a, PokerHandValue b) { return !(a < b); }

private:
    // Read only through the value's four bytes (Packed).
    [[maybe_unused]] uint8_t zero_ = 0;
};

static_assert(sizeof(PokerHandValue) == 4 && std::endian::native == std::endian::little);

// "byte/word" in hex, for test messages and traces, e.g. "46/b720".
std::string ToString(PokerHandValue v);
