// What a computer player sees of the poker table when it is its turn: the five
// seats (status, betting index, cards, its own computer-player side), the board, the
// betting engine of the hand and whether a tournament is played.
//
// Plain data, so that the decisions run without the poker room: the room fills it
// from its seats and game state, tests and developer tools fill it directly.
#pragma once

#include "poker/betting.h"
#include "poker/card.h"

class PokerAiPlayer;

// A seat's status in the hand.
struct PokerSeatStatus {
    static constexpr int kOut = 0;
    static constexpr int kIn = 1;
    static constexpr int kAllIn = 2;
    static constexpr int kFolded = 3;
};

constexpr int kPokerSeats = 5;

struct PokerSeatView {
    int status = PokerSeatStatus::kOut;
    int bettingIndex = -1;  // the seat's index in the betting engine, -1 none
    // Hold'em: the hole cards. Stud: every card the seat holds.
    PokerCardSet cards;
    // Stud: the third to sixth cards dealt (the cards the seat shows).
    PokerCardSet showing;
    // The computer-player side of a computer seat; null for other seats.
    const PokerAiPlayer* ai = nullptr;

    // Still holding cards: in, or all-in.
    bool HoldsCards() const {
        return status == PokerSeatStatus::kIn || status == PokerSeatStatus::kAllIn;
    }
};

struct PokerTableView {
    PokerSeatView seats[kPokerSeats];
    PokerCardSet board;  // hold'em: the board cards dealt
    const PokerBetting* betting = nullptr;
    int seatToAct = -1;  // the table seat (0 to 4) whose turn it is
    bool tournament = false;
};
