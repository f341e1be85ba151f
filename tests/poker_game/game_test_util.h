// Helpers of the game's tests: a seeded generator, a cash account and a session.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "poker/game.h"

namespace poker_game_test {

// Runs with the same seed draw the same numbers on one standard library. The engine's output is
// fixed by the standard, the distribution's is not, so expected values in tests should not rest on
// particular draws.
class SeededRandom : public PokerRandom {
public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    uint32_t Next(uint32_t n) override {
        // With n at 0, n - 1 would wrap to the largest uint32_t and the draw would come from the
        // whole range.
        if (n == 0) return 0;
        return std::uniform_int_distribution<uint32_t>(0, n - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

class TestCash : public PokerCashAccount {
public:
    explicit TestCash(double amount) : cash(amount) {}
    double Cash() const override { return cash; }
    void SaveCash(double amount) override {
        cash = amount;
        // Counts calls, not changes: saving the amount already held adds one too.
        ++saves;
    }
    double cash;
    int saves = 0;
};

struct Sent {
    int32_t to;  // -1 to all
    bool loopBack;
    std::vector<uint8_t> bytes;
};

class Session : public PokerTableLink {
public:
    Session(int32_t me, std::set<int32_t> players) : me(me), players(std::move(players)) {}
    int32_t MyPlayerNumber() override { return me; }
    bool IsSessionPlayer(int32_t player) override { return players.count(player) != 0; }
    void SendToAll(const void* data, uint32_t length, bool loopBack) override {
        const auto* b = static_cast<const uint8_t*>(data);
        // Nothing is delivered. The bytes are copied, so the caller's record may go out of scope
        // while the test still reads them here.
        sent.push_back({-1, loopBack, {b, b + length}});
    }
    void SendToPlayer(int32_t player, const void* data, uint32_t length) override {
        const auto* b = static_cast<const uint8_t*>(data);
        sent.push_back({player, false, {b, b + length}});
    }
    int32_t me;
    std::set<int32_t> players;
    std::vector<Sent> sent;
};

inline PokerTableLine LineOf(int index) {
    PokerTableLine line;
    ParsePokerTableLine(PokerBuiltInTableLine(index), line);
    return line;
}

}  // namespace poker_game_test
