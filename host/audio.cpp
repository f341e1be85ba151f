/*
 * Mixes PCM buffers in software into 16-bit output. Each AudioBuffer owns a Voice, which it enters
 * in the Mixer on construction and takes out on destruction; device and buffers share the Mixer,
 * so a buffer may outlive its device. Mix walks the playing voices, resamples and scales each into
 * 32-bit sums, sets the notifications their cursors pass, and clamps at the end. One mutex guards
 * the voices' changing state, so control calls wait while a block is being mixed. It is not
 * recursive: code that runs under it must not call a method that locks.
 */
#include "host/audio.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "host/backend.h"
#include "host/sync.h"

static_assert(std::endian::native == std::endian::little,
              "16-bit samples are read in the machine's order");

namespace host {

namespace {

// Gains are fixed-point with 16 bits of fraction: volume -2000 gives a factor of 0.1, stored as
// 6554.
constexpr int32_t kUnityGain = 1 << 16;
constexpr int kFractionBits = 32;

int32_t GainOf(int32_t volume) {
    return static_cast<int32_t>(std::lround(VolumeGain(volume) * kUnityGain));
}

}  // namespace

// These limits match the cases PickRun can choose from: anything but 2 channels is taken as mono
// there, and anything but 16 bits as 8.
bool PcmFormat::IsValid() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSecond >= 1000 && samplesPerSecond <= 192000;
}

double VolumeGain(int32_t volume) {
    // The lowest volume is true silence, not merely a very small factor; between the ends, volume
    // counts hundredths of a decibel, so -2000 is -20 dB.
    if (volume <= kVolumeMin) return 0.0;
    if (volume >= kVolumeMax) return 1.0;
    return std::pow(10.0, volume / 2000.0);
}

// One buffer's state; every field is guarded by the mixer's lock.
struct Voice {
    PcmFormat format;
    uint32_t blockAlign = 0;
    uint32_t frames = 0;
    uint32_t size = 0;
    bool isStatic = false;
    std::unique_ptr<uint8_t[]> bytes;
    bool playing = false;
    bool looping = false;
    uint64_t pos = 0;   // the play cursor in frames, with 32 bits of fraction
    // A 22050 Hz buffer on a 44100 Hz output has a step of 1 << 31, half a frame.
    uint64_t step = 0;  // source frames per output frame, in the same unit
    int32_t volume = kVolumeMax;
    int32_t gain = kUnityGain;
    std::vector<AudioNotification> notes;

    // Drops the fraction, so the byte position always lies at the start of a frame.
    uint32_t ByteCursor() const { return static_cast<uint32_t>(pos >> kFractionBits) * blockAlign; }
};

class Mixer {
public:
    explicit Mixer(const PcmFormat& output) : output_(output) {}

    std::mutex& Mutex() { return mutex_; }
    const PcmFormat& Output() const { return output_; }
    void Add(Voice* voice) {
        std::lock_guard<std::mutex> hold(mutex_);
        voices_.push_back(voice);
    }
    void Remove(Voice* voice) {
        std::lock_guard<std::mutex> hold(mutex_);
        voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
    }
    int32_t Count() {
        std::lock_guard<std::mutex> hold(mutex_);
        return static_cast<int32_t>(voices_.size());
    }
    // Takes the lock itself and overwrites out with frames * channels samples.
    void Mix(int16_t* out, uint32_t frames);
    bool refusePlay = false;  // guarded by the lock
    // Sets the stop notifications of a voice (under the lock).
    static void NotifyStop(const Voice& v) {
        for (const AudioNotification& n : v.notes)
            if (n.offset == kNotifyStop) n.event->Set();
    }

private:
    // Runs under the lock held by Mix; adds to acc and may stop the voice.
    void MixVoice(Voice& v, int32_t* acc, uint32_t frames);

    std::mutex mutex_;
    PcmFormat output_;
    // Not owned: each pointer stays good because the buffer's destructor removes it before the
    // Voice is freed.
    std::vector<Voice*> voices_;
    std::vector<int32_t> acc_;
};

namespace {

template <int kBits>
inline int32_t SampleAt(const uint8_t* bytes, uint32_t index) {
    if constexpr (kBits == 16) {
        return reinterpret_cast<const int16_t*>(bytes)[index];
    } else {
        // 8-bit samples are unsigned around 128; this brings them to the 16-bit range: 0 becomes
        // -32768, 128 becomes 0 and 255 becomes 32512.
        return (static_cast<int32_t>(bytes[index]) - 128) * 256;
    }
}

// Adds count output frames of one voice, from the source position pos on, to acc. Every
// source frame read lies before the end: the caller cuts the run at the buffer's end.
template <int kSrcChannels, int kBits, bool kResample, int kOutChannels>
void MixRun(const Voice& v, uint64_t pos, uint32_t count, int32_t* acc) {
    const uint8_t* bytes = v.bytes.get();
    const int32_t gain = v.gain;
    // Cannot wrap below zero, since CreateBuffer refuses a buffer of no bytes.
    const uint32_t last = v.frames - 1;
    for (uint32_t k = 0; k < count; ++k, pos += v.step) {
        const uint32_t i = static_cast<uint32_t>(pos >> kFractionBits);
        int32_t s[kSrcChannels];
        for (int c = 0; c < kSrcChannels; ++c) {
            int32_t a = SampleAt<kBits>(bytes, i * kSrcChannels + c);
            if constexpr (kResample) {
                // Linear between this frame and the next (the first again when the buffer
                // loops; this one again at the end of one that does not).
                const uint32_t j = i < last ? i + 1 : (v.looping ? 0 : i);
                const int32_t b = SampleAt<kBits>(bytes, j * kSrcChannels + c);
                // The upper 16 of the 32 fraction bits. The product needs 64 bits, as b - a can
                // reach 65535: from 0 to 1000 at half a frame, frac is 32768 and the result 500.
                const int32_t frac = static_cast<int32_t>((pos >> 16) & 0xFFFF);
                a += static_cast<int32_t>((static_cast<int64_t>(b - a) * frac) >> 16);
            }
            // Unity is the largest gain that fits here: -32768 * 65536 is exactly the lowest
            // 32-bit value.
            s[c] = (a * gain) >> 16;
        }
        // A mono source has only s[0], which the index kSrcChannels - 1 sends to both sides.
        if constexpr (kOutChannels == 2) {
            acc[2 * k] += s[0];
            acc[2 * k + 1] += s[kSrcChannels - 1];
        } else if constexpr (kSrcChannels == 2) {
            // The average of both sides, so one stereo voice cannot exceed the 16-bit range on a
            // mono output.
            acc[k] += (s[0] + s[1]) >> 1;
        } else {
            acc[k] += s[0];
        }
    }
}

using RunFunction = void (*)(const Voice&, uint64_t, uint32_t, int32_t*);

// Channel count, sample width and resampling are settled once per voice and block, which keeps
// these tests out of the per-sample loop.
template <int kSrcChannels, int kBits, int kOutChannels>
RunFunction PickRun(bool resample) {
    return resample ? &MixRun<kSrcChannels, kBits, true, kOutChannels>
                    : &MixRun<kSrcChannels, kBits, false, kOutChannels>;
}

template <int kOutChannels>
RunFunction PickRun(const Voice& v, bool resample) {
    if (v.format.channels == 2)
        return v.format.bitsPerSample == 16 ? PickRun<2, 16, kOutChannels>(resample)
                                            : PickRun<2, 8, kOutChannels>(resample);
    return v.format.bitsPerSample == 16 ? PickRun<1, 16, kOutChannels>(resample)
                                        : PickRun<1, 8, kOutChannels>(resample);
}

}  // namespace

void Mixer::MixVoice(Voice& v, int32_t* acc, uint32_t frames) {
    const uint64_t end = static_cast<uint64_t>(v.frames) << kFractionBits;
    // At equal rates the position moves by whole frames, so interpolation would change nothing and
    // is left out.
    const bool resample = v.step != (uint64_t{1} << kFractionBits);
    const RunFunction run =
        output_.channels == 2 ? PickRun<2>(v, resample) : PickRun<1>(v, resample);
    uint32_t done = 0;
    // A short looping buffer may go round several times within one block, hence a loop and not a
    // single run.
    while (done < frames && v.playing) {
        // The run ends where the buffer does, or where the output does.
        const uint64_t left = end - v.pos;
        // Rounded up, so that the last frame read still lies before the end. With 3 frames left
        // and a step of 2, count is 2: frames 0 and 2 are read, and the position ends at 4.
        const uint64_t toEnd = (left + v.step - 1) / v.step;
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(frames - done, toEnd));
        const uint32_t b0 = v.ByteCursor();
        // A silent voice skips the arithmetic only; its cursor moves on and its notifications are
        // set as usual.
        if (v.gain != 0) run(v, v.pos, count, acc + static_cast<size_t>(done) * output_.channels);
        v.pos += count * v.step;
        const bool atEnd = v.pos >= end;
        const uint32_t b1 = atEnd ? v.size : v.ByteCursor();
        for (const AudioNotification& n : v.notes) {
            if (n.offset == kNotifyStop) continue;
            // Offset 0 is taken as the buffer's end, because the test below asks for a position
            // beyond b0, which 0 can never be.
            const uint32_t at = n.offset == 0 ? v.size : n.offset;
            // The start is left out and the end counted: a run from 100 to 200 sets a notification
            // at 200, and the next run, starting at 200, does not set it again.
            if (b0 < at && at <= b1) n.event->Set();
        }
        done += count;
        if (!atEnd) continue;
        if (v.looping) {
            // Keeps the overshoot so that the loop stays in time: position 4 in a buffer of 3
            // frames goes on at 1. The remainder also copes with a step longer than the whole
            // buffer.
            v.pos %= end;
        } else {
            v.playing = false;
            v.pos = 0;
            NotifyStop(v);
        }
    }
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> hold(mutex_);
    const size_t samples = static_cast<size_t>(frames) * output_.channels;
    // The sums' storage only grows, so blocks of a size already seen need no allocation.
    if (acc_.size() < samples) acc_.resize(samples);
    std::fill_n(acc_.begin(), samples, 0);
    for (Voice* v : voices_)
        if (v->playing) MixVoice(*v, acc_.data(), frames);
    // Clamping waits until every voice is in: 30000 + 10000 - 20000 comes out as 20000, though the
    // partial sum is beyond 16 bits.
    for (size_t i = 0; i < samples; ++i)
        out[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768, 32767));
}

// ---------------------------------------------------------------------------------------
// AudioBuffer

AudioBuffer::AudioBuffer(std::shared_ptr<Mixer> mixer, std::unique_ptr<Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {
    // The voice must be completely filled in by now, since a Mix on another thread may visit it as
    // soon as it is added.
    mixer_->Add(voice_.get());
}

// Remove waits for a Mix in progress, so the voice is not freed while it is being read.
AudioBuffer::~AudioBuffer() { mixer_->Remove(voice_.get()); }

// These three read without the lock: CreateBuffer sets the fields before the voice joins the
// mixer, and nothing changes them later.
const PcmFormat& AudioBuffer::Format() const { return voice_->format; }
uint32_t AudioBuffer::Size() const { return voice_->size; }
bool AudioBuffer::IsStatic() const { return voice_->isStatic; }

bool AudioBuffer::Write(uint32_t offset, const void* data, uint32_t bytes) {
    Voice& v = *voice_;
    if (offset >= v.size || bytes > v.size || (bytes > 0 && !data)) return false;
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    // The buffer is a ring: 200 bytes at offset 900 of 1000 put 100 at the end and 100 at the
    // start. More than a whole buffer is refused above.
    const uint32_t first = std::min(bytes, v.size - offset);
    std::memcpy(v.bytes.get() + offset, data, first);
    if (first < bytes)
        std::memcpy(v.bytes.get(), static_cast<const uint8_t*>(data) + first, bytes - first);
    return true;
}

bool AudioBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    if (mixer_->refusePlay) return false;
    // The cursor is left alone, so playing resumes where Stop left it, and a call during play only
    // changes the looping.
    voice_->looping = looping;
    voice_->playing = true;
    return true;
}

void AudioBuffer::Stop() {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    // A voice that is already silent returns here, so a repeated Stop does not set the stop
    // notifications again.
    if (!voice_->playing) return;
    voice_->playing = false;
    Mixer::NotifyStop(*voice_);
}

bool AudioBuffer::IsPlaying() const {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    return voice_->playing;
}

bool AudioBuffer::IsLooping() const {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    return voice_->looping;
}

uint32_t AudioBuffer::GetCurrentPosition() const {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    return voice_->ByteCursor();
}

bool AudioBuffer::SetCurrentPosition(uint32_t offset) {
    if (offset >= voice_->size) return false;
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    // Rounds down to a whole frame and clears the fraction: offset 10 with 4-byte frames becomes
    // frame 2, byte 8.
    voice_->pos = static_cast<uint64_t>(offset / voice_->blockAlign) << kFractionBits;
    return true;
}

void AudioBuffer::SetVolume(int32_t volume) {
    volume = std::clamp(volume, kVolumeMin, kVolumeMax);
    // The power is worked out before locking, so that mixing is not held up by it.
    const int32_t gain = GainOf(volume);
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    voice_->volume = volume;
    voice_->gain = gain;
}

int32_t AudioBuffer::GetVolume() const {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    return voice_->volume;
}

bool AudioBuffer::SetNotifications(const std::vector<AudioNotification>& notifications) {
    // The list is taken whole or not at all: one entry without an event, or with an offset beyond
    // the buffer, also clears the notifications set earlier.
    for (const AudioNotification& n : notifications)
        if (!n.event || (n.offset != kNotifyStop && n.offset >= voice_->size)) {
            std::lock_guard<std::mutex> hold(mixer_->Mutex());
            voice_->notes.clear();
            return false;
        }
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    voice_->notes = notifications;
    return true;
}

// ---------------------------------------------------------------------------------------
// Devices

AudioDevice::AudioDevice(const PcmFormat& output)
    : output_(output), mixer_(std::make_shared<Mixer>(output)) {}

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioBuffer> AudioDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes,
                                                       bool isStatic, AudioError* error) {
    auto fail = [&](AudioError why) {
        if (error) *error = why;
        return std::unique_ptr<AudioBuffer>();
    };
    if (!format.IsValid()) return fail(AudioError::BadFormat);
    const uint32_t blockAlign = format.BlockAlign();
    // Only whole frames are accepted, which keeps every sample index of MixRun inside the bytes.
    if (bytes == 0 || bytes % blockAlign != 0) return fail(AudioError::InvalidCall);
    // Allocation without exceptions, so a lack of memory reaches the caller as an AudioError.
    auto voice = std::unique_ptr<Voice>(new (std::nothrow) Voice);
    if (!voice) return fail(AudioError::OutOfMemory);
    voice->bytes.reset(new (std::nothrow) uint8_t[bytes]);
    if (!voice->bytes) return fail(AudioError::OutOfMemory);
    // SampleAt turns the 8-bit value 0x80 into 0; zero bytes there would be the lowest level
    // instead of silence.
    std::memset(voice->bytes.get(), format.bitsPerSample == 8 ? 0x80 : 0, bytes);  // silence
    voice->format = format;
    voice->blockAlign = blockAlign;
    voice->size = bytes;
    voice->frames = bytes / blockAlign;
    voice->isStatic = isStatic;
    voice->step = (static_cast<uint64_t>(format.samplesPerSecond) << kFractionBits) /
                  output_.samplesPerSecond;
    if (error) *error = AudioError::None;
    return std::unique_ptr<AudioBuffer>(new AudioBuffer(mixer_, std::move(voice)));
}

int32_t AudioDevice::BufferCount() const { return mixer_->Count(); }

void AudioDevice::Mix(int16_t* out, uint32_t frames) { mixer_->Mix(out, frames); }

// Affects later Play calls only; voices already playing go on.
void AudioDevice::SetRefusePlay(bool refuse) {
    std::lock_guard<std::mutex> hold(mixer_->Mutex());
    mixer_->refusePlay = refuse;
}

void ManualAudioDevice::RefusePlay(bool refuse) { SetRefusePlay(refuse); }

ManualAudioDevice::ManualAudioDevice(const PcmFormat& output) : AudioDevice(output) {}

// Mixes on the caller's thread, and the cursors advance by just this much: 100 stereo frames
// return 200 interleaved samples.
std::vector<int16_t> ManualAudioDevice::Render(uint32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * Format().channels);
    Mix(out.data(), frames);
    return out;
}

std::shared_ptr<AudioDevice> OpenAudioOutput(const PcmFormat& output, AudioError* error) {
    return CurrentBackend().OpenAudio(output, error);
}

}  // namespace host
