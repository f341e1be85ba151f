// The decision rules worked out by hand: tables of situations (the level, what the
// betting allows, every draw of the generator in order) with the action and the level
// the rules give. Personality 1 throughout, in mode 0 (its accessors draw nothing);
// its numbers are quoted where a row reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai_test_util.h"
#include "poker/holdemai.h"
#include "poker/levelmachine.h"
#include "poker/strength.h"
#include "poker/studai.h"

namespace {

using poker_ai_test::AiTable;
using poker_ai_test::Cards;
using poker_ai_test::ScriptedRandom;
using A = PokerAction;
using F = PokerFamily;
using L = PokerLevel;

// What the betting allows the seat to act.
enum class Betting {
    kOpen,            // nothing to call: check or bet
    kRaisable,        // a bet of 10 to call, a raise allowed
    kCapped,          // a bet of 10 to call, no raise allowed
    kChecked,         // the others checked this round (three seats)
    kBetCalled,       // one bet and one called this round (three seats)
    kCheckedThenBet,  // one checked, the next bet (three seats)
};
using B = Betting;

// Seats 0 and 1 (and 2 for the three-seat situations) ante 5 each, then the round
// of the situation opens with `actor` to act last.
void Arrange(AiTable& t, Betting b, int actor) {
    const int seats = t.betting.SeatCount();
    t.betting.StartAnte(5, 0);
    for (int i = 0; i < seats; ++i) t.betting.PayAnte();
    const int first = (actor + 1) % seats;
    switch (b) {
    case Betting::kOpen: t.betting.StartRound(actor, 3); break;
    case Betting::kRaisable:
        t.betting.StartRound(first, 3);
        t.betting.Bet(10);
        while (t.betting.CurrentSeat() != actor) t.betting.Call();
        break;
    case Betting::kCapped:  // three seats: the cap holds
        t.betting.StartRound(first, 0);
        t.betting.Bet(10);
        while (t.betting.CurrentSeat() != actor) t.betting.Call();
        break;
    case Betting::kChecked:
        t.betting.StartRound(first, 3);
        while (t.betting.CurrentSeat() != actor) t.betting.Check();
        break;
    case Betting::kBetCalled:
        t.betting.StartRound(first, 3);
        t.betting.Bet(10);
        while (t.betting.CurrentSeat() != actor) t.betting.Call();
        break;
    case Betting::kCheckedThenBet:
        t.betting.StartRound(first, 3);
        t.betting.Check();
        t.betting.Bet(10);
        break;
    }
    ASSERT_EQ(t.betting.CurrentSeat(), actor);
}

const char* Name(int action) {
    static const char* kNames[] = {"fold", "check", "bet", "call", "raise"};
    return action >= 0 && action <= 4 ? kNames[action] : "?";
}

struct MachineRow {
    int level;
    Betting betting;
    double strength;  // the seat's strength (its strength factor; no holding beats it)
    std::vector<uint32_t> draws;
    int action;
    int levelAfter;
};

std::string Describe(const MachineRow& r) {
    std::string s = "level " + std::to_string(r.level) + " draws";
    for (uint32_t d : r.draws) s += " " + std::to_string(d);
    return s;
}

// The Texas Hold'em action after the flop, seat 1 of three on the flop at an injected
// level: its analysis of the round is done, so every draw is the level machine's.
// Personality 1: bet chances 75, 50, 25 (levels 5/9, 4/8, 3/7), step down 50, give up
// 25, call down 20; pot odds spread 5 (x 2 other seats); check bluff spread 3, margin
// spread 30, margins 40, 25, 10 (fair share 1/3 without spread: thresholds 0.733,
// 0.583, 0.433). Facing a bet (seat 2 bet 10 and seat 0 called, over antes of 15):
// pot 35 and 10 to call, odds = strength x 3.5.
TEST(PokerRulesTexas, TheLevelMachineAfterTheFlop) {
    // clang-format off
    const MachineRow rows[] = {
        // The best hand: bet unless random(5) is 0; facing a bet raise, else call.
        {L::kBest, B::kOpen, 0.5, {0}, A::kCheck, L::kBest},
        {L::kBest, B::kOpen, 0.5, {1}, A::kBet, L::kBest},
        {L::kBest, B::kRaisable, 0.5, {}, A::kRaise, L::kBest},
        {L::kBest, B::kCapped, 0.5, {}, A::kCall, L::kBest},
        // Value levels: the bet test, then the step down (5 to 4 ...), else give up.
        {L::kStrong, B::kOpen, 0.5, {74, 49}, A::kBet, L::kMedium},
        {L::kStrong, B::kOpen, 0.5, {74, 50, 24}, A::kBet, L::kPotOdds},
        {L::kStrong, B::kOpen, 0.5, {74, 50, 25}, A::kBet, L::kStrong},
        {L::kStrong, B::kOpen, 0.5, {75, 24}, A::kCheck, L::kPotOdds},
        {L::kStrong, B::kOpen, 0.5, {75, 25}, A::kCheck, L::kStrong},
        {L::kMedium, B::kOpen, 0.5, {49, 49}, A::kBet, L::kWeak},
        {L::kMedium, B::kOpen, 0.5, {50, 25}, A::kCheck, L::kMedium},
        {L::kWeak, B::kOpen, 0.5, {24, 49}, A::kBet, L::kCallDown},
        {L::kWeak, B::kOpen, 0.5, {25, 25}, A::kCheck, L::kWeak},
        // The bluff levels step down to 4, 3 and 2.
        {L::kBluffStrong, B::kOpen, 0.5, {74, 49}, A::kBet, L::kMedium},
        {L::kBluffMedium, B::kOpen, 0.5, {49, 49}, A::kBet, L::kWeak},
        {L::kBluffWeak, B::kOpen, 0.5, {24, 49}, A::kBet, L::kCallDown},
        {L::kBluffStrong, B::kOpen, 0.5, {74, 50, 24}, A::kBet, L::kPotOdds},
        {L::kBluffStrong, B::kOpen, 0.5, {75, 25}, A::kCheck, L::kBluffStrong},
        // Facing a bet: raise when allowed, else call; a bluff level folds when it may
        // not raise, whether the bet test passes or not.
        {L::kStrong, B::kRaisable, 0.5, {74, 50, 25}, A::kRaise, L::kStrong},
        {L::kBluffStrong, B::kRaisable, 0.5, {74, 50, 25}, A::kRaise, L::kBluffStrong},
        {L::kBluffStrong, B::kRaisable, 0.5, {75}, A::kFold, L::kBluffStrong},
        {L::kStrong, B::kCapped, 0.5, {74, 50, 25}, A::kCall, L::kStrong},
        {L::kBluffStrong, B::kCapped, 0.5, {74}, A::kFold, L::kBluffStrong},
        {L::kBluffMedium, B::kCapped, 0.5, {49}, A::kFold, L::kBluffMedium},
        {L::kBluffWeak, B::kCapped, 0.5, {24}, A::kFold, L::kBluffWeak},
        {L::kBluffMedium, B::kCapped, 0.5, {50}, A::kFold, L::kBluffMedium},
        {L::kMedium, B::kCapped, 0.5, {50, 24}, A::kCall, L::kPotOdds},
        // Call down: check or call, give up now and then.
        {L::kCallDown, B::kOpen, 0.5, {24}, A::kCheck, L::kPotOdds},
        {L::kCallDown, B::kOpen, 0.5, {25}, A::kCheck, L::kCallDown},
        {L::kCallDown, B::kRaisable, 0.5, {25}, A::kCall, L::kCallDown},
        // Level 1 with nothing to call: the level choice (random(4), then the margin
        // spread twice).
        {L::kPotOdds, B::kOpen, 0.4, {0, 0, 0}, A::kCheck, L::kPotOdds},
        {L::kPotOdds, B::kOpen, 0.75, {0, 0, 0, 0, 50, 25}, A::kBet, L::kStrong},
        // Level 1 facing a bet: the pot odds (1 + 0.1 x (a + b - c) against 1.0, each
        // random(10)), the level choice, and call down when random(100) < 20.
        {L::kPotOdds, B::kRaisable, 0.3, {0, 0, 1, 0, 0, 0, 19}, A::kCall, L::kCallDown},
        {L::kPotOdds, B::kRaisable, 0.3, {0, 0, 1, 0, 0, 0, 20}, A::kCall, L::kPotOdds},
        {L::kPotOdds, B::kRaisable, 0.3, {1, 0, 0}, A::kFold, L::kPotOdds},
        {L::kPotOdds, B::kCapped, 0.3, {1, 0, 0}, A::kFold, L::kPotOdds},
        // Odds 1.47; a spread of 5 down: fair share 0.317, weak threshold 0.417 < 0.42: level 3,
        // whose bet test passes (24 < 25) and steps down (49 < 50) after the raise.
        {L::kPotOdds, B::kRaisable, 0.42, {0, 0, 1, 0, 0, 5, 24, 49}, A::kRaise, L::kCallDown},
    };
    // clang-format on
    for (const MachineRow& r : rows) {
        AiTable t(3, {1, 1, 1});
        t.view.seats[0].cards = Cards("2c 3c");
        t.view.seats[1].cards = Cards("7h 6h");
        t.view.seats[2].cards = Cards("4d 5d");
        t.view.board = Cards("Kd 9h 4s");
        t.view.seatToAct = 1;
        Arrange(t, r.betting, 1);
        PokerHoldemDecisions d;
        d.NewHand(1);
        PokerHoldemState& st = d.State(1);
        st.analysed = 3;
        st.seatsInAtAnalysis = 3;
        st.level = r.level;
        st.loses[0] = 1;
        st.strengthFactor = r.strength;
        ScriptedRandom rng(r.draws, 0);
        const int action = d.DecideTexas(t.view, rng, 3, 3, 3);
        EXPECT_EQ(Name(action), std::string(Name(r.action))) << Describe(r);
        EXPECT_EQ(st.level, r.levelAfter) << Describe(r);
        EXPECT_EQ(rng.bounds.size(), r.draws.size()) << Describe(r);
    }
}

struct LevelChoiceRow {
    F family;
    Betting betting;
    double strength;
    int bluffScore;
    std::vector<uint32_t> draws;  // random(check bluff spread + 1), the margin spread twice
    int level;                    // 0: none is set
};

// The level choice of the hold'em families, seat 0 of three (fair share 1/3 without
// spread). The bluff bonus (the bluff score and the others' checks this round, which
// count for nothing once one of them has bet) lifts a strength below the margins to
// the bluff levels 7, 8, 9. Texas: margins 40, 25, 10 (thresholds 0.733, 0.583,
// 0.433), check bluff spread 3. Omaha, and Omaha Hi-Lo with the Omaha group: margins
// 35, 22, 10 (0.683, 0.553, 0.433), check bluff spread 4, and the checks count five
// times.
TEST(PokerRulesHoldem, TheLevelChoiceAndTheBluffBonus) {
    // clang-format off
    const LevelChoiceRow rows[] = {
        {F::kTexas, B::kOpen, 0.74, 0, {0, 0, 0}, L::kStrong},
        {F::kTexas, B::kOpen, 0.59, 0, {0, 0, 0}, L::kMedium},
        {F::kTexas, B::kOpen, 0.44, 0, {0, 0, 0}, L::kWeak},
        {F::kTexas, B::kOpen, 0.43, 0, {0, 0, 0}, 0},
        {F::kTexas, B::kOpen, 0.43, 10, {0, 0, 0}, 0},  // a bonus of 10 adds nothing
        {F::kTexas, B::kOpen, 0.43, 12, {0, 0, 0}, L::kBluffWeak},  // f = 0.45
        {F::kTexas, B::kOpen, 0.43, 26, {0, 0, 0}, L::kBluffMedium},  // f = 0.59
        {F::kTexas, B::kOpen, 0.43, 41, {0, 0, 0}, L::kBluffStrong},  // f = 0.74
        {F::kTexas, B::kChecked, 0.43, 5, {3, 0, 0}, L::kBluffWeak},  // 5 + 3 x 2
        {F::kTexas, B::kChecked, 0.43, 5, {2, 0, 0}, 0},  // 5 + 2 x 2
        {F::kTexas, B::kBetCalled, 0.43, 5, {3, 0, 0}, 0},  // no checks
        {F::kTexas, B::kCheckedThenBet, 0.43, 8, {3, 0, 0}, 0},  // a bet: the check counts for nothing
        // Strengths on the thresholds reach only the level below.
        {F::kTexas, B::kOpen, 1.0 / 3 + 40 * 0.01, 0, {0, 0, 0}, L::kMedium},
        {F::kTexas, B::kOpen, 1.0 / 3 + 25 * 0.01, 0, {0, 0, 0}, L::kWeak},
        {F::kTexas, B::kOpen, 1.0 / 3 + 10 * 0.01, 0, {0, 0, 0}, 0},
        {F::kTexas, B::kOpen, 0.41, 0, {0, 0, 10}, L::kWeak},  // fair 0.3: 0.4
        {F::kTexas, B::kOpen, 0.44, 0, {0, 10, 0}, 0},  // fair 0.367: 0.467
        {F::kOmaha, B::kOpen, 0.69, 0, {0, 0, 0}, L::kStrong},
        {F::kOmaha, B::kOpen, 0.56, 0, {0, 0, 0}, L::kMedium},
        {F::kOmaha, B::kChecked, 0.43, 5, {1, 0, 0}, L::kBluffWeak},  // 5 + 5 x 1 x 2
        {F::kOmaha, B::kChecked, 0.43, 0, {1, 0, 0}, 0},  // 0 + 10
        {F::kOmaha, B::kChecked, 0.43, 1, {1, 0, 0}, L::kBluffWeak},  // 1 + 10: f = 0.44
        {F::kOmaha, B::kChecked, 0.43, 2, {3, 0, 0}, L::kBluffMedium},  // 2 + 30
        {F::kOmahaHiLo, B::kOpen, 0.56, 0, {0, 0, 0}, L::kMedium},
        {F::kOmahaHiLo, B::kChecked, 0.43, 5, {1, 0, 0}, L::kBluffWeak},
    };
    // clang-format on
    for (const LevelChoiceRow& r : rows) {
        AiTable t(3, {1, 1, 1});
        t.view.seatToAct = 0;
        Arrange(t, r.betting, 0);
        PokerHoldemDecisions d;
        d.NewHand(0);
        PokerHoldemState& st = d.State(0);
        st.level = L::kPotOdds;
        st.strength = r.strength;
        st.bluffScore = r.bluffScore;
        ScriptedRandom rng(r.draws, 0);
        const bool set = d.ChooseLevel(t.view, rng, r.family, 3);
        const std::string what = "family " + std::to_string(int(r.family)) + " strength " +
                                 std::to_string(r.strength) + " bluff " +
                                 std::to_string(r.bluffScore);
        EXPECT_EQ(set, r.level != 0) << what;
        EXPECT_EQ(st.level, r.level != 0 ? r.level : int(L::kPotOdds)) << what;
        const uint32_t spread = r.family == F::kTexas ? 4 : 5;
        EXPECT_EQ(rng.bounds, (std::vector<uint32_t>{spread, 30, 30})) << what;
    }
}

// The draws of a Texas pre-flop play test: the play draw, then `trials` trial draws,
// the last `hits` of them hits (hit, else miss), then the action's draws.
std::vector<uint32_t> PreflopDraws(uint32_t play, int trials, int hits, uint32_t hit, uint32_t miss,
                                   std::vector<uint32_t> action) {
    std::vector<uint32_t> draws = {play};
    for (int i = 0; i < trials; ++i) draws.push_back(i >= trials - hits ? hit : miss);
    draws.insert(draws.end(), action.begin(), action.end());
    return draws;
}

struct PreflopRow {
    const char* hole;
    int seats;
    Betting betting;
    int level;  // -1: the first call of the hand (the play test); else the level held
    std::vector<uint32_t> draws;
    int action;
    int levelAfter;
};

// Texas Hold'em before the flop, seat 0 with personality 1. The play test passes when
// random(100) < trunc(chance x 100); then g + 100 (PreflopAggression) - seats in + 9
// trials, each a hit when random(100) < trunc(chance x 10); 5 hits or more give level
// 5, 3 or more 4, 1 or more 3, none 2. A-A is group 6 (played at 100 %: a hit is a
// draw below 10), 7-2 offsuit group 1 (17 % heads-up, 10 % at three seats: a hit is a
// draw of 0). The action: level 0 checks or folds, 2 checks or calls, 3 to 5 bet with
// their chance (75, 50, 25) and then step down one level when random(100) < 50.
TEST(PokerRulesTexas, BeforeTheFlop) {
    // clang-format off
    const PreflopRow rows[] = {
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(0, 113, 0, 9, 10, {}), A::kCheck, L::kCallDown},
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(99, 113, 1, 9, 10, {99}), A::kCheck, L::kWeak},
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(0, 113, 2, 9, 10, {99}), A::kCheck, L::kWeak},
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(0, 113, 3, 9, 10, {99}), A::kCheck, L::kMedium},
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(0, 113, 4, 0, 99, {99}), A::kCheck, L::kMedium},
        {"As Ad", 2, B::kOpen, -1, PreflopDraws(0, 113, 5, 9, 10, {99}), A::kCheck, L::kStrong},
        {"As Ad", 3, B::kRaisable, -1, PreflopDraws(0, 112, 1, 9, 10, {99}), A::kCall, L::kWeak},
        {"As Ad", 3, B::kRaisable, -1, PreflopDraws(0, 112, 5, 9, 10, {74, 50}), A::kRaise, L::kStrong},
        {"7c 2d", 2, B::kOpen, -1, PreflopDraws(16, 108, 1, 0, 1, {99}), A::kCheck, L::kWeak},
        {"7c 2d", 2, B::kOpen, -1, {17}, A::kCheck, L::kGiveUp},
        {"7c 2d", 3, B::kRaisable, -1, {10}, A::kFold, L::kGiveUp},
        {"7c 2d", 3, B::kRaisable, -1, PreflopDraws(9, 107, 0, 0, 1, {}), A::kCall, L::kCallDown},
        // A level held from the first call.
        {"As Ad", 2, B::kOpen, L::kStrong, {74, 49}, A::kBet, L::kMedium},
        {"As Ad", 2, B::kOpen, L::kStrong, {74, 50}, A::kBet, L::kStrong},
        {"As Ad", 2, B::kOpen, L::kStrong, {75}, A::kCheck, L::kStrong},
        {"As Ad", 2, B::kOpen, L::kMedium, {49, 49}, A::kBet, L::kWeak},
        {"As Ad", 2, B::kOpen, L::kWeak, {24, 49}, A::kBet, L::kCallDown},
        {"As Ad", 2, B::kOpen, L::kWeak, {25}, A::kCheck, L::kWeak},
        {"As Ad", 3, B::kRaisable, L::kStrong, {0, 99}, A::kRaise, L::kStrong},
        {"As Ad", 3, B::kCapped, L::kStrong, {0, 99}, A::kCall, L::kStrong},
        {"As Ad", 3, B::kRaisable, L::kGiveUp, {}, A::kFold, L::kGiveUp},
        {"As Ad", 3, B::kRaisable, L::kCallDown, {}, A::kCall, L::kCallDown},
    };
    // clang-format on
    for (const PreflopRow& r : rows) {
        AiTable t(r.seats, {1, 1, 1});
        t.view.seats[0].cards = Cards(r.hole);
        t.view.seatToAct = 0;
        Arrange(t, r.betting, 0);
        PokerHoldemDecisions d;
        d.NewHand(0);
        if (r.level >= 0) {
            d.State(0).analysed = 0;
            d.State(0).level = r.level;
        }
        ScriptedRandom rng(r.draws, 0);
        const int action = d.DecideTexas(t.view, rng, 0, r.seats, r.seats);
        const std::string what = std::string(r.hole) + " seats " + std::to_string(r.seats) +
                                 " level " + std::to_string(r.level) + " draws " +
                                 std::to_string(r.draws.size());
        EXPECT_EQ(Name(action), std::string(Name(r.action))) << what;
        EXPECT_EQ(d.State(0).level, r.levelAfter) << what;
        EXPECT_EQ(rng.bounds.size(), r.draws.size()) << what;
    }
}

// The Omaha families' level from the pre-flop points p: 5 when p > 11 and random(3)
// is 0, else 4 when p > 9 and random(3) is 0, else 3 when p > 7 and random(3) is 0,
// else 0 below 5 and 2 from 5 on.
TEST(PokerRulesOmaha, TheLevelFromThePreflopPoints) {
    struct Row {
        int p;
        std::vector<uint32_t> draws;
        int level;
    } rows[] = {
        // clang-format off
        {12, {0}, L::kStrong},         {12, {1, 0}, L::kMedium}, {12, {2, 2, 0}, L::kWeak},
        {12, {1, 1, 1}, L::kCallDown}, {11, {0}, L::kMedium},    {10, {0}, L::kMedium},
        {10, {1, 0}, L::kWeak},        {9, {0}, L::kWeak},       {8, {0}, L::kWeak},
        {8, {1}, L::kCallDown},        {7, {}, L::kCallDown},    {5, {}, L::kCallDown},
        {4, {}, L::kGiveUp},           {0, {}, L::kGiveUp},
        // clang-format on
    };
    for (const Row& r : rows) {
        ScriptedRandom rng(r.draws, 0);
        EXPECT_EQ(OmahaPreflopLevel(r.p, rng), r.level) << r.p;
        EXPECT_EQ(rng.bounds.size(), r.draws.size()) << r.p;
    }
}

// The points become p: Omaha points / 5 plus one per hit of points - seats in + 10
// trials (random(100) < PreflopLooseness, 20); Omaha Hi-Lo G / 15 plus the hits of
// G / 3 - seats in + 10 trials. A-A-K-K double suited with personality 1: pairs 1 + 9
// and 1 + 7, two suited aces 1 + 9 each, top card 1 + 4, second card 1 + 2, and the
// 64 ways of Q-J-T / 50: 47 points; p = 9 and 47 - 3 + 10 trials. Omaha Hi-Lo (no two
// low values: no low points) G = 2 x 47 = 94: p = 6 and 31 - 3 + 10 trials.
TEST(PokerRulesOmaha, PreflopPointsAndTheLoosenessTrials) {
    struct Row {
        F family;
        int trials;
        int hits;
        int level;
    } rows[] = {
        // clang-format off
        {F::kOmaha, 54, 0, L::kWeak},  // p = 9
        {F::kOmaha, 54, 1, L::kMedium},  // p = 10
        {F::kOmaha, 54, 3, L::kStrong},  // p = 12
        {F::kOmahaHiLo, 38, 0, L::kCallDown},  // p = 6
        {F::kOmahaHiLo, 38, 2, L::kWeak},  // p = 8
        // clang-format on
    };
    for (const Row& r : rows) {
        AiTable t(3, {1, 1, 1});
        t.view.seats[0].cards = Cards("As Ks Ah Kh");
        t.view.seatToAct = 0;
        Arrange(t, Betting::kOpen, 0);
        PokerHoldemDecisions d;
        d.NewHand(0);
        std::vector<uint32_t> draws;
        for (int i = 0; i < r.trials; ++i) draws.push_back(i < r.hits ? 19 : 20);
        if (r.level != L::kCallDown) {
            draws.push_back(0);   // random(3) at the first threshold passed
            draws.push_back(99);  // the bet test fails: check
        }
        ScriptedRandom rng(draws, 0);
        const int action = r.family == F::kOmaha ? d.DecideOmaha(t.view, rng, 0, 3, 3)
                                                 : d.DecideOmahaHiLo(t.view, rng, 0, 3, 3);
        EXPECT_EQ(action, A::kCheck);
        EXPECT_EQ(d.State(0).level, r.level) << r.trials << " " << r.hits;
        EXPECT_EQ(rng.bounds.size(), draws.size()) << r.trials << " " << r.hits;
        if (rng.bounds.size() > size_t(r.trials)) {
            EXPECT_EQ(rng.bounds[r.trials], 3u) << r.trials << " " << r.hits;
        }
    }
}

// How another seat has bet in the hand, for the betting weight of the strengths:
// personality 1 Texas weighs a bet or raise of this round 0.2, a call of this round
// 0.05, a bet of an earlier round 0.1 and a call of an earlier round 0.03.
enum class History { kNone, kRoundBet, kRoundCall, kEarlierBet, kEarlierCall };

// Seat 0 to act; the other seat that counts is seat 1, or seat 2 for kRoundCall (seat
// 1 bet and folded in the view: it holds no cards any more, so only the caller
// counts). Returns the seats dealt.
int PlayHistory(AiTable& t, History h) {
    switch (h) {
    case History::kNone: t.betting.StartRound(0, 3); return 2;
    case History::kRoundBet:
        t.betting.StartRound(1, 3);
        t.betting.Bet(10);
        return 2;
    case History::kRoundCall:
        t.betting.StartRound(1, 3);
        t.betting.Bet(10);
        t.betting.Call();
        t.view.seats[1].status = PokerSeatStatus::kFolded;
        return 3;
    case History::kEarlierBet:
        t.betting.StartRound(1, 3);
        t.betting.Bet(10);
        t.betting.Call();
        t.betting.StartRound(0, 3);
        return 2;
    case History::kEarlierCall:
        t.betting.StartRound(0, 3);
        t.betting.Bet(10);
        t.betting.Call();
        t.betting.StartRound(0, 3);
        return 2;
    }
    return 2;
}

// TexasStrength, worked out by hand. Group-6 holdings beat seat 0's hand 30 times in
// 100, tie 10 times. Another seat is taken to play any hand (the model case) when its
// opponent factor times its uncontested rate (no deals seen: 1 / seats dealt) is above
// 0.5 / seats dealt, that is when the factor is above 0.5: the factor is then
// 1 - share(6) x 0.3 - share(6) x 0.1 x 0.25, share(6) = 66 / 1326. Otherwise (the
// betting case) 1 - 0.3 x p x w - 0.1 x p x w x 0.25, with p the likelihood of group 6
// in its hand and w its betting weight (1 plus the weights above), multiplied by a
// flush fear factor (1.5 for three suited board cards, 2 for four) when seat 0's hand
// is below a flush. The strength factor is 0.9; on the flop the strong draws add
// draws / 47 x draw factor 1.2 x DrawWeight 50 x 0.01.
TEST(PokerRulesTexas, TheStrength) {
    const double share6 = 66.0 / 1326;
    const double model = 1 - share6 * 0.3 - share6 * 0.1 * 0.25;
    struct Row {
        double opponentFactor;
        History history;
        const char* hole;
        const char* board;
        int strongDraws;
        double w;  // the betting weight, fear included (0: the model case)
    } rows[] = {
        // clang-format off
        {0.6, History::kNone, "As Qd", "Kd 9h 4s", 0, 0},
        {0.6, History::kRoundBet, "As Qd", "Kh 9h 4h", 0, 0},  // no fear in the model case
        {0.4, History::kNone, "As Qd", "Kd 9h 4s", 0, 1},
        {0.4, History::kRoundBet, "As Qd", "Kd 9h 4s", 0, 1.2},
        {0.4, History::kRoundCall, "As Qd", "Kd 9h 4s", 0, 1.05},
        {0.4, History::kEarlierBet, "As Qd", "Kd 9h 4s", 0, 1.1},
        {0.4, History::kEarlierCall, "As Qd", "Kd 9h 4s", 0, 1.03},
        {0.4, History::kRoundBet, "As Qd", "Kh 9h 4h", 0, 1.2 * 1.5},
        {0.4, History::kRoundBet, "Kc Ks", "Kh 9h 4h", 0, 1.2 * 1.5},  // trips: below a flush
        {0.4, History::kRoundBet, "Ah Qh", "Kh 9h 4h", 0, 1.2},  // a flush: no fear
        {0.4, History::kRoundBet, "As Qd", "Kh 9h 4h 2h", 0, 1.2 * 2},
        {0.4, History::kRoundBet, "As Qd", "Kh 9h 4s 2h", 0, 1.2 * 1.5},
        {0.4, History::kRoundBet, "As Qd", "Kd 9h 4s", 9, 1.2},
        {0.6, History::kNone, "As Qd", "Kd 9h 4s", 9, 0},
        // clang-format on
    };
    for (const Row& r : rows) {
        AiTable t(r.history == History::kRoundCall ? 3 : 2, {1, 1, 1});
        t.view.seats[0].cards = Cards(r.hole);
        t.view.board = Cards(r.board);
        t.view.seatToAct = 0;
        const int dealt = PlayHistory(t, r.history);
        ASSERT_EQ(t.betting.CurrentSeat(), 0);
        PokerHoldemDecisions d;
        d.NewHand(0);
        PokerHoldemState& st = d.State(0);
        st.beats[5] = 30;
        st.ties[5] = 10;
        st.loses[5] = 60;
        st.strengthFactor = 0.9;
        st.drawFactor = 1.2;
        st.flushFear3 = 1.5;
        st.flushFear4 = 2.0;
        st.strongDraws = r.strongDraws;
        for (double& f : st.opponentFactor) f = r.opponentFactor;
        const int other = r.history == History::kRoundCall ? 2 : 1;
        const double p = t.players[0].GroupLikelihood(other, 6, dealt);
        const double factor = r.w == 0 ? model : 1 - 0.3 * p * r.w - 0.1 * p * r.w * 0.25;
        const int boardCards = t.view.board.Count();
        const double draws =
            boardCards < 5 ? r.strongDraws / double(50 - boardCards) * 1.2 * 50 * 0.01 : 0;
        ScriptedRandom rng({}, 0);
        EXPECT_NEAR(d.TexasStrength(t.view, rng, boardCards, dealt), 0.9 * factor + draws, 1e-12)
            << r.hole << " on " << r.board << " w " << r.w;
        EXPECT_TRUE(rng.bounds.empty());
    }
}

// The completion weights of a turn (44 completions in each family).
OmahaHiLoCompletionWeights TurnCompletions(int noFullHouse) {
    OmahaHiLoCompletionWeights w;
    w.quads[0] = 2;  // I make four of a kind
    w.quads[1] = 2;  // the board has the trips
    w.quads[2] = 40;
    w.fullHouse[0] = noFullHouse;
    w.fullHouse[1] = 20;                // my best full house
    w.fullHouse[2] = 10;                // a lesser one of mine
    w.fullHouse[3] = 34 - noFullHouse;  // one that only others make
    w.flush[0] = 30;
    w.flush[1] = 7;
    w.flush[2] = 4;
    w.flush[3] = 3;
    w.straight[0] = 0;
    w.straight[1] = 22;
    w.straight[2] = 11;
    w.straight[3] = 11;
    w.noLow = 20;
    w.myLow = 12;
    w.boardLow = 8;
    w.othersLow = 4;
    return w;
}

// The made-hand value of the completion weights, as the Omaha rules spell it out:
// the chances of quads (f), of a possible full house (h), flush (o) and straight (v),
// each of the last three above 1 - D discounted by D / (betting + 1), and the value of
// a lesser made hand H = LesserHandValue / (betting + 1).
double MadeByHand(const OmahaCompletionWeights& w, double c, int betting, double dangerMargin,
                  double lesser) {
    const double e = w.fullHouse[0] + w.fullHouse[1] + w.fullHouse[2] + w.fullHouse[3];
    const double f = 1 - w.quads[2] / e;
    const double g = double(w.quads[0]) / (w.quads[0] + w.quads[1]);
    const double houses = w.fullHouse[1] + w.fullHouse[2] + w.fullHouse[3];
    double h = 1 - w.fullHouse[0] / e;
    const double l = w.fullHouse[1] / houses, m = w.fullHouse[2] / houses;
    const double flushes = w.flush[1] + w.flush[2] + w.flush[3];
    double o = 1 - w.flush[0] / e;
    const double tShare = w.flush[1] / flushes, uShare = w.flush[2] / flushes;
    const double straights = w.straight[1] + w.straight[2] + w.straight[3];
    double v = 1 - w.straight[0] / e;
    const double best = w.straight[1] / straights, lesserStraight = w.straight[2] / straights;
    const double D = dangerMargin, C = D / (betting + 1), H = lesser / (betting + 1);
    if (h > 1 - D) h -= C;
    if (o > 1 - D) o -= C;
    if (v > 1 - D) v -= C;
    const double B = 1 - f, G = (1 - h) * B, J = (1 - o) * G;
    return f * g + B * h * l + B * h * H * m + G * o * tShare + G * o * H * uShare + J * v * best +
           J * v * H * lesserStraight + J * (1 - v) * c;
}

struct OmahaStrengthRow {
    double opponentFactor;
    History history;
    int noFullHouse;
    int boardCards;
    bool lowAllTies;  // Hi-Lo: no holding beats or loses to my low
};

// OmahaStrength with personality 1 (DangerMargin 20, LesserHandValue 50,
// CompletionWeight 10), seat 0 against seat 1: a seat counts in the betting case
// unless its opponent factor x 0.3 / n is above 0.5 / n (a factor above 5/3); its
// weight w is 1, or 1.15 for a bet of this round (RoundBetWeight 300 / 2000). The
// high holdings (slot 0) beat 10 in 100 and tie 4: each seat's factor 1 - 0.1 x w -
// 0.25 x 0.04 x w applies six times to c. K = 0.1 x (betting - board cards + 6); the
// strength is 0.9 x (c x (1 - K) + K x made).
TEST(PokerRulesOmaha, TheStrengthAndTheDangerMargin) {
    // clang-format off
    const OmahaStrengthRow rows[] = {
        {2.0, History::kNone, 4, 4, false},  // model case: no seat counts as betting
        {1.0, History::kNone, 4, 4, false},  // betting case, w = 1
        {1.0, History::kRoundBet, 4, 4, false},  // w = 1.15
        {1.0, History::kNone, 10, 4, false},  // h = 34 / 44: not discounted
        {1.0, History::kNone, 4, 5, false},  // the river: K = 0.1 x 2
    };
    // clang-format on
    for (const OmahaStrengthRow& r : rows) {
        AiTable t(2, {1, 1});
        t.view.seats[0].cards = Cards("As Ks Qd Jd");
        t.view.seats[1].cards = Cards("2c 3c 4h 5h");
        t.view.board = Cards(r.boardCards == 5 ? "9s 8s 2d 7h 6c" : "9s 8s 2d 7h");
        t.view.seatToAct = 0;
        PlayHistory(t, r.history);
        PokerHoldemDecisions d;
        d.NewHand(0);
        PokerHoldemState& st = d.State(0);
        st.beats[0] = 10;
        st.ties[0] = 4;
        st.loses[0] = 86;
        st.completions = TurnCompletions(r.noFullHouse);
        st.strengthFactor = 0.9;
        for (double& f : st.opponentFactor) f = r.opponentFactor;
        const int betting = r.opponentFactor > 5.0 / 3 ? 0 : 1;
        const double w = r.history == History::kRoundBet ? 1.15 : 1;
        const double factor = betting ? 1 - 0.1 * w - 0.25 * 0.04 * w : 1 - 0.1 - 0.25 * 0.04;
        const double c = std::pow(factor, 6);
        const double made = MadeByHand(st.completions, c, betting, 0.2, 0.5);
        const double K = 0.1 * (betting - r.boardCards + 6);
        ScriptedRandom rng({}, 0);
        EXPECT_NEAR(d.OmahaStrength(t.view, rng, r.boardCards, 2), 0.9 * (c * (1 - K) + K * made),
                    1e-12)
            << r.opponentFactor << " " << r.noFullHouse << " " << r.boardCards;
    }
}

// OmahaHiLoStrength with personality 1 of the Hi-Lo group (DangerMargin 20,
// LesserHandValue 50, CompletionWeight 5; a seat is modelled when its factor x 0.2 / n
// is above 0.4 / n; a bet of this round weighs 0.3): the high product c as in Omaha,
// the low product c' from slot 1 (beaten 20 in 100: 1 - 0.2 x w, six times); low
// possible z = 1 - 20 / 44, my = 12 / 24, board low bl = 8 / 24. made is mixed with the
// lows: made x (1 - z) + (made + my + H x bl) x 0.5 x z, and c' becomes made + my +
// H x bl when no holding beats or loses to my low. K = 0.05 x (betting - b + 6); the
// strength is 0.9 x (K x made + (1 - K) x (c x (1 - z) + (c' + c) x 0.5 x z)).
TEST(PokerRulesOmaha, TheHiLoStrengthAndItsLowChance) {
    // clang-format off
    const OmahaStrengthRow rows[] = {
        {2.5, History::kNone, 4, 4, false},     {1.0, History::kNone, 4, 4, false},
        {1.0, History::kRoundBet, 4, 4, false}, {1.0, History::kNone, 4, 4, true},
        {2.5, History::kNone, 10, 5, true},
    };
    // clang-format on
    for (const OmahaStrengthRow& r : rows) {
        AiTable t(2, {1, 1});
        t.view.seats[0].cards = Cards("As 2s Qd 3d");
        t.view.seats[1].cards = Cards("Kc Kh Jh Th");
        t.view.board = Cards(r.boardCards == 5 ? "9s 8s 4d 7h 6c" : "9s 8s 4d 7h");
        t.view.seatToAct = 0;
        PlayHistory(t, r.history);
        PokerHoldemDecisions d;
        d.NewHand(0);
        PokerHoldemState& st = d.State(0);
        st.beats[0] = 10;
        st.ties[0] = 4;
        st.loses[0] = 86;
        if (r.lowAllTies) {
            st.ties[1] = 100;
        } else {
            st.beats[1] = 20;
            st.ties[1] = 10;
            st.loses[1] = 70;
        }
        st.completions = TurnCompletions(r.noFullHouse);
        st.strengthFactor = 0.9;
        for (double& f : st.opponentFactor) f = r.opponentFactor;
        const int betting = r.opponentFactor > 2 ? 0 : 1;
        const double w = r.history == History::kRoundBet ? 1.3 : 1;
        const double factor = betting ? 1 - 0.1 * w - 0.25 * 0.04 * w : 1 - 0.1 - 0.25 * 0.04;
        const double c = std::pow(factor, 6);
        const double H = 0.5 / (betting + 1);
        const double highMade = MadeByHand(st.completions, c, betting, 0.2, 0.5);
        const double z = 1 - 20.0 / 44, my = 12.0 / 24, bl = 8.0 / 24;
        const double made = highMade * (1 - z) + (highMade + my + H * bl) * 0.5 * z;
        const double lowFactor = betting ? 1 - 0.2 * w : 1 - 0.2;
        const double cLow = r.lowAllTies ? made + my + H * bl : std::pow(lowFactor, 6);
        const double K = 0.05 * (betting - r.boardCards + 6);
        const double expected = 0.9 * (K * made + (1 - K) * (c * (1 - z) + (cLow + c) * 0.5 * z));
        ScriptedRandom rng({}, 0);
        EXPECT_NEAR(d.OmahaHiLoStrength(t.view, rng, r.boardCards, 2), expected, 1e-12)
            << r.opponentFactor << " " << r.lowAllTies << " " << r.boardCards;
    }
}

// A later turn of the same round: when seats have left since the analysis, the level
// falls back to 1, except the best hand (6) and call down (2), and the seats of the
// analysis follow.
TEST(PokerRulesLevels, TheLevelFallsBackWhenSeatsLeave) {
    struct Row {
        int seatsIn, atAnalysis, level;
        int levelAfter, atAnalysisAfter;
    } rows[] = {
        // clang-format off
        {3, 3, L::kStrong, L::kStrong, 3},       {2, 3, L::kStrong, L::kPotOdds, 2},
        {2, 3, L::kBluffStrong, L::kPotOdds, 2}, {2, 3, L::kWeak, L::kPotOdds, 2},
        {2, 3, L::kBest, L::kBest, 3},           {2, 3, L::kCallDown, L::kCallDown, 3},
        {2, 3, L::kPotOdds, L::kPotOdds, 2},     {4, 3, L::kMedium, L::kPotOdds, 4},
        // clang-format on
    };
    for (const Row& r : rows) {
        int at = r.atAnalysis, level = r.level;
        ResetLevelWhenSeatsLeft(r.seatsIn, at, level);
        EXPECT_EQ(level, r.levelAfter) << r.seatsIn << " " << r.level;
        EXPECT_EQ(at, r.atAnalysisAfter) << r.seatsIn << " " << r.level;
    }

    // Through the rules: a Texas seat at level 5 with three seats at the analysis,
    // two left: level 1, nothing to call, the level choice sets nothing (strength
    // 0.4 under 0.5 + 0.1): check.
    AiTable t(3, {1, 1, 1});
    t.view.seats[2].status = PokerSeatStatus::kFolded;
    t.view.board = Cards("Kd 9h 4s");
    t.view.seatToAct = 1;
    t.betting.StartRound(1, 3);
    PokerHoldemDecisions d;
    d.NewHand(1);
    d.State(1).analysed = 3;
    d.State(1).seatsInAtAnalysis = 3;
    d.State(1).level = L::kStrong;
    d.State(1).loses[0] = 1;
    d.State(1).strengthFactor = 0.4;
    ScriptedRandom rng({0, 0, 0}, 0);
    EXPECT_EQ(d.DecideTexas(t.view, rng, 3, 3, 2), A::kCheck);
    EXPECT_EQ(d.State(1).level, L::kPotOdds);
    EXPECT_EQ(d.State(1).seatsInAtAnalysis, 2);

    // And a stud seat on the fifth street in the same case (margins 40, 25, 10; a
    // strength of 0.4 reaches none of them over 0.5; threat 0, no disguise).
    AiTable s(3, {1, 1, 1});
    for (int i = 0; i < 3; ++i)
        s.view.seats[i].cards = Cards(i == 0 ? "2c 3d 9h 5s Kd" : "4c 5d Ks 7h 8c");
    s.view.seats[2].status = PokerSeatStatus::kFolded;
    s.view.seatToAct = 0;
    s.betting.StartRound(0, 3);
    PokerStudDecisions sd;
    sd.NewHand(0);
    PokerStudState& st = sd.State(0);
    st.analysed = 5;
    st.seatsInAtAnalysis = 3;
    st.level = L::kBluffMedium;
    st.strengthFactor = 0.4;
    for (int j = 0; j < kPokerSeats; ++j) st.holdings[j][2] = 1;
    ScriptedRandom stud({0, 0, 0, 0, 9}, 0);  // checks, threat, margin spread twice, halving
    EXPECT_EQ(sd.DecideStud(s.view, stud, 5, 3, 2, 5), A::kCheck);
    EXPECT_EQ(st.level, L::kPotOdds);
    EXPECT_EQ(st.seatsInAtAnalysis, 2);
}

struct StudMachineRow {
    bool hiLo;
    int street;
    int level;
    Betting betting;
    int threat;
    std::vector<uint32_t> draws;
    std::vector<uint32_t> bounds;  // the n of every draw, in order
    int action;
    int levelAfter;
};

// The stud action at an injected level, seat 0 with nothing beating it. Personality 1
// 7 Card Stud: bet chances 75, 50, 25, step down 70, give up 40, third street caution
// 4; Stud Hi-Lo bets 80, 65, 50. The bet test is random(100 - threat x random(10)) <
// chance, tried on the third street only when random(4) is 0. After a bet the step
// down takes 5 and 9 to 3 when random(100) < 70 / 2, else to 4; 4 and 8 to 2 or 3; 3
// and 7 to 2.
TEST(PokerRulesStud, TheLevelMachine) {
    // clang-format off
    const StudMachineRow rows[] = {
        {false, 4, L::kStrong, B::kOpen, 0, {0, 74, 69, 34}, {10, 100, 100, 100}, A::kBet, L::kWeak},
        {false, 4, L::kStrong, B::kOpen, 0, {0, 74, 69, 35}, {10, 100, 100, 100}, A::kBet, L::kMedium},
        {false, 4, L::kBluffStrong, B::kOpen, 0, {0, 74, 69, 34}, {10, 100, 100, 100}, A::kBet, L::kWeak},
        {false, 4, L::kBluffStrong, B::kOpen, 0, {0, 74, 69, 35}, {10, 100, 100, 100}, A::kBet, L::kMedium},
        {false, 4, L::kMedium, B::kOpen, 0, {0, 49, 69, 34}, {10, 100, 100, 100}, A::kBet, L::kCallDown},
        {false, 4, L::kMedium, B::kOpen, 0, {0, 49, 69, 35}, {10, 100, 100, 100}, A::kBet, L::kWeak},
        {false, 4, L::kBluffMedium, B::kOpen, 0, {0, 49, 69, 34}, {10, 100, 100, 100}, A::kBet, L::kCallDown},
        {false, 4, L::kWeak, B::kOpen, 0, {0, 24, 69}, {10, 100, 100}, A::kBet, L::kCallDown},
        {false, 4, L::kBluffWeak, B::kOpen, 0, {0, 24, 69}, {10, 100, 100}, A::kBet, L::kCallDown},
        {false, 4, L::kStrong, B::kOpen, 0, {0, 74, 70, 39}, {10, 100, 100, 100}, A::kBet, L::kPotOdds},
        {false, 4, L::kStrong, B::kOpen, 0, {0, 74, 70, 40}, {10, 100, 100, 100}, A::kBet, L::kStrong},
        {false, 4, L::kStrong, B::kOpen, 0, {0, 75, 39}, {10, 100, 100}, A::kCheck, L::kPotOdds},
        {false, 4, L::kBluffStrong, B::kCapped, 0, {0, 74}, {10, 100}, A::kFold, L::kBluffStrong},
        // The threat eases the bet test.
        {false, 4, L::kStrong, B::kOpen, 5, {9, 54, 99, 99}, {10, 55, 100, 100}, A::kBet, L::kStrong},
        {false, 4, L::kWeak, B::kOpen, 5, {9, 24, 69}, {10, 55, 100}, A::kBet, L::kCallDown},
        {false, 4, L::kWeak, B::kOpen, 5, {9, 25, 99}, {10, 55, 100}, A::kCheck, L::kWeak},
        {false, 4, L::kWeak, B::kOpen, 10, {9, 9, 69}, {10, 10, 100}, A::kBet, L::kCallDown},
        // The third street's caution.
        {false, 3, L::kStrong, B::kOpen, 0, {1, 99}, {4, 100}, A::kCheck, L::kStrong},
        {false, 3, L::kStrong, B::kOpen, 0, {0, 0, 74, 99, 99}, {4, 10, 100, 100, 100}, A::kBet, L::kStrong},
        {true, 4, L::kStrong, B::kOpen, 0, {0, 79, 69, 34}, {10, 100, 100, 100}, A::kBet, L::kWeak},
        {true, 4, L::kWeak, B::kOpen, 0, {0, 50, 39}, {10, 100, 100}, A::kCheck, L::kPotOdds},
    };
    // clang-format on
    for (const StudMachineRow& r : rows) {
        AiTable t = AiTable(3, {1, 1, 1});
        for (int i = 0; i < 3; ++i) t.view.seats[i].cards = Cards("2c 3d 9h 5s Kd 7c 8d");
        t.view.seatToAct = 0;
        Arrange(t, r.betting, 0);
        PokerStudDecisions d;
        d.NewHand(0);
        PokerStudState& st = d.State(0);
        st.analysed = r.street;
        st.seatsInAtAnalysis = 3;
        st.level = r.level;
        st.threat = r.threat;
        for (int j = 0; j < kPokerSeats; ++j) st.holdings[j][r.hiLo ? kWW : 2] = 1;
        ScriptedRandom rng(r.draws, 0);
        const int action = r.hiLo ? d.DecideStudHiLo(t.view, rng, r.street, 3, 3, 5)
                                  : d.DecideStud(t.view, rng, r.street, 3, 3, 5);
        const std::string what = "level " + std::to_string(r.level) + " threat " +
                                 std::to_string(r.threat) + " street " + std::to_string(r.street);
        EXPECT_EQ(Name(action), std::string(Name(r.action))) << what;
        EXPECT_EQ(st.level, r.levelAfter) << what;
        EXPECT_EQ(rng.bounds, r.bounds) << what;
    }
}

struct StudLevelRow {
    bool hiLo;
    int street;
    Betting betting;
    double strength;
    int bluffScore;
    int threat;
    bool disguise;
    double highChance;
    std::vector<uint32_t> draws;
    std::vector<uint32_t> bounds;
    int level;  // 0: none
};

// The stud level choice, seat 0 of two (fair share 0.5 without spread; margins 40, 25,
// 10: thresholds 0.9, 0.75, 0.6). The bonus is the bluff score + random(4) x the other
// seat's checks + random(5) x random(threat); the margins are halved when
// random(10) < threat (0.7, 0.62, 0.55), else a disguised hand doubles them on the
// fourth street (and in Stud Hi-Lo the third) and takes 3/2 of them on the fifth.
// Stud Hi-Lo from the fifth street on raises the strength for the high chance, then
// the low chance: by (random(10) + random(10)) x 0.01 when random(30) - random(10) <
// trunc(100 x chance) - 80.
TEST(PokerRulesStud, TheLevelChoiceWithThreatAndDisguise) {
    // clang-format off
    const StudLevelRow rows[] = {
        // bonus 20: 0.65
        {false, 4, B::kOpen, 0.55, 0, 6, false, 0, {0, 4, 5, 0, 0, 9}, {4, 5, 6, 30, 30, 10}, L::kBluffWeak},
        // halved: 0.65 > 0.62
        {false, 4, B::kOpen, 0.55, 0, 6, false, 0, {0, 4, 5, 0, 0, 5}, {4, 5, 6, 30, 30, 10}, L::kBluffMedium},
        // bonus 10
        {false, 4, B::kOpen, 0.55, 0, 6, false, 0, {0, 2, 5, 0, 0, 9}, {4, 5, 6, 30, 30, 10}, 0},
        {false, 4, B::kOpen, 0.56, 0, 0, false, 0, {0, 4, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
        // 14 + 3 x 1: 0.62
        {false, 4, B::kChecked, 0.55, 14, 0, false, 0, {3, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kBluffWeak},
        {false, 4, B::kOpen, 0.55, 14, 0, false, 0, {3, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
        {false, 4, B::kOpen, 0.61, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
        // doubled: 0.7
        {false, 4, B::kOpen, 0.71, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kWeak},
        // 3/2: 0.65, 0.87
        {false, 5, B::kOpen, 0.66, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kWeak},
        {false, 5, B::kOpen, 0.64, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
        {false, 3, B::kOpen, 0.61, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kWeak},
        {false, 6, B::kOpen, 0.61, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kWeak},
        // threat 10: halved, the disguise does nothing
        {false, 4, B::kOpen, 0.71, 0, 10, true, 0, {0, 0, 0, 0, 0, 9}, {4, 5, 10, 30, 30, 10}, L::kStrong},
        {true, 3, B::kOpen, 0.61, 0, 0, true, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
        {true, 3, B::kOpen, 0.61, 0, 0, false, 0, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, L::kWeak},
        // 15 - 6 < 10: 0.65
        {true, 5, B::kOpen, 0.55, 0, 0, false, 0.9, {0, 0, 15, 6, 5, 5, 0, 0, 0, 0, 9},
         {4, 5, 30, 10, 10, 10, 30, 10, 30, 30, 10}, L::kWeak},
        {true, 5, B::kOpen, 0.55, 0, 0, false, 0.9, {0, 0, 16, 6, 0, 0, 0, 0, 9},
         {4, 5, 30, 10, 30, 10, 30, 30, 10}, 0},
        {true, 4, B::kOpen, 0.55, 0, 0, false, 0.9, {0, 0, 0, 0, 9}, {4, 5, 30, 30, 10}, 0},
    };
    // clang-format on
    for (const StudLevelRow& r : rows) {
        AiTable t(2, {1, 1});
        t.view.seatToAct = 0;
        Arrange(t, r.betting, 0);
        PokerStudDecisions d;
        d.NewHand(0);
        PokerStudState& st = d.State(0);
        st.level = L::kPotOdds;
        st.strength = r.strength;
        st.bluffScore = r.bluffScore;
        st.threat = r.threat;
        st.disguise = r.disguise;
        st.highChance = r.highChance;
        st.lowChance = 0;
        ScriptedRandom rng(r.draws, 0);
        const bool set = r.hiLo ? d.ChooseStudHiLoLevel(t.view, rng, r.street, 2)
                                : d.ChooseStudLevel(t.view, rng, r.street, 2);
        const std::string what =
            std::string(r.hiLo ? "hi-lo" : "stud") + " street " + std::to_string(r.street) +
            " strength " + std::to_string(r.strength) + " threat " + std::to_string(r.threat) +
            " disguise " + std::to_string(r.disguise);
        EXPECT_EQ(set, r.level != 0) << what;
        EXPECT_EQ(st.level, r.level != 0 ? r.level : int(L::kPotOdds)) << what;
        EXPECT_EQ(rng.bounds, r.bounds) << what;
        EXPECT_EQ(st.strength, r.strength) << what;  // the stored strength stays
    }
}

// The disguise flag of the fourth-street analysis, seat 0 of two: how often the hand
// its showing cards suggest (those cards and two hidden ones from the deck as the
// others see it) loses to the hand it holds. The flag is set when random(100) <
// trunc(100 x loses / all); in Stud Hi-Lo the losing cases are those whose high is
// worse, whatever their low (WB, WT, WW). The draws before it: the bluff score's
// random(60) twice and random(3 + 1).
TEST(PokerRulesStud, TheDisguiseFlag) {
    for (bool hiLo : {false, true}) {
        AiTable t(2, {1, 1});
        t.view.seats[0].cards = Cards("9c 9d 2h 5s");  // a hidden pair behind 2-5
        t.view.seats[1].cards = Cards("Kc Qd Jh Ts");
        t.view.seats[0].showing = Cards("2h 5s");
        t.view.seats[1].showing = Cards("Jh Ts");
        t.view.seatToAct = 0;
        t.betting.StartRound(0, 3);
        // The threshold, from the comparison the analysis makes.
        PokerDeckMask ownView;
        ownView.Fill();
        ownView.RemoveAll(t.view.seats[1].showing);
        ownView.RemoveAll(t.view.seats[0].showing);
        int64_t worse = 0, all = 0;
        if (hiLo) {
            int32_t cells[kStudHiLoCells];
            CompareStudHiLoHoldings(t.view.seats[0].cards, t.view.seats[0].showing, 2, ownView,
                                    cells);
            for (int32_t c : cells) all += c;
            worse = int64_t(cells[kWB]) + cells[kWT] + cells[kWW];
        } else {
            int32_t beats, ties, loses;
            CompareStudHoldings(t.view.seats[0].cards, t.view.seats[0].showing, 2, ownView, beats,
                                ties, loses);
            all = int64_t(beats) + ties + loses;
            worse = loses;
        }
        const uint32_t threshold = static_cast<uint32_t>(100 * worse / all);
        ASSERT_GT(threshold, 0u);
        ASSERT_LT(threshold, 100u);
        for (const auto& [draw, disguised] :
             {std::pair{threshold - 1, true}, std::pair{threshold, false}}) {
            PokerStudDecisions d;
            d.NewHand(0);
            ScriptedRandom rng({0, 0, 0, draw}, 0);
            hiLo ? d.DecideStudHiLo(t.view, rng, 4, 2, 2, 5)
                 : d.DecideStud(t.view, rng, 4, 2, 2, 5);
            EXPECT_EQ(rng.bounds[3], 100u);
            EXPECT_EQ(d.State(0).disguise, disguised) << hiLo << " threshold " << threshold;
        }
    }
}

// StudHiLoStrength on the seventh street against one seat, each cell in turn 40 of 100
// holdings (the rest worse both ways, WW): s = 1 - 0.4 x (1 BB, 0.875 TB and BT, 0.35
// BW and WB, 0.25 TT, 0.125 WT and TW); the high chance 1 - 0.4 x (1 for BB, BT, BW;
// 0.25 for TB, TT, TW), the low chance 1 - 0.4 x (1 for BB, TB, WB; 0.25 for BT, TT,
// WT). With no category odds F = 1; the blend of the seventh street: s when above
// both chances, else (the greater chance + 2 s) / 3.
TEST(PokerRulesStud, TheHiLoCellsOfTheStrength) {
    struct Row {
        int cell;
        double s, high, low;
    } rows[] = {
        // clang-format off
        {kBB, 1, 1, 1},        {kBT, 0.875, 1, 0.25},   {kBW, 0.35, 1, 0},
        {kTB, 0.875, 0.25, 1}, {kTT, 0.25, 0.25, 0.25}, {kTW, 0.125, 0.25, 0},
        {kWB, 0.35, 0, 1},     {kWT, 0.125, 0, 0.25},   {kWW, 0, 0, 0},
        // clang-format on
    };
    for (const Row& r : rows) {
        AiTable t(2, {1, 1});
        t.view.seats[0].cards = Cards("2c 7d 9h Kc Qs 3h 4d");
        t.view.seats[1].cards = Cards("4c 5d Ks Jh Th 2s 8c");
        t.view.seatToAct = 0;
        t.betting.StartRound(0, 4);
        PokerStudDecisions d;
        d.NewHand(0);
        PokerStudState& st = d.State(0);
        st.holdings[1][r.cell] = 40;
        st.holdings[1][kWW] += 60;
        const double s = 1 - 0.4 * r.s, hc = 1 - 0.4 * r.high, lc = 1 - 0.4 * r.low;
        const double blended = (s > hc && s > lc) ? s : ((lc > hc ? lc : hc) + 2 * s) / 3;
        ScriptedRandom rng({}, 0);
        EXPECT_NEAR(d.StudHiLoStrength(t.view, rng, 7, 2), blended, 1e-12) << r.cell;
        EXPECT_NEAR(st.highChance, hc, 1e-12) << r.cell;
        EXPECT_NEAR(st.lowChance, lc, 1e-12) << r.cell;
    }
}

// The river's best hand needs every starting group without a holding that beats it:
// 6-5 of spades on 9-8-7 of spades makes the nine-high straight flush, which only J-T
// of spades (group 5) beats. So no level 6: the turn goes to the level choice
// (random(4) first), not to the best hand's random(5).
TEST(PokerRulesTexas, OneBeatingHoldingIsNoBestHandOnTheRiver) {
    AiTable t(2, {1, 1});
    t.view.seats[0].cards = Cards("6s 5s");
    t.view.seats[1].cards = Cards("Ah Ad");
    t.view.board = Cards("9s 8s 7s 2d 2c");
    t.view.seatToAct = 0;
    t.betting.StartRound(0, 3);
    PokerHoldemDecisions d;
    d.NewHand(0);
    ScriptedRandom rng({}, 0);
    d.DecideTexas(t.view, rng, 5, 2, 2);
    const PokerHoldemState& st = d.State(0);
    for (int g = 0; g < 6; ++g) EXPECT_EQ(st.beats[g], g == 4 ? 1 : 0) << "group " << g + 1;
    ASSERT_FALSE(rng.bounds.empty());
    EXPECT_EQ(rng.bounds[0], 4u);
}

// On the seventh street of 7 Card Stud Hi-Lo a seat is at level 6 only when no other
// seat's holding beats it in either half: quad kings beat every high that 2-3-4-5
// showing can make, but every such hand has the better low (cell WB), so no level 6.
// The draws: the bluff score's three, the disguise's random(100), then the level
// choice's random(4) (level 6 would draw random(5)).
TEST(PokerRulesStud, ABetterLowAloneKeepsTheHiLoSeatFromLevelSix) {
    AiTable t(2, {1, 1});
    t.view.seats[0].cards = Cards("Ks Kh Kd Kc 9s 9h 9d");
    t.view.seats[0].showing = Cards("Kd Kc 9s 9h");
    t.view.seats[1].cards = Cards("Jd Jh 2c 3d 4h 5s Qc");
    t.view.seats[1].showing = Cards("2c 3d 4h 5s");
    t.view.seatToAct = 0;
    t.betting.StartRound(0, 3);
    PokerStudDecisions d;
    d.NewHand(0);
    ScriptedRandom rng({}, 0);
    d.DecideStudHiLo(t.view, rng, 7, 2, 2, 5);
    const int32_t* cells = d.State(0).holdings[1];
    for (int c = 0; c < kStudHiLoCells; ++c)
        EXPECT_EQ(cells[c] > 0, c == kWB) << "cell " << c << ": " << cells[c];
    ASSERT_GE(rng.bounds.size(), 5u);
    EXPECT_EQ(rng.bounds[4], 4u);
}

// Facing exactly the bring-in on the third street the pot-odds test of 7 Card Stud
// has no spread: it draws nothing (then the level choice draws random(4), random(5),
// the margin spread twice and random(10), and call down random(100)); facing the
// completed bet it draws random(5 x 2) three times first.
TEST(PokerRulesStud, ThePotOddsDrawsFacingTheBringIn) {
    for (bool completed : {false, true}) {
        AiTable t(3, {1, 1, 1});
        for (int i = 0; i < 3; ++i) t.view.seats[i].cards = Cards("2c 3d 9h");
        PokerParamGroup& stud = t.players[1].Personality().Group(F::kStud);
        for (PokerParam m :
             {PokerParam::kStrongMargin, PokerParam::kMediumMargin, PokerParam::kWeakMargin})
            stud.Set(m, 1000);
        t.betting.StartRound(0, 4);
        t.betting.PostBet(5, true);
        if (completed) t.betting.Raise(5);
        t.view.seatToAct = completed ? 2 : 1;
        const int seat = t.view.seatToAct;
        if (completed) t.players[2].Personality().Group(F::kStud) = stud;
        PokerStudDecisions d;
        d.NewHand(seat);
        PokerStudState& st = d.State(seat);
        st.analysed = 3;
        st.seatsInAtAnalysis = 3;
        st.level = L::kPotOdds;
        st.strengthFactor = 3.0;  // odds well above 1: no fold
        for (int j = 0; j < kPokerSeats; ++j) st.holdings[j][2] = 1;
        ScriptedRandom rng({}, 0);
        EXPECT_EQ(d.DecideStud(t.view, rng, 3, 3, 3, 5), A::kCall);
        std::vector<uint32_t> expected = {4, 5, 30, 30, 10, 100};
        if (completed) expected.insert(expected.begin(), {10, 10, 10});
        EXPECT_EQ(rng.bounds, expected) << completed;
    }
}

// StudStrength worked out by hand, seat 0 against seat 1 (personality 1: the other
// seat plays any hand when its opponent factor x 0.8 / 2 is above 1.0 / 2; a bet of
// this round weighs 0.3): each seat multiplies 1 + base - L / N x w - 0.25 x T / N x
// w, then the strength factor 0.9. The base on the fourth street (q1 0.0360, q3
// 0.000811, q4 0.00896, q6 0.0368): (three of a kind x (1 - m x q1 - q6) x t + full
// house x (1 - q3) + flush x (1 - q4)) / all, m the main-rank weight (0.2 for a
// king), t 0 when the hand is already three of a kind; no base above three of a kind.
TEST(PokerRulesStud, TheStrength) {
    const double q1 = 0.03596332149881229, q3 = 0.0008108644439772635, q4 = 0.008963912897401186,
                 q6 = 0.036834897625171184;
    struct Row {
        const char* hand;
        int street;
        double opponentFactor;
        History history;
        bool odds;    // trips 100, full house 50, flush 20 of 1000 final hands
        double base;  // worked out from the odds
        double w;
    } rows[] = {
        {"2c 7d 9h Kc", 4, 2.0, History::kNone, false, 0, 1},
        {"2c 7d 9h Kc", 4, 1.0, History::kNone, false, 0, 1},
        {"2c 7d 9h Kc", 4, 1.0, History::kRoundBet, false, 0, 1.3},
        {"2c 7d 9h Kc", 4, 2.0, History::kNone, true,
         (100 * (1 - 0.2 * q1 - q6) + 50 * (1 - q3) + 20 * (1 - q4)) / 1000, 1},
        {"9c 9d 9h 2s", 4, 2.0, History::kNone, true, (50 * (1 - q3) + 20 * (1 - q4)) / 1000, 1},
        {"9c 9d 9h 2s 2h", 5, 2.0, History::kNone, true, 0, 1},  // a full house: no base
    };
    for (const Row& r : rows) {
        AiTable t(2, {1, 1});
        t.view.seats[0].cards = Cards(r.hand);
        t.view.seats[1].cards = Cards("4c 5d Ks 7h");
        t.view.seatToAct = 0;
        PlayHistory(t, r.history);
        PokerStudDecisions d;
        d.NewHand(0);
        PokerStudState& st = d.State(0);
        st.holdings[1][0] = 20;
        st.holdings[1][1] = 10;
        st.holdings[1][2] = 70;
        st.strengthFactor = 0.9;
        for (double& f : st.opponentFactor) f = r.opponentFactor;
        if (r.odds) {
            st.categoryOdds[kStudThreeOfAKind] = 100;
            st.categoryOdds[kStudFullHouse] = 50;
            st.categoryOdds[kStudFlush] = 20;
            st.categoryOdds[kStudOther] = 830;
        }
        const double w = r.opponentFactor * 0.4 > 0.5 ? 1 : r.w;
        const double expected = 0.9 * (1 + r.base - 0.2 * w - 0.25 * 0.1 * w);
        ScriptedRandom rng({}, 0);
        EXPECT_NEAR(d.StudStrength(t.view, rng, r.street, 2), expected, 1e-12)
            << r.hand << " factor " << r.opponentFactor;
    }
}

}  // namespace
