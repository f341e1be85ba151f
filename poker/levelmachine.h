// The level machine shared by the computer players' decision rules.
//
// Once per betting round a rule analyses its hand into a strength and a level; at
// every turn this machine turns the level, the betting situation and random numbers
// into the action. Levels:
//   0 give up (check, else fold)      1 judge every bet by the pot odds
//   2 call down                       3, 4, 5 value play, weak, medium, strong
//   6 the best possible hand          7, 8, 9 as 3, 4, 5 but reached only through the
//                                     bluff bonus: they fold to a bet they may not raise
// The variants differ in the pot-odds test, the level choice, the bet test and the
// step down after a bet; those come from a PokerLevelRules.
#pragma once

#include <cstdint>

#include "poker/airandom.h"
#include "poker/betting.h"
#include "poker/personality.h"
#include "poker/tableview.h"

// The answers of the decision rules.
struct PokerAction {
    static constexpr int kFold = 0;
    static constexpr int kCheck = 1;
    static constexpr int kBet = 2;
    static constexpr int kCall = 3;
    static constexpr int kRaise = 4;
};

struct PokerLevel {
    static constexpr int kGiveUp = 0;
    static constexpr int kPotOdds = 1;
    static constexpr int kCallDown = 2;
    static constexpr int kWeak = 3;
    static constexpr int kMedium = 4;
    static constexpr int kStrong = 5;
    static constexpr int kBest = 6;
    static constexpr int kBluffWeak = 7;
    static constexpr int kBluffMedium = 8;
    static constexpr int kBluffStrong = 9;

    static constexpr bool IsBluff(int level) {
        return level >= kBluffWeak && level <= kBluffStrong;
    }
    static constexpr bool IsValue(int level) {
        return (level >= kWeak && level <= kStrong) || IsBluff(level);
    }
};

class PokerLevelRules {
public:
    virtual ~PokerLevelRules() = default;
    // Level 1 facing a bet: whether the pot odds say fold.
    virtual bool FoldsOnPotOdds() = 0;
    // Sets a value level from the strength; false when none is reached.
    virtual bool ChooseLevel() = 0;
    // At a value level: whether the bet branch is taken.
    virtual bool BetBranch(int level) = 0;
    // After a bet or raise won the step-down draw: the lower level.
    virtual int SteppedDown(int level) = 0;
};

// Whether the view has a seat to act with a computer-player side and a betting engine.
bool HasComputerTurn(const PokerTableView& view);
// The answer when there is nothing to decide: check, else fold.
int NoDecision(const PokerTableView& view);

// A later turn in the same round: when seats have left since the analysis, the level
// falls back to 1 (the best hand and call-down levels stay).
void ResetLevelWhenSeatsLeft(int seatsIn, int& seatsInAtAnalysis, int& level);

// The pot-odds test of level 1: fold when strength x pot / amount to call is at
// most 1 + 0.1 x (random(spread) + random(spread) - random(spread)), the draws in order.
bool PotOddsSayFold(double strength, const PokerBetting& betting, int spread, PokerRandom& rng);

// The bet chance of a value level: StrongBetPercent for 5 and 9, MediumBetPercent for
// 4 and 8, WeakBetPercent for 3 and 7.
int BetPercent(const PokerParams& params, int level);

// The hold'em action before the flop.
int ActBeforeFlop(int& level, const PokerBetting& betting, const PokerParams& params,
                  PokerRandom& rng);
// The action after the flop (and in every stud round).
int ActAfterFlop(int& level, const PokerBetting& betting, const PokerParams& params,
                 PokerRandom& rng, PokerLevelRules& rules);

// An action the engine allows for the current seat: a raise that is not allowed
// becomes a call, a bet facing a bet or a call with nothing to call becomes a check
// (and a check facing a bet a call).
int LegalAction(int action, const PokerBetting& betting);

// The level reached by strength against t = fair + margin x 0.01, then by the bluff
// strength f: 5, 4, 3, else 9, 8, 7; 0 when none.
int LevelFromMargins(double strength, double f, double fair, int strongMargin, int mediumMargin,
                     int weakMargin);
// (1 + 0.01 x random(spread) - 0.01 x random(spread)) / seatsIn.
double FairShare(int marginSpread, int seatsIn, PokerRandom& rng);
// The strength with the bluff bonus: strength + (bonus - 10) x 0.01 above 10.
double BluffStrength(double strength, int bonus);

// (random(21) x 4 + 60) x 0.01, the draws in order: a strength or draw factor.
double DrawStrengthFactor(PokerRandom& rng);
// (random(51) x 3 + 25) x 0.01: an opponent factor.
double DrawOpponentFactor(PokerRandom& rng);
// random(spread) - random(spread) - random(fear + 1) x bets.
int DrawBluffScore(const PokerParams& params, int opponentBets, PokerRandom& rng);

// Sums over the other seats that count (holding cards, or with statusInOnly only
// those in): their hand bets, and their round checks (0 as soon as one of them has
// bet or raised in this round).
int OpponentHandBets(const PokerTableView& view, int seat, bool statusInOnly);
int OpponentChecks(const PokerTableView& view, int seat, bool statusInOnly);
// The weight of another seat's betting: round bets and calls, and those of earlier
// rounds, each by its weight parameter, plus 1.
double BettingWeight(const PokerParams& params, const PokerBetting& betting, int bettingIndex);
