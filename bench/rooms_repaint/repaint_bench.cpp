// The casino entrance (room 101) as the game runs it, a tick at a time: its seven
// ambient figures cycling, its sign and the walking figure, the changed areas painted
// into the frame buffer and presented. The game runs on the null back end's manual
// clock, so a pass costs only its own work; 600 passes (ten seconds of the game) are
// timed after the room has settled. Target: a pass within 20 times the baseline.
//
// The baseline in the same run: one full-frame copy (640 x 480 16-bit pixels into the
// frame buffer), the least a repaint of the whole window can cost.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/null_game.h"
#include "engine/scene/script.h"
#include "host/machine.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

namespace {

const std::string kData = TROMBLE_DATA_DIR;
constexpr int kSettlePasses = 120;
constexpr int kTimedPasses = 600;

double g_copySeconds = 0;
double g_passSeconds = 0;

class TimedScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        qorGame* game = qorGame::Instance();
        if (game->currentRoomNumber != 101) return;
        ++passes_;
        if (passes_ == kSettlePasses) start_ = host::SteadySeconds();
        if (passes_ == kSettlePasses + kTimedPasses) {
            g_passSeconds = (host::SteadySeconds() - start_) / kTimedPasses;
            game->Quit(true);
        }
    }

private:
    int passes_ = 0;
    double start_ = 0;
};

class BenchCasino : public Casino {
public:
    BenchCasino() {
        SetScript(new TimedScript());
        pendingRoom = 101;
    }
};

AppGame* MakeGame() { return new BenchCasino(); }

void BM_FullFrameCopy(benchmark::State& state) {
    g_copySeconds = benchsupport::FullFrameCopySeconds(state);
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_EntranceRepaintPerTick(benchmark::State& state) {
    benchsupport::UsePrivateHome("tromble-bench-rooms");
    RegisterCasino();
    RegisterFirstRooms();
    benchsupport::TimeRuns(state, kData, &MakeGame, g_passSeconds, g_copySeconds,
                           "the entrance did not run");
}
BENCHMARK(BM_EntranceRepaintPerTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
