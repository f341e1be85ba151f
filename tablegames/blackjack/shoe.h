// The blackjack shoe: one to six decks dealt in order from index 0, with the table's
// card count (Hi-Lo) of every card turned face up while the shoe is the counting table.
//
// The shoe is shuffled between rounds once dealing has passed the table's shuffle
// point; when it runs out within a round, only the cards of earlier rounds (those before
// the round start) are reshuffled, and dealing goes on from index 0. On line the host
// sends the shoe's whole state (ShoeState, the shoe message) and every other table
// rebuilds the same shoe from it (LoadState), so all of them deal the same cards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "tablegames/cards/card.h"

class BlackjackTable;
class Hand;
class qorScript;

namespace blackjack {

constexpr int32_t kMinDecks = 1;
constexpr int32_t kMaxDecks = 6;
constexpr int32_t kDealSoundFirst = 31509;
constexpr int32_t kDealSoundLast = 31512;

// A card of the shoe message: suit 0 to 3 and face index 0 to 12.
struct CardCode {
    uint8_t suit = 0;
    uint8_t face = 0;
    bool operator==(const CardCode&) const = default;
};

// The shoe and its count as the host sends them (message 8001).
struct ShoeState {
    int32_t seed = 0;
    int32_t position = 0;  // the Random's read position
    int32_t decks = 1;
    CardCode codes[kMaxDecks * 52];  // the first 52 x decks, in dealing order
    CardCount count;
    int32_t nextCard = 0;
    int32_t roundStart = 0;
    int32_t reshuffle = 0;
};

constexpr int32_t kShoeMessageType = 8001;
constexpr size_t kShoeMessageBytes = 666;
// The message of a state: type, seed, position, decks, a reserved word, the four counts,
// next card, round start, the flag, then the card codes and zeros to 666 bytes.
void EncodeShoeMessage(const ShoeState& state, uint8_t (&bytes)[kShoeMessageBytes]);
// Reads a shoe message: exactly 666 bytes of type 8001, 1 to 6 decks, every card code a
// suit 0 to 3 and a face 0 to 12, next card and round start within the shoe, the flag 0
// or 1. False (state untouched) for anything else.
bool DecodeShoeMessage(const uint8_t* bytes, size_t length, ShoeState& state);

}  // namespace blackjack

class BJDeckHolder : public qorList, public CountingTable {
public:
    // A shoe of a number of decks (cut to 1 to 6), its Random seeded with the calendar
    // time in seconds, built (due for a shuffle at the first round start).
    explicit BJDeckHolder(int32_t decks);
    ~BJDeckHolder() override;  // deletes the cards and the Random

    // Due for a shuffle, dealing from 0, counts reset; the cards of the decks made anew
    // and shuffled.
    void Build(int32_t decks);
    // Five passes over the shoe; dealing from 0, counts reset, round start 0, no shuffle
    // due. Silent (the caller plays the shuffle sound).
    void Shuffle();
    // The shoe ran out within a round that began at index n: the n cards of the earlier
    // rounds are reshuffled (with the shuffle sound), their seen flags cleared, the
    // count reset, and dealing goes on from index 0; a full shuffle is due at the next
    // round start. With fewer than two such cards there is nothing to mix: dealing goes
    // on from index 0 all the same.
    void ReshuffleDiscards(int32_t n);

    void SetRoundStart(int32_t index) { roundStart = index; }
    int32_t GetRoundStart() const { return roundStart; }
    // Whether the next round starts with a shuffle, at a shuffle point of a percentage.
    bool ShuffleDue(int32_t percentage) const;
    int32_t DeckCount() const { return Count() / 52; }
    Card* CardAt(int32_t index) const { return static_cast<Card*>(At(index)); }
    // Suit and face index of the card at an index.
    blackjack::CardCode CodeAt(int32_t index) const;

    void DeleteCards();
    // Every card unseen and without a view, and the table's hands (when the shoe has a
    // table) let go of their cards.
    void ForgetCards();
    void SetTable(BlackjackTable* table) { table_ = table; }

    // The shoe's state, to send; and the shoe rebuilt from a host's state (views
    // forgotten, the Random seeded and set to the position, the cards in the order of
    // the codes, the counts, next card, round start and flag taken). The state must
    // have passed DecodeShoeMessage's checks.
    void SaveState(blackjack::ShoeState& state) const;
    void LoadState(const blackjack::ShoeState& state);

    // Deals n cards to a hand from the next card, one flight each, cueing the caller as
    // each arrives; beingDealt is the table's current hand. A shoe that ran out first
    // reshuffles the discards. See shoe.cpp for where each card goes and which lie face
    // down.
    void DealTo(Hand* hand, int32_t n, qorScript* caller, const Hand* beingDealt,
                int32_t gameSpeed);
    // One card to the seat's active hand (its first split hand not finished, else itself).
    void DealNext(Hand* hand, qorScript* caller, const Hand* beingDealt, int32_t gameSpeed);

    void ResetCount() { count_.Reset(); }
    // The counting table's.
    CardCount& Counts() override { return count_; }
    const CardCount& Counts() const { return count_; }
    int32_t TrueCount() override;
    bool SidewaysCard() override { return sidewaysCard != 0; }

    Random& GetRandom() { return *random_; }

    int32_t nextCard = 0;
    int32_t roundStart = 0;
    int32_t reshuffle = 1;
    // Set before a doubled card is dealt; cleared after every dealt card.
    int32_t sidewaysCard = 0;

private:
    void AddCard(int32_t suit, int32_t face);
    void AddDeck();
    // Five passes over the first n cards.
    void Mix(int32_t n);

    Random* random_;
    CardCount count_;
    BlackjackTable* table_ = nullptr;
};
