// The random numbers of the computer players.
//
// Every random choice of a computer player is random(n) of the application's
// generator: uniform 0 to n - 1, and 0 when n is 0. The decisions take the generator
// through this interface so that they need nothing of the engine: the table passes
// the application's generator, tests and tools pass a seeded one.
//
// Expressions of the rules that hold several draws are written as separate
// statements in reading order, so that a seeded game plays alike on every compiler.
#pragma once

#include <cstdint>

class PokerRandom {
public:
    virtual ~PokerRandom() = default;
    // Uniform 0 to n - 1; 0 when n is 0.
    virtual uint32_t Next(uint32_t n) = 0;

    // random(n) of the rules: n of 0 or less gives 0 (and draws nothing).
    int Draw(int n) { return n <= 0 ? 0 : static_cast<int>(Next(static_cast<uint32_t>(n))); }
};

// Any generator with Next(uint32_t) (such as the application's R250Random) as a
// PokerRandom; the generator is borrowed, not owned.
template <typename Generator>
class PokerRandomOf : public PokerRandom {
public:
    explicit PokerRandomOf(Generator& generator) : generator_(generator) {}
    uint32_t Next(uint32_t n) override { return n == 0 ? 0 : generator_.Next(n); }

private:
    Generator& generator_;
};
