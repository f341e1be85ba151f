// The deal of a round: two passes over the five seats and the dealer, a card each to
// every seat with a bet (and to a seat whose player left in this round) and to the
// dealer, whose second card lies face down. Then the turn marker goes to the first
// occupied seat, the seats' split hands of the last round go, and the caller (the
// round's script, whose sub-script this is) is cued.
#pragma once
#include <cstdint>

#include "engine/scene/script.h"

class BlackjackTable;

class DealScript : public qorScript {
public:
    DealScript(qorScript* caller, BlackjackTable* table);
    void ChangeState(int32_t newState) override;

    int32_t seat = 0;  // 0 to 4, 5 the dealer
    int32_t pass = 0;  // 0 the first card, 1 the second

private:
    void DealOne();
    void Finish();

    BlackjackTable* table_;
};
