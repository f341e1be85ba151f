// The sound manager on the manual audio device: channels admitted by priority, static
// and streamed playback, looping, a stream's end, fades in 250 ms steps, stops with and
// without cues, the idle step that cues scripts, failures, and the shut-down.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "host/clock.h"
#include "host/window.h"
#include "soundfixture.h"

using namespace soundtest;
using namespace wavetest;

namespace {

// Frames of a constant level: any volume shows in the output as a scaled level.
std::vector<int16_t> Level(uint32_t frames, int16_t level = 20000) {
    return std::vector<int16_t>(frames * 2, level);
}

int16_t Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<int16_t>(peak);
}

}  // namespace

TEST_F(EngineSound, TwelveChannelsAreAdmittedByPriority) {
    SoundManager& m = Manager();
    auto sound = Stereo(Level(1000));
    RecordingScript first;
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(m.Play(sound.get(), 1.0f, 5, true, i == 0 ? &first : nullptr));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ids[i], ids[0] + i);  // ids count up

    struct Step {
        int32_t priority;
        int displaced;  // index into ids of the channel replaced, or -1 when refused
    } steps[] = {{6, 0}, {5, 1}, {4, -1}, {5, 2}, {100, 3}};
    for (const Step& s : steps) {
        const int32_t id = m.Play(sound.get(), 1.0f, s.priority, true, nullptr);
        if (s.displaced < 0) {
            EXPECT_EQ(id, -1) << "priority " << s.priority;
        } else {
            EXPECT_GT(id, 0) << "priority " << s.priority;
            EXPECT_FALSE(m.IsPlaying(ids[static_cast<size_t>(s.displaced)]))
                << "priority " << s.priority;
        }
        m.WaitForWorkers();
        EXPECT_EQ(m.ActiveCount(), 12);
    }
    // The displaced channel was stopped with its cue.
    EXPECT_TRUE(first.cues.empty());  // only in the idle step
    m.Idle();
    EXPECT_EQ(first.cues, std::vector<int32_t>{0});
    EXPECT_EQ(m.FinishedCount(), 0);

    // The first channel below the new priority goes before one that only equals it.
    SoundManager::ChannelInfo info;
    int32_t low = -1;
    for (int32_t id = 1; id < 100 && low < 0; ++id)
        if (m.GetChannelInfo(id, info) && info.priority == 5) low = id;
    ASSERT_GT(low, 0);
    const int32_t lowPriority = m.Play(sound.get(), 1.0f, 3, true, nullptr);
    EXPECT_EQ(lowPriority, -1);  // nothing below 3
    const int32_t six = m.Play(sound.get(), 1.0f, 6, true, nullptr);
    EXPECT_GT(six, 0);
    EXPECT_FALSE(m.IsPlaying(low));
}

TEST_F(EngineSound, SoundsUpTo88200BytesAreStaticAndLongerOnesStream) {
    SoundManager& m = Manager();
    struct Case {
        uint16_t channels;
        uint16_t bits;
        uint32_t bytes;
        bool streaming;
        uint32_t buffer;
    } cases[] = {{1, 8, 88200, false, 88200},  {1, 8, 88201, true, 88200},
                 {2, 16, 88200, false, 88200}, {2, 16, 88204, true, 88200},
                 {2, 16, 88202, false, 88200},  // cut to whole frames
                 {1, 16, 100, false, 100}};
    for (const Case& c : cases) {
        const Bytes wave = Riff({Chunk("fmt ", PcmFormatBody(c.channels, 22050, c.bits)),
                                 Chunk("data", Bytes(c.bytes, 0x80))});
        auto sound = MakeSound(wave);
        const int32_t id = m.Play(sound.get(), 1.0f, 1, false, nullptr);
        SoundManager::ChannelInfo info;
        ASSERT_TRUE(m.GetChannelInfo(id, info)) << c.bytes;
        EXPECT_EQ(info.streaming, c.streaming) << c.bytes;
        EXPECT_EQ(info.bufferSize, c.buffer) << c.bytes;
        m.Stop(id, false);
        m.WaitForWorkers();
        m.Idle();
    }
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(device->BufferCount(), 0);
}

TEST_F(EngineSound, AStaticSoundPlaysOnceAndCuesItsScriptInTheNextIdleStep) {
    SoundManager& m = Manager();
    const std::vector<int16_t> samples = Counting(2 * 3000);
    auto sound = Stereo(samples);
    RecordingScript script;
    const int32_t id = m.Play(sound.get(), 1.0f, 1, false, &script);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(m.IsPlaying(id));
    const std::vector<int16_t> out = Render(4000);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 6000, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_EQ(m.FinishedCount(), 1);
    EXPECT_TRUE(script.cues.empty());
    m.Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
    EXPECT_EQ(m.FinishedCount(), 0);
    EXPECT_EQ(device->BufferCount(), 0);
}

TEST_F(EngineSound, ALoopingStreamGoesOnFromItsStartWithoutAGap) {
    // 100,000 bytes stream through the 88,200-byte buffer; three laps must be the source
    // three times, sample for sample across each wrap.
    SoundManager& m = Manager();
    const std::vector<int16_t> samples = Counting(50000, 7);
    auto sound = Stereo(samples);
    const int32_t id = m.Play(sound.get(), 1.0f, 1, true, nullptr);
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(m.GetChannelInfo(id, info));
    EXPECT_TRUE(info.streaming);
    const std::vector<int16_t> out = Render(3 * 25000);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], samples[i % samples.size()]) << "sample " << i;
    EXPECT_TRUE(m.IsPlaying(id));
}

TEST_F(EngineSound, AStreamEndsAfterOneSilentHalfBehindItsLastSamples) {
    SoundManager& m = Manager();
    const std::vector<int16_t> samples = Counting(50000, 3);  // 100,000 bytes
    auto sound = Stereo(samples);
    RecordingScript script;
    const int32_t id = m.Play(sound.get(), 1.0f, 1, false, &script);
    std::vector<int16_t> out;
    uint32_t rendered = 0;
    while (m.IsPlaying(id) && rendered < 60000) {
        const std::vector<int16_t> part = Render(500, 500);
        out.insert(out.end(), part.begin(), part.end());
        rendered += 500;
    }
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 50000, out.end(), [](int16_t s) { return s == 0; }));
    // The end is noticed 150 ms behind the last sample, in the lap after the silent half.
    const uint32_t stopByte = 88200 + 100000 % 88200 + 88200 * 150 / 1000;
    EXPECT_GE(rendered, Frames(stopByte));
    EXPECT_LT(rendered, Frames(stopByte) + 500 + 1);
    m.WaitForWorkers();
    m.Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(EngineSound, FadesStepEvery250MsAndSilenceStopsTheChannel) {
    SoundManager& m = Manager();
    auto sound = Stereo(Level(4000));
    RecordingScript script;
    const int32_t id = m.Play(sound.get(), 1.0f, 1, true, &script);
    m.FadeTo(id, 60, 0.0f);
    SoundManager::ChannelInfo info;
    ASSERT_TRUE(m.GetChannelInfo(id, info));
    EXPECT_EQ(info.fadeStep, 2500);
    EXPECT_EQ(info.targetVolume, -10000);
    for (int32_t volume : {-2500, -5000, -7500}) {
        m.TickFades();
        ASSERT_TRUE(m.GetChannelInfo(id, info));
        EXPECT_EQ(info.volume, volume);
        EXPECT_NEAR(Peak(device->Render(100)), 20000 * std::pow(10.0, volume / 2000.0), 1.0);
    }
    m.TickFades();  // the fourth step reaches silence: the channel stops with its cue
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_FALSE(m.GetChannelInfo(id, info));
    m.Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
}

TEST_F(EngineSound, FadeStepsThatComeToNothingSetTheVolumeAtOnce) {
    SoundManager& m = Manager();
    auto sound = Stereo(Level(4000));
    SoundManager::ChannelInfo info;
    struct Case {
        float from;
        int32_t ticks;
        float to;
        int32_t step;
        int32_t volumeAfter;
        bool playsAfter;
    } cases[] = {
        {1.0f, 100000, 0.99f, 0, -100, true},   // the step truncates to 0
        {1.0f, 0, 0.5f, 0, -5000, true},        // over 0 ticks
        {1.0f, -3, 0.0f, 0, -10000, false},     // over no time into silence: stopped
        {0.01f, 60, 1.0f, -2475, -9900, true},  // a fade in
    };
    for (const Case& c : cases) {
        const int32_t id = m.Play(sound.get(), c.from, 1, true, nullptr);
        m.FadeTo(id, c.ticks, c.to);
        m.WaitForWorkers();
        if (!c.playsAfter) {
            EXPECT_FALSE(m.IsPlaying(id)) << c.ticks;
            continue;
        }
        ASSERT_TRUE(m.GetChannelInfo(id, info));
        EXPECT_EQ(info.fadeStep, c.step) << c.ticks;
        EXPECT_EQ(info.volume, c.volumeAfter) << c.ticks;
        m.Stop(id, false);
    }
    // A fade in reaches its target and goes on playing; SetVolume ends a fade.
    const int32_t id = m.Play(sound.get(), 0.01f, 1, true, nullptr);
    m.FadeTo(id, 60, 1.0f);
    for (int i = 0; i < 4; ++i) m.TickFades();
    ASSERT_TRUE(m.GetChannelInfo(id, info));
    EXPECT_EQ(info.volume, 0);
    EXPECT_EQ(info.fadeStep, 0);
    EXPECT_EQ(Peak(device->Render(10)), 20000);
    m.FadeTo(id, 600, 0.0f);
    m.SetVolume(id, 0.5f);
    ASSERT_TRUE(m.GetChannelInfo(id, info));
    EXPECT_EQ(info.fadeStep, 0);
    EXPECT_EQ(info.volume, -5000);
}

TEST_F(EngineSound, StopsCueOnlyWhenAskedAndOnlyOnce) {
    SoundManager& m = Manager();
    auto sound = Stereo(Level(500));
    RecordingScript cued, dropped, ended;
    const int32_t a = m.Play(sound.get(), 1.0f, 1, true, &cued);
    const int32_t b = m.Play(sound.get(), 1.0f, 1, true, &dropped);
    const int32_t c = m.Play(sound.get(), 1.0f, 1, false, &ended);
    m.Stop(a, true);
    m.Stop(a, true);
    m.Stop(b, false);
    Render(600);  // c plays to its end; stopping it afterwards cues it no second time
    m.Stop(c, true);
    m.Stop(12345, true);  // no such channel
    m.WaitForWorkers();
    m.Idle();
    EXPECT_EQ(cued.cues, std::vector<int32_t>{0});
    EXPECT_TRUE(dropped.cues.empty());
    EXPECT_EQ(ended.cues, std::vector<int32_t>{0});

    // A script set later replaces the first; a script deleted before the idle step is
    // not cued.
    RecordingScript later;
    const int32_t d = m.Play(sound.get(), 1.0f, 1, true, &cued);
    m.SetCueScript(d, &later);
    m.Stop(d, true);
    auto* gone = new RecordingScript;
    const int32_t e = m.Play(sound.get(), 1.0f, 1, true, gone);
    m.Stop(e, true);
    m.WaitForWorkers();
    delete gone;
    m.Idle();
    EXPECT_EQ(later.cues, std::vector<int32_t>{0});
    EXPECT_EQ(cued.cues, std::vector<int32_t>{0});
}

TEST_F(EngineSound, ChannelsThatCannotPlayLeaveNoTrace) {
    SoundManager& m = Manager();
    RecordingScript script;
    EXPECT_EQ(m.Play(nullptr, 1.0f, 1, false, &script), -1);
    // Not PCM, not a format the mixer plays, no samples.
    const Bytes notPcm =
        Riff({Chunk("fmt ", FormatBody(0x55, 1, 22050, 4000, 1, 0)), Chunk("data", Bytes(100))});
    const Bytes wide =
        Riff({Chunk("fmt ", PcmFormatBody(2, 22050, 24)), Chunk("data", Bytes(600))});
    const Bytes empty = Riff({Chunk("fmt ", PcmFormatBody(2, 22050)), Chunk("data", Bytes(3))});
    for (const Bytes* wave : {&notPcm, &wide, &empty}) {
        auto sound = MakeSound(*wave);
        EXPECT_EQ(m.Play(sound.get(), 1.0f, 1, false, &script), -1);
    }
    // A device that cannot start the buffer: the box, and the channel leaves at once.
    device->RefusePlay(true);
    auto sound = Stereo(Level(100));
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.Play(sound.get(), 1.0f, 1, false, &script), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("box: Velko Casino: Cannot start playing"), std::string::npos) << err;
    device->RefusePlay(false);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(m.FinishedCount(), 0);
    EXPECT_EQ(device->BufferCount(), 0);
    m.Idle();
    EXPECT_TRUE(script.cues.empty());
}

TEST_F(EngineSound, AFailedStartShowsItsBoxOncePerRun) {
    struct Case {
        host::AudioError error;
        const char* box;
        int opens;  // a busy device is asked 11 times on the first start
    } cases[] = {
        {host::AudioError::DeviceBusy,
         "box: Velko Casino: Failed to Initialize DirectSound object because DSERR_ALLOCATED", 11},
        {host::AudioError::NoDevice,
         "box: Velko Casino: Failed to Initialize DirectSound object because DSERR_NODRIVER", 1},
        {host::AudioError::NoSystem, "box: Velko Casino: Failed to create DirectSound COM object",
         1},
    };
    for (const Case& c : cases) {
        SoundManager::ForgetInitFailure();
        host::null::SetAudioError(c.error);
        const uint32_t before = host::null::AudioOpens();
        testing::internal::CaptureStderr();
        EXPECT_EQ(qorSound::EnsureManager(), nullptr);
        EXPECT_EQ(qorSound::EnsureManager(), nullptr);  // tried again, quietly
        qorSound sound;
        RecordingScript script;
        EXPECT_FALSE(sound.PlayLoop(1, 1.0f, 1, &script));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string(c.box) + "\n");
        EXPECT_EQ(host::null::AudioOpens() - before, static_cast<uint32_t>(c.opens + 2));
        EXPECT_EQ(script.cues, std::vector<int32_t>{qorSound::kFailedCueTicks});
    }
    host::null::SetAudioError(host::AudioError::None);
    EXPECT_NE(qorSound::EnsureManager(), nullptr);  // the device is back
    EXPECT_EQ(DirectSoundErrorName(0x88780096), std::string("DSERR_BUFFERLOST"));
    EXPECT_EQ(DirectSoundErrorName(0x12345678), std::string("Unknown HRESULT"));
}

TEST_F(EngineSound, ShutDownStopsEverythingWithoutCues) {
    SoundManager& m = Manager();
    auto sound = Stereo(Level(30000));  // streams
    auto shortSound = Stereo(Level(100));
    RecordingScript script;
    for (int i = 0; i < 5; ++i) m.Play(sound.get(), 1.0f, 1, i % 2 == 0, &script);
    m.Play(shortSound.get(), 1.0f, 1, false, &script);
    m.Play(shortSound.get(), 1.0f, 1, true, &script);
    m.FadeTo(1, 600, 0.0f);
    Render(200);
    const uint32_t t0 = host::NowMs();
    m.Shutdown();
    EXPECT_LT(host::NowMs() - t0, SoundManager::kShutdownWaitMs);
    EXPECT_EQ(m.GetState(), SoundManager::kShutDown);
    EXPECT_EQ(m.ActiveCount(), 0);
    EXPECT_EQ(m.FinishedCount(), 0);
    EXPECT_EQ(m.QueuedCueCount(), 0);
    EXPECT_EQ(device->BufferCount(), 0);
    EXPECT_EQ(m.Play(sound.get(), 1.0f, 1, false, nullptr), -1);
    m.Idle();
    EXPECT_TRUE(script.cues.empty());
}

TEST_F(EngineSound, WorkersRefillAndFadeWhileTheMixerRunsOnItsOwnThread) {
    // The audio callback's thread, the workers and the main thread all at once: what the
    // race detector looks at.
    SoundManager& m = Manager();
    auto streamed = Stereo(Counting(2 * 30000));
    auto shortSound = Stereo(Level(300));
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        while (!done) device->Render(256);
    });
    RecordingScript script;
    for (int round = 0; round < 100; ++round) {
        const int32_t id = m.Play(round % 3 ? shortSound.get() : streamed.get(), 0.8f, round % 7,
                                  round % 2 == 0, &script);
        if (id > 0 && round % 4 == 0) m.FadeTo(id, 1, 0.0f);
        if (id > 0 && round % 5 == 0) m.SetVolume(id, 0.3f);
        if (id > 0 && round % 6 == 0) m.Stop(id, round % 12 == 0);
        (void)m.IsPlaying(id);
        m.Idle();
    }
    m.TickFades();
    done = true;
    mixer.join();
    m.Shutdown();
    EXPECT_EQ(device->BufferCount(), 0);
}

TEST(EngineSoundRealDevice, FadesInRealTime) {
    // The sdl back end with SDL's dummy driver in the tests: a looping sound faded out
    // over 30 ticks stops after two 250 ms steps.
    ASSERT_TRUE(host::SelectBackend("sdl"));
    SoundManager::ForgetInitFailure();
    SoundManager m;
    if (!m.Init()) GTEST_SKIP() << "no SDL audio output here";
    EXPECT_FALSE(m.Device()->IsManual());
    auto sound = Stereo(Level(20000));
    RecordingScript script;
    const int32_t id = m.Play(sound.get(), 1.0f, 1, true, &script);
    ASSERT_GT(id, 0);
    const uint32_t t0 = host::NowMs();
    m.FadeTo(id, 30, 0.0f);
    while (m.IsPlaying(id) && host::NowMs() - t0 < 5000) host::SleepMs(10);
    const uint32_t took = host::NowMs() - t0;
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_GE(took, 2 * SoundManager::kFadeIntervalMs - 20);
    m.WaitForWorkers();
    m.Idle();
    EXPECT_EQ(script.cues, std::vector<int32_t>{0});
    m.Shutdown();
}
