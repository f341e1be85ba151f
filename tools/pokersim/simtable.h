// PokerSimTable: a poker table of five computer players that plays whole hands off
// screen, for judging changes to the decisions (the pokersim program) and for
// testing that every decision is one the betting engine takes.
//
// A hand runs as the table's play scripts run it, without pictures, speech or
// waits: the seats with a unit take part, the button (stud: the dealer) moves on,
// every seat draws its play mode, the cards are dealt from a shuffled deck, the
// blinds (stud: antes and the bring-in) are posted, the fixed-limit rounds are bet
// through PokerBetting with every computer decision, the board or the next card is
// dealt between rounds, and the showdown pays each pot layer. Every seat keeps its
// statistics about the others as the table would.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "poker/aiplayer.h"
#include "poker/airandom.h"
#include "poker/betting.h"
#include "poker/holdemai.h"
#include "poker/studai.h"
#include "poker/tableview.h"

enum class PokerSimVariant { kTexas = 1, kOmaha = 2, kOmahaHiLo = 3, kStud = 4, kStudHiLo = 5 };

// The family of a variant; and a variant's title ("Texas Hold'em", ...).
PokerFamily FamilyOf(PokerSimVariant variant);
const char* VariantTitle(PokerSimVariant variant);

struct PokerSimOptions {
    PokerSimVariant variant = PokerSimVariant::kTexas;
    int32_t smallBet = 10;  // the table minimum, in units
    int32_t bigBet = 20;    // the table maximum
    // Tournament play: every seat starts with startingStack and a tournament lasts
    // tournamentHands hands (or until one seat holds every unit); 0 plays a cash
    // table, where a seat below the small bet is topped up to startingStack.
    int tournamentHands = 0;
    int32_t startingStack = 1000;
};

// What one seat did in one hand.
struct PokerSimSeatRecord {
    bool dealt = false;
    bool voluntary = false;  // called, bet or raised in the first round
    bool firstRoundRaise = false;
    bool showdown = false;  // showed its hand at the showdown
    int64_t net = 0;        // units won (positive) or lost in the hand
};

struct PokerSimHandResult {
    bool played = false;  // at least two seats took part
    PokerSimSeatRecord seats[kPokerSeats];
    int decisions = 0;
    int refused = 0;            // actions the betting engine refused
    bool conserved = true;      // the units at the table did not change
    bool negativeSeat = false;  // a seat ended below zero
    int64_t unitsBefore = 0;
    int64_t unitsAfter = 0;
};

class PokerSimTable {
public:
    PokerSimTable(const PokerSimOptions& options, PokerRandom& rng);

    const PokerSimOptions& Options() const { return options_; }

    // Seats a new computer player of a personality (1 to 7), or empties the seat
    // (0); the others forget what they saw of the old occupant.
    void SetOccupant(int seat, int personality);
    int Occupant(int seat) const { return personality_[seat]; }

    int64_t Bankroll(int seat) const { return bankroll_[seat]; }
    void SetBankroll(int seat, int64_t units) { bankroll_[seat] = units; }

    const PokerAiPlayer* Player(int seat) const { return players_[seat].get(); }

    PokerSimHandResult PlayHand();

private:
    struct HandState;

    bool IsHoldem() const;
    void StartHand(HandState& h);
    void PlayHoldem(HandState& h);
    void PlayStud(HandState& h);
    // Betting from result until the round ends; returns the engine's last answer.
    int RunTurns(HandState& h, int result, int round);
    int Act(HandState& h, int seat, int action, int round);
    // A blind or the bring-in, posted by a seat; all in when its stack does not cover it.
    int PostBet(int seat, int32_t amount);
    void CloseBetting(HandState& h);
    void Showdown(HandState& h);
    void Uncontested(HandState& h);
    void FinishHand(HandState& h, PokerSimHandResult& result);
    int NextSeatInHand(const HandState& h, int from) const;
    int SeatOfIndex(const HandState& h, int bettingIndex) const;
    PokerTournamentStanding Standing(int seat) const;
    // Stud seats show their third to sixth cards.
    void ShowStudCards();
    int SeatsHoldingCards(const HandState& h) const;
    void DealCard(HandState& h, PokerCardSet& to);
    int StudFirstSeat(const HandState& h, bool bringIn) const;

    PokerSimOptions options_;
    PokerRandom& rng_;
    int32_t halfBet_;
    int32_t ante_;
    int personality_[kPokerSeats] = {};
    std::unique_ptr<PokerAiPlayer> players_[kPokerSeats];
    int64_t bankroll_[kPokerSeats] = {};
    int button_ = -1;
    int tournamentHandsPlayed_ = 0;
    PokerBetting betting_;
    PokerHoldemDecisions holdem_;
    PokerStudDecisions stud_;
    PokerTableView view_;
};
