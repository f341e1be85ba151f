// The evaluator's roads other than the table road of evaluate_tables.h, which
// evaluate.h takes in line: eight and nine cards go the mask road of
// evaluate_masks.h, flushes are read from the table of suited ranks after a
// careful look at the cards, and every other case goes the plain road of
// evaluate_reference.cpp, from which the tables are made.
#include "poker/evaluate.h"

#include <algorithm>
#include <span>
#include <utility>

#include "poker/evaluate_masks.h"
#include "poker/evaluate_reference.h"
#include "poker/evaluate_tables.h"

namespace {

using HV = PokerHandValue;
using Tables = PokerEvalTables;

bool Better(HV a, HV b, bool high) { return high ? a > b : a < b; }

// The walk of OmahaBest: every pair of hole cards in order (or whatever hole
// cards there are, fewer than two, standing in for the pair), each with every
// three board cards in order (the whole board when it has three or fewer),
// keeping the first set whose value is strictly better than the best so far.
// The first candidate is always kept, so that a hand equal to the starting
// value (five aces made with jokers equal the worst low) still has a set.
// Candidates are built on the stack; the kept one is copied out.
struct OmahaWalk {
    static constexpr int kMost = 5;  // two hole cards and three board cards

    OmahaWalk(const PokerCardSet& board, const PokerEvalFlags& flags)
        : board(board), flags(flags) {}

    void Walk(const PokerCardSet& hole) {
        PokerCard cards[kMost];
        if (hole.Count() < 2) {
            for (int i = 0; i < hole.Count(); ++i) cards[i] = hole[i];
            WithBoard(cards, hole.Count());
            return;
        }
        for (int i = 0; i < hole.Count(); ++i) {
            for (int j = i + 1; j < hole.Count(); ++j) {
                cards[0] = hole[i];
                cards[1] = hole[j];
                WithBoard(cards, 2);
            }
        }
    }

    // The `held` hole cards (at most two) with the board.
    void WithBoard(PokerCard* cards, int held) {
        const int n = board.Count();
        if (n <= 3) {
            for (int i = 0; i < n; ++i) cards[held + i] = board[i];
            Consider(cards, held + n);
            return;
        }
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                for (int k = j + 1; k < n; ++k) {
                    cards[held] = board[i];
                    cards[held + 1] = board[j];
                    cards[held + 2] = board[k];
                    Consider(cards, held + 3);
                }
            }
        }
    }

    void Consider(const PokerCard* cards, int n) {
        PokerCardSet set;
        for (int i = 0; i < n; ++i) set.Append(cards[i]);
        const HV v = Evaluate(set, flags);
        if (kept && !Better(v, bestValue, flags.high)) return;
        std::copy(cards, cards + n, best);
        bestCount = n;
        bestValue = v;
        kept = true;
    }

    const PokerCardSet& board;
    const PokerEvalFlags& flags;
    PokerCard best[kMost];
    int bestCount = 0;
    HV bestValue;
    bool kept = false;
};
}  // namespace

uint32_t EvaluateHighOffTable(PokerCardSet::Words words) {
    const PokerCardSet cards(words);
    if (cards.Count() > Tables::kMaxCards) return EvaluateHighByMasks(cards).Packed();
    const uint32_t value = PokerTableHigh(cards);
    if (value < Tables::kOffTable) return value;
    return EvaluateReference(cards, PokerEvalFlags::High()).Packed();
}

uint32_t FastLowOffTable(PokerCardSet::Words words) {
    const PokerCardSet cards(words);
    if (cards.Count() > Tables::kMaxCards) return FastLowByMasks(cards).Packed();
    const uint32_t value = PokerTableLow(cards);
    if (value < Tables::kOffTable) return value;
    return EvaluateReference(cards, PokerEvalFlags::AceToFiveLow()).Packed();
}

PokerHandValue EvaluateOffTable(PokerCardSet::Words words, const PokerEvalFlags& flags) {
    if (flags == PokerEvalFlags::High()) return HV::FromPackedValue(EvaluateHighOffTable(words));
    if (flags == PokerEvalFlags::AceToFiveLow()) return HV::FromPackedValue(FastLowOffTable(words));
    return EvaluateReference(PokerCardSet(words), flags);
}

PokerHandValue Evaluate(const PokerCardSet& cards, bool high, bool aceHigh, bool aceLow,
                        bool fiveCardHands, bool fourFlush, bool tigers, bool dogs) {
    return Evaluate(cards,
                    PokerEvalFlags{high, aceHigh, aceLow, fiveCardHands, fourFlush, tigers, dogs});
}

PokerCardSet OmahaBest(const PokerCardSet& hole, const PokerCardSet& board,
                       const PokerEvalFlags& flags) {
    OmahaWalk walk(board, flags);
    walk.Walk(hole);
    PokerCardSet best;
    for (int i = 0; i < walk.bestCount; ++i) best.Append(walk.best[i]);
    return best;
}

PokerHandValue OmahaValue(const PokerCardSet& hole, const PokerCardSet& board,
                          const PokerEvalFlags& flags) {
    OmahaWalk walk(board, flags);
    walk.Walk(hole);
    return walk.kept ? walk.bestValue : Evaluate(PokerCardSet(), flags);
}

PokerHandValue OmahaLowEstimate(const PokerCardSet& hole, const PokerCardSet& board) {
    const HV qualifier = HV::LowQualifier();
    bool plain = hole.Count() == 2;
    for (int i = 0; i < hole.Count(); ++i) plain = plain && hole[i].IsDeckCard();
    for (int i = 0; i < board.Count(); ++i) plain = plain && board[i].IsDeckCard();

    if (!plain) {
        // Jokers, cards that are no cards, or another number of hole cards: the
        // definition itself, the lowest low of two hole and three board cards.
        if (board.Count() < 3 || hole.Count() < 2) return qualifier;
        HV low = OmahaValue(hole, board, PokerEvalFlags::AceToFiveLow());
        return low < qualifier ? low : qualifier;
    }

    const uint8_t h1 = hole[0].LowValue();
    const uint8_t h2 = hole[1].LowValue();
    if (h1 == h2 || h1 > PokerRankValue::kEight || h2 > PokerRankValue::kEight) return qualifier;
    uint32_t boardValues = 0;  // bit v = value v present on the board
    for (int i = 0; i < board.Count(); ++i) {
        uint8_t v = board[i].LowValue();
        if (v <= PokerRankValue::kEight && v != h1 && v != h2) boardValues |= 1u << v;
    }
    uint8_t five[5] = {h1, h2, 0, 0, 0};
    int k = 2;
    for (int v = 1; v <= 8 && k < 5; ++v)
        if ((boardValues >> v) & 1) five[k++] = static_cast<uint8_t>(v);
    if (k < 5) return qualifier;
    // Descending order of the five different values.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (five[j] > five[i]) std::swap(five[i], five[j]);
    return HV::Make(HV::kHighCard, five[0], five[1], five[2], five[3], five[4]);
}
