// Fuzz target: the blackjack table's messages (8000 to 8009) as a peer sends them, and
// the card state of a deck (poker's deal state) and of a shoe.
//
// Input: byte 0 the sender's player number (taken modulo 8, so some senders have no
// seat), byte 1 the table's minimum in fives, the rest one message.
//
// Checks: what the mailbox keeps is what a table can use: a bet of 0 or within the
// limits, insurance answers of -1, 0 or 1, actions 1 to 5, money records with counts 0 to
// 5 and amounts that are -1 or finite and not negative, joiners 0 to 4; a shoe it keeps
// loads into a shoe of 1 to 6 decks with every card a face, and dealing stays within it;
// a deck takes a state only when it holds each card once.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tablegames/blackjack/messages.h"
#include "tablegames/blackjack/shoe.h"
#include "tablegames/cards/deck.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32_t sender = data[0] % 8;
    blackjack::MailboxContext context;
    context.localPlayer = 4;
    context.shoeSender = 0;
    for (bool& o : context.occupied) o = true;
    context.minimum = 5.0 * (data[1] % 20 + 1);
    context.maximum = context.minimum * 100;
    const uint8_t* message = data + 2;
    const size_t length = size - 2;

    blackjack::TableMailbox box;
    box.gateOpen = (data[1] & 0x80) != 0;
    box.Receive(sender, message, length, context);
    for (int32_t s = 0; s < blackjack::kSeats; ++s) {
        const double bet = box.pendingBets[s];
        Check(bet == 0 || (bet >= context.minimum && bet <= context.maximum));
        Check(box.insuranceAnswers[s] >= -1 && box.insuranceAnswers[s] <= 1);
        for (int32_t a : box.actions[s]) Check(a >= 1 && a <= 5);
        const blackjack::SeatRecord& r = box.records[s];
        Check(r.occupied >= 0 && r.occupied <= 5);
        for (double m : r.money) Check(m == -1.0 || (std::isfinite(m) && m >= 0));
    }
    for (int32_t j : box.joining) Check(j >= 0 && j < 5);
    if (box.shoeArrived) {
        Check(box.shoe.decks >= 1 && box.shoe.decks <= 6);
        BJDeckHolder shoe(1);
        shoe.LoadState(box.shoe);
        Check(shoe.Count() == 52 * box.shoe.decks);
        Check(shoe.nextCard >= 0 && shoe.nextCard <= shoe.Count());
        for (int32_t i = 0; i < shoe.Count(); ++i)
            Check(IsCardFaceView(shoe.CardAt(i)->GetViewNumber()));
        shoe.ReshuffleDiscards(shoe.GetRoundStart());
        shoe.TrueCount();
    }
    Deck deck;
    if (deck.ReadStateBytes(message, length)) {
        bool seen[52] = {};
        for (int32_t i = 0; i < 52; ++i) {
            const int32_t k = deck.CardAt(i)->GetViewNumber() - kCardFaceViewBase;
            Check(k >= 0 && k < 52 && !seen[k]);
            seen[k] = true;
        }
    }
    return 0;
}
