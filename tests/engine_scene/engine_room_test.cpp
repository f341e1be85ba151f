// The test room on the real engine: the application's own start-up (settings, window,
// frame buffer, the archives named in the settings) and its main loop, on the null back
// end. The loop's waits move the back end's manual clock, so the room runs tick after
// tick in virtual time; its script takes the presented frames at fixed passes and ends
// the game. The frames must equal those of the same room driven by hand
// (golden_test.cpp): the real paint messages, uploads and presents change no pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "host/folders.h"
#include "host/nullbackend.h"
#include "tests/engine_scene/scene_fixture.h"
#include "tests/support/golden.h"
#include "tools/packer/volwriter.h"

namespace scenetest {

namespace {

struct TakenFrames {
    std::vector<std::pair<int, host::null::Frame>> frames;  // (pass, frame shown then)
    int passes = 0;
};
TakenFrames* g_run = nullptr;

// Counts the passes; at each one named, keeps the frame presented by the pass before.
class FrameTaker : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_run->passes;
        for (int at : {2, 21, 46})
            if (pass == at) g_run->frames.push_back({pass - 1, host::null::PresentedFrame()});
        if (pass == 46) qorGame::Instance()->Quit(true);
    }
};

class EngineRoomGame : public qorGame {
public:
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        if (number < 0) return;
        auto* room = new TestRoom(BuildAnimatedRoom);
        SetRoom(room);
        SceneRandom().Seed(7);
        room->Init();
        room->SetScript(new FrameTaker());
    }
};

qorGame* MakeGame() { return new EngineRoomGame(); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(EngineSceneRealEngine, ATestRoomRunsOnTheNullBackEnd) {
    ASSERT_TRUE(host::null::Start());
    // The archives the settings name: the test views, and an empty audio archive.
    const std::string folder = host::ConfigFolder("tromble");
    std::filesystem::create_directories(folder);
    std::string empty, error;
    ASSERT_TRUE(packer::BuildVolume({}, empty, error)) << error;
    WriteFile(folder + "/scene.vol", TestViewVolume());
    WriteFile(folder + "/audio.vol", empty);
    WriteFile(folder + "/tromble.ini", "[Settings]\nResourcePath=" + folder +
                                           "/scene.vol\nAudioPath=" + folder +
                                           "/audio.vol\nSyncPath=" + folder + "/none.vol\n");
    TakenFrames run;
    g_run = &run;
    VApplication::SetGameFactory(&MakeGame);
    int exitCode = -1;
    {
        Application app;
        exitCode = app.Run();
    }
    VApplication::SetGameFactory(nullptr);
    g_run = nullptr;
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(run.passes, 46);
    ASSERT_EQ(run.frames.size(), 3u);
    for (const auto& [pass, frame] : run.frames) {
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        EXPECT_TRUE(testsupport::MatchesGolden(frame.pixels.data(), 640, 480, 640 * 2,
                                               "scene/animations_" + std::to_string(pass),
                                               testsupport::kWholeFrame))
            << "after pass " << pass;
    }
}

}  // namespace
}  // namespace scenetest
