// Hand-strength estimates of the computer players.
//
// The computer players do not simulate hands at random: they count. Each estimate
// enumerates every relevant unseen card, pair of cards or board completion and
// values each case with the evaluator; the decision code turns the counts into
// probabilities. The estimates are free functions over card sets: they keep no
// state, and they set every counter they are given to 0 before counting.
//
// The unseen cards are the full deck minus every card the computer player can see
// (its own cards and the board; for stud, the mask the caller built). Pairs of
// unseen cards are always enumerated the same way: a card is taken from the unseen
// mask with TakeNext, the rest is copied into a second mask and every card of that
// copy is taken in turn; three cards take a third copy in the same way.
//
// Comparisons count from the opponent's side: "beats" are the holdings that beat my
// hand, "loses" the holdings that lose to it.
#pragma once

#include <cstdint>

#include "poker/card.h"
#include "poker/handvalue.h"

// ---- Hold'em ----

// The starting-hand group 1 (weakest) to 6 (strongest) of two hole cards; 0 when the
// set does not hold two deck cards.
int StartingGroup(const PokerCardSet& hole);
int StartingGroup(PokerCard a, PokerCard b);
// The share of all holdings the computer players assume in a group (0 for any
// other group). A fixed table, not the counts of StartingGroup.
double GroupShare(int group);

// My hand (hole plus board) against every unordered pair of unseen cards plus the
// board. filter > 0 keeps only holdings of that starting group.
void CompareHoldings(const PokerCardSet& hole, const PokerCardSet& board, int groupFilter,
                     int32_t& beats, int32_t& ties, int32_t& loses);
// The same for the six starting groups in one pass: slot g - 1 holds the counts of
// CompareHoldings with filter g.
void CompareHoldingsByGroup(const PokerCardSet& hole, const PokerCardSet& board, int32_t beats[6],
                            int32_t ties[6], int32_t loses[6]);

// Every unseen card as the next board card: categoryDraws when it raises my hand's
// category (and strongDraws as well when the new category is a straight or
// better), sameCategoryDraws when it only raises the value, blanks otherwise.
void CountDraws(const PokerCardSet& hole, const PokerCardSet& board, int32_t& strongDraws,
                int32_t& categoryDraws, int32_t& sameCategoryDraws, int32_t& blanks);

// ---- Omaha ----

// Omaha: my four hole cards against every unordered pair of unseen cards taken as
// an opponent's two hole cards. high: the best high hands; otherwise the qualified
// lows (smaller beats).
void CompareOmahaHoldings(const PokerCardSet& hole, const PokerCardSet& board, bool high,
                          int32_t& beats, int32_t& ties, int32_t& loses);

// The pre-flop features of four Omaha hole cards (values with the ace 14 unless
// said otherwise).
struct OmahaHoleFeatures {
    // For every three different ranks a board might bring, the ways the highest
    // straight they make with two of my hole cards can come.
    int32_t straightWays = 0;
    int32_t tripsExtra = 0;  // count of the top paired value minus 2
    int32_t topPair = 0;     // the highest paired value, 0 none
    int32_t secondPair = 0;  // the next paired value, 0 none
    int32_t topCard = 0;     // the highest value
    int32_t secondCard = 0;  // the next different value
    int32_t suitExtra = 0;   // cards of a suit held at least twice, minus 2
    int32_t suitedTop1 = 0;  // highest value of the first suit held at least twice
    int32_t suitedTop2 = 0;  // highest value of the second such suit
};
struct OmahaHiLoHoleFeatures : OmahaHoleFeatures {
    int32_t lowCount = 0;      // different values 1 to 8 (ace 1); 0 when below 2
    int32_t lowest = 0;        // the smallest of them; 0 when lowCount is below 2
    int32_t secondLowest = 0;  // the next one
};
void AnalyseOmahaHole(const PokerCardSet& hole, OmahaHoleFeatures& out);
void AnalyseOmahaHiLoHole(const PokerCardSet& hole, OmahaHiLoHoleFeatures& out);

// Outcome weights of every way a board of three or four cards can be completed to
// five, for four hole cards (each of my hands uses exactly two hole cards and three
// board cards). A complete board of five cards is its own one completion, of weight 1.
struct OmahaCompletionWeights {
    enum Quads { kMakeQuads = 0, kBoardTrips = 1, kNoQuads = 2 };
    enum FullHouse {
        kNoFullHouse = 0,
        kBestFullHouse = 1,
        kLesserFullHouse = 2,
        kMissFullHouse = 3
    };
    enum Flush { kNoFlush = 0, kNutFlush = 1, kLesserFlush = 2, kMissFlush = 3 };
    enum Straight { kNoStraight = 0, kBestStraight = 1, kLesserStraight = 2, kMissStraight = 3 };
    int32_t quads[3] = {};
    int32_t fullHouse[4] = {};
    int32_t flush[4] = {};
    int32_t straight[4] = {};
};
struct OmahaHiLoCompletionWeights : OmahaCompletionWeights {
    int32_t noLow = 0;      // at most two different low values on the board
    int32_t myLow = 0;      // the low is made with at least two of my values
    int32_t boardLow = 0;   // a low made of board values
    int32_t othersLow = 0;  // a low only others can make
};
// Rank outcomes (quads, full house, straight, low) walk the ranks the board can
// still receive, weighted by the unseen cards of each rank; the flush outcomes walk
// the unseen cards one by one. Both weigh every completion once: on the flop they
// add up to 990, on the turn to 44.
void OmahaCompletions(const PokerCardSet& hole, const PokerCardSet& board,
                      OmahaCompletionWeights& out);
void OmahaHiLoCompletions(const PokerCardSet& hole, const PokerCardSet& board,
                          OmahaHiLoCompletionWeights& out);

// ---- Stud ----

// Cells of StudCategoryOdds.
enum StudCategory {
    kStudStraightFlush = 0,
    kStudFourOfAKind,
    kStudFullHouse,
    kStudFlush,
    kStudStraight,
    kStudThreeOfAKind,
    kStudTwoPair,
    kStudPair,
    kStudOther,
    kStudCategoryCount
};
// The final category of my stud hand: counted once with seven cards, once per
// unseen card with six, once per unordered pair of unseen cards with five or fewer.
void StudCategoryOdds(const PokerCardSet& mine, const PokerDeckMask& unseen,
                      int32_t (&counts)[kStudCategoryCount]);

// The opponent's visible cards plus every combination of hiddenCount (0 to 3)
// unseen cards against my hand. A hidden count outside 0 to 3 counts nothing.
void CompareStudHoldings(const PokerCardSet& mine, const PokerCardSet& opponent, int hiddenCount,
                         const PokerDeckMask& unseen, int32_t& beats, int32_t& ties,
                         int32_t& loses);

// Cells of StudLowOdds: the main rank of the ace-to-five low, five to king, then
// "no high-card low" (a pair or worse).
enum StudLow {
    kStudLowFive = 0,
    kStudLowSix,
    kStudLowSeven,
    kStudLowEight,
    kStudLowNine,
    kStudLowTen,
    kStudLowJack,
    kStudLowQueen,
    kStudLowKing,
    kStudLowNone,
    kStudLowCount
};
void StudLowOdds(const PokerCardSet& mine, const PokerDeckMask& unseen,
                 int32_t (&counts)[kStudLowCount]);

// As CompareStudHoldings, with both values: the cell is high * 3 + low, high 0 when
// the opponent's high is better, 1 equal, 2 worse; low 0 when the opponent's low is
// lower, 1 equal, 2 higher (lows without qualifier).
enum { kStudHiLoCells = 9 };
void CompareStudHiLoHoldings(const PokerCardSet& mine, const PokerCardSet& opponent,
                             int hiddenCount, const PokerDeckMask& unseen,
                             int32_t (&counts)[kStudHiLoCells]);
