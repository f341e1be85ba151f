// What the main loop costs while the game idles (no room): the loop runs on the real
// clock for a while (10 s, or TROMBLE_BENCH_SECONDS), and the process's processor time
// and its waits that blocked (its wake-ups) are set against the wall time. Targets:
// under 0.5 % of one core, under 100 wake-ups a second. The baseline measured in the
// same run is a thread that does nothing but wait for a 60 Hz deadline, the least any
// loop with 60 passes a second can cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "host/folders.h"
#include "host/machine.h"
#include "host/thread.h"

namespace {

double BenchSeconds() {
    const char* env = std::getenv("TROMBLE_BENCH_SECONDS");
    const double seconds = env ? std::atof(env) : 10.0;
    return seconds > 0 ? seconds : 10.0;
}

// The application saves its settings when it ends: keep them out of the user's own
// folders unless asked to use them.
void UsePrivateHome() {
    if (std::getenv("TROMBLE_BENCH_KEEP_HOME")) return;
    static std::string home;
    if (!home.empty()) return;
    home = host::CacheFolder("tromble-bench");
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

struct Figures {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
};

template <typename Body>
Figures Measure(double seconds, Body body) {
    const host::ProcessUsage u0 = host::CurrentProcessUsage();
    const double wall0 = host::SteadySeconds();
    while (host::SteadySeconds() - wall0 < seconds) body();
    const double wall = host::SteadySeconds() - wall0;
    const host::ProcessUsage u1 = host::CurrentProcessUsage();
    Figures f;
    f.cpuPercent = 100.0 * (u1.cpuSeconds - u0.cpuSeconds) / wall;
    f.wakeupsPerSecond = static_cast<double>(u1.waits - u0.waits) / wall;
    return f;
}

void BM_IdleMainLoop(benchmark::State& state) {
    host::MarkMainThread();
    UsePrivateHome();
    const double seconds = BenchSeconds();
    Figures loop, baseline;
    int64_t passes = 0;
    for (auto _ : state) {
        auto* app = new Application();
        auto* game = new qorGame();
        game->pendingRoom = -1;  // no room
        uint32_t lastTick = qorGame::LastPassTick();
        loop = Measure(seconds, [&] {
            game->Doit();
            if (qorGame::LastPassTick() != lastTick) {
                lastTick = qorGame::LastPassTick();
                ++passes;
            }
        });
        delete game;
        delete app;
        // The baseline: one wait a tick.
        auto next = std::chrono::steady_clock::now();
        baseline = Measure(seconds / 4, [&] {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        });
    }
    state.counters["cpu_percent_of_one_core"] = loop.cpuPercent;
    state.counters["wakeups_per_second"] = loop.wakeupsPerSecond;
    state.counters["passes_per_second"] = static_cast<double>(passes) / seconds;
    state.counters["baseline_cpu_percent"] = baseline.cpuPercent;
    state.counters["baseline_wakeups_per_second"] = baseline.wakeupsPerSecond;
}
BENCHMARK(BM_IdleMainLoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
