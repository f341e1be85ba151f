// The cost of the game's sound output per second of sound, as a share of one core:
// the mixer with twelve playing channels at 22050 Hz stereo (the SDL callback's work,
// 512 frames a call), a plain copy of the same samples as the baseline, and the sound
// manager's whole road in real time (twelve streamed channels with their workers
// refilling).
// The target is under 1 % of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"
#include "host/audio.h"
#include "host/nullbackend.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kCallbackFrames = 512;
constexpr int kChannels = 12;

// Twelve distinct sounds: tones, chords, chirps and noise with their own envelopes,
// lengths (1.3 to 3.5 s) and layouts (a third are mono).
std::vector<int16_t> MakeSamples(int n, uint16_t channels) {
    const uint32_t frames = kRate * (13 + 2 * static_cast<uint32_t>(n)) / 10;
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    uint32_t noise = 0x9E3779B9u * static_cast<uint32_t>(n + 1);
    const double base = 110.0 * (1 + n % 5) * std::pow(1.06, n);
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * 3.14159265 * (0.5 + 0.1 * n) * t);
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<int32_t>(noise >> 16) - 32768) / 32768.0;
        for (uint16_t c = 0; c < channels; ++c) {
            double v = 0;
            switch (n % 4) {
            case 0: v = std::sin(2 * 3.14159265 * base * (1 + 0.01 * c) * t); break;
            case 1:
                v = (std::sin(2 * 3.14159265 * base * t) +
                     std::sin(2 * 3.14159265 * base * 1.25 * t) +
                     std::sin(2 * 3.14159265 * base * 1.5 * t)) /
                    3;
                break;
            case 2: v = std::sin(2 * 3.14159265 * (base + 800 * t) * t); break;
            default: v = 0.6 * hiss + 0.4 * std::sin(2 * 3.14159265 * base * t); break;
            }
            s[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v * envelope * 9000);
        }
    }
    return s;
}

struct Channel {
    host::PcmFormat format;
    std::vector<int16_t> samples;
};

std::vector<Channel> MakeChannels() {
    std::vector<Channel> channels;
    for (int n = 0; n < kChannels; ++n) {
        Channel c;
        c.format.channels = n % 3 == 2 ? 1 : 2;
        c.format.samplesPerSecond = kRate;
        c.format.bitsPerSample = 16;
        c.samples = MakeSamples(n, c.format.channels);
        channels.push_back(std::move(c));
    }
    return channels;
}

// The channels' sounds as looping buffers of the device, each at its own volume.
std::vector<std::unique_ptr<host::AudioBuffer>> PlayAll(host::AudioDevice& device,
                                                        const std::vector<Channel>& channels) {
    std::vector<std::unique_ptr<host::AudioBuffer>> buffers;
    for (size_t i = 0; i < channels.size(); ++i) {
        const Channel& c = channels[i];
        const uint32_t bytes = static_cast<uint32_t>(c.samples.size() * 2);
        auto b = device.CreateBuffer(c.format, bytes, true);
        b->Write(0, c.samples.data(), bytes);
        b->SetVolume(-static_cast<int32_t>(i) * 150);
        b->Play(true);
        buffers.push_back(std::move(b));
    }
    return buffers;
}

// One callback's share of every channel copied into out, with nothing added, scaled or
// converted.
void CopyCallback(const std::vector<Channel>& channels, std::vector<size_t>& cursor,
                  std::vector<int16_t>& out) {
    for (size_t i = 0; i < channels.size(); ++i) {
        const std::vector<int16_t>& s = channels[i].samples;
        const size_t n = static_cast<size_t>(kCallbackFrames) * channels[i].format.channels;
        if (cursor[i] + n > s.size()) cursor[i] = 0;
        std::memcpy(out.data(), s.data() + cursor[i], n * 2);
        cursor[i] += n;
        benchmark::DoNotOptimize(out.data());
    }
}

// One second of sound in callbacks, and how much sound that was.
constexpr uint32_t kCallbacksPerSecond = (kRate + kCallbackFrames - 1) / kCallbackFrames;
constexpr double kSecondsPerIteration =
    static_cast<double>(kCallbacksPerSecond * kCallbackFrames) / kRate;

// The process's CPU time (every thread's) per second of sound, as a share of one core.
class Share {
public:
    Share() : start_(std::clock()) {}
    void Report(benchmark::State& state, double soundSeconds) const {
        const double cpu = static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
        state.counters["percent_of_one_core"] = 100.0 * cpu / soundSeconds;
    }

private:
    std::clock_t start_;
};

void BM_MixTwelveChannels(benchmark::State& state) {
    host::ManualAudioDevice device;
    const std::vector<Channel> channels = MakeChannels();
    const auto buffers = PlayAll(device, channels);
    std::vector<int16_t> out(kCallbackFrames * 2);
    double seconds = 0;
    const Share share;
    for (auto _ : state) {
        for (uint32_t k = 0; k < kCallbacksPerSecond; ++k)
            device.Render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
        seconds += kSecondsPerIteration;
    }
    share.Report(state, seconds);
}
BENCHMARK(BM_MixTwelveChannels)->Unit(benchmark::kMillisecond);

// The baseline: the same samples, each channel's callback share copied as it is.
void BM_PlainCopyOfTheSameSamples(benchmark::State& state) {
    const std::vector<Channel> channels = MakeChannels();
    std::vector<size_t> cursor(channels.size(), 0);
    std::vector<int16_t> out(kCallbackFrames * 2);
    double seconds = 0;
    const Share share;
    for (auto _ : state) {
        for (uint32_t k = 0; k < kCallbacksPerSecond; ++k) CopyCallback(channels, cursor, out);
        seconds += kSecondsPerIteration;
    }
    share.Report(state, seconds);
}
BENCHMARK(BM_PlainCopyOfTheSameSamples)->Unit(benchmark::kMillisecond);

// The whole road: twelve looping sounds longer than the streaming threshold, played by
// the sound manager, so the workers refill half buffers while the mixer runs. The mixer
// is called in real time, a callback every 512 frames' worth of time, as SDL's would be;
// the time is the process's CPU time, workers included, over 2 s of sound. The argument
// is the number of sounds playing.
void BM_SoundManagerTwelveStreams(benchmark::State& state) {
    // The null back end's output is the manual device.
    if (!host::null::Start()) {
        state.SkipWithError("no null back end");
        return;
    }
    const std::shared_ptr<host::ManualAudioDevice> device = host::null::Audio();
    const std::vector<Channel> channels = MakeChannels();
    std::vector<std::unique_ptr<Sound>> sounds;
    for (const Channel& c : channels) {
        std::vector<uint8_t> wave;
        auto put32 = [&](uint32_t v) {
            for (int k = 0; k < 4; ++k) wave.push_back(static_cast<uint8_t>(v >> (8 * k)));
        };
        const uint32_t bytes = static_cast<uint32_t>(c.samples.size() * 2);
        const uint16_t align = static_cast<uint16_t>(c.format.channels * 2);
        wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
        put32(36 + bytes);
        wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(16);
        put32(1u | static_cast<uint32_t>(c.format.channels) << 16);
        put32(kRate);
        put32(kRate * align);
        put32(align | 16u << 16);
        wave.insert(wave.end(), {'d', 'a', 't', 'a'});
        put32(bytes);
        const auto* p = reinterpret_cast<const uint8_t*>(c.samples.data());
        wave.insert(wave.end(), p, p + bytes);
        auto sound = std::make_unique<Sound>();
        sound->LoadFromMemory(wave.data(), wave.size());
        sounds.push_back(std::move(sound));
    }
    SoundManager manager;
    if (!manager.Init()) {
        state.SkipWithError("no sound manager");
        return;
    }
    // With 0 sounds the figure is the real-time loop's own cost, to set the others against.
    const size_t playing = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < playing; ++i)
        manager.Play(sounds[i].get(), 1.0f - 0.05f * i, 1, true, nullptr);
    std::vector<int16_t> out(kCallbackFrames * 2);
    double seconds = 0;
    const Share share;
    using Clock = std::chrono::steady_clock;
    const auto callback = std::chrono::microseconds(1000000ull * kCallbackFrames / kRate);
    for (auto _ : state) {
        auto due = Clock::now();
        for (uint32_t k = 0; k < 2 * kCallbacksPerSecond; ++k) {
            device->Render(out.data(), kCallbackFrames);
            due += callback;
            std::this_thread::sleep_until(due);
        }
        benchmark::DoNotOptimize(out.data());
        seconds += 2 * kSecondsPerIteration;
    }
    share.Report(state, seconds);
    manager.Shutdown();
}
BENCHMARK(BM_SoundManagerTwelveStreams)
    ->Arg(0)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Both in one measurement, for the ratio.
void BM_MixOverCopyRatio(benchmark::State& state) {
    host::ManualAudioDevice device;
    const std::vector<Channel> channels = MakeChannels();
    const auto buffers = PlayAll(device, channels);
    std::vector<size_t> cursor(channels.size(), 0);
    std::vector<int16_t> out(kCallbackFrames * 2);
    using Clock = std::chrono::steady_clock;
    Clock::duration mix{}, copy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (uint32_t k = 0; k < kCallbacksPerSecond; ++k)
            device.Render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
        const auto t1 = Clock::now();
        for (uint32_t k = 0; k < kCallbacksPerSecond; ++k) CopyCallback(channels, cursor, out);
        const auto t2 = Clock::now();
        mix += t1 - t0;
        copy += t2 - t1;
    }
    state.counters["mix_over_copy"] = static_cast<double>(mix.count()) /
                                      static_cast<double>(std::max<Clock::rep>(copy.count(), 1));
}
BENCHMARK(BM_MixOverCopyRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
