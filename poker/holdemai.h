// The decisions of computer players in Texas Hold'em, Omaha Hold'em and Omaha
// Hold'em Hi-Lo.
//
// The play script calls a rule with the board cards dealt (0 before the flop, then 3,
// 4, 5), the seats dealt into the hand and the seats still holding cards; the rule
// answers 0 fold, 1 check, 2 bet, 3 call or 4 raise (PokerAction), always an action
// the betting engine allows at that turn. Once per betting round the rule analyses
// the hand (the strength estimates, the opponent statistics and the personality)
// into a strength and a level; at every turn the level machine picks the action.
#pragma once

#include <cstdint>

#include "poker/aiplayer.h"
#include "poker/airandom.h"
#include "poker/strength.h"
#include "poker/tableview.h"

// The decision state of one seat for one hand (shared by the three families; one
// family is played at a time).
struct PokerHoldemState {
    int analysed = -1;  // board cards at the last analysis; -1 marks a new hand
    int seatsInAtAnalysis = 0;
    int level = 0;
    int startingGroup = 0;  // Texas Hold'em, 1 to 6
    double strength = 0;
    int bluffScore = 0;
    // Texas Hold'em: CountDraws.
    int32_t strongDraws = 0;
    int32_t categoryDraws = 0;
    int32_t sameCategoryDraws = 0;
    int32_t blanks = 0;
    // Beats, ties and loses: Texas slot j for starting group j + 1; Omaha slot 0 the
    // high hand; Omaha Hi-Lo slot 0 high, slot 1 low.
    int32_t beats[6] = {};
    int32_t ties[6] = {};
    int32_t loses[6] = {};
    // The Omaha families' board-completion weights.
    OmahaHiLoCompletionWeights completions;
    // Drawn on the flop.
    double strengthFactor = 1;
    double drawFactor = 1;
    double opponentFactor[kPokerSeats] = {1, 1, 1, 1, 1};
    double flushFear3 = 1;
    double flushFear4 = 1;
};

class PokerHoldemDecisions {
public:
    // Marks a seat's state as a new hand (the deal does this for every seat dealt in).
    void NewHand(int seat);

    // The decision of view.seatToAct, whose view.seats[...].ai must be set.
    int DecideTexas(const PokerTableView& view, PokerRandom& rng, int boardCards, int seatsDealt,
                    int seatsIn);
    int DecideOmaha(const PokerTableView& view, PokerRandom& rng, int boardCards, int seatsDealt,
                    int seatsIn);
    int DecideOmahaHiLo(const PokerTableView& view, PokerRandom& rng, int boardCards,
                        int seatsDealt, int seatsIn);

    // The strength of the seat to act from its state (the counts of the last
    // analysis and the betting so far).
    double TexasStrength(const PokerTableView& view, PokerRandom& rng, int boardCards,
                         int seatsDealt) const;
    double OmahaStrength(const PokerTableView& view, PokerRandom& rng, int boardCards,
                         int seatsDealt) const;
    double OmahaHiLoStrength(const PokerTableView& view, PokerRandom& rng, int boardCards,
                             int seatsDealt) const;
    // Sets the level of the seat to act from its strength; false when none is set.
    bool ChooseLevel(const PokerTableView& view, PokerRandom& rng, PokerFamily family, int seatsIn);

    PokerHoldemState& State(int seat) { return states_[Clamp(seat)]; }
    const PokerHoldemState& State(int seat) const { return states_[Clamp(seat)]; }

private:
    static int Clamp(int seat) { return (seat >= 0 && seat < kPokerSeats) ? seat : 0; }
    int Decide(PokerFamily family, const PokerTableView& view, PokerRandom& rng, int boardCards,
               int seatsDealt, int seatsIn);
    void PreflopLevel(PokerFamily family, const PokerTableView& view, PokerRandom& rng,
                      int seatsDealt, int seatsIn);
    void Analyse(PokerFamily family, const PokerTableView& view, PokerRandom& rng, int boardCards,
                 int seatsDealt, int seatsIn);
    double Strength(PokerFamily family, const PokerTableView& view, PokerRandom& rng,
                    int boardCards, int seatsDealt) const;

    PokerHoldemState states_[kPokerSeats];
};

// The Omaha pre-flop points of four hole cards (negative points count 0), with the
// parameters of the family's group; and the Omaha Hi-Lo points G (low points plus
// twice the high points).
int OmahaPreflopPoints(const OmahaHoleFeatures& hole, const PokerParams& params);
// The Omaha families' pre-flop level from the points p (random(3) is drawn at
// each threshold that p passes, until one is 0).
int OmahaPreflopLevel(int p, PokerRandom& rng);
int OmahaHiLoPreflopPoints(const OmahaHiLoHoleFeatures& hole, const PokerParams& params);
