// A sound that loads another resource while it plays stops its channel first: a
// streaming channel reads its resource as it plays, so the resource may go only then.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/volume.h"
#include "engine/scene/qorsound.h"
#include "host/nullbackend.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

class WorldMendSoundLoad : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        auto* audio = new Volume();
        ASSERT_TRUE(audio->Open(std::string(TROMBLE_DATA_DIR) + "/audio.vol"));
        manager->AddVolume(audio);
    }
};

TEST_F(WorldMendSoundLoad, LoadingWhilePlayingStopsTheChannelBeforeTheResourceGoes) {
    StartRoom();
    auto* cue = new scenetest::Waiter();
    game->SetScript(cue);
    Pass();
    for (bool byName : {false, true}) {
        qorSound music;
        // The casino music is longer than a static buffer: it streams.
        ASSERT_TRUE(music.PlayLoop(30001, 1.0f, 1, cue)) << byName;
        ASSERT_TRUE(music.IsPlaying());
        if (byName)
            music.LoadByName("90111.WAV");
        else
            music.Load(90111);
        EXPECT_FALSE(music.IsPlaying()) << byName;
        EXPECT_EQ(music.Channel(), -1) << byName;
        // The old resource is out of the cache; the device mixes on without reading it.
        manager->PurgeUnreferenced(0);
        host::null::Audio()->Render(4096);
        Pass();
    }
}

}  // namespace
}  // namespace worldmends
