// The blackjack shoe: its decks, the shuffles, the reshuffle of the discards, the count
// of face-up cards, and the shoe message with its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "tablegames/blackjack/shoe.h"

namespace bjtest {
namespace {

using blackjack::ShoeState;

std::vector<int32_t> Faces(const BJDeckHolder& shoe, int32_t from = 0, int32_t to = -1) {
    if (to < 0) to = shoe.Count();
    std::vector<int32_t> faces;
    for (int32_t i = from; i < to; ++i) faces.push_back(shoe.CardAt(i)->GetViewNumber());
    return faces;
}

// A shoe in the order it was built, before any shuffle: the state of a shuffled one with
// every code put back in deck order.
ShoeState BuiltOrder(int32_t decks) {
    ShoeState state;
    state.decks = decks;
    // Cards are added at the front, so the king of suit 3 leads each deck.
    for (int32_t d = 0; d < decks; ++d)
        for (int32_t k = 0; k < 52; ++k)
            state.codes[52 * d + k] = {static_cast<uint8_t>((51 - k) / 13),
                                       static_cast<uint8_t>((51 - k) % 13)};
    return state;
}

TEST(BlackjackShoe, HoldsItsDecksWithEveryCardOncePerDeck) {
    for (int32_t decks : {1, 4, 6, 0, 9}) {
        BJDeckHolder shoe(decks);
        const int32_t expected = std::clamp(decks, 1, 6);
        EXPECT_EQ(shoe.DeckCount(), expected) << decks;
        std::map<int32_t, int32_t> faces;
        int32_t sum = 0;
        for (int32_t i = 0; i < shoe.Count(); ++i) {
            ++faces[shoe.CardAt(i)->GetViewNumber()];
            sum += shoe.CardAt(i)->value;
        }
        EXPECT_EQ(faces.size(), 52u);
        for (const auto& [face, n] : faces) EXPECT_EQ(n, expected) << face;
        EXPECT_EQ(sum, 380 * expected);
        EXPECT_EQ(shoe.nextCard, 0);
        EXPECT_EQ(shoe.roundStart, 0);
        EXPECT_EQ(shoe.reshuffle, 0);  // built and shuffled
    }
}

TEST(BlackjackShoe, LoadStateDealsTheHostsOrderAndCounts) {
    BJDeckHolder host(4);
    host.nextCard = 37;
    host.roundStart = 30;
    host.Counts().runningCount = -3;
    host.Counts().cardsSeen = 37;
    host.Counts().acesSeen = 2;
    host.GetRandom().SetPosition(96);
    ShoeState state;
    host.SaveState(state);

    BJDeckHolder guest(1);
    guest.LoadState(state);
    EXPECT_EQ(Faces(guest), Faces(host));
    EXPECT_EQ(guest.nextCard, 37);
    EXPECT_EQ(guest.roundStart, 30);
    EXPECT_EQ(guest.Counts().runningCount, -3);
    EXPECT_EQ(guest.Counts().acesSeen, 2);
    EXPECT_EQ(guest.GetRandom().GetSeed(), host.GetRandom().GetSeed());
    EXPECT_EQ(guest.GetRandom().GetPosition(), 96);
    // From the same state both shuffle alike ever after.
    host.Shuffle();
    guest.Shuffle();
    EXPECT_EQ(Faces(guest), Faces(host));
    // A state in built order gives the built order: the king of suit 3 first, the ace of
    // suit 0 last.
    guest.LoadState(BuiltOrder(1));
    EXPECT_EQ(guest.CardAt(0)->GetViewNumber(), 2851);
    EXPECT_EQ(guest.CardAt(51)->GetViewNumber(), 2800);
    EXPECT_EQ(guest.CardAt(51)->value, 11);
    EXPECT_EQ(guest.CodeAt(0), (blackjack::CardCode{3, 12}));
}

TEST(BlackjackShoe, ShuffleNeverDrawsTheLastPlaceAsPartner) {
    // With a state loaded, the shuffle follows from the Random alone: mirror it on a list
    // of indices and compare.
    BJDeckHolder shoe(2);
    shoe.LoadState(BuiltOrder(2));
    shoe.GetRandom().Seed(777);
    Random mirror;
    mirror.Seed(777);
    std::vector<int32_t> order = Faces(shoe);
    for (int pass = 0; pass < 5; ++pass)
        for (int32_t i = 0; i < 104; ++i) std::swap(order[i], order[mirror.Next(103)]);
    shoe.nextCard = 50;
    shoe.Counts().cardsSeen = 50;
    shoe.reshuffle = 1;
    shoe.Shuffle();
    EXPECT_EQ(Faces(shoe), order);
    EXPECT_EQ(shoe.nextCard, 0);
    EXPECT_EQ(shoe.Counts().cardsSeen, 0);
    EXPECT_EQ(shoe.reshuffle, 0);
}

TEST(BlackjackShoe, ReshuffleMixesOnlyTheDiscards) {
    BJDeckHolder shoe(1);
    const std::vector<int32_t> before = Faces(shoe);
    for (int32_t i = 0; i < 52; ++i) shoe.CardAt(i)->seen = 1;
    shoe.nextCard = 52;
    shoe.roundStart = 20;
    shoe.Counts().runningCount = 4;
    shoe.Counts().cardsSeen = 52;
    shoe.ReshuffleDiscards(shoe.GetRoundStart());
    EXPECT_EQ(shoe.nextCard, 0);
    EXPECT_EQ(shoe.reshuffle, 1);
    EXPECT_EQ(shoe.Counts().runningCount, 0);
    EXPECT_EQ(shoe.Counts().cardsSeen, 0);
    // The cards on the table keep their places and their seen flags.
    EXPECT_EQ(Faces(shoe, 20), std::vector<int32_t>(before.begin() + 20, before.end()));
    for (int32_t i = 20; i < 52; ++i) EXPECT_EQ(shoe.CardAt(i)->seen, 1) << i;
    // The discards are the same cards, unseen, in another order.
    std::vector<int32_t> mixed = Faces(shoe, 0, 20);
    EXPECT_NE(mixed, std::vector<int32_t>(before.begin(), before.begin() + 20));
    std::vector<int32_t> sortedBefore(before.begin(), before.begin() + 20);
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(mixed.begin(), mixed.end());
    EXPECT_EQ(mixed, sortedBefore);
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(shoe.CardAt(i)->seen, 0) << i;
    EXPECT_TRUE(shoe.ShuffleDue(80));
}

TEST(BlackjackShoe, FewerThanTwoDiscardsLeaveTheShoeAndItsRandomAlone) {
    for (int32_t n : {0, 1}) {
        BJDeckHolder shoe(1);
        const std::vector<int32_t> before = Faces(shoe);
        const int32_t position = shoe.GetRandom().GetPosition();
        shoe.nextCard = 52;
        shoe.ReshuffleDiscards(n);
        EXPECT_EQ(Faces(shoe), before) << n;
        EXPECT_EQ(shoe.GetRandom().GetPosition(), position) << n;  // nothing drawn
        EXPECT_EQ(shoe.nextCard, 0) << n;
        EXPECT_EQ(shoe.reshuffle, 1) << n;
    }
}

TEST(BlackjackShoe, CountsEachFaceUpCardOnceWhileItIsTheCountingTable) {
    BJDeckHolder shoe(6);
    SetCountingTable(&shoe);
    // Faces: a five, a king, an ace, an eight, in suit 0.
    Card* cards[4];
    const int32_t faces[4] = {4, 12, 0, 7};
    for (int i = 0; i < 4; ++i) {
        cards[i] = new Card();
        cards[i]->SetViewNumber(CardFaceView(0, faces[i]));
        cards[i]->value = CardValueOfFace(faces[i]);
    }
    cards[0]->TurnFaceUp();
    cards[0]->TurnFaceUp();  // counted once
    EXPECT_EQ(shoe.Counts().cardsSeen, 1);
    EXPECT_EQ(shoe.Counts().runningCount, 1);
    for (Card* c : cards) c->TurnFaceUp();
    EXPECT_EQ(shoe.Counts().cardsSeen, 4);
    EXPECT_EQ(shoe.Counts().runningCount, -1);
    EXPECT_EQ(shoe.Counts().acesSeen, 1);
    EXPECT_EQ(shoe.Counts().trueCount, 0);
    shoe.Counts().runningCount = 23;
    cards[3]->seen = 0;
    cards[3]->TurnFaceUp();                 // an eight: the count stays, the true count follows it
    EXPECT_EQ(shoe.Counts().trueCount, 2);  // 23 / (12 - 5 / 26) = 1.95
    for (Card* c : cards) delete c;
    {
        BJDeckHolder other(1);
        SetCountingTable(&other);
    }
    EXPECT_EQ(TheCountingTable(), nullptr);  // a shoe that goes takes itself off
    SetCountingTable(nullptr);
}

// ---------------------------------------------------------------------------------------

TEST(BlackjackShoeMessage, LayoutOfTheHeader) {
    ShoeState state = BuiltOrder(1);
    state.seed = 12345;
    state.reshuffle = 1;
    uint8_t bytes[blackjack::kShoeMessageBytes];
    blackjack::EncodeShoeMessage(state, bytes);
    const uint8_t header[] = {0x41, 0x1F, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, header, sizeof header), 0);
    for (int i = 17; i < 41; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[41], 1);
    EXPECT_EQ(bytes[42], 3);  // the king of suit 3 leads
    EXPECT_EQ(bytes[43], 12);
    EXPECT_EQ(bytes[42 + 2 * 51], 0);
    EXPECT_EQ(bytes[43 + 2 * 51], 0);
    for (size_t i = 42 + 104; i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(BlackjackShoeMessage, RoundTripsAndRefusesWhatDoesNotFit) {
    BJDeckHolder host(6);
    host.nextCard = 311;
    host.roundStart = 300;
    host.Counts().runningCount = -7;
    ShoeState state;
    host.SaveState(state);
    uint8_t good[blackjack::kShoeMessageBytes];
    blackjack::EncodeShoeMessage(state, good);
    ShoeState read;
    ASSERT_TRUE(blackjack::DecodeShoeMessage(good, sizeof good, read));
    EXPECT_EQ(read.decks, 6);
    EXPECT_EQ(read.nextCard, 311);
    EXPECT_EQ(read.roundStart, 300);
    EXPECT_EQ(read.count.runningCount, -7);
    EXPECT_TRUE(std::equal(read.codes, read.codes + 312, state.codes));

    struct Bad {
        const char* what;
        size_t length;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"short", 665, 0, 0x41},
        {"long", 667, 0, 0x41},
        {"another type", 666, 0, 0x42},
        {"no decks", 666, 12, 0},
        {"seven decks", 666, 12, 7},
        {"deck byte 255", 666, 12, 255},
        {"a suit of 4", 666, 42 + 2 * 100, 4},
        {"a face of 13", 666, 43 + 2 * 311, 13},
        {"next card past the shoe", 666, 34, 2},  // 311 + 512
        {"round start negative", 666, 40, 0x80},
        {"the flag 2", 666, 41, 2},
    };
    for (const Bad& c : cases) {
        uint8_t bytes[blackjack::kShoeMessageBytes + 1] = {};
        std::memcpy(bytes, good, sizeof good);
        bytes[c.offset] = c.value;
        ShoeState untouched;
        untouched.seed = 99;
        EXPECT_FALSE(blackjack::DecodeShoeMessage(bytes, c.length, untouched)) << c.what;
        EXPECT_EQ(untouched.seed, 99) << c.what;
    }
    // One deck: the codes past the first 52 are not read.
    ShoeState one = BuiltOrder(1);
    one.nextCard = 52;
    uint8_t small[blackjack::kShoeMessageBytes];
    blackjack::EncodeShoeMessage(one, small);
    small[42 + 2 * 52] = 200;
    EXPECT_TRUE(blackjack::DecodeShoeMessage(small, sizeof small, read));
    small[12] = 2;
    EXPECT_FALSE(blackjack::DecodeShoeMessage(small, sizeof small, read));
    EXPECT_FALSE(blackjack::DecodeShoeMessage(nullptr, 666, read));
}

}  // namespace
}  // namespace bjtest
