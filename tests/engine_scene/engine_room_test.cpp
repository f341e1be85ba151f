// Test rooms on the real engine: the application's own start-up (settings, window,
// frame buffer, the archives named in the settings) and its main loop, on the null back
// end. The loop's waits move the back end's manual clock, so a room runs tick after tick
// in virtual time; its script acts at fixed passes (takes the presented frame, injects
// input the way the window system would) and ends the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"
#include "host/folders.h"
#include "host/nullbackend.h"
#include "tests/engine_scene/scene_fixture.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"
#include "tools/packer/volwriter.h"

namespace scenetest {
namespace {

// What the game of a run does: the room of each number, and the script's work at each
// pass (counted over the whole run, from 1).
struct RunPlan {
    std::function<void(TestRoom&, int32_t number)> buildRoom;
    std::function<void(int pass)> atPass;
    int passes = 0;
    std::vector<int32_t> rooms;  // made, in order
};
RunPlan* g_plan = nullptr;

// The game's script: it runs at every pass, whatever the room runs, just after the
// pass's room change and before the room and the paint.
class PassScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_plan->passes;
        g_plan->atPass(pass);
        if (pass >= kMaxPasses) qorGame::Instance()->Quit(true);  // a test gone wrong
    }
    static constexpr int kMaxPasses = 1000;
};

class PlannedGame : public qorGame {
public:
    PlannedGame() { SetScript(new PassScript()); }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        if (number < 0) return;
        g_plan->rooms.push_back(number);
        auto* room = new TestRoom([number](TestRoom& r) { g_plan->buildRoom(r, number); });
        SetRoom(room);
        SceneRandom().Seed(7);
        room->Init();
    }
};

AppGame* MakeGame() { return new PlannedGame(); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the settings and archives, runs the application to its end; its exit code.
int RunApplication(RunPlan& plan) {
    // The archives the settings name: the test views, and an audio archive of one entry.
    const std::string folder = host::ConfigFolder("tromble");
    std::filesystem::create_directories(folder);
    std::string audio, error;
    packer::BuildVolume({{"1.WAV", "no sound is played"}}, audio, error);
    WriteFile(folder + "/scene.vol", TestViewVolume());
    WriteFile(folder + "/audio.vol", audio);
    g_plan = &plan;
    const int exitCode = testsupport::RunApplication(
        &MakeGame, {folder + "/scene.vol", folder + "/audio.vol", folder + "/none.vol"});
    g_plan = nullptr;
    return exitCode;
}

// The frames must equal those of the same room driven by hand (golden_test.cpp): the
// real paint messages, uploads and presents change no pixel.
TEST(EngineSceneRealEngine, ATestRoomRunsOnTheNullBackEnd) {
    std::vector<std::pair<int, host::null::Frame>> frames;  // (pass, frame shown after it)
    RunPlan plan;
    plan.buildRoom = [](TestRoom& room, int32_t) { BuildAnimatedRoom(room); };
    plan.atPass = [&frames](int pass) {
        // The script runs before the pass's paint: it sees the previous pass's frame.
        for (int at : {2, 21, 46})
            if (pass == at) frames.push_back({pass - 1, host::null::PresentedFrame()});
        if (pass == 46) qorGame::Instance()->Quit(true);
    };
    EXPECT_EQ(RunApplication(plan), 0);
    EXPECT_EQ(plan.passes, 46);
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& [pass, frame] : frames) {
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        EXPECT_TRUE(testsupport::MatchesGolden(frame.pixels.data(), 640, 480, 640 * 2,
                                               "scene/animations_" + std::to_string(pass),
                                               testsupport::kWholeFrame))
            << "after pass " << pass;
    }
}

void Click(int32_t x, int32_t y) {
    host::Message m;
    m.kind = host::Message::kLButtonDown;
    m.x = x;
    m.y = y;
    m.flags = host::kFlagLeftButton;
    host::null::Inject(m);
    m.kind = host::Message::kLButtonUp;
    m.flags = 0;
    host::null::Inject(m);
}

// A button that closes its dialog.
class CloseButton : public qorFeature {
public:
    CloseButton() : qorFeature(10, 10, 60, 30) {}
    bool HandleEvent(qorEvent& event) override {
        if (event.type != qorEvent::kButtonDown || !OnMeEvent(event)) return false;
        delete Plane();
        event.Claim();
        return true;
    }
};

// Clicks through the window system: a modal dialog keeps them from the room's door until
// its button closes it; then the door leads to room 200.
TEST(EngineSceneRealEngine, ClicksReachTheRoomThroughTheWindowSystem) {
    qorPlane* dialog = nullptr;
    std::vector<int32_t> roomAt;  // the room at passes 3, 4 and 5
    RunPlan plan;
    plan.buildRoom = [&dialog](TestRoom& room, int32_t number) {
        if (number != 100) return;
        qorFeature* door = new qorFeature(100, 100, 200, 300);
        door->Init();
        door->Show();
        door->exitRoom = 200;
        dialog = new qorPlane(Window::Main(), true, 100);
        dialog->MoveTo(220, 190);
        dialog->SetPic(kPanel);
        room.AddPlane(dialog);
        auto* close = new CloseButton();
        close->SetPlane(dialog);
        close->Init();
        close->Show();
    };
    plan.atPass = [&](int pass) {
        qorGame* game = qorGame::Instance();
        if (pass > 2 && pass < 6) roomAt.push_back(game->currentRoomNumber);
        if (pass == 2) Click(150, 150);  // on the door, outside the dialog
        if (pass == 3) Click(240, 210);  // the dialog's button
        if (pass == 4) Click(150, 150);  // the door again
        if (pass == 10) game->Quit(true);
    };
    EXPECT_EQ(RunApplication(plan), 0);
    // A click handled in one pass changes the room at the start of the next.
    EXPECT_EQ(roomAt, (std::vector<int32_t>{100, 100, 200}));
    EXPECT_EQ(plan.rooms, (std::vector<int32_t>{100, 200}));
}

}  // namespace
}  // namespace scenetest
