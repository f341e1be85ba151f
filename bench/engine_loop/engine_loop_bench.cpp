// CPU time the main loop uses while the game idles (no room): the loop runs on the
// real clock for a while (10 s, or TROMBLE_BENCH_SECONDS), and the process CPU time
// is set against the wall time. The target is under 3 % of one core.
#include <benchmark/benchmark.h>

#include <time.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "host/clock.h"
#include "host/thread.h"

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The application saves its settings when it ends: keep them out of the user's own
// folders unless asked to use them.
void UsePrivateHome() {
    if (std::getenv("TROMBLE_BENCH_KEEP_HOME")) return;
    static std::string home;
    if (!home.empty()) return;
    char pattern[] = "/tmp/tromble-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    home = pattern;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

void BM_IdleMainLoop(benchmark::State& state) {
    host::MarkMainThread();
    UsePrivateHome();
    const char* env = std::getenv("TROMBLE_BENCH_SECONDS");
    const double seconds = env ? std::atof(env) : 10.0;
    double cpuPercent = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        auto* app = new Application();
        auto* game = new qorGame();
        game->pendingRoom = -1;  // no room
        const double wall0 = Seconds(CLOCK_MONOTONIC);
        const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        uint32_t lastTick = qorGame::LastPassTick();
        while (Seconds(CLOCK_MONOTONIC) - wall0 < seconds) {
            game->Doit();
            if (qorGame::LastPassTick() != lastTick) {
                lastTick = qorGame::LastPassTick();
                ++passes;
            }
        }
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        const double wall = Seconds(CLOCK_MONOTONIC) - wall0;
        cpuPercent = 100.0 * cpu / wall;
        delete game;
        delete app;
    }
    state.counters["cpu_percent_of_one_core"] = cpuPercent;
    state.counters["passes_per_second"] = static_cast<double>(passes) / seconds;
}
BENCHMARK(BM_IdleMainLoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
