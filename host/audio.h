// The audio output of the host: sound buffers of their own PCM format, mixed by our own
// mixer into the output's format (16-bit samples, the output's rate and channels). A
// buffer is static (written once) or circular (refilled while it plays); it plays once or
// looping, has a volume in hundredths of a decibel, and sets events when its play cursor
// reaches given offsets (on every lap) and when it stops.
//
// Two devices run the same mixer: the real one on SDL's audio callback, and a manual
// one whose Render mixes on the caller's thread (the null back end, tests, benchmarks).
//
// Threads: every operation may be called from any thread. The mixer holds one short
// lock while it mixes; buffer operations take the same lock. Setting a notification's
// event is all the mixer does outside its own state, so a waiter may call back into
// the buffer at once.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/api.h"

namespace host {

class Event;

// The PCM format of a buffer or of the output.
struct HOST_API PcmFormat {
    uint16_t channels = 2;              // 1 or 2
    uint32_t samplesPerSecond = 22050;  // 1000 .. 192000
    uint16_t bitsPerSample = 16;        // 8 (unsigned) or 16 (signed, little-endian)

    uint32_t BlockAlign() const { return channels * bitsPerSample / 8u; }
    uint32_t BytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
    bool IsValid() const;
};

// Why an output or a buffer could not be made.
enum class AudioError {
    None,
    NoSystem,     // the machine's audio system does not start
    NoDevice,     // no output device
    DeviceBusy,   // the device is held by another program
    BadFormat,    // not a format the mixer plays
    OutOfMemory,  //
    InvalidCall,  // a size of 0, or not whole frames
    Failed,       // any other failure
};

// Volumes in hundredths of a decibel: 0 is the buffer's own level, -10000 silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// The gain of a volume: 10^(volume / 2000), and exactly 0 at kVolumeMin.
HOST_API double VolumeGain(int32_t volume);

// Set when the buffer stops: Stop of a playing buffer, or the end of one that does not
// loop.
constexpr uint32_t kNotifyStop = 0xFFFFFFFFu;
// The event is set when the play cursor reaches the byte offset (offset 0: when the
// cursor comes round to the start), on every lap; or, for kNotifyStop, when it stops.
struct AudioNotification {
    uint32_t offset = kNotifyStop;
    Event* event = nullptr;
};

class Mixer;
struct Voice;

class HOST_API AudioBuffer {
public:
    // Stops the buffer (without the stop notification) and takes it off the mixer.
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const PcmFormat& Format() const;
    uint32_t Size() const;  // bytes
    bool IsStatic() const;

    // Copies bytes into the buffer from offset on, going on at the start when it passes
    // the end. False (and nothing copied) when the offset is past the end or bytes is
    // more than the buffer holds.
    bool Write(uint32_t offset, const void* data, uint32_t bytes);
    // Starts playing from the play cursor (a playing buffer only takes the looping flag).
    bool Play(bool looping);
    // Stops playing; the play cursor stays where it is. A playing buffer sets its stop
    // notification.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    // The play cursor: the byte offset of the next frame to play.
    uint32_t GetCurrentPosition() const;
    // Moves the play cursor (down to a whole frame); false when past the end.
    bool SetCurrentPosition(uint32_t offset);
    // Clamped to kVolumeMin .. kVolumeMax.
    void SetVolume(int32_t volume);
    int32_t GetVolume() const;
    // Replaces the notifications; false (and none kept) when an offset other than
    // kNotifyStop lies past the end or an event is missing.
    bool SetNotifications(const std::vector<AudioNotification>& notifications);

private:
    friend class AudioDevice;
    AudioBuffer(std::shared_ptr<Mixer> mixer, std::unique_ptr<Voice> voice);
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<Voice> voice_;
};

class HOST_API AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The output format (16-bit; the rate and channels asked for).
    const PcmFormat& Format() const { return output_; }
    // A buffer of that format and size in bytes (whole frames); null with the reason in
    // error when the format is not PCM the mixer plays or the size is 0.
    std::unique_ptr<AudioBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes,
                                              bool isStatic, AudioError* error = nullptr);
    // True for the manual device: the output runs only when Render is called.
    virtual bool IsManual() const { return false; }
    // Buffers made by this device and not yet deleted.
    int32_t BufferCount() const;

protected:
    explicit AudioDevice(const PcmFormat& output);
    // Mixes frames of every playing buffer into out (interleaved 16-bit samples of the
    // output format), then sets the events of the notifications passed.
    void Mix(int16_t* out, uint32_t frames);
    void SetRefusePlay(bool refuse);

private:
    PcmFormat output_;
    std::shared_ptr<Mixer> mixer_;
};

// The device of the null back end: nothing plays until Render is called.
class HOST_API ManualAudioDevice : public AudioDevice {
public:
    explicit ManualAudioDevice(const PcmFormat& output = PcmFormat{});
    bool IsManual() const override { return true; }
    // Mixes frames into out, which holds frames x channels samples.
    void Render(int16_t* out, uint32_t frames) { Mix(out, frames); }
    std::vector<int16_t> Render(uint32_t frames);
    // While set, Play of its buffers fails, as on a device that has lost its output.
    void RefusePlay(bool refuse);
};

// Opens the machine's audio output through SDL (16-bit, the rate and channels of the
// format given); null with the reason in error. The sdl back end's output.
HOST_API std::shared_ptr<AudioDevice> OpenSdlAudioDevice(const PcmFormat& output,
                                                         AudioError* error);

// The program's audio output, from the back end in use: SDL's device on sdl, the manual
// device on null (host/nullbackend.h). Null with the reason in error.
HOST_API std::shared_ptr<AudioDevice> OpenAudioOutput(const PcmFormat& output, AudioError* error);

}  // namespace host
