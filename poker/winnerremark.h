// Who speaks after a pot and which line: a computer winner comments on its own win; when
// the human won, a computer seat still in the hand comments on it (or, with none, any
// computer seat stands by to say its line).
#pragma once
#include <cstdint>

#include "poker/airandom.h"

class PokerGame;

struct PokerWinnerLine {
    int seat = -1;  // the speaker, -1 nobody
    int32_t line = 0;
};

// The remark after the hand's last pot: its code and the seat it is about
// (PokerHand::RemarkCode and RemarkSeat). The strength tests look at the cards each seat
// itself holds.
PokerWinnerLine PokerWinnerRemarkLine(const PokerGame& game, int code, int seat, PokerRandom& rng);
