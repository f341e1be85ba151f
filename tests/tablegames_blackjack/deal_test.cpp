// Dealing from the shoe: where each card flies, which lie face down, one flight per card,
// a shoe that runs out within a round, and the deal of a whole round by its script.
#include <gtest/gtest.h>

#include "engine/scene/game.h"
#include "tablegames/blackjack/dealscript.h"
#include "tests/tablegames_blackjack/bj_fixture.h"

namespace bjtest {
namespace {

class BlackjackDeal : public BlackjackTest {
protected:
    // Passes until every card has landed (bounded).
    void Land(int limit = 400) {
        // The check comes before the pass, so with no card in flight this returns without passing
        // at all. The limit turns a card that never lands into a failure instead of a hang.
        for (int i = 0; i < limit; ++i) {
            bool flying = false;
            // The whole shoe is searched, not one hand, so flights to different hands are all
            // waited for. A card without a view or a motion counts as landed.
            for (int32_t k = 0; k < table.shoe->Count(); ++k)
                if (CardView* view = table.shoe->CardAt(k)->View();
                    view && view->Motion() && view->Motion()->moving)
                    flying = true;
            if (!flying) return;
            Pass();
        }
        ADD_FAILURE() << "cards still in flight";
    }
};

// Deals card by card and checks each twice: right after DealTo, while it flies, and again once it
// has landed.
TEST_F(BlackjackDeal, CardsFlyToTheirPlacesFaceUpOrDown) {
    struct Case {
        const char* what;
        int32_t decks;
        bool dealer;
        bool acted;
        int32_t cards;             // dealt one after another
        std::vector<bool> faceUp;  // of each, after landing
    } cases[] = {
        {"a player of a shoe", 4, false, false, 3, {true, true, true}},
        {"the dealer's hole card", 4, true, false, 3, {true, false, true}},
        {"one deck: a player's first two lie down", 1, false, false, 3, {false, false, true}},
        {"one deck, the seat acted", 1, false, true, 2, {true, true}},
        {"one deck: the dealer as any shoe", 1, true, false, 2, {true, false}},
    };
    // Each case plays at a new table, so what one leaves in the shoe or the seats cannot reach the
    // next.
    for (const Case& c : cases) {
        StartBlackjack(c.decks);
        SetCountingTable(table.shoe.get());
        TestPlayer player;
        Hand& hand = c.dealer ? *table.dealer : Seat(1, kSeatComputer, player, 10);
        // With one deck this decides how a player's first two cards lie: down before the seat has
        // acted, up afterwards.
        hand.acted = c.acted ? 1 : 0;
        scenetest::Waiter* waiter = script;
        Pass();
        const int32_t cuesBefore = waiter->cues;
        for (int32_t k = 0; k < c.cards; ++k) {
            // Read before DealTo, which moves nextCard on; afterwards the index would name the
            // card behind the one dealt.
            const int32_t next = table.shoe->nextCard;
            Card* card = table.shoe->CardAt(next);
            table.shoe->DealTo(&hand, 1, waiter, &hand, 0);
            EXPECT_EQ(table.shoe->nextCard, next + 1) << c.what;
            ASSERT_NE(card->View(), nullptr) << c.what;
            EXPECT_EQ(card->View()->Priority(), kFlyingCardPriority) << c.what;
            // In flight a face-down card shows its back from the start.
            EXPECT_EQ(card->View()->ViewNumber() < kCardBackView, c.faceUp[k]) << c.what << k;
            Land();
            // n counts from 1, so the first card lands on the hand's own place. The third card of
            // seat 1, which stands at (206, 157), lands at (228, 137); the dealer's third, from
            // (42, 266), at (82, 266), in a level row.
            const int32_t n = k + 1;
            const int32_t x = c.dealer ? hand.X() + 20 * n - 20 : hand.X() + 11 * n - 11;
            const int32_t y = c.dealer ? hand.Y() : hand.Y() - 10 * n + 10;
            EXPECT_EQ(card->View()->GetX(), x) << c.what << k;
            EXPECT_EQ(card->View()->GetY(), y) << c.what << k;
            // A card is marked seen when it lies face up, so the hole card stays out of the count.
            EXPECT_EQ(card->seen, c.faceUp[k] ? 1 : 0) << c.what << k;
        }
        EXPECT_EQ(hand.CardCount(), c.cards) << c.what;
        Pass(2);
        EXPECT_EQ(waiter->cues - cuesBefore, c.cards) << c.what << ": a cue per card";
        // The counting table was set to a bare pointer to this shoe, so it is cleared before the
        // shoe is destroyed.
        SetCountingTable(nullptr);
        // StartBlackjack replaces the shoe before the hands. Hands left over from this case would
        // then outlive the shoe their cards came from.
        for (auto& s : table.seats) s.reset();
        table.dealer.reset();
        table.shoe.reset();
    }
}

TEST_F(BlackjackDeal, SidewaysCardAndTwoCardsAtOnce) {
    StartBlackjack(2);
    SetCountingTable(table.shoe.get());
    TestPlayer player;
    Hand& hand = Seat(0, kSeatComputer, player, 10);
    table.shoe->DealTo(&hand, 2, nullptr, &hand, 0);  // a flight each
    Land();
    // The mark holds for one deal: DealTo has set it back to 0 by the time it returns, before the
    // card lands.
    table.shoe->sidewaysCard = 1;
    Card* doubled = table.shoe->CardAt(table.shoe->nextCard);
    table.shoe->DealTo(&hand, 1, nullptr, &hand, 0);
    EXPECT_EQ(table.shoe->sidewaysCard, 0);
    Land();
    EXPECT_EQ(doubled->View()->ViewNumber(), doubled->GetViewNumber() + kCardSidewaysOffset);
    // A sideways card leaves the usual steps of 11 and 10: for seat 0 at (56, 157) it lands at
    // (44, 145).
    EXPECT_EQ(doubled->View()->GetX(), hand.X() - 12);
    EXPECT_EQ(doubled->View()->GetY(), hand.Y() - 12);
    EXPECT_EQ(hand.CardCount(), 3);
    EXPECT_EQ(table.shoe->Counts().cardsSeen, 3);
    SetCountingTable(nullptr);
}

TEST_F(BlackjackDeal, AShoeRunOutWithinARoundDealsFromTheReshuffledDiscards) {
    StartBlackjack(1);
    TestPlayer player;
    Hand& hand = Seat(0, kSeatComputer, player, 10);
    BJDeckHolder& shoe = *table.shoe;
    // Cards 0 to 19 are now discards of earlier rounds and 20 to 51 belong to this round. With
    // nextCard at 52 the single deck has nothing left to deal.
    shoe.SetRoundStart(20);
    shoe.nextCard = 52;
    const Card* onTable = shoe.CardAt(30);
    table.shoe->DealTo(&hand, 1, nullptr, &hand, 0);
    // Dealing went on from the front: the card at index 0 was dealt and nextCard stands behind it.
    EXPECT_EQ(shoe.nextCard, 1);
    EXPECT_EQ(shoe.reshuffle, 1);
    // The same pointer at the same index shows that the reshuffle left this round's part of the
    // shoe in place.
    EXPECT_EQ(shoe.CardAt(30), onTable);
    // The card dealt is one of the twenty discards.
    const Card* dealt = hand.CardAt(0);
    bool fromDiscards = false;
    for (int32_t i = 0; i < 20; ++i) fromDiscards = fromDiscards || shoe.CardAt(i) == dealt;
    EXPECT_TRUE(fromDiscards);
    EXPECT_EQ(shoe.CardAt(0), dealt);
    Land();
}

TEST_F(BlackjackDeal, TheDealScriptDealsARound) {
    StartBlackjack(4);
    SetCountingTable(table.shoe.get());
    TestPlayer a, b, c, leaver;
    Seat(1, kSeatComputer, a, 10);
    Seat(2, kSeatComputer, b, 0);  // no bet: no cards
    Seat(3, kSeatLocalHuman, c, 25);
    // Its player left after betting: the seat keeps the bet to the round's end, and so
    // is dealt to as on every other table.
    Hand& left = Seat(4, kSeatRemoteHuman, leaver, 15);
    left.playerLeft = 1;
    left.SetPosition(338, 256);
    Hand& withSplits = *table.seats[1];
    // Counters as an earlier round with splits would leave them; the deal has to clear them, as
    // checked at the end.
    withSplits.splitCount = 2;
    withSplits.splitHandsDone = 2;
    // Starting in the middle of the shoe shows that the round start is taken from nextCard and not
    // from 0.
    table.shoe->nextCard = 17;
    scenetest::Waiter* room = script;
    Pass();
    auto* deal = new DealScript(room, &table);
    room->SetSubScript(deal);
    deal->Init(nullptr);
    const int32_t cuesBefore = room->cues;
    // The script is done when the room no longer has a sub-script; the bound keeps a stuck deal
    // from looping for ever.
    for (int i = 0; i < 2000 && room->SubScript(); ++i) Pass();
    ASSERT_EQ(room->SubScript(), nullptr) << "the deal did not end";
    Pass(2);
    EXPECT_EQ(room->cues, cuesBefore + 1) << "the room's script is cued once";
    EXPECT_EQ(table.shoe->GetRoundStart(), 17);
    // Seats 1, 3 and 4 and the dealer get two cards each, which makes eight; seat 2 without a bet
    // and the empty seat 0 get none.
    EXPECT_EQ(table.shoe->nextCard, 17 + 8);
    EXPECT_EQ(table.seats[0]->CardCount(), 0);
    EXPECT_EQ(table.seats[1]->CardCount(), 2);
    EXPECT_EQ(table.seats[2]->CardCount(), 0);
    EXPECT_EQ(table.seats[3]->CardCount(), 2);
    EXPECT_EQ(table.seats[4]->CardCount(), 2);
    ASSERT_EQ(table.dealer->CardCount(), 2);
    // Seat by seat: seat 1 gets the first card and the dealer the sixth... of the shoe.
    EXPECT_EQ(table.seats[1]->FirstCard(), table.shoe->CardAt(17));
    // The first time round, seats 1, 3 and 4 take cards 17, 18 and 19 and the dealer takes 20. The
    // second time round they take 21 to 23 and the dealer 24.
    EXPECT_EQ(table.dealer->FirstCard(), table.shoe->CardAt(20));
    // Index 0 is the newest card and FirstCard the oldest, so CardAt(0) is the dealer's second
    // card, the hole card.
    EXPECT_EQ(table.dealer->CardAt(0), table.shoe->CardAt(24));
    EXPECT_EQ(table.dealer->CardAt(0)->View()->ViewNumber(), kCardBackView);
    EXPECT_EQ(table.dealer->CardAt(0)->seen, 0) << "the hole card is not counted";
    // Eight cards were dealt, less the hole card.
    EXPECT_EQ(table.shoe->Counts().cardsSeen, 7);
    EXPECT_EQ(table.markerAt, table.seats[1].get()) << "the first occupied seat";
    EXPECT_EQ(withSplits.splitCount, 0);
    EXPECT_EQ(withSplits.splitHandsDone, 0);
    SetCountingTable(nullptr);
}

}  // namespace
}  // namespace bjtest
