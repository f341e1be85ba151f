// What the benchmarks of whole rooms share: the baseline of one full-frame copy (640 x 480
// 16-bit pixels into a frame buffer, the least a repaint of the whole window can cost),
// a private home for the run's settings, one run of the game program on the null back end
// with the data set, and the figures of a pass beside the baseline.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/framebuffer.h"
#include "host/folders.h"
#include "host/ini.h"
#include "host/machine.h"
#include "host/nullbackend.h"

namespace benchsupport {

// The seconds of one full-frame copy, timed over the benchmark's iterations.
inline double FullFrameCopySeconds(benchmark::State& state) {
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
    return total / static_cast<double>(state.iterations());
}

// The run's settings and saves go to a folder of the cache, not the user's.
inline void UsePrivateHome(const char* name) {
    static std::string home;
    if (!home.empty()) return;
    home = host::CacheFolder(name);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

// One run of the game program with the game the factory makes, on the null back end and
// the data set (and the settings given), until the game quits; false (with the
// benchmark's error) when the back end does not start.
inline bool RunGame(benchmark::State& state, const std::string& data,
                    VApplication::GameFactory makeGame,
                    const std::vector<host::IniEntry>& settings = {}) {
    if (!host::null::Start()) {
        state.SkipWithError("no null back end");
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(host::ConfigFolder("tromble"), ignored);
    std::vector<host::IniEntry> entries = {{"ResourcePath", data + "/resource.vol"},
                                           {"AudioPath", data + "/audio.vol"},
                                           {"SyncPath", data + "/sync.vol"}};
    entries.insert(entries.end(), settings.begin(), settings.end());
    host::WritePrivateProfileStrings("Settings", entries, VApplication::SettingsFilePath());
    VApplication::SetGameFactory(makeGame);
    {
        Application app;
        app.Run();
    }
    VApplication::SetGameFactory(nullptr);
    return true;
}

// The pass's figures beside the copy; over 20 times the copy is an error.
inline void ReportPass(benchmark::State& state, double passSeconds, double copySeconds) {
    state.counters["us_per_pass"] = passSeconds * 1e6;
    if (copySeconds <= 0) return;
    const double ratio = passSeconds / copySeconds;
    state.counters["x_full_copy"] = ratio;
    if (ratio > 20) state.SkipWithError("over 20 times a full-frame copy");
}

// The benchmark's runs of the game (one an iteration), each of which times its passes into
// passSeconds (set to 0 before it; a run that times none is the benchmark's error,
// noPass), then the figures of the last run beside the copy.
inline void TimeRuns(benchmark::State& state, const std::string& data,
                     VApplication::GameFactory makeGame, double& passSeconds, double copySeconds,
                     const char* noPass, const std::vector<host::IniEntry>& settings = {}) {
    for (auto _ : state) {
        passSeconds = 0;
        if (!RunGame(state, data, makeGame, settings)) return;
        if (passSeconds <= 0) {
            state.SkipWithError(noPass);
            return;
        }
    }
    ReportPass(state, passSeconds, copySeconds);
}

}  // namespace benchsupport
