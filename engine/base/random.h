// The game's two random generators.
//
// R250Random: a 250-word shift-register generator seeded through the Park-Miller
// minimal standard generator. Every part of the game draws from the application's
// first one.
//
// Random: a seeded table of 4096 bytes read four at a time. Decks and shoes own one
// each, so that a deck's order follows from its seed and position alone; on-line
// tables exchange seed and position so that every player's machine deals the same
// cards. The table is filled from one fixed generator of our own (not the C
// library's rand), so every copy of the game fills it alike.
#pragma once
#include <cstdint>

#include "engine/base/object.h"

// One step of the Park-Miller minimal standard generator (Schrage's method) on the
// program-wide seeding state; returns the new state. A state of 0 stays 0.
int32_t ParkMillerNext();
// Sets the program-wide seeding state.
void ParkMillerSetState(int32_t state);

struct R250Random {
    static constexpr int kWords = 250;

    uint32_t words[kWords] = {};
    int32_t index = 0;  // the next word to use, 0 to 249

    // Fills the 250 words from the seed; index 0.
    void Seed(int32_t seed);
    // 0 when n is 0 (the generator does not advance); else the next word modulo n.
    uint32_t Next(uint32_t n);
    // A uniform integer from the smaller to the larger bound, both included.
    int32_t Range(int32_t a, int32_t b);
};

class Random : public Object {
public:
    static constexpr int kTableSize = 4096;

    Random();  // position 0, table zeroed
    ~Random() override = default;

    // Stores the seed and fills the table: byte i = the low 8 bits of the i-th value
    // of the table generator started from the seed; position 0.
    void Seed(int32_t seed);
    // Reads the four bytes at the position (wrapping from 4095 to 0), the first one
    // most significant, and returns the number modulo n. n of 0 gives 0 and reads
    // nothing.
    uint32_t Next(uint32_t n);

    int32_t GetSeed() const { return seed_; }
    int32_t GetPosition() const { return position_; }
    // Restoring a shared deck sets the position directly (taken modulo the table size).
    void SetPosition(int32_t position);
    uint8_t TableByte(int i) const { return table_[i & (kTableSize - 1)]; }

private:
    int32_t seed_ = 0;
    int32_t position_ = 0;
    uint8_t table_[kTableSize] = {};
};

// The table generator: x = x * 214013 + 2531011, each value (x >> 16) & 0x7FFF.
class TableRandGenerator {
public:
    explicit TableRandGenerator(uint32_t seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_;
};

// The generator the scene draws from (decorations, talkers, a message's variants): the
// one set here (the application sets its first generator while it exists), else one of
// its own, seeded with 1.
R250Random& SceneRandom();
void SetSceneRandom(R250Random* generator);
