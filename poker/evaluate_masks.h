// The evaluator's mask road: the standard high value and the ace-to-five low
// of up to nine distinct deck cards, computed from per-suit rank masks with no
// sub-hands. Evaluate takes it for eight and nine cards (the table road of
// evaluate_tables.h covers up to seven); hands it cannot value (jokers, bytes
// that are no card, a card held twice, ten cards or more) go to the plain road.
#pragma once

#include "poker/card.h"
#include "poker/handvalue.h"

// Evaluate with PokerEvalFlags::High().
PokerHandValue EvaluateHighByMasks(const PokerCardSet& cards);
// Evaluate with PokerEvalFlags::AceToFiveLow().
PokerHandValue FastLowByMasks(const PokerCardSet& cards);
