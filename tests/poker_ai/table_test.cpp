// 20,000 seeded hands of each variant among computer players, through the betting
// engine: no action the engine refuses, every unit of every pot paid out (the units
// at the table never change), no seat below zero.
//
// Each variant's hands are played in chunks (one test each, so they run side by
// side) of three kinds: a cash table with deep stacks, short random stacks before
// every hand (all-in blinds, antes and bring-ins, side pots), and 16-hand
// tournaments (the play modes). Tables have two to five seats, the seven
// personalities taking their turn.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ai_test_util.h"
#include "tools/pokersim/simtable.h"

namespace {

using poker_ai_test::SeededRandom;

constexpr int kHandsPerVariant = 20000;
constexpr int kChunks = 20;
constexpr int kHandsPerChunk = kHandsPerVariant / kChunks;

enum class Kind { kCash, kShortStacks, kTournament };

class PokerAiTableSoak : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PokerAiTableSoak, EveryDecisionIsTakenAndEveryPotPaid) {
    const auto variant = static_cast<PokerSimVariant>(std::get<0>(GetParam()));
    const int chunk = std::get<1>(GetParam());
    const Kind kind = static_cast<Kind>(chunk % 3);
    SeededRandom rng(static_cast<uint32_t>(1000 * std::get<0>(GetParam()) + chunk));
    PokerSimOptions options;
    options.variant = variant;
    options.tournamentHands = kind == Kind::kTournament ? 16 : 0;
    options.startingStack = kind == Kind::kTournament ? 300 : 1000;
    PokerSimTable table(options, rng);

    int64_t decisions = 0, played = 0, showdowns = 0;
    for (int hand = 0; hand < kHandsPerChunk; ++hand) {
        if (hand % 40 == 0) {
            // A new line-up: two to five seats, the seven personalities in turn.
            const int block = hand / 40 + chunk;
            const int seats = 2 + block % 4;
            for (int seat = 0; seat < kPokerSeats; ++seat) {
                const int p = (seat + block) % kPokerSeats < seats
                                  ? (block + seat) % kPokerPersonalityCount + 1
                                  : 0;
                if (table.Occupant(seat) != p) table.SetOccupant(seat, p);
            }
        }
        if (kind == Kind::kShortStacks)
            for (int seat = 0; seat < kPokerSeats; ++seat)
                table.SetBankroll(seat, 1 + rng.Draw(60));

        const PokerSimHandResult r = table.PlayHand();
        ASSERT_EQ(r.refused, 0) << "hand " << hand;
        ASSERT_TRUE(r.conserved) << "hand " << hand << ": " << r.unitsBefore << " units before, "
                                 << r.unitsAfter << " after";
        ASSERT_FALSE(r.negativeSeat) << "hand " << hand;
        played += r.played;
        decisions += r.decisions;
        for (const PokerSimSeatRecord& s : r.seats) showdowns += s.showdown;
    }
    EXPECT_GT(played, kHandsPerChunk * 9 / 10);
    EXPECT_GT(decisions, played * 2);
    EXPECT_GT(showdowns, played / 10);
}

std::string ChunkName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    static const char* const kNames[] = {"", "Texas", "Omaha", "OmahaHiLo", "Stud", "StudHiLo"};
    return std::string(kNames[std::get<0>(info.param)]) + "_" +
           std::to_string(std::get<1>(info.param));
}

// The costliest variants first, so that a parallel run does not end waiting for them.
INSTANTIATE_TEST_SUITE_P(Hands, PokerAiTableSoak,
                         testing::Combine(testing::Values(5, 2, 3, 4, 1),
                                          testing::Range(0, kChunks)),
                         ChunkName);

}  // namespace
