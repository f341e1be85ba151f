/*
 * Builds and clears the blackjack table that the tests play on. StartBlackjack makes the room,
 * chips, shoe and hands, Seat then puts a player and a bet at a hand, and Give puts chosen cards
 * into it. They share the table member, so StartBlackjack has to run before the other two, which
 * dereference its hands and shoe.
 */
#include "tests/tablegames_blackjack/bj_fixture.h"

#include <algorithm>

namespace bjtest {

void BlackjackTest::SetUp() { PiecesTest::SetUp(); }

void BlackjackTest::TearDown() {
    // The hands go before the shoe whose cards they were given, and all of them before the base
    // class tears down; otherwise they would live until the fixture itself is destroyed.
    for (auto& seat : table.seats) seat.reset();
    table.dealer.reset();
    table.shoe.reset();
    used.clear();
    PiecesTest::TearDown();
}

void BlackjackTest::StartBlackjack(int32_t decks, double money) {
    game->pendingRoom = 100;  // a new table each time
    StartTable([&](scenetest::TestRoom& r) {
        table.plane = r.RoomPlane();
        script = new scenetest::Waiter();
        r.SetScript(script);
        BankrollLayout layout{r.RoomPlane(), {42, 425, 277, 446}, 279,
                              508,           {42, 453, 508, 473}, money};
        layout.CreateChipGroups();
        table.bankroll = layout.bankroll;
        table.pile = layout.pile;
        table.shoe = std::make_unique<BJDeckHolder>(decks);
        table.shoe->SetTable(&table);
        table.dealer = std::make_unique<Hand>(kDealerSeat, &table);
        table.dealer->SetSeatKind(kSeatDealer);
        table.dealer->SetPosition(42, 266);
        for (int32_t s = 0; s < kTableSeats; ++s)
            table.seats[s] = std::make_unique<Hand>(s, &table);
    });
}

Card* BlackjackTest::Give(Hand& hand, int32_t value, bool faceUp) {
    BJDeckHolder& shoe = *table.shoe;
    // The search starts at the shoe's first card and does not use nextCard.
    for (int32_t i = 0; i < shoe.Count(); ++i) {
        Card* card = shoe.CardAt(i);
        if (card->value != value || std::find(used.begin(), used.end(), card) != used.end())
            continue;
        used.push_back(card);
        card->MakeView();
        hand.AddCard(card);
        if (faceUp)
            card->TurnFaceUp();
        else
            card->TurnFaceDown(false);
        return card;
    }
    ADD_FAILURE() << "no card of value " << value << " left";
    return nullptr;
}

Hand& BlackjackTest::Seat(int32_t seat, int32_t kind, TestPlayer& player, double bet) {
    Hand& hand = *table.seats[seat];
    hand.SetSeatKind(kind);
    hand.SetCharacter(&player);
    hand.SetPosition(56 + 150 * seat, 157);
    // The bet is noted without being charged: a player with 1000 who bets 10 still has 1000.
    hand.baseBet = bet;
    hand.totalBet = bet;
    return hand;
}

}  // namespace bjtest
