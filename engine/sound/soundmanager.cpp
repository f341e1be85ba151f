/*
 * Plays each sound on a channel with an output buffer and a worker thread of its own, and cues a
 * target when the sound ends. Play admits, sets up and starts a channel; buffer notifications then
 * wake the worker, which refills, fades and, after the stop, queues the cue and moves the channel
 * from active_ to finished_. Idle sends the cues and deletes finished channels. channelLock_
 * guards the two lists, a channel's lock its playing state and cueLock_ the cues; where they nest,
 * they are taken in that order.
 */
#include "engine/sound/soundmanager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/threadbase.h"
#include "engine/platform/winmain.h"
#include "engine/sound/wave.h"
#include "host/audio.h"
#include "host/clock.h"
#include "host/msgbox.h"

namespace {

std::atomic<int32_t> g_nextChannelId{1};
// The audio start failure is told once in the program's run.
std::atomic<bool> g_initFailureShown{false};

// Retries of a device held by another program, 100 ms apart.
constexpr int kBusyRetries = 10;
constexpr uint32_t kBusyRetryMs = 100;
// How long WaitForWorkers waits for all of them.
constexpr uint32_t kWorkerSyncMs = 5000;

struct ErrorName {
    uint32_t code;
    const char* name;
};

constexpr ErrorName kErrorNames[] = {
    {0x80004001, "DSERR_UNSUPPORTED"},     {0x80004005, "DSERR_GENERIC"},
    {0x80040110, "DSERR_NOAGGREGATION"},   {0x8007000E, "DSERR_OUTOFMEMORY"},
    {0x80070057, "DSERR_INVALIDPARAM"},    {0x8878000A, "DSERR_ALLOCATED"},
    {0x8878001E, "DSERR_CONTROLUNAVAIL"},  {0x88780032, "DSERR_INVALIDCALL"},
    {0x88780046, "DSERR_PRIOLEVELNEEDED"}, {0x88780064, "DSERR_BADFORMAT"},
    {0x88780078, "DSERR_NODRIVER"},        {0x88780082, "DSERR_ALREADYINITIALIZED"},
    {0x88780096, "DSERR_BUFFERLOST"},      {0x887800A0, "DSERR_OTHERAPPHASPRIO"},
    {0x887800AA, "DSERR_UNINITIALIZED"},
};

// Gives the output's reason as a code for DirectSoundErrorName: DeviceBusy becomes 0x8878000A and
// is shown as DSERR_ALLOCATED. Reasons without a case of their own are shown as DSERR_GENERIC.
uint32_t ErrorCodeOf(host::AudioError why) {
    switch (why) {
    case host::AudioError::NoDevice: return 0x88780078;
    case host::AudioError::DeviceBusy: return 0x8878000A;
    case host::AudioError::BadFormat: return 0x88780064;
    case host::AudioError::OutOfMemory: return 0x8007000E;
    case host::AudioError::InvalidCall: return 0x88780032;
    default: return 0x80004005;
    }
}

void Box(const std::string& text, host::Icon icon = host::Icon::None) {
    host::MessageBox(kProductTitle, text, host::Buttons::Ok, icon);
}

// The output's primary format: 2 channels, 22050 samples per second, 16 bits.
host::PcmFormat PrimaryFormat() {
    host::PcmFormat f;
    f.channels = 2;
    f.samplesPerSecond = 22050;
    f.bitsPerSample = 16;
    return f;
}

// A bound on waits for the worker threads. They run in real time whatever clock the
// game runs on (the null back end's is manual), so this one is the machine's.
class RealTimeBound {
public:
    explicit RealTimeBound(uint32_t ms)
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    uint32_t LeftMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end_ - std::chrono::steady_clock::now());
        // A bound already passed gives 0, a wait that returns at once; a negative count cast to
        // unsigned would be a very long one.
        return left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
    }

private:
    std::chrono::steady_clock::time_point end_;
};

// Half a streaming buffer of silence, for each sample size.
const uint8_t* Silence(uint8_t value) {
    // Built at the first call and unchanged after it, so the workers can share them. Half a
    // streaming buffer is the most that Refill takes, since it serves streaming channels only.
    static const std::vector<uint8_t> zero(SoundManager::kStreamBufferBytes / 2, 0);
    static const std::vector<uint8_t> centre(SoundManager::kStreamBufferBytes / 2, 0x80);
    return value == 0 ? zero.data() : centre.data();
}

}  // namespace

const char* DirectSoundErrorName(uint32_t code) {
    for (const ErrorName& e : kErrorNames)
        if (e.code == code) return e.name;
    return "Unknown HRESULT";
}

// ---------------------------------------------------------------------------------------
// A channel and its worker

class SoundManagerThread : public ThreadBase {
public:
    SoundManagerThread(SoundManager& manager, SoundChannel& channel, bool manualClock)
        : manager_(manager), channel_(channel), manualClock_(manualClock) {}
    // The thread has to end before the events below are destroyed, as Run waits on them; the base
    // class's destructor would come too late.
    ~SoundManagerThread() override { Stop(); }

    uint32_t Run() override;

    host::Event stopped;    // the buffer stopped
    host::Event refill;     // the play cursor passed a half
    host::Event endOfData;  // the play cursor reached the end of the data
    host::Event fadeWake;   // a fade began: wait with the fade interval
    host::Event fadeTick;   // the manual clock's fade step
    host::Event sync;       // WaitForWorkers asks
    host::Event synced;
    // Set on both ways out of Run, so that a wait for a worker that has gone does not last the
    // whole bound.
    host::Event ended{true, false};

private:
    SoundManager& manager_;
    SoundChannel& channel_;
    bool manualClock_;
};

class SoundChannel {
public:
    explicit SoundChannel(int32_t id) : id(id) {}
    ~SoundChannel() {
        worker.reset();  // ends and joins the thread first: it uses the buffer
        buffer.reset();
    }

    const int32_t id;
    Sound* sound = nullptr;  // not owned: its holder keeps it loaded
    const uint8_t* samples = nullptr;
    uint32_t sampleLength = 0;  // whole frames
    uint32_t bufferSize = 0;
    bool streaming = false;
    uint32_t halfSize = 0;
    bool looping = false;
    int32_t priority = 0;
    // For a streaming channel, the buffer offset at which endOfData is signalled. The play cursor
    // passes it on every lap, so it means the end only once tailWritten is set.
    uint32_t endPosition = 0;
    uint8_t silence = 0;  // the byte of a silent sample
    // Atomic because Admit and the worker read it without holding the channel's lock.
    std::atomic<bool> playing{false};

    // Guarded by lock: the worker's refill state, the volume and fade, the cue script.
    std::mutex lock;
    // Offset of the half to write next, 0 or halfSize. It starts at 0 because SetUp fills the
    // whole buffer and the first half is the first to be played out.
    uint32_t nextHalf = 0;
    // How far into samples the data has been handed to the buffer; a looping sound sets it back
    // when it wraps.
    uint32_t bytesWritten = 0;
    // Set once a whole half of silence has been written behind the data.
    bool tailWritten = false;
    int32_t volume = 0;
    int32_t targetVolume = 0;
    // Taken off the volume at each fade interval: positive fades down, negative fades up, and 0
    // means that no fade runs.
    int32_t fadeStep = 0;
    SoundCueTarget* cueScript = nullptr;
    int32_t cueSerial = 0;

    std::unique_ptr<host::AudioBuffer> buffer;
    std::unique_ptr<SoundManagerThread> worker;
};

uint32_t SoundManagerThread::Run() {
    // The lowest signalled event comes first: sync is last, so that it is answered only
    // once everything set before it has been handled.
    const std::vector<host::Event*> events = {&StopEvent(), &stopped,  &refill, &endOfData,
                                              &fadeWake,    &fadeTick, &sync};
    for (;;) {
        bool fading;
        {
            std::lock_guard<std::mutex> hold(channel_.lock);
            fading = channel_.fadeStep != 0;
        }
        // On the manual clock a fade does not move by itself: the wait has no limit and each step
        // comes from TickFades through fadeTick.
        const uint32_t timeout =
            fading && !manualClock_ ? SoundManager::kFadeIntervalMs : host::kInfinite;
        switch (host::WaitAny(events, timeout)) {
        case 0:  // quit
            ended.Set();
            return 0;
        case 1:
            // The buffer has stopped by now, so this call queues the cue, unless an earlier stop
            // without a cue cleared the target.
            manager_.StopChannel(&channel_, true);
            // From here on the main thread may delete the channel. Its destructor joins this
            // thread first, so the event set next still exists.
            manager_.MoveToFinished(&channel_);
            ended.Set();
            return 1;
        case 2: manager_.Refill(&channel_); break;
        case 3: {
            bool tail;
            {
                // The lock is let go before StopChannel, which takes the same mutex and would
                // otherwise block for good.
                std::lock_guard<std::mutex> hold(channel_.lock);
                tail = channel_.tailWritten;
            }
            if (channel_.playing && tail) manager_.StopChannel(&channel_, true);
            break;
        }
        case 4: break;  // the wait starts again, now with the fade interval
        case 5:
            if (fading) manager_.FadeTick(&channel_);
            break;
        case 6: synced.Set(); break;
        default: manager_.FadeTick(&channel_); break;  // the fade interval passed
        }
    }
}

// ---------------------------------------------------------------------------------------
// SoundManager

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() { Shutdown(); }

int32_t SoundManager::VolumeOf(float volume) {
    // Linear in hundredths of a decibel: 1.0 gives 0, 0.5 gives -5000 and 0.0 gives -10000. Values
    // outside that range are limited.
    const int32_t v = static_cast<int32_t>(-10000.0f + 10000.0f * volume);
    return std::clamp(v, -10000, 0);
}

bool SoundManager::Init() {
    if (state_ == kRunning) return true;
    // Once the failure was told, later tries are one quiet attempt each.
    const bool quiet = g_initFailureShown;
    host::AudioError why = host::AudioError::Failed;
    // A busy device is tried 11 times with 10 sleeps between, about one second in all; another
    // failure ends the loop at once.
    for (int attempt = 0;; ++attempt) {
        device_ = host::OpenAudioOutput(PrimaryFormat(), &why);
        if (device_ || why != host::AudioError::DeviceBusy || attempt >= kBusyRetries || quiet)
            break;
        host::SleepMs(kBusyRetryMs);
    }
    if (!device_) {
        // The exchange returns the earlier value, so the box comes up for the first failure only,
        // until ForgetInitFailure clears the flag.
        if (!g_initFailureShown.exchange(true)) {
            if (why == host::AudioError::NoSystem) {
                Box("Failed to create DirectSound COM object", host::Icon::Error);
            } else {
                char text[160];
                std::snprintf(text, sizeof text,
                              "Failed to Initialize DirectSound object because %s",
                              DirectSoundErrorName(ErrorCodeOf(why)));
                Box(text, host::Icon::Error);
            }
        }
        return false;
    }
    manualClock_ = device_->IsManual();
    state_ = kRunning;
    return true;
}

void SoundManager::ForgetInitFailure() { g_initFailureShown = false; }

int32_t SoundManager::Play(Sound* sound, float volume, int32_t priority, bool loop,
                           SoundCueTarget* cueScript) {
    if (!sound || state_ != kRunning) return -1;
    auto* channel = new (std::nothrow) SoundChannel(g_nextChannelId++);
    if (!channel) return -1;
    channel->priority = priority;
    channel->looping = loop;
    if (!Admit(channel, priority)) {
        // A refused channel is in no list and can simply be deleted; after admission a failure has
        // to go through Fail, which takes it out of active_.
        delete channel;
        return -1;
    }
    if (!SetUp(channel, sound, volume)) {
        Fail(channel);
        return -1;
    }
    // The cue script is in place before playback starts, so that a sound ending at once
    // still cues it.
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        channel->cueScript = cueScript;
        channel->cueSerial = cueScript ? cueScript->CueSerial() : 0;
    }
    if (!StartPlayback(channel)) {
        Fail(channel);
        return -1;
    }
    // The channel still exists even if its sound has already ended: the worker only moves it to
    // finished_, and the deleting is left to the main thread.
    return channel->id;
}

bool SoundManager::Admit(SoundChannel* channel, int32_t priority) {
    std::lock_guard<std::mutex> hold(channelLock_);
    // A stopped channel waiting for its worker to report no longer plays: it neither
    // counts nor is chosen.
    int32_t playing = 0;
    for (int32_t i = 0; i < active_.Count(); ++i)
        if (active_[i]->playing) ++playing;
    if (playing >= kMaxChannels) {
        SoundChannel* victim = nullptr;
        // A channel of lower priority goes first, and only without one does the next loop take an
        // equal. For a new sound of priority 1 against 3, 1, 1, this loop finds nothing and the
        // next picks the second channel.
        for (int32_t i = 0; i < active_.Count() && !victim; ++i)
            if (active_[i]->playing && active_[i]->priority < priority) victim = active_[i];
        for (int32_t i = 0; i < active_.Count() && !victim; ++i)
            if (active_[i]->playing && active_[i]->priority <= priority) victim = active_[i];
        if (!victim) return false;
        // The victim stays in active_ until its worker has seen the stop, so the list can for a
        // while hold more than kMaxChannels.
        StopChannel(victim, true);
    }
    return active_.Add(channel);
}

bool SoundManager::SetUp(SoundChannel* channel, Sound* sound, float volume) {
    if (!sound->IsPcm()) return false;  // only PCM plays
    const WaveFormatBlock& f = sound->Format();
    host::PcmFormat format;
    format.channels = f.Channels();
    format.samplesPerSecond = f.SamplesPerSecond();
    format.bitsPerSample = f.BitsPerSample();
    if (!format.IsValid()) return false;
    const uint32_t frame = format.BlockAlign();
    channel->sound = sound;
    channel->samples = sound->Data();
    // Cut to whole frames: with 16-bit stereo a frame is 4 bytes, and 1003 bytes become 1000.
    channel->sampleLength = sound->SampleBytes() / frame * frame;
    if (channel->sampleLength == 0) return false;
    // A sound that just fits the streaming buffer is still held whole, so a streaming one always
    // has data left after the first fill.
    channel->streaming = channel->sampleLength > kStreamBufferBytes;
    channel->bufferSize = channel->streaming ? kStreamBufferBytes : channel->sampleLength;
    channel->halfSize = channel->bufferSize / 2;
    channel->silence = format.bitsPerSample == 8 ? 0x80 : 0;

    channel->buffer = device_->CreateBuffer(format, channel->bufferSize, !channel->streaming);
    if (!channel->buffer) return false;
    channel->buffer->Write(0, channel->samples, channel->bufferSize);
    channel->bytesWritten = channel->bufferSize;
    // The worker comes before the notifications because they point at its events.
    channel->worker.reset(new (std::nothrow) SoundManagerThread(*this, *channel, manualClock_));
    if (!channel->worker || !channel->worker->Start()) return false;

    SoundManagerThread& w = *channel->worker;
    std::vector<host::AudioNotification> notes;
    if (channel->streaming) {
        // The end of the data is noticed 150 ms of sound behind its last sample.
        uint64_t end = channel->sampleLength % channel->bufferSize +
                       static_cast<uint64_t>(format.BytesPerSecond()) * 150 / 1000;
        // Brings the offset back into the buffer. Were the buffer 40000 bytes, 110000 bytes of
        // data at 88200 bytes per second would give 30000 + 13230 = 43230, so 3230. The modulo
        // below covers formats where 150 ms are longer than the whole buffer.
        if (end >= channel->bufferSize) end -= channel->bufferSize;
        end %= channel->bufferSize;
        channel->endPosition = static_cast<uint32_t>(end);
        // The first two report that the cursor has played out a half, which is then free for new
        // data.
        notes = {{channel->halfSize, &w.refill},
                 {channel->bufferSize - 1, &w.refill},
                 {channel->endPosition, &w.endOfData},
                 {host::kNotifyStop, &w.stopped}};
    } else {
        // The buffer holds the whole sound, so nothing is refilled and its stop is all the worker
        // has to hear of.
        notes = {{host::kNotifyStop, &w.stopped}};
    }
    if (!channel->buffer->SetNotifications(notes)) return false;

    std::lock_guard<std::mutex> hold(channel->lock);
    channel->volume = channel->targetVolume = VolumeOf(volume);
    channel->buffer->SetVolume(channel->volume);
    return true;
}

// A streaming buffer is played round and round even for a sound that does not loop, because Refill
// keeps replacing the half just played. The worker stops it when the data has run out.
bool SoundManager::StartPlayback(SoundChannel* channel) {
    if (channel->buffer->IsPlaying()) {
        if (!channel->buffer->SetCurrentPosition(0)) {
            Box("Cannot set current position");
            return false;
        }
    } else if (!channel->buffer->Play(channel->looping || channel->streaming)) {
        Box("Cannot start playing");
        return false;
    }
    channel->playing = true;
    return true;
}

void SoundManager::Fail(SoundChannel* channel) {
    // A channel that cannot play leaves the active list at once, without its cue.
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        channel->cueScript = nullptr;
        channel->playing = false;
    }
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        active_.Remove(channel);
    }
    // Deleted after channelLock_ is let go: this joins the worker, which may itself be waiting for
    // that lock.
    delete channel;
}

// Finds active channels only, so calls with the id of a finished sound do nothing. The pointer is
// used after the lock is let go, which holds because channels are deleted on the main thread
// alone: call this from there.
SoundChannel* SoundManager::Find(int32_t id) {
    std::lock_guard<std::mutex> hold(channelLock_);
    for (int32_t i = 0; i < active_.Count(); ++i)
        if (active_[i]->id == id) return active_[i];
    return nullptr;
}

// Ending takes two calls. While the buffer plays, the first only stops it; the stop notification
// then makes the worker call again, and that call finds the buffer still and queues the cue. The
// caller must not hold the channel's lock.
void SoundManager::StopChannel(SoundChannel* channel, bool cue) {
    std::lock_guard<std::mutex> hold(channel->lock);
    channel->playing = false;
    if (channel->buffer && channel->buffer->IsPlaying()) {
        if (channel->worker) {
            channel->worker->refill.Reset();
            channel->worker->endOfData.Reset();
        }
        // Forgotten now, because the worker's later call asks for the cue.
        if (!cue) channel->cueScript = nullptr;
        channel->buffer->Stop();  // the worker hears of it through its stop notification
    } else if (channel->cueScript) {
        // The cue goes out once, however many stops follow.
        if (cue) QueueCue(channel->cueScript, channel->cueSerial);
        channel->cueScript = nullptr;
    }
}

void SoundManager::MoveToFinished(SoundChannel* channel) {
    std::lock_guard<std::mutex> hold(channelLock_);
    const int32_t at = active_.IndexOf(channel);
    if (at < 0) return;  // a shut-down took it
    // Without room in the finished list it stays active, and the shut-down deletes it.
    if (finished_.Add(channel)) active_.RemoveAt(at);
}

// Runs on a worker or on the main thread, with the channel's lock held. The target is only noted
// here and not called, since it may be deleted before Idle gets to it.
void SoundManager::QueueCue(SoundCueTarget* script, int32_t serial) {
    std::lock_guard<std::mutex> hold(cueLock_);
    cues_.Add(Cue{script, serial});
}

// Writes the half that has just been played out. With halves of 100 and 450 bytes of data, SetUp
// writes 200 and two refills bring it to 400. The third writes the last 50 and 50 of silence, the
// fourth a half of silence, and a fifth would stop the channel. A looping sound fills the third
// half with its first 50 bytes instead and goes on from there.
void SoundManager::Refill(SoundChannel* channel) {
    std::unique_lock<std::mutex> hold(channel->lock);
    if (!channel->streaming || !channel->playing) return;
    host::AudioBuffer& buffer = *channel->buffer;
    const uint32_t half = channel->halfSize;
    const uint32_t at = channel->nextHalf;
    const uint32_t left = channel->sampleLength - channel->bytesWritten;
    if (left > half) {
        buffer.Write(at, channel->samples + channel->bytesWritten, half);
        channel->bytesWritten += half;
    } else if (left > 0) {
        buffer.Write(at, channel->samples + channel->bytesWritten, left);
        if (channel->looping) {
            buffer.Write(at + left, channel->samples, half - left);
            channel->bytesWritten = half - left;
        } else {
            buffer.Write(at + left, Silence(channel->silence), half - left);
            channel->bytesWritten = channel->sampleLength;
        }
    } else if (channel->tailWritten) {
        // StopChannel takes this lock itself, so it is let go first.
        hold.unlock();
        StopChannel(channel, true);
        return;
    } else {
        // A looping sound does not get here: its wrap leaves bytesWritten below one half, with
        // more data always to come.
        channel->tailWritten = true;
        buffer.Write(at, Silence(channel->silence), half);
    }
    channel->nextHalf = at == 0 ? half : 0;
}

void SoundManager::SetVolume(int32_t id, float volume) {
    SoundChannel* channel = Find(id);
    if (!channel) return;
    std::lock_guard<std::mutex> hold(channel->lock);
    // Ends a running fade, whose next step would otherwise move the volume on. Unlike FadeTo,
    // setting the lowest volume here does not stop the channel.
    channel->fadeStep = 0;
    channel->volume = channel->targetVolume = VolumeOf(volume);
    channel->buffer->SetVolume(channel->volume);
}

void SoundManager::FadeTo(int32_t id, int32_t ticks, float volume) {
    SoundChannel* channel = Find(id);
    if (!channel) return;
    bool wake = false;
    bool silenced = false;
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        channel->targetVolume = VolumeOf(volume);
        // Over 0 ticks (or fewer) the volume is set at once.
        int32_t step = 0;
        // A tick is taken as a sixtieth of a second. From 0 to -10000 over 60 ticks, an interval
        // of 50 ms would give 10000 * 50 / 1000 = 500 per step. A change too small for a step of 1
        // is truncated to 0 and made at once below.
        if (ticks > 0)
            step =
                static_cast<int32_t>(static_cast<double>(channel->volume - channel->targetVolume) *
                                     kFadeIntervalMs / (ticks * 16.666666));
        channel->fadeStep = step;
        if (step != 0) {
            wake = true;
        } else {
            channel->volume = channel->targetVolume;
            channel->buffer->SetVolume(channel->volume);
            // Fading to the lowest volume ends the sound, and its target is cued.
            silenced = channel->volume <= host::kVolumeMin;
        }
    }
    // The worker may be in a wait without limit; this makes it start again with the fade interval.
    if (wake) channel->worker->fadeWake.Set();
    if (silenced) StopChannel(channel, true);
}

void SoundManager::FadeTick(SoundChannel* channel) {
    bool silenced = false;
    {
        std::lock_guard<std::mutex> hold(channel->lock);
        const int32_t step = channel->fadeStep;
        if (step == 0) return;
        const int32_t volume = channel->volume - step;
        // Less than one step remains, so the fade ends exactly on its target. From -9600 towards
        // -10000 by 300, the next value -9900 is only 100 away and -10000 is taken. This also
        // keeps a fade from running past its target.
        if (std::abs(volume - channel->targetVolume) < std::abs(step)) {
            channel->fadeStep = 0;
            channel->volume = channel->targetVolume;
            silenced = channel->targetVolume <= host::kVolumeMin;
            if (!silenced) channel->buffer->SetVolume(channel->volume);
        } else {
            channel->volume = volume;
            channel->buffer->SetVolume(volume);
        }
    }
    if (silenced) StopChannel(channel, true);
}

bool SoundManager::IsPlaying(int32_t id) {
    if (state_ != kRunning) return false;
    SoundChannel* channel = Find(id);
    return channel && channel->buffer && channel->buffer->IsPlaying();
}

void SoundManager::SetCueScript(int32_t id, SoundCueTarget* script) {
    SoundChannel* channel = Find(id);
    if (!channel) return;
    std::lock_guard<std::mutex> hold(channel->lock);
    // Replaces the target for the coming end, null for none; a cue already queued still goes to
    // the old one.
    channel->cueScript = script;
    channel->cueSerial = script ? script->CueSerial() : 0;
}

void SoundManager::Stop(int32_t id, bool cue) {
    if (SoundChannel* channel = Find(id)) StopChannel(channel, cue);
}

void SoundManager::Idle() {
    for (;;) {
        Cue cue;
        {
            std::lock_guard<std::mutex> hold(cueLock_);
            if (cues_.IsEmpty()) break;
            // Each cue is taken out and the lock let go before the target is called, because its
            // SoundCue may stop another sound, which queues a cue under the same lock. Such cues
            // are sent in this same loop.
            cue = cues_[0];
            cues_.RemoveAt(0);
        }
        // A script deleted since (or a new one at its address) is not cued.
        if (SoundCueTarget::IsLive(cue.script, cue.serial)) cue.script->SoundCue();
    }
    DeleteFinished();
}

void SoundManager::DeleteFinished() {
    std::vector<SoundChannel*> done;
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        done.assign(finished_.Items(), finished_.Items() + finished_.Count());
        finished_.RemoveAll();
    }
    // Outside channelLock_, since each delete waits for a thread to end and other workers need the
    // lock to report.
    for (SoundChannel* channel : done) delete channel;
}

void SoundManager::Shutdown() {
    if (state_ != kRunning) return;
    std::vector<SoundChannel*> channels;
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        // Stopped without cues, so that no script is told of sounds cut off by the shut-down.
        for (int32_t i = 0; i < active_.Count(); ++i) StopChannel(active_[i], false);
        channels.assign(active_.Items(), active_.Items() + active_.Count());
    }
    // The workers report their ends; one that does not within the bound is ended below.
    // Only the main thread deletes channels, so these stay valid while it waits.
    const RealTimeBound bound(kShutdownWaitMs);
    // channelLock_ is free during the wait, as the workers need it to move their channels to
    // finished_. The bound is shared: it limits the whole wait, not the wait for each channel.
    for (SoundChannel* channel : channels)
        if (channel->worker) host::WaitAny({&channel->worker->ended}, bound.LeftMs());
    std::vector<SoundChannel*> rest;
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        // What is left belongs to workers that have not reported. With the list emptied, a late
        // MoveToFinished finds nothing to move, and the channel is not deleted twice.
        rest.assign(active_.Items(), active_.Items() + active_.Count());
        active_.RemoveAll();
    }
    for (SoundChannel* channel : rest) delete channel;  // signals the worker's quit and joins
    DeleteFinished();
    {
        std::lock_guard<std::mutex> hold(cueLock_);
        cues_.RemoveAll();
    }
    // The output goes last, after the channels and the buffers made from it.
    device_.reset();
    state_ = kShutDown;
}

bool SoundManager::GetChannelInfo(int32_t id, ChannelInfo& info) {
    SoundChannel* channel = Find(id);
    // For an id that is not active, info is left as it was.
    if (!channel) return false;
    std::lock_guard<std::mutex> hold(channel->lock);
    info.streaming = channel->streaming;
    info.bufferSize = channel->bufferSize;
    info.volume = channel->volume;
    info.targetVolume = channel->targetVolume;
    info.fadeStep = channel->fadeStep;
    info.priority = channel->priority;
    info.playing = channel->playing;
    return true;
}

int32_t SoundManager::ActiveCount() {
    std::lock_guard<std::mutex> hold(channelLock_);
    // Counts stopped channels too, until their workers have moved them.
    return active_.Count();
}

int32_t SoundManager::FinishedCount() {
    std::lock_guard<std::mutex> hold(channelLock_);
    return finished_.Count();
}

int32_t SoundManager::QueuedCueCount() {
    std::lock_guard<std::mutex> hold(cueLock_);
    return cues_.Count();
}

void SoundManager::WaitForWorkers() {
    std::vector<SoundChannel*> channels;
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        channels.assign(active_.Items(), active_.Items() + active_.Count());
    }
    // Only the main thread deletes channels, so these stay valid while it waits here.
    const RealTimeBound bound(kWorkerSyncMs);
    for (SoundChannel* channel : channels) {
        SoundManagerThread* w = channel->worker.get();
        if (!w) continue;
        w->sync.Set();
        // A worker that has already ended no longer answers sync, so its end counts as an answer
        // as well.
        host::WaitAny({&w->synced, &w->ended}, bound.LeftMs());
    }
}

void SoundManager::TickFades() {
    std::vector<SoundChannel*> fading;
    {
        std::lock_guard<std::mutex> hold(channelLock_);
        for (int32_t i = 0; i < active_.Count(); ++i) {
            SoundChannel* channel = active_[i];
            std::lock_guard<std::mutex> hold2(channel->lock);
            // Gathered under the locks and signalled after them, because the workers need the
            // channel's lock to make the step.
            if (channel->fadeStep != 0 && channel->worker) fading.push_back(channel);
        }
    }
    for (SoundChannel* channel : fading) channel->worker->fadeTick.Set();
    // Run handles fadeTick before sync, so a worker that answers here has already made its step.
    WaitForWorkers();
}
