/*
 * Draws pseudo-random numbers from two separate sources. Seeding the 250-word generator overwrites
 * the program-wide Park-Miller state and takes 500 steps from it; later draws use the words alone.
 * The table generator repeats a sequence from its seed and position.
 */
#include "engine/base/random.h"

#include <utility>

namespace {
int32_t g_parkMillerState = 0;
R250Random* g_sceneRandom = nullptr;
}  // namespace

R250Random& SceneRandom() {
    if (g_sceneRandom) return *g_sceneRandom;
    static R250Random own = [] {
        R250Random r;
        r.Seed(1);
        return r;
    }();
    return own;
}

// The pointer is only borrowed: its owner must set null before the generator dies, as
// ~VApplication does.
void SetSceneRandom(R250Random* generator) { g_sceneRandom = generator; }

void ParkMillerSetState(int32_t state) { g_parkMillerState = state; }

int32_t ParkMillerNext() {
    // Schrage's method; the state is taken as unsigned, the products fit in 64 bits.
    const int64_t s = static_cast<uint32_t>(g_parkMillerState);
    // From state 127773 this gives 0 * 16807 - 1 * 2836 = -2836, which the next line lifts to
    // 2147480811.
    int64_t next = (s % 127773) * 16807 - (s / 127773) * 2836;
    if (next < 0) next += 2147483647;
    g_parkMillerState = static_cast<int32_t>(static_cast<uint32_t>(next));
    return g_parkMillerState;
}

void R250Random::Seed(int32_t seed) {
    ParkMillerSetState(seed);
    index = 0;
    for (int i = 0; i < kWords; ++i) {
        // Two statements fix the order of the draws, which one expression would leave open.
        const uint32_t a = static_cast<uint32_t>(ParkMillerNext());
        const uint32_t b = static_cast<uint32_t>(ParkMillerNext());
        words[i] = a ^ (b << 8);
    }
    // Words 3, 8, ..., 158 form a triangle of bits that keeps the words linearly
    // independent.
    uint32_t mask = 0xFFFFFFFFu;
    uint32_t msb = 0x80000000u;
    for (int j = 0; j < 32; ++j) {
        uint32_t& w = words[3 + 5 * j];
        // Word 3 gets its top bit set, word 8 loses that bit and gets the next, and word 158
        // becomes 1; even seed 0 leaves nonzero words.
        w = (w & mask) | msb;
        mask >>= 1;
        msb >>= 1;
    }
}

uint32_t R250Random::Next(uint32_t n) {
    if (n == 0) return 0;
    const int j = (index >= 0 && index < kWords) ? index : 0;
    // The partner lies 103 places on around the ring: word 103 for word 0, word 0 for word 147.
    const int partner = j >= 147 ? j - 147 : j + 103;
    words[j] ^= words[partner];
    const uint32_t value = words[j];
    index = (j + 1 == kWords) ? 0 : j + 1;
    return value % n;
}

int32_t R250Random::Range(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    const uint32_t size = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    if (size == 0) return a;  // the whole 32-bit range
    return static_cast<int32_t>(static_cast<uint32_t>(a) + Next(size));
}

Random::Random() = default;

void Random::Seed(int32_t seed) {
    seed_ = seed;
    TableRandGenerator gen(static_cast<uint32_t>(seed));
    for (int i = 0; i < kTableSize; ++i) table_[i] = static_cast<uint8_t>(gen.Next() & 0xFF);
    position_ = 0;
}

void Random::SetPosition(int32_t position) {
    // Position -1 is taken as 4294967295 and becomes 4095.
    position_ = static_cast<int32_t>(static_cast<uint32_t>(position) % kTableSize);
}

uint32_t Random::Next(uint32_t n) {
    if (n == 0) return 0;
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
        value = (value << 8) | table_[position_];
        position_ = (position_ + 1) & (kTableSize - 1);
    }
    return value % n;
}
