// A deck of the 52 cards in deck order (index 0 the top; the next card to deal is the
// caller's business: callers keep their own index and use the list's At). The deck owns
// its cards and its Random, which its shuffle draws from; on-line poker sends the deck's
// order (the deal state) with the Random's seed and position, and a receiver that
// restores all three deals the same cards and shuffles alike ever after.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "tablegames/cards/card.h"

class Deck : public qorList {
public:
    static constexpr int32_t kCards = 52;
    static constexpr int32_t kShufflePasses = 5;

    // One card of the deal state: three little-endian 32-bit integers.
    struct Record {
        int32_t value = 0;
        int32_t faceView = 0;
        int32_t rankIndex = 0;
        bool operator==(const Record&) const = default;
    };
    static constexpr size_t kRecordBytes = 12;
    static constexpr size_t kStateBytes = kCards * kRecordBytes;  // 624

    // The 52 cards, each added at the front (so index 0 is the king of suit 3, view
    // 2851, and the card of view 2800 + k stands at index 51 - k); the Random seeded
    // with the calendar time in seconds.
    Deck();
    ~Deck() override;  // deletes the cards, then the Random

    // Plays the shuffle sound, then five passes: each place i in turn swaps with the
    // place Random::Next(count - 1) (so the last place is never drawn as a partner).
    void Shuffle();

    Card* CardAt(int32_t index) const { return static_cast<Card*>(At(index)); }
    Random& GetRandom() { return *random_; }

    void WriteState(Record (&records)[kCards]) const;
    // Takes the order from the records: each card's value, face view and rank index
    // (views and seen flags stay). The records are checked first: the 52 face views
    // must be 2800 to 2851 each once, and each value and rank must be those of its
    // view. A state that fails is refused whole (false) and the deck keeps its order.
    bool ReadState(const Record (&records)[kCards]);
    // The same on the 624 bytes of the deal state.
    void WriteStateBytes(uint8_t (&bytes)[kStateBytes]) const;
    bool ReadStateBytes(const uint8_t* bytes, size_t length);
    // Whether 52 records form a deck (the check of ReadState).
    static bool IsValidState(const Record (&records)[kCards]);

private:
    Random* random_;
};
