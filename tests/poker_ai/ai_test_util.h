// Helpers for the computer-player tests: cards from text, seeded and scripted random
// numbers, and a small table of computer seats with a betting engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "poker/aiplayer.h"
#include "poker/airandom.h"
#include "poker/betting.h"
#include "poker/card.h"
#include "poker/tableview.h"

namespace poker_ai_test {

// "As" "Td" "2c": rank 23456789TJQKA, suit s = 64, h = 48, d = 32, c = 16.
inline PokerCard Card(const std::string& t) {
    static const std::string kRanks = "23456789TJQKA";
    uint8_t suit = PokerCard::kSuit16;
    switch (t.at(1)) {
    case 's': suit = PokerCard::kSuit64; break;
    case 'h': suit = PokerCard::kSuit48; break;
    case 'd': suit = PokerCard::kSuit32; break;
    case 'c': suit = PokerCard::kSuit16; break;
    default: ADD_FAILURE() << "bad suit in " << t;
    }
    const size_t rank = kRanks.find(t.at(0));
    if (rank == std::string::npos) ADD_FAILURE() << "bad rank in " << t;
    return PokerCard::Make(static_cast<uint8_t>(rank), suit);
}

inline PokerCardSet Cards(const std::string& text) {
    PokerCardSet set;
    std::istringstream in(text);
    std::string word;
    while (in >> word) set.Append(Card(word));
    return set;
}

// A seeded generator (not the application's, which needs the engine).
class SeededRandom : public PokerRandom {
public:
    explicit SeededRandom(uint32_t seed) : rng_(seed) {}
    uint32_t Next(uint32_t n) override { return n == 0 ? 0 : rng_() % n; }

private:
    std::mt19937 rng_;
};

// Answers from a script, then `otherwise`; records the n of every draw so that a
// test can check which draws were made, in which order.
class ScriptedRandom : public PokerRandom {
public:
    ScriptedRandom(std::initializer_list<uint32_t> answers, uint32_t otherwise = 0)
        : answers_(answers), otherwise_(otherwise) {}
    ScriptedRandom(const std::vector<uint32_t>& answers, uint32_t otherwise)
        : answers_(answers.begin(), answers.end()), otherwise_(otherwise) {}
    uint32_t Next(uint32_t n) override {
        bounds.push_back(n);
        uint32_t v = otherwise_;
        if (!answers_.empty()) {
            v = answers_.front();
            answers_.pop_front();
        }
        EXPECT_LT(v, n) << "scripted answer out of range";
        return v < n ? v : n - 1;
    }
    bool Used() const { return answers_.empty(); }
    std::vector<uint32_t> bounds;

private:
    std::deque<uint32_t> answers_;
    uint32_t otherwise_;
};

// A table of computer seats 0 .. seats - 1, all in the hand, with betting indexes
// equal to the seat numbers and a betting engine set up for them.
struct AiTable {
    PokerAiPlayer players[kPokerSeats];
    PokerBetting betting;
    PokerTableView view;

    AiTable(int seats, std::initializer_list<int> personalities) {
        SeededRandom setup(1);
        auto p = personalities.begin();
        for (int s = 0; s < seats; ++s) {
            players[s].SetUpPersonality(p != personalities.end() ? *p++ : 1, setup);
            view.seats[s].status = PokerSeatStatus::kIn;
            view.seats[s].bettingIndex = s;
            view.seats[s].ai = &players[s];
        }
        betting.Setup(seats);
        view.betting = &betting;
    }
};

}  // namespace poker_ai_test
