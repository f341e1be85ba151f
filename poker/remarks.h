// What the computer players say at the table, as lines of their characters: the
// remark after a seat's own action, the remark code after a pot, and the pause between
// hands. The lines themselves are spoken by the room through the seat's character.
#pragma once

#include <cstdint>

#include "poker/airandom.h"
#include "poker/card.h"

// Where a hand stands when a seat comments on its own action.
struct PokerRemarkSituation {
    bool stud = false;
    bool hiLo = false;
    int remark = 0;        // PokerRemark: 1 fold ... 6 all-in
    int boardCards = 0;    // hold'em: 0, 3, 4 or 5
    int cardsPerSeat = 0;  // stud: 3 to 7
    int seatsInHand = 0;
    int32_t pot = 0;  // units
    int32_t smallBet = 0;
    int32_t bigBet = 0;
    PokerCardSet showing;  // stud: the seat's third to sixth cards
};

// The line a computer seat says after its own action; 0 for none.
int PokerActionRemarkLine(const PokerRemarkSituation& s, PokerRandom& rng);

// The remark code of a pot won: 9 (a big one) when big bet x (random(2n) + random(2n) +
// 5) is below the amount, else 8 (a small one) when the amount is below small bet x
// (random(n/4) + random(n/4) + 3), else `otherwise` (7 after the river's first layer, 10
// for an uncontested pot).
int PokerWinRemarkCode(int32_t amount, int seatsInHand, int32_t smallBet, int32_t bigBet,
                       int otherwise, PokerRandom& rng);

// The pause before the next hand, in ticks: 60 x GameSpeed + 60 for GameSpeed 0 to 2,
// else 240.
int PokerPauseTicks(int gameSpeed);

// Whether a dealt card lies face up: hold'em hole cards and the stud down cards (the
// first two and the seventh) only at the human's own seat; stud's third to sixth cards
// always; board cards always.
bool PokerCardFaceUp(bool stud, int cardNumber, bool humanSeat);
