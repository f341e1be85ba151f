// The one hand evaluator of the poker game.
//
// Evaluate values a set of 0 to 9 cards (any size works) under seven flags:
//   high           true: the best hand is the greatest value; false: a low
//                  evaluation, the best hand is the smallest value;
//   aceHigh        the ace may count as 14;
//   aceLow         the ace may count as 1 (ace-to-five straight, lowest card of a low);
//   fiveCardHands  straights, flushes and straight flushes are recognised;
//   fourFlush      four cards of one suit form the four-flush category
//                  (only together with fiveCardHands);
//   tigers, dogs   Tiger / Tiger flush and Dog / Dog flush are recognised.
//
// More than five cards: the best (greatest for high, smallest for low) of the
// five-card sub-hands. Jokers: the wild joker (110) becomes whatever card gives
// the best value, also a copy of a card already held (that is how five of a
// kind arises); the ace joker (93) is an ace of any suit, or any card at all
// when the hand it completes is a straight, a flush, a straight flush, a Tiger
// flush or a Dog flush. Bytes that are neither deck cards nor jokers (such as
// 255, "no card") are ignored; a card that a set holds twice counts twice.
//
// Tiger and Dog are recognised with their flags whether or not fiveCardHands is
// set; their flush forms need fiveCardHands as well. With neither ace flag set
// the ace counts as 14.
//
// The standard high value and the ace-to-five low of up to seven cards are
// read from tables by the key sum the card set keeps (two reads), in line, since the
// computer players' enumerations call them tens of thousands of times per
// decision; every other case is handed to evaluate.cpp. Every road gives the value of the plain road of
// evaluate_reference.h.
#pragma once

#include "poker/card.h"
#include "poker/evaluate_tables.h"
#include "poker/handvalue.h"

struct PokerEvalFlags {
    bool high = true;
    bool aceHigh = true;
    bool aceLow = true;
    bool fiveCardHands = true;
    bool fourFlush = false;
    bool tigers = false;
    bool dogs = false;

    // Every high hand of the game: showdowns, hand names, computer players.
    static constexpr PokerEvalFlags High() { return {true, true, true, true, false, false, false}; }
    // The ace-to-five low (Omaha Hi-Lo low, FastLow): aceLow only.
    static constexpr PokerEvalFlags AceToFiveLow() {
        return {false, false, true, false, false, false, false};
    }
    // The low half of 7 Card Stud Hi-Lo at the showdown: aceHigh and aceLow.
    static constexpr PokerEvalFlags StudShowdownLow() {
        return {false, true, true, false, false, false, false};
    }
    // The stud computer players' own low estimate: aceHigh, aceLow, fiveCardHands.
    static constexpr PokerEvalFlags StudEstimateLow() {
        return {false, true, true, true, false, false, false};
    }

    friend constexpr bool operator==(const PokerEvalFlags&, const PokerEvalFlags&) = default;
};

// The roads for every hand the in-line road hands over (evaluate.cpp). They take
// the set's words, so that the set's own address stays in line (card.h says
// why); the hands they see are rare, or not on an enumeration's road. The first
// two give the value packed, as the in-line roads carry it.
uint32_t EvaluateHighOffTable(PokerCardSet::Words cards);
uint32_t FastLowOffTable(PokerCardSet::Words cards);
PokerHandValue EvaluateOffTable(PokerCardSet::Words cards, const PokerEvalFlags& flags);

// The standard high value, packed: the table road (evaluate_tables.h), and
// evaluate.cpp for every hand it hands over.
inline uint32_t PokerHighPacked(const PokerCardSet& cards) {
    const uint32_t value = PokerTableHigh(cards);
    if (value < PokerEvalTables::kOffTable) [[likely]]
        return value;
    return EvaluateHighOffTable(cards.Share());
}

// The ace-to-five low, packed.
inline uint32_t PokerLowPacked(const PokerCardSet& cards) {
    const uint32_t value = PokerTableLow(cards);
    if (value < PokerEvalTables::kOffTable) [[likely]]
        return value;
    return FastLowOffTable(cards.Share());
}

// Evaluate with PokerEvalFlags::High().
inline PokerHandValue EvaluateHigh(const PokerCardSet& cards) {
    return PokerHandValue::FromPackedValue(PokerHighPacked(cards));
}

// The ace-to-five low of a set; always equal to Evaluate with aceLow only.
inline PokerHandValue FastLow(const PokerCardSet& cards) {
    return PokerHandValue::FromPackedValue(PokerLowPacked(cards));
}

inline PokerHandValue Evaluate(const PokerCardSet& cards, const PokerEvalFlags& flags) {
    if (flags == PokerEvalFlags::High()) return EvaluateHigh(cards);
    if (flags == PokerEvalFlags::AceToFiveLow()) return FastLow(cards);
    return EvaluateOffTable(cards.Share(), flags);
}
PokerHandValue Evaluate(const PokerCardSet& cards, bool high, bool aceHigh, bool aceLow,
                        bool fiveCardHands, bool fourFlush, bool tigers, bool dogs);

// The two hole cards and the board cards (three of them when the board has
// more than three) that give the best value under the flags. Pairs of hole
// cards are walked in order, then triples of the board; the first best set is
// kept.
PokerCardSet OmahaBest(const PokerCardSet& hole, const PokerCardSet& board,
                       const PokerEvalFlags& flags);
// Evaluate (flags) of OmahaBest (hole, board, flags).
PokerHandValue OmahaValue(const PokerCardSet& hole, const PokerCardSet& board,
                          const PokerEvalFlags& flags);

// The qualified Omaha low of a two-card holding with a board of three or more
// cards: the lowest ace-to-five low of both hole cards and three board cards
// when it is eight-high or better, otherwise PokerHandValue::LowQualifier().
PokerHandValue OmahaLowEstimate(const PokerCardSet& hole, const PokerCardSet& board);
