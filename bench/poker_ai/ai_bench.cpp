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

#include "poker/aiplayer.h"
#include "poker/holdemai.h"
#include "poker/strength.h"
#include "poker/studai.h"
#include "poker/tableview.h"

namespace {

constexpr int kTables = 512;
constexpr int kSeat = 2;  // the seat that decides; seats 0 and 1 have bet and called

class MtRandom : public PokerRandom {
public:
    explicit MtRandom(uint32_t seed) : rng_(seed) {}
    uint32_t Next(uint32_t n) override { return n == 0 ? 0 : rng_() % n; }

private:
    std::mt19937 rng_;
};

enum class Kind { kTexas, kOmaha, kOmahaHiLo, kStud, kStudHiLo };

struct Table {
    PokerBetting betting;
    PokerTableView view;
};

struct Fixture {
    std::unique_ptr<PokerAiPlayer> players[kPokerSeats];
    std::vector<std::unique_ptr<Table>> tables;
};

// Five seats in, the last round open: seat 0 bet, seat 1 called, seat 2 to act.
Fixture MakeFixture(Kind kind) {
    Fixture f;
    MtRandom setup(7);
    for (int s = 0; s < kPokerSeats; ++s) {
        f.players[s] = std::make_unique<PokerAiPlayer>();
        f.players[s]->SetUpPersonality(s + 1, setup);
    }
    std::mt19937 rng(2024 + static_cast<int>(kind));
    std::vector<PokerCard> deck;
    for (uint8_t suit :
         {PokerCard::kSuit16, PokerCard::kSuit32, PokerCard::kSuit48, PokerCard::kSuit64})
        for (uint8_t r = 0; r <= PokerCard::kRankAce; ++r) deck.push_back(PokerCard::Make(r, suit));
    const bool stud = kind == Kind::kStud || kind == Kind::kStudHiLo;
    const int perSeat = stud ? 7 : (kind == Kind::kTexas ? 2 : 4);
    for (int t = 0; t < kTables; ++t) {
        auto table = std::make_unique<Table>();
        std::shuffle(deck.begin(), deck.end(), rng);
        size_t next = 0;
        for (int s = 0; s < kPokerSeats; ++s) {
            PokerSeatView& seat = table->view.seats[s];
            seat.status = PokerSeatStatus::kIn;
            seat.bettingIndex = s;
            seat.ai = f.players[s].get();
            for (int c = 0; c < perSeat; ++c) seat.cards.Append(deck[next++]);
            if (stud)
                for (int c = 2; c < 6; ++c) seat.showing.Append(seat.cards[c]);
        }
        if (!stud)
            for (int c = 0; c < 5; ++c) table->view.board.Append(deck[next++]);
        table->betting.Setup(kPokerSeats);
        table->betting.StartRound(0, 3);
        table->betting.Bet(20);
        table->betting.Call();
        table->view.betting = &table->betting;
        table->view.seatToAct = kSeat;
        f.tables.push_back(std::move(table));
    }
    return f;
}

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
        const PokerTableView& view = f.tables[i++ % kTables]->view;
        const PokerSeatView& me = view.seats[kSeat];
        int32_t b = 0, t = 0, l = 0;
        switch (kind) {
        case Kind::kTexas: {
            int32_t beats[6], ties[6], loses[6];
            CompareHoldingsByGroup(me.cards, view.board, beats, ties, loses);
            for (int g = 0; g < 6; ++g) sum += beats[g] + ties[g] + loses[g];
            break;
        }
        case Kind::kOmaha:
        case Kind::kOmahaHiLo: {
            CompareOmahaHoldings(me.cards, view.board, true, b, t, l);
            sum += b;
            if (kind == Kind::kOmahaHiLo) {
                CompareOmahaHoldings(me.cards, view.board, false, b, t, l);
                sum += b;
                OmahaHiLoCompletionWeights w;
                OmahaHiLoCompletions(me.cards, view.board, w);
                sum += w.myLow;
            } else {
                OmahaCompletionWeights w;
                OmahaCompletions(me.cards, view.board, w);
                sum += w.flush[0];
            }
            break;
        }
        case Kind::kStud:
        case Kind::kStudHiLo: {
            PokerDeckMask unseen;
            unseen.Fill();
            unseen.RemoveAll(me.cards);
            for (int j = 0; j < kPokerSeats; ++j)
                if (j != kSeat) unseen.RemoveAll(view.seats[j].showing);
            int32_t odds[kStudCategoryCount];
            StudCategoryOdds(me.cards, unseen, odds);
            PokerDeckMask own = unseen;
            own.AddAll(me.cards);
            own.RemoveAll(me.showing);
            for (int j = 0; j < kPokerSeats; ++j) {
                const PokerCardSet& shown = j == kSeat ? me.showing : view.seats[j].showing;
                const PokerDeckMask& deck = j == kSeat ? own : unseen;
                if (kind == Kind::kStud) {
                    CompareStudHoldings(me.cards, shown, 3, deck, b, t, l);
                    sum += b;
                } else {
                    int32_t cells[kStudHiLoCells];
                    CompareStudHiLoHoldings(me.cards, shown, 3, deck, cells);
                    sum += cells[0];
                }
            }
            if (kind == Kind::kStudHiLo) {
                int32_t lows[kStudLowCount];
                StudLowOdds(me.cards, unseen, lows);
                sum += lows[0];
            }
            break;
        }
        }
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
