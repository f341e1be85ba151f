// Helpers for the poker evaluation tests: cards from short text, and the
// numbering 0..51 of the deck used by the exhaustive walks.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "poker/card.h"

namespace poker_test {

// Rank letters 2..9 T J Q K A; suit letters s h d c stand for the suit codes
// 64 48 32 16. "AJ" is the ace joker, "WJ" the wild joker, "--" no card.
inline PokerCard CardFromText(const std::string& t) {
    if (t == "AJ") return PokerCard(PokerCard::kAceJoker);
    if (t == "WJ") return PokerCard(PokerCard::kWildJoker);
    if (t == "--") return PokerCard();
    static const std::string kRanks = "23456789TJQKA";
    if (t.size() != 2) throw std::invalid_argument("bad card text " + t);
    auto r = kRanks.find(t[0]);
    uint8_t suit = 0;
    switch (t[1]) {
    case 's': suit = PokerCard::kSuit64; break;
    case 'h': suit = PokerCard::kSuit48; break;
    case 'd': suit = PokerCard::kSuit32; break;
    case 'c': suit = PokerCard::kSuit16; break;
    default: throw std::invalid_argument("bad suit in " + t);
    }
    if (r == std::string::npos) throw std::invalid_argument("bad rank in " + t);
    return PokerCard::Make(static_cast<uint8_t>(r), suit);
}

inline PokerCardSet Cards(const std::string& text) {
    PokerCardSet set;
    std::istringstream in(text);
    std::string word;
    while (in >> word) set.Append(CardFromText(word));
    return set;
}

// Deck numbering: card i has rank index i % 13 and suit code 16 * (i / 13 + 1).
inline PokerCard DeckCard(int i) {
    return PokerCard::Make(static_cast<uint8_t>(i % 13), static_cast<uint8_t>(16 * (i / 13 + 1)));
}

}  // namespace poker_test

#include <ostream>

#include "poker/handvalue.h"

// Readable values in test failures ("46/b720").
inline void PrintTo(const PokerHandValue& v, std::ostream* os) { *os << ToString(v); }
