// The decisions of computer players in 7 Card Stud and 7 Card Stud Hi-Lo.
//
// The play script calls a rule with the cards each seat holds (the street, 3 to 7),
// the seats dealt into the hand, the seats still holding cards and the half bet (the
// bring-in); the answer is 0 fold, 1 check, 2 bet, 3 call or 4 raise (PokerAction),
// always an action the betting engine allows at that turn.
//
// The design is that of the hold'em rules; what stud adds is the open cards: the
// analysis judges how dangerous the seat's own showing cards look (its threat, 0 to
// 10) and whether its whole hand is stronger than they suggest (its disguise). The
// threat makes the bet test easier to pass and can halve the level margins; the
// disguise raises the margins on the early streets. Stud Hi-Lo values every
// comparison both ways and blends a high and a low view into the strength.
#pragma once

#include <cstdint>

#include "poker/aiplayer.h"
#include "poker/airandom.h"
#include "poker/strength.h"
#include "poker/tableview.h"

// Cells of a 7 Card Stud Hi-Lo comparison, XY: X the other hand's high against mine
// (B better, T tie, W worse), Y its low against mine (B lower, T tie, W higher).
enum StudHiLoCell { kBB = 0, kBT, kBW, kTB, kTT, kTW, kWB, kWT, kWW };

// The decision state of one seat for one hand (shared by the two stud rules).
struct PokerStudState {
    int analysed = -1;  // street at the last analysis; -1 marks a new hand
    int seatsInAtAnalysis = 0;
    int level = 0;
    double strength = 0;
    int bluffScore = 0;
    int threat = 0;
    bool disguise = false;
    int32_t categoryOdds[kStudCategoryCount] = {};
    int32_t lowOdds[kStudLowCount] = {};
    // For every other seat: 7 Card Stud beats, ties, loses in cells 0 to 2; Stud Hi-Lo
    // the nine StudHiLoCell counts.
    int32_t holdings[kPokerSeats][kStudHiLoCells] = {};
    double strengthFactor = 1;
    double opponentFactor[kPokerSeats] = {1, 1, 1, 1, 1};
    double highChance = 0;
    double lowChance = 0;
};

class PokerStudDecisions {
public:
    void NewHand(int seat);

    int DecideStud(const PokerTableView& view, PokerRandom& rng, int street, int seatsDealt,
                   int seatsIn, int32_t halfBet);
    // The half bet plays no part in Stud Hi-Lo.
    int DecideStudHiLo(const PokerTableView& view, PokerRandom& rng, int street, int seatsDealt,
                       int seatsIn, int32_t halfBet);

    double StudStrength(const PokerTableView& view, PokerRandom& rng, int street, int seatsDealt);
    double StudHiLoStrength(const PokerTableView& view, PokerRandom& rng, int street,
                            int seatsDealt);
    bool ChooseStudLevel(const PokerTableView& view, PokerRandom& rng, int street, int seatsIn);
    bool ChooseStudHiLoLevel(const PokerTableView& view, PokerRandom& rng, int street, int seatsIn);

    PokerStudState& State(int seat) { return states_[Clamp(seat)]; }
    const PokerStudState& State(int seat) const { return states_[Clamp(seat)]; }

private:
    static int Clamp(int seat) { return (seat >= 0 && seat < kPokerSeats) ? seat : 0; }
    int Decide(bool hiLo, const PokerTableView& view, PokerRandom& rng, int street, int seatsDealt,
               int seatsIn, int32_t halfBet);
    void Analyse(bool hiLo, const PokerTableView& view, PokerRandom& rng, int street,
                 int seatsDealt, int seatsIn);
    bool ChooseLevel(bool hiLo, const PokerTableView& view, PokerRandom& rng, int street,
                     int seatsIn);

    PokerStudState states_[kPokerSeats];
};

// The threat of a seat's showing cards on a street (3 to 7); previous is kept where
// the tables leave the threat unchanged.
int StudThreat(const PokerCardSet& showing, int street, int previous);
int StudHiLoThreat(const PokerCardSet& showing, int street, int previous);

// The street constants q1 to q6 (index 0 to 5) of the stud strength: the chance of
// a final hand class over five cards (third street), six (fourth) and seven (fifth
// street and later).
double StudStreetConstant(int q, int street);
// The main-rank weight of a high hand: ace 0.0, king 0.2 ... seven 0.8, lower 0.9.
double StudMainRankWeight(int mainRank);
