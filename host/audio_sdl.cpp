// The audio output on SDL: SDL's audio callback runs our mixer. SDL converts the 16-bit
// output to whatever the hardware takes.
#include <SDL.h>

#include <cstring>

#include "host/audio.h"

namespace host {

namespace {

// Frames per callback: about 23 ms at 22050 Hz.
constexpr Uint16 kCallbackFrames = 512;

class SdlAudioDevice : public AudioDevice {
public:
    explicit SdlAudioDevice(const PcmFormat& output) : AudioDevice(output) {}
    ~SdlAudioDevice() override {
        // Closing waits for a callback that is running, so the mixer is never used after.
        if (id_ != 0) SDL_CloseAudioDevice(id_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioError Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return AudioError::NoSystem;
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(Format().samplesPerSecond);
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(Format().channels);
        want.samples = kCallbackFrames;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id_ == 0) {
            const char* why = SDL_GetError();
            if (why && (std::strstr(why, "busy") || std::strstr(why, "Busy")))
                return AudioError::DeviceBusy;
            if (SDL_GetNumAudioDevices(0) == 0) return AudioError::NoDevice;
            return AudioError::Failed;
        }
        SDL_PauseAudioDevice(id_, 0);
        return AudioError::None;
    }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        const uint32_t frameBytes = 2u * device->Format().channels;
        device->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / frameBytes);
    }

    SDL_AudioDeviceID id_ = 0;
    bool subsystem_ = false;
};

}  // namespace

std::shared_ptr<AudioDevice> OpenSdlAudioDevice(const PcmFormat& output, AudioError* error) {
    auto fail = [&](AudioError why) {
        if (error) *error = why;
        return std::shared_ptr<AudioDevice>();
    };
    if (!output.IsValid() || output.bitsPerSample != 16) return fail(AudioError::BadFormat);
    auto device = std::make_shared<SdlAudioDevice>(output);
    const AudioError why = device->Open();
    if (why != AudioError::None) return fail(why);
    if (error) *error = AudioError::None;
    return device;
}

}  // namespace host
