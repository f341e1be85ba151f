// The real application's start-up and main loop on the null back end, with no window
// system at all: it opens the data set's archives, runs its passes on the manual clock,
// takes an injected click and key through the message road, paints its first room into
// the null screen, and ends when its window is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/timer.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "host/atomicfile.h"
#include "host/ini.h"
#include "host/nullbackend.h"
#include "tests/support/engine_run.h"

namespace {

constexpr uint16_t kGreen = 0x07E0;  // RGB565

std::vector<std::string> g_events;
std::function<void(int pass)> g_onPass;

// A plane over the whole window that paints itself green and records what reaches it.
class GreenPlane : public WindowPlane {
public:
    int32_t PlanePriority() const override { return 0; }
    bool PlaneEnabled() const override { return true; }
    bool PlaneModal() const override { return false; }
    host::Rect PlaneRect() const override { return {0, 0, 640, 480}; }
    void DrawPlane(const host::Rect& area) override {
        FrameBuffer* fb = FrameBuffer::Current();
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) *fb->Pixel16(x, y) = kGreen;
        fb->AddDirty(area);
    }
    void DoitPlane() override {}
    bool HandleEvent(qorEvent& e) override {
        if (e.type != qorEvent::kMouseMove)
            g_events.push_back(std::to_string(e.type) + " " + std::to_string(e.key) + " " +
                               std::to_string(e.modifiers) + " @" + std::to_string(e.x) + "," +
                               std::to_string(e.y));
        return true;
    }
};

class FirstRoom : public qorRoom {
public:
    void Init() override {
        Window* window = Window::Main();
        window->AddPlane(new GreenPlane());
        window->Invalidate({0, 0, 640, 480});
        qorGame::Instance()->EndBusy();
    }
    void Doit() override {
        if (g_onPass) g_onPass(++passes_);
    }

private:
    int passes_ = 0;
};

class FirstRoomGame : public qorGame {
public:
    void NewRoom(int32_t n) override {
        qorGame::NewRoom(n);
        auto* room = new FirstRoom();
        SetRoom(room);
        room->Init();
    }
};

class EngineApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::null::Start());
        g_events.clear();
        const std::string ini = VApplication::SettingsFilePath();
        const std::string data = TROMBLE_DATA_DIR;
        ASSERT_TRUE(host::WritePrivateProfileStrings("Settings",
                                                     {{"ResourcePath", data + "/resource.vol"},
                                                      {"AudioPath", data + "/audio.vol"},
                                                      {"SyncPath", data + "/sync.vol"}},
                                                     ini));
        VApplication::SetGameFactory([]() -> AppGame* { return new FirstRoomGame(); });
    }
    void TearDown() override {
        VApplication::SetGameFactory(nullptr);
        g_onPass = nullptr;
        host::SetAtomicWriteFault(nullptr);
    }
};

using testsupport::Input;

TEST_F(EngineApp, RunsOnTheNullBackEndTakesInputPaintsAndQuitsThroughTheMessageRoad) {
    host::null::Frame frame;
    int lastPass = 0;
    g_onPass = [&](int pass) {
        lastPass = pass;
        if (pass == 3) {
            host::null::Inject(Input(host::Message::kLButtonDown, 100, 120,
                                     host::kFlagLeftButton | host::kFlagShift));
            host::null::Inject(Input(host::Message::kLButtonUp, 100, 120));
            host::null::Inject(Input(host::Message::kKeyDown, 0, 0, 0, 0x41));
            host::null::Inject(Input(host::Message::kChar, 0, 0, 0, 'a'));
        }
        if (pass == 6) frame = host::null::PresentedFrame();
        if (pass == 8) host::null::Inject(Input(host::Message::kClose));
    };
    auto* app = new Application();
    const int code = app->Run();
    delete app;
    EXPECT_EQ(code, 0);
    // The close came in pass 8; the quit message it posted was taken by the same pump
    // and ended the loop.
    EXPECT_EQ(lastPass, 8);
    EXPECT_EQ(g_events, (std::vector<std::string>{"0 0 9 @100,120", "1 0 8 @100,120", "3 65 0 @0,0",
                                                  "4 97 0 @0,0"}));
    // The room's picture reached the screen.
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), kGreen), 640 * 480);
    // One pass a tick on the manual clock, the first at its start: the eighth pass ran
    // at the first millisecond of tick 7.
    EXPECT_EQ(host::null::NowMs(), Timer::MsOfTick(7));
}

// The settings file is read once while the program starts (for the patch folder, the
// settings and the archives' places) and once more when the settings are saved at the
// end, however many keys each asks for.
TEST_F(EngineApp, TheSettingsFileIsReadOnceAtTheStartAndOnceAtTheSave) {
    int reads = 0, atFirstPass = -1;
    host::SetAtomicWriteFault([&](const char* step) {
        if (std::string(step) == "read") ++reads;
        return true;
    });
    g_onPass = [&](int pass) {
        if (pass == 1) atFirstPass = reads;
        if (pass == 2) host::null::Inject(Input(host::Message::kClose));
    };
    auto* app = new Application();
    EXPECT_EQ(app->Run(), 0);
    const int beforeSave = reads;
    delete app;
    EXPECT_EQ(atFirstPass, 1);
    EXPECT_EQ(beforeSave, 1);  // nothing read during the passes
    EXPECT_EQ(reads - beforeSave, 1);
}

TEST_F(EngineApp, WithoutAWindowTheProgramEndsAfterItsBox) {
    host::null::SetVideoAvailable(false);
    g_onPass = [](int) { ADD_FAILURE() << "no pass may run"; };
    testing::internal::CaptureStderr();
    auto* app = new Application();
    EXPECT_EQ(app->Run(), kNoScreenExitCode);
    delete app;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "box: Error: Unable to create working DIB.\n");
}

}  // namespace
