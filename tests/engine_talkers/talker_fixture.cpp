/*
 * Adds sound and lip-sync resources to the widget tests' setup, places a ready talker in the room,
 * steps the game and the audio together, and packs list records into bytes.
 */
#include "tests/engine_talkers/talker_fixture.h"

#include "engine/resources/resourcemanager.h"
#include "engine/resources/volume.h"
#include "engine/scene/lipsync.h"
#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"
#include "host/audio.h"
#include "host/nullbackend.h"
#include "tests/support/engine_run.h"

namespace talkertest {

void TalkerTest::SetUp() {
    WidgetTest::SetUp();
    SoundManager::ForgetInitFailure();
    RegisterSoundResources();
    RegisterSyncResources();
    for (const char* archive : {"/audio.vol", "/sync.vol"}) {
        auto* volume = new Volume();
        ASSERT_TRUE(volume->Open(std::string(TROMBLE_DATA_DIR) + archive)) << archive;
        manager->AddVolume(volume);
    }
}

void TalkerTest::TearDown() {
    // The game goes first, while the sound manager still exists; the base fixture's teardown runs
    // last.
    game.reset();
    qorSound::DeleteManager();
    WidgetTest::TearDown();
}

Talker* TalkerTest::MakeTalker(int32_t x, int32_t y) {
    auto* talker = new Talker();
    talker->SetView(kDealerView);
    talker->MoveTo(x, y);
    talker->SetPriority(50);
    talker->Init();
    talker->Show();
    return talker;
}

void TalkerTest::PassWithSound(int count) {
    for (int i = 0; i < count; ++i) {
        // The game's tick comes before the audio's, so a recording started in this pass gets its
        // first share of rendering in the same round.
        Pass();
        testsupport::PlaySoundTick();
    }
}

std::vector<uint8_t> SyncBytes(int16_t kind,
                               const std::vector<std::pair<int16_t, int16_t>>& records) {
    std::vector<uint8_t> out;
    // Low byte first, whatever the host's own order: 142 becomes 8E 00 and -1 becomes FF FF.
    auto put = [&out](int16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    put(kind);
    for (const auto& [time, cel] : records) {
        put(time);
        put(cel);
    }
    return out;
}

}  // namespace talkertest
