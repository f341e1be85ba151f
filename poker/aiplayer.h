// PokerAiPlayer: the computer-player side of a poker seat: its personality, the play
// mode of the current hand and its statistics about the other seats, with the two
// blends the decisions read (an opponent's rate of uncontested wins, and the
// likelihood of each starting group in its hand).
//
// The seat (PokerPlayer) owns one; it lives as long as the seat's occupant, and the
// statistics about another seat are reset whenever that seat gets a new occupant.
#pragma once

#include <cstdint>

#include "poker/airandom.h"
#include "poker/opponentstats.h"
#include "poker/personality.h"

class PokerAiPlayer {
public:
    // Fills the five parameter groups (Personality 0 draws one per family).
    void SetUpPersonality(int personality, PokerRandom& rng);
    const PokerPersonality& Personality() const { return personality_; }
    PokerPersonality& Personality() { return personality_; }

    int PlayMode() const { return mode_; }
    void SetPlayMode(int mode) { mode_ = mode; }
    // Draws the play mode of the next hand (0 outside a tournament).
    void ChoosePlayMode(const PokerTournamentStanding& standing, PokerRandom& rng) {
        mode_ = ::ChoosePlayMode(standing, rng);
    }

    // A family's parameters as this hand's mode adjusts them.
    PokerParams Params(PokerFamily family, PokerRandom& rng) const {
        return PokerParams(personality_.Group(family), mode_, rng);
    }
    // The Texas Hold'em chance to play a hand of a starting group, by the mode.
    double PlayChance(int group, int seatsDealt, PokerRandom& rng) const {
        return PlayChanceOf(personality_.PlayPercent(group, seatsDealt), mode_, rng);
    }

    // ---- Statistics about the other seats ----

    void ResetOpponent(PokerFamily family, int seat) { stats_.Reset(family, seat); }
    void ResetOpponent(int seat) { stats_.ResetAll(seat); }
    void CountDeal(PokerFamily f, int seat, int seatsDealt) {
        stats_.CountDeal(f, seat, seatsDealt);
    }
    void CountFlop(PokerFamily f, int seat, int seatsDealt) {
        stats_.CountFlop(f, seat, seatsDealt);
    }
    void CountUncontested(PokerFamily f, int seat, int seatsDealt) {
        stats_.CountUncontested(f, seat, seatsDealt);
    }
    void CountShowdown(PokerFamily f, int seat, int seatsDealt, int group = 0) {
        stats_.CountShowdown(f, seat, seatsDealt, group);
    }
    const PokerOpponentStats& Stats() const { return stats_; }

    // The rate at which another seat takes the pot uncontested: the prior
    // UncontestedPrior x 0.01 / seats dealt, blended with what was seen, the seen
    // deals weighing UncontestedWeight (halved during a tournament) against it.
    double UncontestedRate(PokerFamily family, int seat, int seatsDealt, bool tournament) const;
    // Texas Hold'em: the likelihood that another seat holds a starting group: the
    // play table's share of the group, blended with the groups it has shown down.
    double GroupLikelihood(int seat, int group, int seatsDealt) const;

private:
    PokerPersonality personality_;
    int mode_ = PokerPlayMode::kNormal;
    PokerOpponentStats stats_;
};

// The ante question of an on-line table, as far as the seat's kind decides it.
struct PokerSeatKind {
    static constexpr int kEmpty = 0;
    static constexpr int kHuman = 1;
    static constexpr int kComputer = 2;
    static constexpr int kRemote = 4;
};
struct PokerAnteAnswer {
    bool result = false;          // the seat takes part or is still to answer
    bool statusOut = false;       // the seat's status becomes out for the hand
    bool cueScript = false;       // the table script is cued now
    bool showDialog = false;      // the human's ante dialog is shown (it answers later)
    bool becomesCurrent = false;  // the seat becomes the game's current seat
};
// affords: the seat's bankroll reaches the table minimum; answered: a remote seat's
// ante answer has arrived. A computer seat never sits at an on-line table: like
// any kind not listed it answers false and changes nothing.
PokerAnteAnswer AskAnte(int kind, bool affords, bool answered);
