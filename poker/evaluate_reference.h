// The plain evaluator, written straight from the definitions of the hands:
// every five-card sub-hand is valued on its own, jokers by trying every card
// they may stand for. Evaluate gives the same value for every hand; it only
// takes shorter roads where it can.
#pragma once

#include "poker/card.h"
#include "poker/evaluate.h"
#include "poker/handvalue.h"

PokerHandValue EvaluateReference(const PokerCardSet& cards, const PokerEvalFlags& flags);

// The value of at most five cards (bytes), with the flags; no sub-hands. Jokers
// are substituted. `count` above 5 is not allowed (returns the empty value).
PokerHandValue EvaluateReferenceFive(const uint8_t* cards, int count, const PokerEvalFlags& flags);
