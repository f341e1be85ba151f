// The casino entrance (room 101) as the game runs it, a tick at a time: its seven
// ambient figures cycling, its sign and the walking figure, the changed areas painted
// into the frame buffer and presented. The game runs on the null back end's manual
// clock, so a pass costs only its own work; 600 passes (ten seconds of the game) are
// timed after the room has settled. Target: a pass within 20 times the baseline.
//
// The baseline in the same run: one full-frame copy (640 x 480 16-bit pixels into the
// frame buffer), the least a repaint of the whole window can cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/framebuffer.h"
#include "engine/scene/script.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/machine.h"
#include "host/nullbackend.h"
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

void UsePrivateHome() {
    static std::string home;
    if (!home.empty()) return;
    home = host::CacheFolder("tromble-bench-rooms");
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

void BM_FullFrameCopy(benchmark::State& state) {
    host::null::Start();
    FrameBuffer frame(640, 480, ChannelMasks{0xF800, 0x07E0, 0x001F});
    std::vector<uint16_t> source(640 * 480);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    double total = 0;
    for (auto _ : state) {
        const double t0 = host::SteadySeconds();
        for (int y = 0; y < 480; ++y)
            std::memcpy(frame.Pixel16(0, y), &source[static_cast<size_t>(y) * 640], 640 * 2);
        benchmark::ClobberMemory();
        total += host::SteadySeconds() - t0;
    }
    g_copySeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_EntranceRepaintPerTick(benchmark::State& state) {
    UsePrivateHome();
    RegisterCasino();
    RegisterFirstRooms();
    for (auto _ : state) {
        if (!host::null::Start()) {
            state.SkipWithError("no null back end");
            return;
        }
        std::error_code ignored;
        std::filesystem::create_directories(host::ConfigFolder("tromble"), ignored);
        host::WritePrivateProfileStrings("Settings",
                                         {{"ResourcePath", kData + "/resource.vol"},
                                          {"AudioPath", kData + "/audio.vol"},
                                          {"SyncPath", kData + "/sync.vol"}},
                                         VApplication::SettingsFilePath());
        VApplication::SetGameFactory(&MakeGame);
        g_passSeconds = 0;
        {
            Application app;
            app.Run();
        }
        VApplication::SetGameFactory(nullptr);
        if (g_passSeconds <= 0) {
            state.SkipWithError("the entrance did not run");
            return;
        }
    }
    state.counters["us_per_pass"] = g_passSeconds * 1e6;
    if (g_copySeconds > 0) {
        const double ratio = g_passSeconds / g_copySeconds;
        state.counters["x_full_copy"] = ratio;
        if (ratio > 20) state.SkipWithError("over 20 times a full-frame copy");
    }
}
BENCHMARK(BM_EntranceRepaintPerTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
