// Hand evaluations per second on random hands (one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"

namespace {

std::vector<PokerCardSet> RandomHands(int count, int size) {
    std::mt19937 rng(12345);
    std::vector<PokerCardSet> hands(count);
    std::vector<uint8_t> deck;
    for (int s = 1; s <= 4; ++s)
        for (int r = 0; r < 13; ++r) deck.push_back(static_cast<uint8_t>(16 * s + r));
    for (auto& hand : hands) {
        std::shuffle(deck.begin(), deck.end(), rng);
        for (int i = 0; i < size; ++i) hand.Append(PokerCard(deck[i]));
    }
    return hands;
}

constexpr int kHands = 4096;  // a power of two

template <class Evaluator>
void Run(benchmark::State& state, int size, Evaluator evaluate) {
    const std::vector<PokerCardSet> hands = RandomHands(kHands, size);
    uint32_t i = 0;
    uint32_t sum = 0;
    for (auto _ : state) {
        sum += evaluate(hands[i++ & (kHands - 1)]).Packed();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateHighSevenCards(benchmark::State& state) {
    Run(state, 7, [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_EvaluateHighSevenCards);

void BM_EvaluateHighFiveCards(benchmark::State& state) {
    Run(state, 5, [](const PokerCardSet& h) { return Evaluate(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_EvaluateHighFiveCards);

void BM_FastLowSevenCards(benchmark::State& state) {
    Run(state, 7, [](const PokerCardSet& h) { return FastLow(h); });
}
BENCHMARK(BM_FastLowSevenCards);

void BM_ReferenceHighSevenCards(benchmark::State& state) {
    Run(state, 7,
        [](const PokerCardSet& h) { return EvaluateReference(h, PokerEvalFlags::High()); });
}
BENCHMARK(BM_ReferenceHighSevenCards);

void BM_OmahaHighValue(benchmark::State& state) {
    const std::vector<PokerCardSet> hands = RandomHands(kHands, 9);
    std::vector<PokerCardSet> holes(kHands), boards(kHands);
    for (int h = 0; h < kHands; ++h) {
        for (int i = 0; i < 4; ++i) holes[h].Append(hands[h][i]);
        for (int i = 4; i < 9; ++i) boards[h].Append(hands[h][i]);
    }
    uint32_t i = 0;
    uint32_t sum = 0;
    for (auto _ : state) {
        uint32_t k = i++ & (kHands - 1);
        sum += OmahaValue(holes[k], boards[k], PokerEvalFlags::High()).Packed();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OmahaHighValue);

}  // namespace

BENCHMARK_MAIN();
