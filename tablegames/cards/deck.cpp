/*
 * Builds and owns a full deck, shuffles it by swapping places, and turns its order into records or
 * bytes and back. Saving goes from cards to records to bytes; loading runs the other way and
 * passes through IsValidState before a card is changed. The cards themselves stay in the list on
 * loading, and only their contents are rewritten.
 */
#include "tablegames/cards/deck.h"

#include <ctime>

#include "tablegames/cards/lebytes.h"

Deck::Deck() : random_(new Random()) {
    random_->Seed(static_cast<int32_t>(std::time(nullptr)));
    for (int32_t suit = 0; suit < 4; ++suit) {
        for (int32_t face = 0; face < 13; ++face) {
            auto* card = new Card();
            // Each card goes in front of the last, so a new deck runs from view 2851 down to 2800.
            AddToFront(card);
            card->value = CardValueOfFace(face);
            card->rankIndex = CardRankOfFace(face);
            card->SetViewNumber(CardFaceView(suit, face));
        }
    }
}

Deck::~Deck() {
    while (qorListNode* node = FirstNode()) {
        Object* card = node->object;
        // The card leaves the list before it is deleted, so the list does not keep a pointer to a
        // dead card, and the loop ends when the list is empty.
        Delete(card);
        delete card;
    }
    delete random_;
}

void Deck::Shuffle() {
    PlayTableEffect(kShuffleSound);
    const int32_t count = Count();
    // The sound plays even so. With one card, the bound given to Next would be 0.
    if (count < 2) return;
    for (int pass = 0; pass < kShufflePasses; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            Object* taken = At(i);
            const auto r = static_cast<int32_t>(random_->Next(static_cast<uint32_t>(count - 1)));
            SetAt(i, At(r));
            SetAt(r, taken);
        }
    }
}

void Deck::WriteState(Record (&records)[kCards]) const {
    for (int32_t i = 0; i < kCards; ++i) {
        const Card* card = CardAt(i);
        records[i] = card ? Record{card->value, card->GetViewNumber(), card->rankIndex} : Record{};
    }
}

// No view may come twice, and value and rank must fit the view. View 2813 gives k = 13 and face 0,
// an ace, so the value must be 11 and the rank index 13.
bool Deck::IsValidState(const Record (&records)[kCards]) {
    bool used[kCards] = {};
    for (const Record& r : records) {
        if (!IsCardFaceView(r.faceView)) return false;
        const int32_t k = r.faceView - kCardFaceViewBase;
        if (used[k]) return false;
        used[k] = true;
        const int32_t face = k % 13;
        if (r.value != CardValueOfFace(face) || r.rankIndex != CardRankOfFace(face)) return false;
    }
    return true;
}

bool Deck::ReadState(const Record (&records)[kCards]) {
    // Everything is checked before the first write, so a refused state leaves the deck as it was.
    // An accepted one does not touch the cards' seen flags or existing sprites.
    if (Count() != kCards || !IsValidState(records)) return false;
    for (int32_t i = 0; i < kCards; ++i) {
        Card* card = CardAt(i);
        card->value = records[i].value;
        card->SetViewNumber(records[i].faceView);
        card->rankIndex = records[i].rankIndex;
    }
    return true;
}

void Deck::WriteStateBytes(uint8_t (&bytes)[kStateBytes]) const {
    Record records[kCards];
    WriteState(records);
    for (int32_t i = 0; i < kCards; ++i) {
        uint8_t* at = bytes + i * kRecordBytes;
        lebytes::Put32(at, records[i].value);
        lebytes::Put32(at + 4, records[i].faceView);
        lebytes::Put32(at + 8, records[i].rankIndex);
    }
}

// Bytes beyond kStateBytes are ignored; a null pointer or too short a block is refused before
// anything is read.
bool Deck::ReadStateBytes(const uint8_t* bytes, size_t length) {
    if (!bytes || length < kStateBytes) return false;
    Record records[kCards];
    for (int32_t i = 0; i < kCards; ++i) {
        const uint8_t* at = bytes + i * kRecordBytes;
        records[i] = {lebytes::Get32(at), lebytes::Get32(at + 4), lebytes::Get32(at + 8)};
    }
    return ReadState(records);
}
