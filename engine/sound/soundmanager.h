// The sound manager: plays PCM wave resources through the host's audio output. Each
// playing sound is a channel with its own buffer and its own worker thread; a sound of up
// to 88,200 bytes sits whole in a static buffer, a longer one streams through a circular
// buffer of 88,200 bytes that its worker refills half by half. At most 12 channels play
// at once; a new sound displaces a playing one of lower (else equal) priority. Fades run
// on the workers in 250 ms steps. When a channel ends, the script that asked to be told
// is cued on the main thread, in the application's idle step.
//
// Threads: the main thread calls every operation. One worker per channel refills, fades
// and reports the end. The channel lock guards the active and finished lists, each
// channel's own lock its volume, fade, refill and cue fields, and the cue lock the queue
// of scripts to cue; they are taken in that order. Workers queue cues and move their own
// channel to the finished list; channels are deleted only on the main thread, after their
// worker has ended.
//
// On the manual audio device nothing runs in real time: fade steps are given by
// TickFades, and WaitForWorkers waits until every worker has handled what the device and
// the main thread told it so far.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/base/growablearray.h"
#include "engine/sound/soundcue.h"
#include "host/sync.h"

namespace host {
class AudioBuffer;
class AudioDevice;
}  // namespace host

class Sound;
class SoundChannel;

// The names of the audio output's errors in the sound manager's messages.
const char* DirectSoundErrorName(uint32_t code);

class SoundManager {
public:
    static constexpr int32_t kMaxChannels = 12;
    // Sounds longer than this stream; it is also the streaming buffer's size.
    static constexpr uint32_t kStreamBufferBytes = 88200;
    static constexpr uint32_t kFadeIntervalMs = 250;
    // A shut-down waits this long for the workers to report their channels' ends.
    static constexpr uint32_t kShutdownWaitMs = 1000;

    enum State { kNotInitialised = 0, kRunning = 1, kShutDown = 2 };

    SoundManager();
    ~SoundManager();  // shuts down when still running
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the audio output; true when it plays. A failure shows its error box once in
    // the program's run; later failures are silent.
    bool Init();
    // Starts the sound (volume 0 .. 1); the new channel's id, or -1 when the sound is
    // null or not playable PCM, when no channel is free for its priority, or when its
    // buffer, worker or playback cannot be made or started.
    int32_t Play(Sound* sound, float volume, int32_t priority, bool loop,
                 SoundCueTarget* cueScript);
    // Whether the channel's buffer plays; false for an id of no active channel.
    bool IsPlaying(int32_t id);
    void SetCueScript(int32_t id, SoundCueTarget* script);
    // Sets the volume at once and ends any fade.
    void SetVolume(int32_t id, float volume);
    // Fades to the volume over ticks (60 a second); over 0 ticks the volume is set at
    // once. A fade that ends in silence stops the channel with its cue.
    void FadeTo(int32_t id, int32_t ticks, float volume);
    // Stops the channel; with cue false its cue script is dropped.
    void Stop(int32_t id, bool cue);
    // The main thread's step: cues the live scripts of ended channels (at their next
    // tick) and deletes the finished channels.
    void Idle();
    // Stops every channel without cues, waits a bounded time for the workers to report,
    // ends the rest, deletes the channels and closes the audio output.
    void Shutdown();

    int32_t GetState() const { return state_; }
    // The next failing Init shows its box again (a fresh run, for tests).
    static void ForgetInitFailure();
    // The DirectSound volume of a volume 0 .. 1: -10000 + 10000 x v, truncated.
    static int32_t VolumeOf(float volume);

    // What a channel is doing (for tests and the debugger); false for an id of no active
    // channel.
    struct ChannelInfo {
        bool streaming = false;
        uint32_t bufferSize = 0;
        int32_t volume = 0;
        int32_t targetVolume = 0;
        int32_t fadeStep = 0;
        int32_t priority = 0;
        bool playing = false;
    };
    bool GetChannelInfo(int32_t id, ChannelInfo& info);
    int32_t ActiveCount();
    int32_t FinishedCount();
    int32_t QueuedCueCount();
    host::AudioDevice* Device() const { return device_.get(); }

    // Waits (at most a few seconds) until every worker has handled what it was told so far.
    void WaitForWorkers();
    // On the manual audio device: one 250 ms step of every fading channel, then
    // WaitForWorkers.
    void TickFades();

private:
    friend class SoundManagerThread;

    bool Admit(SoundChannel* channel, int32_t priority);
    bool SetUp(SoundChannel* channel, Sound* sound, float volume);
    bool StartPlayback(SoundChannel* channel);
    void Fail(SoundChannel* channel);
    SoundChannel* Find(int32_t id);
    // Called by main and worker threads alike.
    void StopChannel(SoundChannel* channel, bool cue);
    void MoveToFinished(SoundChannel* channel);
    void QueueCue(SoundCueTarget* script, int32_t serial);
    void Refill(SoundChannel* channel);
    void FadeTick(SoundChannel* channel);
    void DeleteFinished();

    struct Cue {
        SoundCueTarget* script;
        int32_t serial;
    };

    std::atomic<int32_t> state_{kNotInitialised};
    std::shared_ptr<host::AudioDevice> device_;
    bool manualClock_ = false;
    std::mutex channelLock_;
    GrowableArray<SoundChannel*> active_{5};
    GrowableArray<SoundChannel*> finished_{5};
    std::mutex cueLock_;
    GrowableArray<Cue> cues_{5};
};
