// One seat's turn at the blackjack table, for every kind of seat: a computer player
// decides from its strategy table; the local player gets the buttons its hand allows, a
// hint and the dealer's remarks, and acts through the seat's action queue (as a remote
// player's messages do). Each action is announced, carried out through the shoe and the
// hand, and commented on. The round's script makes one for each seat in turn, as its
// sub-script; the turn ends by clearing that, which cues the round's script.
//
// States: 0 decide, 1 the local player's buttons, 2 take the queued action, 3 announce,
// 4 carry out, 5 remark, 6 end the turn, 7 back to 0.
#pragma once
#include <cstdint>

#include "engine/scene/script.h"

class BlackjackPlayer;
class BlackjackRoundTable;
class Hand;

class ComputerPlayerScript : public qorScript {
public:
    ComputerPlayerScript(qorScript* caller, BlackjackRoundTable* table, int32_t seat);
    void ChangeState(int32_t newState) override;

    // The local player's options: hit, stand, split, double, surrender.
    bool options[5] = {};
    int32_t strategyRow = 0;
    int32_t strategyColumn = 0;
    int32_t action = 0;  // blackjack::Action
    int32_t activeIndex = -1;
    // The last action advised to a human (25 after a double); the room keeps it between
    // turns through this pointer when it gives one.
    int32_t* advice = nullptr;

private:
    enum Option { kOptHit, kOptStand, kOptSplit, kOptDouble, kOptSurrender };
    // The next cue goes to state n.
    void Go(int32_t n);
    void Decide();
    void SetUpButtons();
    void TakeAction();
    void Announce();
    void Perform();
    void Remark();
    void EndTurn();

    Hand* SeatHand() const;
    BlackjackPlayer* Player() const;
    int32_t Decks() const;
    bool Affordable() const;
    bool DoubleAllowed(Hand* active) const;
    // The local player's flags for the first decision, after a hit or after a split;
    // true when the hand stands by itself (split aces).
    bool SetOptions(Hand* active);
    bool CanSplit(Hand* active) const;
    // Draws who comments (0 to 4 a seat, 5 the dealer) and has its line said (-1: that
    // speaker stays silent); then the next cue goes to state next. A seat speaks only
    // when it is a computer player and, with localOnly, when this turn is the local
    // player's; with otherSeat only when it is not this seat.
    void Comment(int32_t dealerLine, int32_t playerLine, int32_t next, bool localOnly,
                 bool otherSeat);
    void GiveHint(Hand* active);

    BlackjackRoundTable* table_;
    int32_t seat_;
    int32_t ownAdvice_ = 0;
};
