// One computer-player decision on the last betting round with four opponents still
// in, for each variant family: the first turn of the round, which runs the whole
// analysis (the estimates over every opponent holding) and then the level machine.
// Target: under 1 ms each on one core, so that a table of five computer players
// never holds up a 60 Hz frame.
//
// Each decision gets a table of its own, dealt beforehand from a shuffled deck (512
// distinct tables per kind). Beside each decision runs its baseline: the estimate
// calls of the analysis alone on the same tables, so the ratio shows what the
// decision adds to the counting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/poker_eval/estimates.h"
#include "poker/aiplayer.h"
#include "poker/holdemai.h"
#include "poker/strength.h"
#include "poker/studai.h"
#include "poker/tableview.h"

namespace {

using poker_bench::Fixture;
using poker_bench::Kind;
using poker_bench::kSeat;
using poker_bench::MtRandom;

constexpr int kTables = 512;
constexpr int kRiver = 5;    // hold'em: the board cards of the river
constexpr int kSeventh = 7;  // stud: the cards of the seventh street

int RoundOf(Kind kind) { return poker_bench::IsStud(kind) ? kSeventh : kRiver; }

Fixture MakeFixture(Kind kind) { return poker_bench::MakeFixture(kind, RoundOf(kind), kTables); }

void Decide(benchmark::State& state, Kind kind) {
    const Fixture f = MakeFixture(kind);
    MtRandom rng(99);
    PokerHoldemDecisions holdem;
    PokerStudDecisions stud;
    uint32_t i = 0;
    int actions = 0;
    for (auto _ : state) {
        const PokerTableView& view = f.tables[i++ % kTables]->view;
        int a = 0;
        switch (kind) {
        case Kind::kTexas:
            holdem.NewHand(kSeat);
            a = holdem.DecideTexas(view, rng, 5, 5, 5);
            break;
        case Kind::kOmaha:
            holdem.NewHand(kSeat);
            a = holdem.DecideOmaha(view, rng, 5, 5, 5);
            break;
        case Kind::kOmahaHiLo:
            holdem.NewHand(kSeat);
            a = holdem.DecideOmahaHiLo(view, rng, 5, 5, 5);
            break;
        case Kind::kStud:
            stud.NewHand(kSeat);
            a = stud.DecideStud(view, rng, 7, 5, 5, 5);
            break;
        case Kind::kStudHiLo:
            stud.NewHand(kSeat);
            a = stud.DecideStudHiLo(view, rng, 7, 5, 5, 5);
            break;
        }
        actions += a;
        benchmark::DoNotOptimize(actions);
    }
    state.SetItemsProcessed(state.iterations());
}

// The estimates the river analysis of each kind runs, without the decision around
// them.
void Estimates(benchmark::State& state, Kind kind) {
    const Fixture f = MakeFixture(kind);
    uint32_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += poker_bench::RunEstimates(f.tables[i++ % kTables]->view, kind, RoundOf(kind));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DecideTexasRiver(benchmark::State& s) { Decide(s, Kind::kTexas); }
void BM_EstimatesTexasRiver(benchmark::State& s) { Estimates(s, Kind::kTexas); }
void BM_DecideOmahaRiver(benchmark::State& s) { Decide(s, Kind::kOmaha); }
void BM_EstimatesOmahaRiver(benchmark::State& s) { Estimates(s, Kind::kOmaha); }
void BM_DecideOmahaHiLoRiver(benchmark::State& s) { Decide(s, Kind::kOmahaHiLo); }
void BM_EstimatesOmahaHiLoRiver(benchmark::State& s) { Estimates(s, Kind::kOmahaHiLo); }
void BM_DecideStudSeventhStreet(benchmark::State& s) { Decide(s, Kind::kStud); }
void BM_EstimatesStudSeventhStreet(benchmark::State& s) { Estimates(s, Kind::kStud); }
void BM_DecideStudHiLoSeventhStreet(benchmark::State& s) { Decide(s, Kind::kStudHiLo); }
void BM_EstimatesStudHiLoSeventhStreet(benchmark::State& s) { Estimates(s, Kind::kStudHiLo); }

BENCHMARK(BM_DecideTexasRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatesTexasRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideOmahaRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatesOmahaRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideOmahaHiLoRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatesOmahaHiLoRiver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideStudSeventhStreet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatesStudSeventhStreet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideStudHiLoSeventhStreet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatesStudHiLoSeventhStreet)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
