// The sound tests' world: the null back end, whose audio output is a manual device; wave
// resources from a private patch folder; scripts that record the cues they are asked for.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/resourcemanager.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"
#include "host/audio.h"
#include "host/nullbackend.h"
#include "wavebuilder.h"

namespace soundtest {

// Records every cue it is asked for (the ticks of each).
class RecordingScript : public qorScript {
public:
    void SetTicks(int32_t ticks) override {
        cues.push_back(ticks);
        qorScript::SetTicks(ticks);
    }
    std::vector<int32_t> cues;
};

// The number of stereo 16-bit frames in a count of bytes.
constexpr uint32_t Frames(uint32_t bytes) { return bytes / 4; }

// A sound held by the test itself.
inline std::unique_ptr<Sound> MakeSound(const wavetest::Bytes& wave) {
    auto sound = std::make_unique<Sound>();
    EXPECT_TRUE(sound->LoadFromMemory(wave.data(), wave.size()));
    return sound;
}
inline std::unique_ptr<Sound> Stereo(const std::vector<int16_t>& samples) {
    return MakeSound(wavetest::PcmWave(2, 22050, samples));
}

class EngineSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The null back end: its audio output is a manual device, boxes only write their
        // lines.
        ASSERT_TRUE(host::null::Start());
        device = host::null::Audio();
        SoundManager::ForgetInitFailure();
        folder = std::filesystem::temp_directory_path() /
                 ("tromble_sound_" + std::to_string(std::rand()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        RegisterSoundResources();
        ResourceManager::SetMain(&resources);
        ResourceManager::SetPatchFolder(folder.string());
    }

    void TearDown() override {
        qorSound::DeleteManager();
        ResourceManager::SetPatchFolder("");
        ResourceManager::SetMain(nullptr);
        std::filesystem::remove_all(folder);
    }

    // A wave resource in the patch folder, by name ("7.WAV").
    void AddWave(const std::string& name, const wavetest::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void AddStereo(int32_t number, const std::vector<int16_t>& samples) {
        AddWave(std::to_string(number) + ".WAV", wavetest::PcmWave(2, 22050, samples));
    }

    // The manager the sounds use, started on the manual device.
    SoundManager& Manager() {
        SoundManager* m = qorSound::EnsureManager();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // Renders frames in pieces, letting the workers catch up after each.
    std::vector<int16_t> Render(uint32_t frames, uint32_t piece = 1102) {
        std::vector<int16_t> out;
        while (frames > 0) {
            const uint32_t n = std::min(frames, piece);
            const std::vector<int16_t> part = device->Render(n);
            out.insert(out.end(), part.begin(), part.end());
            if (SoundManager* m = qorSound::Manager()) m->WaitForWorkers();
            frames -= n;
        }
        return out;
    }

    std::shared_ptr<host::ManualAudioDevice> device;
    std::filesystem::path folder;
    ResourceManager resources;
};

}  // namespace soundtest
