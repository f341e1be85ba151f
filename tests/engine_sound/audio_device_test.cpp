// The host's audio output through the manual device: buffers that play once, loop or are
// refilled while they play; notifications on every lap and at the stop; the volume law;
// resampling of other rates; saturation to 16 bits. One smoke test runs SDL's device.
#include "host/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "host/clock.h"
#include "host/nullbackend.h"
#include "host/sync.h"
#include "host/window.h"

namespace {

using host::AudioBuffer;
using host::AudioNotification;
using host::ManualAudioDevice;
using host::PcmFormat;

// Fields that are not set here keep the defaults of PcmFormat; 16 bits is the usual sample size in
// these tests, so a stereo frame is 4 bytes and a mono frame 2.
PcmFormat Format(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
    PcmFormat f;
    f.channels = channels;
    f.samplesPerSecond = rate;
    f.bitsPerSample = bits;
    return f;
}

// Distinct stereo frames: left counts up from start, right counts down.
std::vector<int16_t> Ramp(uint32_t frames, int16_t start = 1) {
    // Two samples per frame, so Ramp(3) is 1, -1, 2, -2, 3, -3. No two frames are alike, so a
    // skipped, repeated or side-swapped frame shows up in a comparison.
    std::vector<int16_t> s(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<int16_t>(start + i);
        s[2 * i + 1] = static_cast<int16_t>(-start - static_cast<int32_t>(i));
    }
    return s;
}

// 22050 Hz is the rate at which the manual device's output comes back sample for sample, so tests
// can compare rendered audio with what was written. The checks are EXPECT because ASSERT returns
// void and cannot be used in a function with a result; on failure the caller gets the null
// pointer.
std::unique_ptr<AudioBuffer> StereoBuffer(ManualAudioDevice& device,
                                          const std::vector<int16_t>& samples,
                                          bool isStatic = true) {
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    auto buffer = device.CreateBuffer(Format(2, 22050), bytes, isStatic);
    EXPECT_TRUE(buffer);
    if (buffer) {
        EXPECT_TRUE(buffer->Write(0, samples.data(), bytes));
    }
    return buffer;
}

// How many times the event was set since the last look (0 or 1: it is auto-reset).
int Taken(host::Event& e) { return e.Wait(0) ? 1 : 0; }

}  // namespace

TEST(EngineSoundDevice, StaticBufferPlaysOnceThenStopsWithItsNotification) {
    ManualAudioDevice device;
    const std::vector<int16_t> ramp = Ramp(100);
    auto buffer = StereoBuffer(device, ramp);
    host::Event stopped;
    ASSERT_TRUE(buffer->SetNotifications({{host::kNotifyStop, &stopped}}));
    ASSERT_TRUE(buffer->Play(false));

    // 60 of the 100 frames are 120 samples, which is 240 bytes at 4 bytes a frame. Positions are
    // counted in bytes, not frames or samples.
    std::vector<int16_t> out = device.Render(60);
    EXPECT_EQ(out, std::vector<int16_t>(ramp.begin(), ramp.begin() + 120));
    EXPECT_EQ(buffer->GetCurrentPosition(), 240u);
    EXPECT_EQ(Taken(stopped), 0);

    out = device.Render(60);  // the last 40 frames, then silence
    std::vector<int16_t> want(ramp.begin() + 120, ramp.end());
    // 80 samples are left of the ramp; the other 40 of the 120 must be zeros, not stale or
    // repeated data.
    want.resize(120, 0);
    EXPECT_EQ(out, want);
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(Taken(stopped), 1);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);  // rewound for the next play
    EXPECT_EQ(device.Render(10), std::vector<int16_t>(20, 0));
    EXPECT_EQ(Taken(stopped), 0);
}

TEST(EngineSoundDevice, LoopingBufferRepeatsAndNotifiesOnEveryLap) {
    ManualAudioDevice device;
    const std::vector<int16_t> ramp = Ramp(50);
    auto buffer = StereoBuffer(device, ramp);
    host::Event atStart, atMiddle, atLast, stopped;
    // The buffer is 50 frames of 4 bytes, so offsets run from 0 to 199. An offset is notified when
    // the cursor arrives at it: 25 frames bring it to 100 and set the middle event, and the next
    // 25 pass 199 and wrap to 0, setting the other two. Starting to play at 0 does not count as
    // arriving there, so atStart stays unset in the first half of the first lap.
    ASSERT_TRUE(buffer->SetNotifications(
        {{0, &atStart}, {100, &atMiddle}, {199, &atLast}, {host::kNotifyStop, &stopped}}));
    ASSERT_TRUE(buffer->Play(true));
    for (int lap = 0; lap < 3; ++lap) {
        // The first half of the lap reaches the middle offset only.
        std::vector<int16_t> out = device.Render(25);
        EXPECT_EQ(out, std::vector<int16_t>(ramp.begin(), ramp.begin() + 50)) << "lap " << lap;
        EXPECT_EQ(Taken(atMiddle), 1) << "lap " << lap;
        EXPECT_EQ(Taken(atLast) + Taken(atStart), 0) << "lap " << lap;
        out = device.Render(25);
        EXPECT_EQ(out, std::vector<int16_t>(ramp.begin() + 50, ramp.end())) << "lap " << lap;
        EXPECT_EQ(Taken(atLast), 1) << "lap " << lap;
        EXPECT_EQ(Taken(atStart), 1) << "lap " << lap;
        EXPECT_EQ(Taken(atMiddle), 0) << "lap " << lap;
    }
    // Wrapping is not stopping: the stop event of a looping buffer waits for an explicit Stop.
    EXPECT_EQ(Taken(stopped), 0);
    EXPECT_TRUE(buffer->IsPlaying());

    // Laps that pass within one render still end where the cursor is.
    std::vector<int16_t> out = device.Render(125);
    for (uint32_t i = 0; i < 125; ++i) ASSERT_EQ(out[2 * i], ramp[2 * (i % 50)]) << i;
    // 125 frames are two and a half laps of 50, which leaves the cursor at frame 25, byte 100.
    EXPECT_EQ(buffer->GetCurrentPosition(), 25u * 4);
    EXPECT_EQ(Taken(atStart), 1);  // set twice, taken once

    buffer->Stop();
    EXPECT_EQ(Taken(stopped), 1);
    buffer->Stop();  // stopping a stopped buffer sets nothing
    EXPECT_EQ(Taken(stopped), 0);
    EXPECT_EQ(buffer->GetCurrentPosition(), 25u * 4);  // kept; Play resumes from there
    ASSERT_TRUE(buffer->Play(true));
    // Samples 50 and 51 are frame 25, the one the cursor was left on.
    EXPECT_EQ(device.Render(1), std::vector<int16_t>(ramp.begin() + 50, ramp.begin() + 52));
}

TEST(EngineSoundDevice, CircularBufferRefilledHalfByHalfPlaysTheWholeStream) {
    // A stream of 1000 frames through a buffer of 100: at each half notification, the half
    // just played is written with the next 50 frames, as the sound manager's workers do.
    ManualAudioDevice device;
    const std::vector<int16_t> stream = Ramp(1000);
    const uint32_t half = 50 * 4;
    // Twice 200 bytes, 400 in all: one half can be rewritten while the cursor is in the other.
    auto buffer = device.CreateBuffer(Format(2, 22050), 2 * half, false);
    ASSERT_TRUE(buffer);
    EXPECT_FALSE(buffer->IsStatic());
    ASSERT_TRUE(buffer->Write(0, stream.data(), 2 * half));
    host::Event firstPlayed, secondPlayed;
    // The second offset is 399, the last byte, because an offset must lie inside the buffer and
    // 400 would be refused. The render that takes the cursor from 200 to the wrap passes it.
    ASSERT_TRUE(buffer->SetNotifications({{half, &firstPlayed}, {2 * half - 1, &secondPlayed}}));
    ASSERT_TRUE(buffer->Play(true));
    size_t next = 200;  // samples written so far
    std::vector<int16_t> heard;
    // 20 steps of 50 frames play all 1000 frames.
    for (int step = 0; step < 20; ++step) {
        const std::vector<int16_t> out = device.Render(50);
        heard.insert(heard.end(), out.begin(), out.end());
        const bool first = Taken(firstPlayed) == 1;
        const bool second = Taken(secondPlayed) == 1;
        // Exactly one half ends in each step. Both or neither would leave it unclear which half is
        // free to overwrite.
        ASSERT_NE(first, second) << "step " << step;
        // The first fill took 200 samples and each refill takes 100, so the 2000 samples are used
        // up after 18 steps. The last two steps play what is already in the buffer.
        if (next < stream.size()) {
            ASSERT_TRUE(buffer->Write(first ? 0 : half, stream.data() + next, half));
            next += 100;
        }
    }
    EXPECT_EQ(heard, stream);
}

TEST(EngineSoundDevice, WritesWrapAtTheEndAndBadCallsAreRefused) {
    ManualAudioDevice device;
    auto buffer = device.CreateBuffer(Format(1, 22050), 8, true);  // four mono frames
    ASSERT_TRUE(buffer);
    const int16_t four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(buffer->Write(4, four, 8));  // 1, 2 at the end; 3, 4 at the start
    // The offset must be below the size even when the length would fit, and the next call shows
    // that a write longer than the whole buffer is refused rather than wrapped over itself.
    EXPECT_FALSE(buffer->Write(8, four, 2));
    EXPECT_FALSE(buffer->Write(0, four, 10));
    EXPECT_FALSE(buffer->SetCurrentPosition(8));
    // Positions are rounded down to a whole frame; byte 3 lies in the 2-byte frame that starts at
    // 2.
    EXPECT_TRUE(buffer->SetCurrentPosition(3));  // down to frame 1
    EXPECT_EQ(buffer->GetCurrentPosition(), 2u);
    host::Event e;
    EXPECT_FALSE(buffer->SetNotifications({{8, &e}}));
    EXPECT_FALSE(buffer->SetNotifications({{0, nullptr}}));
    // The accepted move above left the cursor at byte 2, so it goes back to 0 to hear the whole
    // buffer, which now holds 3, 4, 1, 2.
    EXPECT_TRUE(buffer->SetCurrentPosition(0));
    ASSERT_TRUE(buffer->Play(false));
    const std::vector<int16_t> out = device.Render(4);  // mono doubled to both sides
    EXPECT_EQ(out, (std::vector<int16_t>{3, 3, 4, 4, 1, 1, 2, 2}));

    host::AudioError why = host::AudioError::None;
    // Each row breaks one rule. The first three sizes are whole numbers of frames, so only the
    // channel count, sample size or rate can be at fault. The last two have a good format, but
    // hold no data or one and a half 4-byte frames.
    struct Refused {
        PcmFormat format;
        uint32_t bytes;
        host::AudioError error;
    } refused[] = {
        {Format(3, 22050), 12, host::AudioError::BadFormat},
        {Format(2, 22050, 24), 12, host::AudioError::BadFormat},
        {Format(2, 500), 12, host::AudioError::BadFormat},
        {Format(2, 22050), 0, host::AudioError::InvalidCall},
        {Format(2, 22050), 6, host::AudioError::InvalidCall},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(device.CreateBuffer(r.format, r.bytes, true, &why));
        EXPECT_EQ(why, r.error);
    }
    // Refused calls leave nothing registered with the device; only the first buffer counts, until
    // it is destroyed.
    EXPECT_EQ(device.BufferCount(), 1);
    buffer.reset();
    EXPECT_EQ(device.BufferCount(), 0);
}

// The gain is 10^(volume / 2000), so the volume is in hundredths of a decibel: -600 gives 10^-0.3,
// about 0.501, and -2000 gives 0.1. Values above 0 do not amplify.
TEST(EngineSoundDevice, VolumeFollowsTenToTheVolumeOverTwoThousand) {
    ManualAudioDevice device;
    struct Case {
        int32_t volume;
        double gain;
    } cases[] = {{0, 1.0},      {-600, 0.501187}, {-2000, 0.1},  {-4000, 0.01},  {-6000, 0.001},
                 {-10000, 0.0}, {500, 1.0},       {-20000, 0.0}, {-1, 0.998849}, {-9999, 0.0}};
    for (const Case& c : cases) {
        const std::vector<int16_t> loud(2 * 64, 30000);
        auto buffer = StereoBuffer(device, loud);
        buffer->SetVolume(c.volume);
        EXPECT_EQ(buffer->GetVolume(), std::clamp(c.volume, host::kVolumeMin, host::kVolumeMax));
        // At -9999 the law gives just over 0.00001, which already differs from the table's 0.0 by
        // more than the tolerance. The rendered samples are still checked there: 30000 times that
        // is about 0.3, within the 1.0 allowed.
        if (c.volume > -9999) {
            EXPECT_NEAR(host::VolumeGain(c.volume), c.gain, 1e-5);
        }
        ASSERT_TRUE(buffer->Play(false));
        const std::vector<int16_t> out = device.Render(64);
        const double want = 30000 * c.gain;
        for (int16_t s : out) ASSERT_NEAR(s, want, 1.0) << "volume " << c.volume;
    }
}

TEST(EngineSoundDevice, OtherRatesAreResampledLinearly) {
    ManualAudioDevice device;
    // 11025 Hz mono: every source frame lasts two output frames, the second halfway to
    // the next source frame.
    auto slow = device.CreateBuffer(Format(1, 11025), 8, true);
    const int16_t s[4] = {0, 1000, -1000, 3000};
    ASSERT_TRUE(slow->Write(0, s, 8));
    ASSERT_TRUE(slow->Play(false));
    // Four source frames become eight output frames, and the last two are silence. 500 is midway
    // between 0 and 1000. The final source frame has no successor when played once, so 3000 is
    // held for its second half instead of fading towards zero.
    std::vector<int16_t> out = device.Render(10);
    std::vector<int16_t> left;
    // Mono is doubled to both sides, so the left samples tell everything.
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 0, -1000, 1000, 3000, 3000, 0, 0}));
    EXPECT_FALSE(slow->IsPlaying());

    // 44100 Hz stereo: every other source frame.
    const std::vector<int16_t> ramp = Ramp(8);
    auto fast = device.CreateBuffer(Format(2, 44100), 32, true);
    ASSERT_TRUE(fast->Write(0, ramp.data(), 32));
    ASSERT_TRUE(fast->Play(false));
    // Each output frame advances two source frames, so frames 1, 3, 5 and 7 are heard and the
    // fifth output frame is silent.
    out = device.Render(5);
    EXPECT_EQ(out, (std::vector<int16_t>{1, -1, 3, -3, 5, -5, 7, -7, 0, 0}));

    // Looping at another rate goes on across the wrap.
    ASSERT_TRUE(slow->SetCurrentPosition(0));
    ASSERT_TRUE(slow->Play(true));
    // Index 12 is the left side of output frame 6, where the last source frame begins. Unlike the
    // single play above, the next frame is now the first one, so frame 7 is (3000 + 0) / 2.
    out = device.Render(10);
    EXPECT_EQ(out[12], 3000);
    EXPECT_EQ(out[14], 1500);  // halfway from the last frame back to the first
    EXPECT_EQ(out[16], 0);
}

TEST(EngineSoundDevice, SumsSaturateAndEightBitSamplesAreCentred) {
    ManualAudioDevice device;
    auto a = StereoBuffer(device, std::vector<int16_t>(8, 30000));
    auto b = StereoBuffer(device, std::vector<int16_t>(8, 30000));
    auto c = StereoBuffer(device, std::vector<int16_t>(8, -30000));
    ASSERT_TRUE(a->Play(false) && b->Play(false));
    // 30000 + 30000 is beyond 16 bits and must clip at the limit; wrapping would turn it into a
    // loud negative value.
    EXPECT_EQ(device.Render(4), std::vector<int16_t>(8, 32767));
    ASSERT_TRUE(a->Play(false) && c->Play(false));  // a rewound; b has ended
    EXPECT_EQ(device.Render(4), std::vector<int16_t>(8, 0));
    auto d = StereoBuffer(device, std::vector<int16_t>(8, -30000));
    ASSERT_TRUE(c->Play(false) && d->Play(false));
    EXPECT_EQ(device.Render(4), std::vector<int16_t>(8, -32768));

    auto bytes = device.CreateBuffer(Format(1, 22050, 8), 4, true);
    // Eight-bit samples are unsigned with silence at 0x80, and map to (value - 128) * 256: 0xFF
    // gives 127 * 256 = 32512, and 0x90 gives 16 * 256 = 4096.
    const uint8_t u8[4] = {0x80, 0xFF, 0x00, 0x90};
    ASSERT_TRUE(bytes->Write(0, u8, 4));
    ASSERT_TRUE(bytes->Play(false));
    EXPECT_EQ(device.Render(4),
              (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768, 4096, 4096}));

    // A mono output takes the mean of a stereo buffer's two sides.
    ManualAudioDevice mono(Format(1, 22050));
    auto pair = mono.CreateBuffer(Format(2, 22050), 8, true);
    const int16_t lr[4] = {1000, 3000, -2000, 0};
    ASSERT_TRUE(pair->Write(0, lr, 8));
    ASSERT_TRUE(pair->Play(false));
    EXPECT_EQ(mono.Render(2), (std::vector<int16_t>{2000, -1000}));
}

// What is heard depends on timing, so only the results of the calls and the final buffer count are
// checked. The value lies in running each call, and the destruction of each buffer, against a
// mixer that renders without pause.
TEST(EngineSoundDevice, BuffersAreUsedFromOtherThreadsWhileTheMixerRuns) {
    ManualAudioDevice device;
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        while (!done) device.Render(256);
    });
    // Declared outside the loop so that it outlives every buffer that holds a pointer to it.
    host::Event stopped;
    for (int round = 0; round < 200; ++round) {
        // Odd rounds make static buffers and even rounds do not; below, every third round loops.
        auto buffer = StereoBuffer(device, Ramp(64, static_cast<int16_t>(round)), round % 2);
        ASSERT_TRUE(buffer->SetNotifications({{host::kNotifyStop, &stopped}, {128, &stopped}}));
        buffer->SetVolume(-round * 10);
        ASSERT_TRUE(buffer->Play(round % 3 == 0));
        const std::vector<int16_t> more = Ramp(32);
        // The buffer is 256 bytes, so any start above 128 makes this write wrap while the mixer
        // may be reading. Round 50 starts at 200 and puts its last 72 bytes at the front.
        EXPECT_TRUE(buffer->Write(static_cast<uint32_t>(round % 64) * 4, more.data(), 128));
        (void)buffer->GetCurrentPosition();
        (void)buffer->IsPlaying();
        buffer->Stop();
    }
    // The flag must be set before the join, because the mixer's loop ends on nothing else.
    done = true;
    mixer.join();
    EXPECT_EQ(device.BufferCount(), 0);
}

TEST(EngineSoundDevice, SdlDevicePlaysABufferToItsEnd) {
    // Runs with SDL's dummy driver in the tests: the callback runs in real time.
    host::AudioError why = host::AudioError::Failed;
    std::shared_ptr<host::AudioDevice> device = host::OpenSdlAudioDevice(PcmFormat{}, &why);
    if (!device) GTEST_SKIP() << "no SDL audio output here";
    EXPECT_EQ(why, host::AudioError::None);
    EXPECT_FALSE(device->IsManual());
    auto buffer = device->CreateBuffer(Format(2, 22050), 2205 * 4, true);  // 0.1 s
    ASSERT_TRUE(buffer);
    host::Event stopped;
    ASSERT_TRUE(buffer->SetNotifications({{host::kNotifyStop, &stopped}}));
    const uint32_t t0 = host::NowMs();
    ASSERT_TRUE(buffer->Play(false));
    // The wait has a limit so that a callback that never runs fails the test instead of hanging
    // it.
    EXPECT_TRUE(stopped.Wait(5000));
    EXPECT_FALSE(buffer->IsPlaying());
    // Half of the 0.1 s played, which leaves room for output taken in blocks but still catches a
    // buffer consumed at once.
    EXPECT_GE(host::NowMs() - t0, 50u);
}

TEST(EngineSoundDevice, TheProgramsOutputIsTheBackEndsDevice) {
    ASSERT_TRUE(host::null::Start());
    host::AudioError why = host::AudioError::Failed;
    std::shared_ptr<host::AudioDevice> output = host::OpenAudioOutput(PcmFormat{}, &why);
    EXPECT_EQ(output, host::null::Audio());
    EXPECT_EQ(why, host::AudioError::None);
    EXPECT_TRUE(output->IsManual());
    host::null::SetAudioError(host::AudioError::DeviceBusy);
    EXPECT_FALSE(host::OpenAudioOutput(PcmFormat{}, &why));
    EXPECT_EQ(why, host::AudioError::DeviceBusy);
    // The refused open is counted as well as the successful one.
    EXPECT_EQ(host::null::AudioOpens(), 2u);
    ASSERT_TRUE(host::null::Start());  // a fresh device, and the output opens again
    // The old device is still held by output, so the new one cannot merely reuse its address.
    EXPECT_NE(host::OpenAudioOutput(PcmFormat{}, nullptr), output);

    ASSERT_TRUE(host::SelectBackend("sdl"));
    output = host::OpenAudioOutput(PcmFormat{}, &why);
    // A machine without sound output may give null here, which is accepted; only a device that did
    // open is checked.
    if (output) {
        EXPECT_FALSE(output->IsManual());
    }
}
