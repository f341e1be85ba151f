/*
 * Holds a shoe as a linked list of cards, deals from it, and turns its state into a fixed-size
 * message and back. Dealing takes no card off the list: DealTo lends the card at nextCard to a
 * hand and moves the index on, while the shoe keeps the card and deletes it later. A sender runs
 * SaveState, then EncodeShoeMessage; a receiver runs DecodeShoeMessage, then LoadState. Card
 * order, seed, position, counts and indexes travel together, because later deals and shuffles
 * depend on them all.
 */
#include "tablegames/blackjack/shoe.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "tablegames/blackjack/hand.h"
#include "tablegames/blackjack/rules.h"
#include "tablegames/cards/deck.h"
#include "tablegames/cards/lebytes.h"

namespace blackjack {
namespace {

// The card codes take two bytes each from here to the end: 42 + 2 x 312 = 666, which is
// kShoeMessageBytes for six decks. A larger kMaxDecks needs a larger message.
constexpr size_t kCodesOffset = 42;

}  // namespace

void EncodeShoeMessage(const ShoeState& state, uint8_t (&bytes)[kShoeMessageBytes]) {
    // Clearing first fixes the bytes that nothing below writes. With one deck the codes end at
    // byte 145, and 146 to 665 stay 0.
    std::memset(bytes, 0, sizeof bytes);
    lebytes::Put32(bytes, kShoeMessageType);
    lebytes::Put32(bytes + 4, state.seed);
    lebytes::Put32(bytes + 8, state.position);
    // The cut deck count also bounds the loop below, so it stays within state.codes and within the
    // message whatever state.decks holds.
    const int32_t decks = std::clamp(state.decks, kMinDecks, kMaxDecks);
    bytes[12] = static_cast<uint8_t>(decks);
    // 13..16 reserved, 0.
    lebytes::Put32(bytes + 17, state.count.cardsSeen);
    lebytes::Put32(bytes + 21, state.count.trueCount);
    lebytes::Put32(bytes + 25, state.count.runningCount);
    lebytes::Put32(bytes + 29, state.count.acesSeen);
    lebytes::Put32(bytes + 33, state.nextCard);
    lebytes::Put32(bytes + 37, state.roundStart);
    bytes[41] = static_cast<uint8_t>(state.reshuffle ? 1 : 0);
    for (int32_t i = 0; i < 52 * decks; ++i) {
        bytes[kCodesOffset + 2 * i] = state.codes[i].suit;
        bytes[kCodesOffset + 2 * i + 1] = state.codes[i].face;
    }
}

bool DecodeShoeMessage(const uint8_t* bytes, size_t length, ShoeState& state) {
    // The length is settled before any byte is read; every fixed offset below relies on it.
    if (!bytes || length != kShoeMessageBytes) return false;
    if (lebytes::Get32(bytes) != kShoeMessageType) return false;
    const int32_t decks = bytes[12];
    if (decks < kMinDecks || decks > kMaxDecks) return false;
    const int32_t cards = 52 * decks;
    const int32_t nextCard = lebytes::Get32(bytes + 33);
    const int32_t roundStart = lebytes::Get32(bytes + 37);
    // Both may equal the number of cards: once a single deck is dealt out, nextCard rests at 52
    // until the next deal reshuffles.
    if (nextCard < 0 || nextCard > cards || roundStart < 0 || roundStart > cards) return false;
    if (bytes[41] > 1) return false;
    // Fields are collected in a local and copied to state after the last check, which is how a
    // refused message leaves state untouched.
    ShoeState read;
    for (int32_t i = 0; i < cards; ++i) {
        const uint8_t suit = bytes[kCodesOffset + 2 * i];
        const uint8_t face = bytes[kCodesOffset + 2 * i + 1];
        if (suit > 3 || face > 12) return false;
        read.codes[i] = {suit, face};
    }
    read.seed = lebytes::Get32(bytes + 4);
    read.position = lebytes::Get32(bytes + 8);
    read.decks = decks;
    read.count.cardsSeen = lebytes::Get32(bytes + 17);
    read.count.trueCount = lebytes::Get32(bytes + 21);
    read.count.runningCount = lebytes::Get32(bytes + 25);
    read.count.acesSeen = lebytes::Get32(bytes + 29);
    read.nextCard = nextCard;
    read.roundStart = roundStart;
    read.reshuffle = bytes[41];
    state = read;
    return true;
}

}  // namespace blackjack

using blackjack::CardCode;
using blackjack::ShoeState;

// The generator has to exist and be seeded before Build, whose shuffle draws from it.
BJDeckHolder::BJDeckHolder(int32_t decks) : random_(new Random()) {
    random_->Seed(static_cast<int32_t>(std::time(nullptr)));
    reshuffle = 1;
    Build(decks);
}

BJDeckHolder::~BJDeckHolder() {
    // The counting table is reached through a global pointer, which would outlive this shoe if it
    // were not cleared here.
    if (TheCountingTable() == this) SetCountingTable(nullptr);
    DeleteCards();
    delete random_;
}

// Each card goes in at the front, so the last one added has index 0. LoadState depends on this.
void BJDeckHolder::AddCard(int32_t suit, int32_t face) {
    auto* card = new Card();
    card->value = CardValueOfFace(face);
    card->SetViewNumber(CardFaceView(suit, face));
    AddToFront(card);
}

void BJDeckHolder::AddDeck() {
    for (int32_t suit = 0; suit < 4; ++suit)
        for (int32_t face = 0; face < 13; ++face) AddCard(suit, face);
}

void BJDeckHolder::Build(int32_t decks) {
    reshuffle = 1;
    nextCard = 0;
    ResetCount();
    DeleteCards();
    decks = std::clamp(decks, blackjack::kMinDecks, blackjack::kMaxDecks);
    for (int32_t i = 0; i < decks; ++i) AddDeck();
    Shuffle();
}

// Each pass swaps every one of the first n positions with a drawn one, at one draw per position.
// The number and order of draws decide both the result and how far the generator moves, so a
// change to either makes shoes with equal seed and position come out differently.
void BJDeckHolder::Mix(int32_t n) {
    if (n < 2) return;  // nothing to mix (and no draw of Next(0))
    for (int pass = 0; pass < Deck::kShufflePasses; ++pass) {
        for (int32_t i = 0; i < n; ++i) {
            Object* taken = At(i);
            const auto j = static_cast<int32_t>(random_->Next(static_cast<uint32_t>(n - 1)));
            SetAt(i, At(j));
            SetAt(j, taken);
        }
    }
}

void BJDeckHolder::Shuffle() {
    nextCard = 0;
    ResetCount();
    roundStart = 0;
    reshuffle = 0;
    Mix(Count());
}

void BJDeckHolder::ReshuffleDiscards(int32_t n) {
    nextCard = 0;
    ResetCount();
    reshuffle = 1;
    PlayTableEffect(kShuffleSound);
    n = std::clamp(n, 0, Count());
    // The count was just reset, so the seen flags of the cards going back into play are cleared to
    // agree with it.
    for (int32_t i = 0; i < n; ++i) CardAt(i)->seen = 0;
    // Mixing stops at n because the cards from n on belong to the current round and may still lie
    // in hands.
    Mix(n);
}

bool BJDeckHolder::ShuffleDue(int32_t percentage) const {
    return blackjack::ShuffleDue(nextCard, Count(), percentage, reshuffle != 0);
}

CardCode BJDeckHolder::CodeAt(int32_t index) const {
    const Card* card = CardAt(index);
    if (!card) return {};
    return {static_cast<uint8_t>(card->Suit()), static_cast<uint8_t>(card->FaceIndex())};
}

void BJDeckHolder::DeleteCards() {
    while (qorListNode* node = FirstNode()) {
        Object* card = node->object;
        // Delete takes the card's node off the list, which is what lets the loop end; the card
        // itself is freed afterwards.
        Delete(card);
        delete card;
    }
}

void BJDeckHolder::ForgetCards() {
    for (qorListNode* node = FirstNode(); node; node = node->next) {
        auto* card = static_cast<Card*>(node->object);
        card->seen = 0;
        card->DeleteView();
    }
    if (!table_) return;
    auto letGo = [](Hand* hand) {
        if (!hand) return;
        // Split hands are Hand objects of their own, so they must let go of their cards as well as
        // the seat's main hand.
        for (qorListNode* node = hand->SplitHands().FirstNode(); node; node = node->next)
            static_cast<Hand*>(node->object)->Clear();
        hand->Clear();
    };
    for (int32_t seat = 0; seat < kTableSeats; ++seat) letGo(table_->SeatHand(seat));
    letGo(table_->DealerHand());
}

int32_t BJDeckHolder::TrueCount() {
    return blackjack::TrueCount(DeckCount(), count_.cardsSeen, count_.runningCount);
}

void BJDeckHolder::SaveState(ShoeState& state) const {
    state.seed = random_->GetSeed();
    state.position = random_->GetPosition();
    state.decks = DeckCount();
    // The cap of 312 keeps a longer list from writing past state.codes.
    const int32_t cards = std::min(Count(), blackjack::kMaxDecks * 52);
    int32_t i = 0;
    for (qorListNode* node = FirstNode(); node && i < cards; node = node->next, ++i) {
        const auto* card = static_cast<const Card*>(node->object);
        state.codes[i] = {static_cast<uint8_t>(card->Suit()),
                          static_cast<uint8_t>(card->FaceIndex())};
    }
    state.count = count_;
    state.nextCard = nextCard;
    state.roundStart = roundStart;
    state.reshuffle = reshuffle;
}

void BJDeckHolder::LoadState(const ShoeState& state) {
    // This must come before DeleteCards: views are dropped and hands emptied while the cards still
    // exist, or the hands would keep pointers to freed cards.
    ForgetCards();
    ResetCount();
    random_->Seed(state.seed);
    random_->SetPosition(state.position);
    DeleteCards();
    const int32_t decks = std::clamp(state.decks, blackjack::kMinDecks, blackjack::kMaxDecks);
    // Runs backwards because AddCard inserts at the front: with one deck codes[51] goes in first
    // and codes[0] last, ending at index 0, the next to be dealt in a fresh shoe.
    for (int32_t i = 52 * decks - 1; i >= 0; --i)
        AddCard(std::min<int32_t>(state.codes[i].suit, 3),
                std::min<int32_t>(state.codes[i].face, 12));
    count_ = state.count;
    // Clamped only after the cards are rebuilt, since Count() must be that of the new shoe.
    nextCard = std::clamp(state.nextCard, 0, Count());
    roundStart = std::clamp(state.roundStart, 0, Count());
    reshuffle = state.reshuffle ? 1 : 0;
}

void BJDeckHolder::DealTo(Hand* hand, int32_t n, qorScript* caller, const Hand* beingDealt,
                          int32_t gameSpeed) {
    if (!hand) return;
    // The sound is drawn from the scene's generator, not from random_, so dealing does not disturb
    // the sequence that shuffles use.
    R250Random& random = SceneRandom();
    for (int32_t k = 0; k < n; ++k) {
        // The reshuffle sets nextCard back to 0, so the lookup below starts again at the front; a
        // shoe without cards ends the deal there.
        if (nextCard >= Count()) ReshuffleDiscards(GetRoundStart());
        Card* card = CardAt(nextCard);
        if (!card) return;
        PlayTableEffect(random.Range(blackjack::kDealSoundFirst, blackjack::kDealSoundLast));
        card->MakeView();
        hand->AddCard(card);
        CardView* view = card->View();
        if (view) {
            view->MoveTo(-10, 225);
            if (sidewaysCard) view->SetView(card->GetViewNumber() + kCardSidewaysOffset);
        }
        // The new card is already included, so the first card counts as 1. A dealer's cards land
        // at X, X + 20, X + 40; a player's at (X, Y), (X + 11, Y - 10), (X + 22, Y - 20).
        const int32_t inHand = hand->CardCount();
        int32_t tx, ty;
        if (hand->IsDealer()) {
            tx = hand->X() + 20 * inHand - 20;
            ty = hand->Y();
        } else if (sidewaysCard) {
            tx = hand->X() - 12;
            ty = hand->Y() - 12;
        } else {
            tx = hand->X() + 11 * inHand - 11;
            ty = hand->Y() - 10 * inHand + 10;
        }
        // The dealer's hole card, and in a one-deck game a player's first two cards
        // until the seat acts, lie face down: they never fly face up.
        const bool holeCard = hand->IsDealer() && inHand == 2;
        // Without a beingDealt hand the seat counts as not having acted, so its first two cards
        // stay down.
        const bool oneDeckDown = DeckCount() == 1 && inHand <= 2 && !hand->IsDealer() &&
                                 !(beingDealt && beingDealt->SeatHand()->acted);
        if (holeCard || oneDeckDown)
            card->TurnFaceDown(false);
        else
            card->TurnFaceUp();
        hand->SetPriorities(-1);
        if (view) {
            // A game speed of 1 or less leaves the view's own speed alone.
            if (gameSpeed - 1 > 0) view->moveSpeed = gameSpeed - 1;
            auto* motion = new CardMotion(caller);  // one motion per card
            motion->SetTarget(tx, ty);
            view->SetMotion(motion);
        }
        ++nextCard;
        if (!(beingDealt && beingDealt->IsDealer())) hand->ShowTotals();
        // Cleared inside the loop, so when several cards are dealt only the first can lie
        // sideways.
        sidewaysCard = 0;
    }
}

void BJDeckHolder::DealNext(Hand* hand, qorScript* caller, const Hand* beingDealt,
                            int32_t gameSpeed) {
    if (hand) DealTo(hand->ActiveHand(), 1, caller, beingDealt, gameSpeed);
}
