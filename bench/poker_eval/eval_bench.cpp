// Hand evaluations on one core, on the roads the game takes, over ten million
// distinct random seven-card hands dealt beforehand (so that neither the caches nor
// the branch predictors learn them):
//   - sets already built (showdowns, hand names, the stud players' own hands);
//   - one set reused: Clear() and seven Appends, then valued;
//   - the strength estimates' road: one set holding a board, two cards appended,
//     valued and removed again, over every pair of unseen cards of the board, in
//     the order and with the calls of the estimates' own walk (the boards are
//     random, 9,251 of them with their 1,081 pairs each);
//   - a set made in one step from dealt cards (the Omaha walk's five-card sets).
// The yardstick is the road seven-card hands took before the tables, the rank-mask
// road (it now serves eight and nine cards), on the sets already built, measured in
// the same run. Beside them: the strength estimates themselves, one flop and one
// river estimate per variant (for stud the third and the seventh street) over
// distinct tables, five seats in.
//
// Each iteration is one pass over all the hands; "per_hand" is the time of one. The
// last lines give the ratios of the run (from the medians when the benchmarks are
// repeated) and the cost of filling the evaluator's tables, which every program
// using it pays once as it starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/poker_eval/estimates.h"
#include "poker/evaluate.h"
#include "poker/evaluate_masks.h"
#include "poker/evaluate_reference.h"
#include "poker/evaluate_tables.h"

namespace {

constexpr size_t kSevenCardHands = 10'000'000;
constexpr size_t kOtherHands = 1'000'000;
constexpr size_t kPlainHands = 20'000;  // the plain road takes microseconds a hand
constexpr int kBoards = 9251;           // x 1,081 pairs: 10,000,331 hands
constexpr int kEstimateTables = 256;

std::vector<PokerCard> Deck() {
    std::vector<PokerCard> deck;
    for (uint8_t suit :
         {PokerCard::kSuit16, PokerCard::kSuit32, PokerCard::kSuit48, PokerCard::kSuit64})
        for (uint8_t rank = PokerCard::kRankTwo; rank <= PokerCard::kRankAce; ++rank)
            deck.push_back(PokerCard::Make(rank, suit));
    return deck;
}

// `hands` hands of `size` distinct deck cards each, dealt from a shuffled deck.
std::vector<PokerCard> Deal(size_t hands, int size, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<PokerCard> deck = Deck();
    std::vector<PokerCard> cards(hands * size);
    for (size_t h = 0; h < hands; ++h) {
        for (int i = 0; i < size; ++i) {  // the first `size` cards of a fresh shuffle
            std::uniform_int_distribution<size_t> pick(i, deck.size() - 1);
            std::swap(deck[i], deck[pick(rng)]);
            cards[h * size + i] = deck[i];
        }
    }
    return cards;
}

std::vector<PokerCardSet> SetsOf(const std::vector<PokerCard>& cards, int size) {
    std::vector<PokerCardSet> sets(cards.size() / size);
    for (size_t h = 0; h < sets.size(); ++h)
        for (int i = 0; i < size; ++i) sets[h].Append(cards[h * size + i]);
    return sets;
}

const std::vector<PokerCard>& SevenCardDeal() {
    static const std::vector<PokerCard> cards = Deal(kSevenCardHands, 7, 12345);
    return cards;
}

const std::vector<PokerCardSet>& SevenCardSets() {
    static const std::vector<PokerCardSet> sets = SetsOf(SevenCardDeal(), 7);
    return sets;
}

// Random boards, each followed by every pair of the cards it leaves unseen, in the
// order the estimates take them (PokerDeckMask::TakeNext on the mask and on a copy
// of the rest).
struct BoardsAndPairs {
    std::vector<PokerCard> boards;  // five cards a board
    std::vector<PokerCard> pairs;   // two cards a pair, kPairsPerBoard pairs a board
    static constexpr int kPairsPerBoard = 47 * 46 / 2;
};

const BoardsAndPairs& EstimateRoadDeal() {
    static const BoardsAndPairs deal = [] {
        BoardsAndPairs d;
        d.boards = Deal(kBoards, 5, 4242);
        d.pairs.reserve(size_t(kBoards) * BoardsAndPairs::kPairsPerBoard * 2);
        for (int b = 0; b < kBoards; ++b) {
            PokerDeckMask first;
            first.Fill();
            for (int i = 0; i < 5; ++i) first.Remove(d.boards[b * 5 + i]);
            PokerCard a, c;
            while (first.TakeNext(a)) {
                PokerDeckMask second = first;
                while (second.TakeNext(c)) {
                    d.pairs.push_back(a);
                    d.pairs.push_back(c);
                }
            }
        }
        return d;
    }();
    return deal;
}

// The least time of the repetitions: on a loaded machine the run the others
// disturbed least.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void CountHands(benchmark::State& state, size_t hands) {
    state.SetItemsProcessed(int64_t(state.iterations() * hands));
    state.counters["per_hand"] = benchmark::Counter(
        double(hands), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One pass over all the hands, returning the sum of their values, in a function
// of its own: its sum is a local whose address is never taken, so that it stays
// in a register (a sum the benchmark library reads would be written and read
// again in memory for every hand, a cost of the benchmark, not of the road).
template <class Pass>
void Passes(benchmark::State& state, size_t hands, Pass pass) {
    for (auto _ : state) {
        uint32_t sum = pass();
        benchmark::DoNotOptimize(sum);
    }
    CountHands(state, hands);
}

template <class Evaluator>
[[gnu::noinline]] uint32_t SetsPass(const std::vector<PokerCardSet>& sets, Evaluator evaluate) {
    uint32_t sum = 0;
    for (const PokerCardSet& hand : sets) sum += evaluate(hand).Packed();
    return sum;
}

template <class Evaluator>
void OverSets(benchmark::State& state, const std::vector<PokerCardSet>& sets, Evaluator evaluate) {
    Passes(state, sets.size(), [&] { return SetsPass(sets, evaluate); });
}

// The yardstick: the rank-mask road on the sets already built.
void BM_MaskRoad(benchmark::State& state) {
    OverSets(state, SevenCardSets(), [](const PokerCardSet& h) { return EvaluateHighByMasks(h); });
}
BENCHMARK(BM_MaskRoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void BM_BuiltSets(benchmark::State& state) {
    OverSets(state, SevenCardSets(),
             [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_BuiltSets)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void BM_BuiltSetsFastLow(benchmark::State& state) {
    OverSets(state, SevenCardSets(), [](const PokerCardSet& h) { return FastLow(h); });
}
BENCHMARK(BM_BuiltSetsFastLow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// One set for every hand: emptied, the seven dealt cards appended, valued. The
// hands are walked by pointer: with an index this loop, which needs nearly every
// register, kept the vector's bound on the stack and read it again for each hand,
// a cost of the benchmark's loop rather than of the road.
[[gnu::noinline]] uint32_t ReusedSetPass(const std::vector<PokerCard>& cards) {
    PokerCardSet hand;
    uint32_t sum = 0;
    for (const PokerCard *at = cards.data(), *end = at + cards.size(); at != end; at += 7) {
        hand.Clear();
        for (int i = 0; i < 7; ++i) hand.Append(at[i]);
        sum += EvaluateHigh(hand).Packed();
    }
    return sum;
}

void BM_ReusedSet(benchmark::State& state) {
    const std::vector<PokerCard>& cards = SevenCardDeal();
    Passes(state, cards.size() / 7, [&] { return ReusedSetPass(cards); });
}
BENCHMARK(BM_ReusedSet)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// The estimates' road, with the set's calls in the order the estimates' walk over
// the unseen cards makes them (ForEachCombination in poker/strength.cpp): the board
// held in one set, a first card appended, then each of its partners appended, the
// hand valued and the partner removed, then the first card removed. The pairs come
// grouped by their first card (46 partners for the first, then 45, ... 1); the walk
// over the deck mask itself is left out, as it is no work of the evaluator's.
template <class Evaluator>
[[gnu::noinline]] uint32_t EstimateRoadPass(const std::vector<PokerCardSet>& boards,
                                            const PokerCard* pair, Evaluator evaluate) {
    constexpr int kUnseen = 47;
    uint32_t sum = 0;
    for (const PokerCardSet& board : boards) {
        PokerCardSet work = board;  // as the estimates start
        for (int partners = kUnseen - 1; partners > 0; --partners) {
            const PokerCard first = pair[0];
            work.Append(first);
            for (const PokerCard* last = pair + 2 * partners; pair != last; pair += 2) {
                work.Append(pair[1]);
                sum += evaluate(work).Packed();
                work.Remove(pair[1]);
            }
            work.Remove(first);
        }
    }
    return sum;
}

template <class Evaluator>
void EstimateRoad(benchmark::State& state, Evaluator evaluate) {
    const BoardsAndPairs& deal = EstimateRoadDeal();
    static const std::vector<PokerCardSet> boards = SetsOf(deal.boards, 5);
    Passes(state, deal.pairs.size() / 2,
           [&] { return EstimateRoadPass(boards, deal.pairs.data(), evaluate); });
}

void BM_EstimatesRoad(benchmark::State& state) {
    EstimateRoad(state, [](const PokerCardSet& h) { return EvaluateHigh(h); });
}
BENCHMARK(BM_EstimatesRoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void BM_EstimatesRoadFastLow(benchmark::State& state) {
    EstimateRoad(state, [](const PokerCardSet& h) { return FastLow(h); });
}
BENCHMARK(BM_EstimatesRoadFastLow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// Every hand gets a set of its own, made from its seven dealt cards in one step
// (walked by pointer, as the reused set's pass is).
[[gnu::noinline]] uint32_t SetInOneStepPass(const std::vector<PokerCard>& cards) {
    uint32_t sum = 0;
    for (const PokerCard *at = cards.data(), *end = at + cards.size(); at != end; at += 7) {
        const PokerCardSet hand(std::span(at, 7));
        sum += EvaluateHigh(hand).Packed();
    }
    return sum;
}

void BM_SetInOneStep(benchmark::State& state) {
    const std::vector<PokerCard>& cards = SevenCardDeal();
    Passes(state, cards.size() / 7, [&] { return SetInOneStepPass(cards); });
}
BENCHMARK(BM_SetInOneStep)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void BM_FiveCardsEvaluate(benchmark::State& state) {
    static const std::vector<PokerCardSet> sets = SetsOf(Deal(kOtherHands, 5, 555), 5);
    OverSets(state, sets,
             [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_FiveCardsEvaluate)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

void BM_SevenCardsPlainRoad(benchmark::State& state) {
    static const std::vector<PokerCardSet> sets = SetsOf(Deal(kPlainHands, 7, 777), 7);
    OverSets(state, sets,
             [](const PokerCardSet& h) { return EvaluateReference(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_SevenCardsPlainRoad)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// Four hole cards and a board of five: 60 five-card sets per hand.
void BM_OmahaHighValue(benchmark::State& state) {
    static const std::vector<PokerCard> cards = Deal(kOtherHands / 10, 9, 999);
    static const std::vector<PokerCardSet> holes = [] {
        std::vector<PokerCardSet> sets(cards.size() / 9);
        for (size_t h = 0; h < sets.size(); ++h)
            for (int i = 0; i < 4; ++i) sets[h].Append(cards[h * 9 + i]);
        return sets;
    }();
    static const std::vector<PokerCardSet> boards = [] {
        std::vector<PokerCardSet> sets(cards.size() / 9);
        for (size_t h = 0; h < sets.size(); ++h)
            for (int i = 4; i < 9; ++i) sets[h].Append(cards[h * 9 + i]);
        return sets;
    }();
    uint32_t sum = 0;
    for (auto _ : state) {
        for (size_t h = 0; h < holes.size(); ++h)
            sum += OmahaValue(holes[h], boards[h], PokerEvalFlags::High()).Packed();
        benchmark::DoNotOptimize(sum);
    }
    CountHands(state, holes.size());
}
BENCHMARK(BM_OmahaHighValue)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// The strength estimates of one round of one variant, a table per iteration.
void Estimates(benchmark::State& state, poker_bench::Kind kind, int round) {
    const poker_bench::Fixture f = poker_bench::MakeFixture(kind, round, kEstimateTables);
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += poker_bench::RunEstimates(f.tables[i++ % f.tables.size()]->view, kind, round);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

using poker_bench::Kind;
void BM_EstimatesTexasFlop(benchmark::State& s) { Estimates(s, Kind::kTexas, 3); }
void BM_EstimatesTexasRiver(benchmark::State& s) { Estimates(s, Kind::kTexas, 5); }
void BM_EstimatesOmahaFlop(benchmark::State& s) { Estimates(s, Kind::kOmaha, 3); }
void BM_EstimatesOmahaRiver(benchmark::State& s) { Estimates(s, Kind::kOmaha, 5); }
void BM_EstimatesOmahaHiLoFlop(benchmark::State& s) { Estimates(s, Kind::kOmahaHiLo, 3); }
void BM_EstimatesOmahaHiLoRiver(benchmark::State& s) { Estimates(s, Kind::kOmahaHiLo, 5); }
void BM_EstimatesStudThirdStreet(benchmark::State& s) { Estimates(s, Kind::kStud, 3); }
void BM_EstimatesStudSeventhStreet(benchmark::State& s) { Estimates(s, Kind::kStud, 7); }
void BM_EstimatesStudHiLoThirdStreet(benchmark::State& s) { Estimates(s, Kind::kStudHiLo, 3); }
void BM_EstimatesStudHiLoSeventhStreet(benchmark::State& s) { Estimates(s, Kind::kStudHiLo, 7); }
BENCHMARK(BM_EstimatesTexasFlop)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesTexasRiver)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesOmahaFlop)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesOmahaRiver)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesOmahaHiLoFlop)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesOmahaHiLoRiver)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesStudThirdStreet)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesStudSeventhStreet)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesStudHiLoThirdStreet)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_EstimatesStudHiLoSeventhStreet)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least);

// Filling a fresh set of tables: the work of the first evaluation.
void BM_FillTables(benchmark::State& state) {
    auto tables = std::make_unique<PokerEvalTables>();
    for (auto _ : state) {
        BuildPokerEvalTables(*tables);
        benchmark::DoNotOptimize(tables->high[0]);
    }
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// The console report, then the ratios of the run: from the medians of the
// repetitions, and from their least times (on a loaded machine the runs the
// others disturbed least); with a single run both are that run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            double seconds = run.GetAdjustedRealTime();
            auto perHand = run.counters.find("per_hand");
            if (perHand != run.counters.end()) {
                seconds = perHand->second.value;
            } else {  // a time a call, in the benchmark's unit
                seconds /= benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
            if (run.run_type == Run::RT_Iteration) times_[name].push_back(seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nThe mask road (yardstick, sets already built) against each road,"
            " from the medians and from the least times:\n");
        Ratio("sets already built", "BM_BuiltSets");
        Ratio("one set reused: Clear() and seven Appends", "BM_ReusedSet");
        Ratio("the estimates' road: the walk over unseen pairs", "BM_EstimatesRoad");
        Ratio("a set made in one step from dealt cards", "BM_SetInOneStep");
        Ratio("FastLow on sets already built", "BM_BuiltSetsFastLow");
        Ratio("FastLow on the estimates' road", "BM_EstimatesRoadFastLow");
        std::printf("\nEach estimate in mask-road hands (its median time / the yardstick's):\n");
        for (const auto& [name, times] : times_)
            if (name.rfind("BM_Estimates", 0) == 0 && name.find("Road") == std::string::npos)
                Cost(name);
    }

private:
    double Median(const std::string& name) {
        std::vector<double> v = times_[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double Min(const std::string& name) {
        const std::vector<double>& v = times_[name];
        return v.empty() ? 0 : Least(v);
    }
    void Ratio(const char* what, const std::string& road) {
        const double mask = Median("BM_MaskRoad"), y = Median(road);
        const double maskMin = Min("BM_MaskRoad"), yMin = Min(road);
        if (mask > 0 && y > 0)
            std::printf("  %-52s %6.2f (%5.2f / %5.2f ns)  least %6.2f (%5.2f / %5.2f ns)\n", what,
                        mask / y, mask * 1e9, y * 1e9, maskMin / yMin, maskMin * 1e9, yMin * 1e9);
    }
    void Cost(const std::string& estimate) {
        const double mask = Median("BM_MaskRoad");
        const double y = Median(estimate);
        if (mask > 0 && y > 0)
            std::printf("  %-52s %8.0f  (%.1f us)\n", estimate.c_str() + 3, y / mask, y * 1e6);
    }

    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // What the start of a program does: fill a set of tables, here in fresh memory.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<PokerEvalTables> fresh(new PokerEvalTables);
    BuildPokerEvalTables(*fresh);
    const double fillMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(fresh->high[0]);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("%-52s %6.2f ms\n", "filling the tables in fresh memory (start-up)", fillMs);
    benchmark::Shutdown();
    return 0;
}
