// Hand evaluations on one core, on the hands and roads the game meets: distinct
// random hands dealt beforehand (ten million seven-card hands, so that neither
// the caches nor the branch predictors learn them), valued from sets already
// built, along the dealing road (a set built per hand, then valued), and the
// building alone. Each iteration is one pass over all the hands; "per_hand" is
// the time of one. The last lines give the ratios of the run (from the medians
// when the benchmarks are repeated) and the cost of filling the evaluator's
// tables, which every program using it pays once as it starts.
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

#include "poker/evaluate.h"
#include "poker/evaluate_masks.h"
#include "poker/evaluate_reference.h"
#include "poker/evaluate_tables.h"

namespace {

constexpr size_t kSevenCardHands = 10'000'000;
constexpr size_t kOtherHands = 1'000'000;
constexpr size_t kPlainHands = 20'000;  // the plain road takes microseconds a hand

// `hands` hands of `size` distinct deck cards each, dealt from a shuffled deck.
std::vector<PokerCard> Deal(size_t hands, int size, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<PokerCard> deck;
    for (uint8_t suit :
         {PokerCard::kSuit16, PokerCard::kSuit32, PokerCard::kSuit48, PokerCard::kSuit64})
        for (uint8_t rank = PokerCard::kRankTwo; rank <= PokerCard::kRankAce; ++rank)
            deck.push_back(PokerCard::Make(rank, suit));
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

void CountHands(benchmark::State& state, size_t hands) {
    state.SetItemsProcessed(int64_t(state.iterations() * hands));
    state.counters["per_hand"] = benchmark::Counter(
        double(hands), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Evaluator>
void OverSets(benchmark::State& state, const std::vector<PokerCardSet>& sets, Evaluator evaluate) {
    uint32_t sum = 0;
    for (auto _ : state) {
        for (const PokerCardSet& hand : sets) sum += evaluate(hand).Packed();
        benchmark::DoNotOptimize(sum);
    }
    CountHands(state, sets.size());
}

// The road seven-card hands took before the tables: the rank masks, which
// now serve eight and nine cards. Kept here as the yardstick of the tables.
void BM_SevenCardsMaskRoad(benchmark::State& state) {
    OverSets(state, SevenCardSets(), [](const PokerCardSet& h) { return EvaluateHighByMasks(h); });
}
BENCHMARK(BM_SevenCardsMaskRoad)->Unit(benchmark::kMillisecond);

void BM_SevenCardsEvaluate(benchmark::State& state) {
    OverSets(state, SevenCardSets(),
             [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_SevenCardsEvaluate)->Unit(benchmark::kMillisecond);

// The dealing road: every hand gets a set of its own, made from its seven
// dealt cards in one step, or card by card as the enumerations build theirs.
const auto kInOneStep = [](const PokerCard* cards) { return PokerCardSet(std::span(cards, 7)); };

const auto kCardByCard = [](const PokerCard* cards) {
    PokerCardSet hand;
    for (int i = 0; i < 7; ++i) hand.Append(cards[i]);
    return hand;
};

template <class Builder>
void Dealt(benchmark::State& state, Builder build) {
    const std::vector<PokerCard>& cards = SevenCardDeal();
    uint32_t sum = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < cards.size(); at += 7) {
            const PokerCardSet hand = build(&cards[at]);
            sum += Evaluate(hand, PokerEvalFlags::High()).Packed();
        }
        benchmark::DoNotOptimize(sum);
    }
    CountHands(state, cards.size() / 7);
}

// The building alone: the same sets, handed on without being valued.
template <class Builder>
void BuiltOnly(benchmark::State& state, Builder build) {
    const std::vector<PokerCard>& cards = SevenCardDeal();
    for (auto _ : state) {
        for (size_t at = 0; at < cards.size(); at += 7) {
            PokerCardSet hand = build(&cards[at]);
            benchmark::DoNotOptimize(hand);
        }
    }
    CountHands(state, cards.size() / 7);
}

void BM_SevenCardsDealtAndEvaluated(benchmark::State& state) { Dealt(state, kInOneStep); }
BENCHMARK(BM_SevenCardsDealtAndEvaluated)->Unit(benchmark::kMillisecond);

void BM_SevenCardsDealtOnly(benchmark::State& state) { BuiltOnly(state, kInOneStep); }
BENCHMARK(BM_SevenCardsDealtOnly)->Unit(benchmark::kMillisecond);

void BM_SevenCardsAppendedAndEvaluated(benchmark::State& state) { Dealt(state, kCardByCard); }
BENCHMARK(BM_SevenCardsAppendedAndEvaluated)->Unit(benchmark::kMillisecond);

void BM_SevenCardsAppendedOnly(benchmark::State& state) { BuiltOnly(state, kCardByCard); }
BENCHMARK(BM_SevenCardsAppendedOnly)->Unit(benchmark::kMillisecond);

void BM_SevenCardsFastLow(benchmark::State& state) {
    OverSets(state, SevenCardSets(), [](const PokerCardSet& h) { return FastLow(h); });
}
BENCHMARK(BM_SevenCardsFastLow)->Unit(benchmark::kMillisecond);

void BM_FiveCardsEvaluate(benchmark::State& state) {
    static const std::vector<PokerCardSet> sets = SetsOf(Deal(kOtherHands, 5, 555), 5);
    OverSets(state, sets,
             [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_FiveCardsEvaluate)->Unit(benchmark::kMillisecond);

void BM_SevenCardsPlainRoad(benchmark::State& state) {
    static const std::vector<PokerCardSet> sets = SetsOf(Deal(kPlainHands, 7, 777), 7);
    OverSets(state, sets,
             [](const PokerCardSet& h) { return EvaluateReference(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_SevenCardsPlainRoad)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_OmahaHighValue)->Unit(benchmark::kMillisecond);

// Filling a fresh set of tables: the work of the first evaluation.
void BM_FillTables(benchmark::State& state) {
    auto tables = std::make_unique<PokerEvalTables>();
    for (auto _ : state) {
        BuildPokerEvalTables(*tables);
        benchmark::DoNotOptimize(tables->high[0]);
    }
}
BENCHMARK(BM_FillTables)->Unit(benchmark::kMillisecond);

// The console report, then the ratios of the run (from the medians of the
// repetitions when there are several).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto perHand = run.counters.find("per_hand");
            if (perHand == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) perHand_[name].push_back(perHand->second.value);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                median_[name] = perHand->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("mask road / table road (seven cards, Evaluate)", "BM_SevenCardsMaskRoad",
              "BM_SevenCardsEvaluate");
        Ratio("dealing road (set in one step) / Evaluate alone", "BM_SevenCardsDealtAndEvaluated",
              "BM_SevenCardsEvaluate");
        Ratio("building a set in one step / Evaluate", "BM_SevenCardsDealtOnly",
              "BM_SevenCardsEvaluate");
        Ratio("dealing road (seven Appends) / Evaluate alone", "BM_SevenCardsAppendedAndEvaluated",
              "BM_SevenCardsEvaluate");
        Ratio("building a set by seven Appends / Evaluate", "BM_SevenCardsAppendedOnly",
              "BM_SevenCardsEvaluate");
    }

private:
    double Median(const std::string& name) {
        if (median_.count(name) != 0) return median_[name];
        std::vector<double> v = perHand_[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    void Ratio(const char* what, const std::string& a, const std::string& b) {
        const double x = Median(a);
        const double y = Median(b);
        if (x > 0 && y > 0)
            std::printf("%-52s %6.2f  (%.2f ns / %.2f ns a hand)\n", what, x / y, x * 1e9, y * 1e9);
    }

    std::map<std::string, std::vector<double>> perHand_;
    std::map<std::string, double> median_;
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
