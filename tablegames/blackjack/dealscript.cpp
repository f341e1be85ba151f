#include "tablegames/blackjack/dealscript.h"

#include "engine/scene/lifetime.h"
#include "tablegames/blackjack/hand.h"
#include "tablegames/blackjack/shoe.h"

DealScript::DealScript(qorScript* caller, BlackjackTable* table)
    : qorScript(caller), table_(table) {}

void DealScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    BJDeckHolder* shoe = table_ ? table_->Shoe() : nullptr;
    if (!shoe) {
        Finish();
        return;
    }
    switch (newState) {
    case 0:
        seat = 0;
        pass = 0;
        shoe->SetRoundStart(shoe->nextCard);
        SetTicks(0);
        break;
    case 1:
        for (int32_t s = 0; s < kTableSeats; ++s) {
            if (Hand* hand = table_->SeatHand(s)) {
                for (int32_t i = 0; Hand* split = hand->SplitHandAt(i); ++i) split->HideTotals();
                hand->HideTotals();
                hand->HideResults();
            }
        }
        if (Hand* dealer = table_->DealerHand()) dealer->HideTotals();
        if (shoe->ShuffleDue(table_->Rules().shufflePercentage)) {
            PlayTableEffect(kShuffleSound);
            shoe->Shuffle();
        }
        SetTicks(0);
        break;
    case 2: DealOne(); break;
    case 3: {
        for (int32_t s = 0; s < kTableSeats; ++s) {
            Hand* hand = table_->SeatHand(s);
            if (hand && hand->seatKind != kSeatEmpty) {
                table_->ShowTurnMarker(hand, true);
                break;
            }
        }
        SetTicks(0);
        break;
    }
    default:
        for (int32_t s = 0; s < kTableSeats; ++s) {
            if (Hand* hand = table_->SeatHand(s)) {
                hand->splitCount = 0;
                hand->splitHandsDone = 0;
                hand->DeleteSplitHands();
            }
        }
        Finish();
        break;
    }
}

void DealScript::DealOne() {
    Hand* hand = seat < kTableSeats ? table_->SeatHand(seat) : table_->DealerHand();
    bool dealt = false;
    if (hand && hand->seatKind != kSeatEmpty) {
        table_->SetCurrentHand(hand);
        // The hole card needs no care here: the shoe turns the dealer's second card face
        // down before it flies. A seat whose player left keeps its bet to the round's end,
        // so it is dealt to exactly when it bet, on every table alike.
        if (hand->baseBet != 0 || hand->IsDealer()) {
            table_->Shoe()->DealTo(hand, 1, this, hand, table_->GameSpeed());
            dealt = true;
        }
    }
    if (!dealt) SetTicks(0);
    if (++seat > kDealerSeat) {
        seat = 0;
        ++pass;
    }
    // Two passes: the next cue comes back to this state.
    if (pass <= 1) qorScript::ChangeState(1);
}

void DealScript::Finish() {
    qorScript* caller = Caller();
    if (caller && caller->SubScript() == this)
        caller->SetSubScript(nullptr);  // retires this script, which cues the caller
    else
        DisposeLater(this);
}
