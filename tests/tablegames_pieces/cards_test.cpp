// Cards and decks: the deck's order and values, the shuffle (alike for alike Randoms,
// against a plain reference), the deal state with its checks, the card's view, the
// flight's priority, and the counting hook at a counting table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "tablegames/cards/card.h"
#include "tablegames/cards/deck.h"
#include "tests/tablegames_pieces/pieces_fixture.h"

namespace piecestest {
namespace {

// Lists the view numbers from index 0, the top, to the last card. The deck tests compare whole
// orders through it, which is enough because a face number names both suit and rank.
std::vector<int32_t> Faces(const Deck& deck) {
    std::vector<int32_t> faces;
    for (int32_t i = 0; i < deck.Count(); ++i) faces.push_back(deck.CardAt(i)->GetViewNumber());
    return faces;
}

TEST(Deck, AFreshDeckRunsBackwardsWithEveryFaceOnceAndItsValues) {
    Deck deck;
    ASSERT_EQ(deck.Count(), 52);
    const Card* top = deck.CardAt(0);
    EXPECT_EQ(top->GetViewNumber(), 2851);  // the king of the fourth suit
    EXPECT_EQ(top->value, 10);
    EXPECT_EQ(top->rankIndex, 12);
    const Card* bottom = deck.CardAt(51);
    EXPECT_EQ(bottom->GetViewNumber(), 2800);  // the ace of the first suit
    EXPECT_EQ(bottom->value, 11);
    EXPECT_EQ(bottom->rankIndex, 13);
    // The sum checks all values together: a suit holds 11 for the ace, 2 to 9 making 44, and four
    // tens making 40, so 95, and four suits make 380.
    int32_t sum = 0;
    std::set<int32_t> faces;
    for (int32_t i = 0; i < 52; ++i) {
        const Card* card = deck.CardAt(i);
        // Index i holds view 2851 - i, so the faces fall by one from the king of the last suit to
        // the ace of the first.
        EXPECT_EQ(card->GetViewNumber(), 2800 + 51 - i);
        EXPECT_EQ(card->seen, 0);
        sum += card->value;
        faces.insert(card->GetViewNumber());
    }
    EXPECT_EQ(faces.size(), 52u);
    EXPECT_EQ(sum, 380);
    // Values and ranks by face index: ace, two, ten, jack, king.
    const std::pair<int32_t, std::pair<int32_t, int32_t>> byFace[] = {
        {0, {11, 13}}, {1, {2, 1}}, {9, {10, 9}}, {10, {10, 10}}, {12, {10, 12}}};
    // The rank tells apart cards of equal value: ten, jack and king are all worth 10 but rank 9,
    // 10 and 12. The ace ranks 13, above the king, not below the two.
    for (const auto& [face, expected] : byFace) {
        // A fresh deck is reversed, so the card numbered 13 * suit + face lies at 51 minus that
        // number. The king of suit 1 is number 25, at index 26, with view 2825.
        const Card* card = deck.CardAt(51 - (13 + face));  // suit 1
        EXPECT_EQ(card->value, expected.first) << face;
        EXPECT_EQ(card->rankIndex, expected.second) << face;
        EXPECT_EQ(card->Suit(), 1);
        EXPECT_EQ(card->FaceIndex(), face);
    }
}

// The shuffle as written: five passes, each place swapped with Next(count - 1).
std::vector<int32_t> ReferenceShuffle(std::vector<int32_t> order, int32_t seed, int32_t position) {
    Random random;
    random.Seed(seed);
    // The position is set after the seed, in the same order as for the decks under test, so both
    // sides draw the same numbers.
    random.SetPosition(position);
    const auto n = static_cast<uint32_t>(order.size());
    for (int pass = 0; pass < 5; ++pass)
        for (uint32_t i = 0; i < n; ++i) std::swap(order[i], order[random.Next(n - 1)]);
    return order;
}

TEST(Deck, ShufflesAlikeFromTheSameSeedAndPositionAndAsWritten) {
    Deck a, b, c;
    // The order is saved before any shuffle because the reference must start from the same cards
    // as the deck it is compared with.
    const std::vector<int32_t> fresh = Faces(a);
    for (Deck* d : {&a, &b}) {
        d->GetRandom().Seed(12345);
        d->GetRandom().SetPosition(40);
    }
    // This deck differs from the other two in its seed, and its position is not set to 40 either,
    // so it must come out in another order.
    c.GetRandom().Seed(12346);
    a.Shuffle();
    b.Shuffle();
    c.Shuffle();
    EXPECT_EQ(Faces(a), Faces(b));
    EXPECT_NE(Faces(a), Faces(c));
    EXPECT_EQ(Faces(a), ReferenceShuffle(fresh, 12345, 40));
    // Each swap takes one draw and each draw moves the position by 4: 5 passes of 52 cards are 260
    // draws, or 1040, so 40 becomes 1080. An extra or missing draw would show here even if the
    // order happened to match.
    EXPECT_EQ(a.GetRandom().GetPosition(), (40 + 5 * 52 * 4) % 4096);
    // A second shuffle goes on from where the Random stands.
    a.Shuffle();
    b.Shuffle();
    EXPECT_EQ(Faces(a), Faces(b));
}

TEST(Deck, TheDealStateRoundTripsAndStartsWithTheKingOfTheFourthSuit) {
    Deck deck;
    deck.GetRandom().Seed(7);
    deck.Shuffle();
    uint8_t bytes[Deck::kStateBytes];
    deck.WriteStateBytes(bytes);
    // The reading deck starts in fresh order, so it can match the shuffled one only by taking over
    // the bytes.
    Deck other;
    ASSERT_TRUE(other.ReadStateBytes(bytes, sizeof bytes));
    EXPECT_EQ(Faces(other), Faces(deck));
    uint8_t again[Deck::kStateBytes];
    other.WriteStateBytes(again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    // A fresh deck's first record: value 10, view 2851, rank 12.
    Deck fresh;
    fresh.WriteStateBytes(bytes);
    // Each field is stored low byte first: 0x23, 0x0B is 0x0B23, which is 2851. Changing the width
    // or order of the fields breaks this check, while the round trip above could still pass.
    const uint8_t first[12] = {0x0A, 0, 0, 0, 0x23, 0x0B, 0, 0, 0x0C, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, first, 12), 0);
}

TEST(Deck, ADealStateThatIsNoDeckIsRefusedWholeAndTheOrderStays) {
    Deck deck;
    const std::vector<int32_t> before = Faces(deck);
    struct Case {
        const char* what;
        // Takes the array by reference, so the size of 52 is part of the type; lambdas that
        // capture nothing convert to this pointer.
        void (*spoil)(Deck::Record (&)[52]);
    };
    // Each case breaks one rule. The doubled face copies a whole record, so its value and rank
    // still fit its view and only a check for duplicates can refuse it.
    const Case cases[] = {
        {"a view below the faces", [](Deck::Record(&r)[52]) { r[3].faceView = 2799; }},
        {"a view above the faces", [](Deck::Record(&r)[52]) { r[3].faceView = 2852; }},
        {"a face twice", [](Deck::Record(&r)[52]) { r[3] = r[4]; }},
        {"a value not of its face", [](Deck::Record(&r)[52]) { r[0].value = 9; }},
        {"a rank not of its face", [](Deck::Record(&r)[52]) { r[51].rankIndex = 1; }},
    };
    // The same deck is offered every spoiled state, so a refusal that had already changed some
    // cards would show in the order.
    for (const Case& c : cases) {
        Deck::Record records[52];
        Deck source;
        // The fixed seed matters to the cases: writing value 9 spoils the first card only if it is
        // not a nine, and writing rank 1 spoils the last only if it is not a two. Check both when
        // changing the seed.
        source.GetRandom().Seed(3);
        source.Shuffle();
        source.WriteState(records);
        c.spoil(records);
        EXPECT_FALSE(deck.ReadState(records)) << c.what;
        EXPECT_EQ(Faces(deck), before) << c.what;
    }
    uint8_t bytes[Deck::kStateBytes];
    // These bytes are a valid state, so only the short size, and then the null pointer, can be the
    // reason for refusal.
    deck.WriteStateBytes(bytes);
    EXPECT_FALSE(deck.ReadStateBytes(bytes, sizeof bytes - 1));
    EXPECT_FALSE(deck.ReadStateBytes(nullptr, sizeof bytes));
}

// A counting table that counts as the blackjack table does, with a true count that
// tells how often it was asked.
class FakeCountingTable : public CountingTable {
public:
    CardCount& Counts() override { return count; }
    // Each call returns a new number, so a stored true count equal to the number of calls shows
    // that the turn both asked and kept the answer.
    int32_t TrueCount() override { return ++asked; }
    bool SidewaysCard() override { return sideways; }

    CardCount count;
    int32_t asked = 0;
    bool sideways = false;
};

using Cards = PiecesTest;

TEST_F(Cards, MakeViewKeepsOneViewAndResetsIt) {
    StartTable();
    Card card;
    card.SetViewNumber(2813);
    card.MakeView();
    CardView* view = card.View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsHidden());
    EXPECT_EQ(view->ViewNumber(), 2813);
    EXPECT_TRUE(room->RoomPlane()->AnimatedList().Contains(view));
    // Shows the view with the back picture first, so that the second MakeView has something to
    // reset.
    view->SetView(kCardBackView);
    view->Show();
    card.SetViewNumber(2814);
    card.MakeView();
    EXPECT_EQ(card.View(), view);  // no second view
    EXPECT_TRUE(view->IsHidden());
    EXPECT_EQ(view->ViewNumber(), 2814);
    EXPECT_EQ(view->Cel(), 0);
    // A card view never takes the mouse.
    qorEvent press;
    press.type = qorEvent::kButtonDown;
    EXPECT_FALSE(view->HandleEvent(press));
    card.DeleteView();
    EXPECT_EQ(card.View(), nullptr);
}

TEST_F(Cards, OutsideACountingTableTurningShowsTheFaceOrTheBackAtTheirPriorities) {
    StartTable();
    Card card;
    card.value = 5;
    card.SetViewNumber(2804);
    card.MakeView();
    card.TurnFaceUp();
    EXPECT_EQ(card.View()->ViewNumber(), 2804);
    EXPECT_FALSE(card.View()->IsHidden());
    EXPECT_EQ(card.View()->Priority(), 100);
    EXPECT_EQ(card.seen, 0);  // nothing counted
    // The argument chooses the priority of a card lying face down: false puts it at 99, just under
    // a face-up card, and true at 100, level with it.
    card.TurnFaceDown(false);
    EXPECT_EQ(card.View()->ViewNumber(), kCardBackView);
    EXPECT_EQ(card.View()->Priority(), 99);
    card.TurnFaceDown(true);
    EXPECT_EQ(card.View()->Priority(), 100);
}

TEST_F(Cards, AtACountingTableEachCardCountsOnceAndTheTrueCountIsAskedEveryTime) {
    StartTable();
    FakeCountingTable table;
    // The table is a local object reached through a shared pointer, so the pointer must be cleared
    // before the test ends.
    SetCountingTable(&table);
    struct Case {
        int32_t value;
        int32_t running;  // the running count's change
        int32_t aces;
    };
    // The values stand at the edges of the count: 2 to 6 add one, 7 to 9 add nothing, 10 and 11
    // take one away. An 11 is also counted as an ace.
    const Case cases[] = {{2, 1, 0}, {6, 1, 0}, {7, 0, 0}, {9, 0, 0}, {10, -1, 0}, {11, -1, 1}};
    int32_t asked = 0;
    for (const Case& c : cases) {
        Card card;
        card.value = c.value;
        // Every case has the same view, so the differences in counting can come only from the
        // value.
        card.SetViewNumber(2801);
        card.MakeView();
        // The table's counts run on from card to card, so each case is measured against a copy
        // taken just before its first turn.
        const CardCount before = table.count;
        card.TurnFaceUp();
        EXPECT_EQ(table.count.cardsSeen, before.cardsSeen + 1) << c.value;
        EXPECT_EQ(table.count.runningCount, before.runningCount + c.running) << c.value;
        EXPECT_EQ(table.count.acesSeen, before.acesSeen + c.aces) << c.value;
        EXPECT_EQ(card.seen, 1);
        EXPECT_EQ(table.count.trueCount, ++asked);
        // Up again, or down and up: not counted again, but the true count is refreshed.
        card.TurnFaceUp();
        card.TurnFaceDown(false);
        card.TurnFaceUp();
        // Two more turns up ask twice and the turn down does not ask, so each case adds three in
        // all and the six cases end at 18.
        asked += 2;
        EXPECT_EQ(table.count.cardsSeen, before.cardsSeen + 1) << c.value;
        EXPECT_EQ(table.count.runningCount, before.runningCount + c.running) << c.value;
        EXPECT_EQ(table.count.trueCount, asked);
        // At the table no priority is set by the turns.
        EXPECT_NE(card.View()->Priority(), 100);
    }
    // A card dealt sideways keeps the sideways picture the dealer gave it.
    Card doubled;
    doubled.value = 4;
    doubled.SetViewNumber(2803);
    doubled.MakeView();
    // Stands in for the dealer: the sideways picture must be set before the turn, which counts the
    // card but leaves its picture alone.
    doubled.View()->SetView(2803 + kCardSidewaysOffset);
    table.sideways = true;
    doubled.TurnFaceUp();
    EXPECT_EQ(doubled.View()->ViewNumber(), 2803 + kCardSidewaysOffset);
    table.sideways = false;
    doubled.TurnFaceUp();
    EXPECT_EQ(doubled.View()->ViewNumber(), 2803);
    SetCountingTable(nullptr);
}

TEST_F(Cards, AFlyingCardPassesOverEverythingAndGetsItsPriorityBackOnArrival) {
    scenetest::Waiter* caller = nullptr;
    StartTable([&](scenetest::TestRoom& r) {
        caller = new scenetest::Waiter();
        r.SetScript(caller);
    });
    Card card;
    card.SetViewNumber(2830);
    card.MakeView();
    CardView* view = card.View();
    view->MoveTo(-10, 225);
    // The resting priority must be set before the motion, since the motion raises it on starting
    // and puts this value back at the end.
    view->SetPriority(115);
    view->Show();
    view->moveSpeed = 1;
    auto* flight = new CardMotion(caller);
    flight->SetTarget(300, 100);
    view->SetMotion(flight);
    EXPECT_EQ(view->Priority(), kFlyingCardPriority);
    const int32_t cuesBefore = caller->cues;
    // The limit of 40 passes ends the test with a failure, not an endless loop, if the card never
    // arrives.
    for (int i = 0; i < 40 && view->GetX() != 300; ++i) Pass();
    EXPECT_EQ(view->GetX(), 300);
    EXPECT_EQ(view->GetY(), 100);
    // Checked before the next pass, so the priority must be back as soon as the card is at its
    // target, not only once the caller has been cued.
    EXPECT_EQ(view->Priority(), 115);
    Pass();
    EXPECT_EQ(caller->cues, cuesBefore + 1);
}

TEST_F(Cards, TheDeckShufflePlaysTheShuffleSound) {
    StartTable();
    Deck deck;
    // The deck tests above shuffle with no table started; with one running, the same call also
    // leaves its sound in the game's effect sound.
    deck.Shuffle();
    ASSERT_NE(game->effectSound, nullptr);
    EXPECT_EQ(game->effectSound->Number(), kShuffleSound);
}

}  // namespace
}  // namespace piecestest
