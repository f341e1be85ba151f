/*
 * Builds a whole running game for each test and drives it step by step. SetUp prepares the
 * environment, then the back end, then the objects that stand on them; TearDown drops the objects
 * in the reverse order and gives the environment back. In between, a test starts a room, sends
 * events through the window, runs passes on the null back end's clock, and paints and compares the
 * frame presented last.
 */
#include "tests/world_core/world_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/timer.h"
#include "engine/resources/messagefile.h"
#include "engine/resources/volume.h"
#include "engine/scene/lifetime.h"
#include "engine/widgets/dialog.h"
#include "host/nullbackend.h"
#include "host/video.h"
#include "tests/support/golden.h"

namespace worldtest {

void WorldTest::SetUp() {
    // Per-user folders of this test alone: a test starts as a new player, whatever an
    // earlier test of the same program stored.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tromble-world.XXXXXX";
    // mkdtemp writes the folder's real name over the X's in place, so the pattern must be a
    // writable string. home_ is set only after success: while it is empty, TearDown removes
    // nothing.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const char* outer = std::getenv(name);
        // Copied before setenv below replaces the value. An unset variable is kept as an empty
        // string, which tells TearDown to unset it again.
        outerFolders_.emplace_back(name, outer ? outer : "");
        const std::string folder = home_ + "/" + name;
        std::filesystem::create_directory(folder);
        setenv(name, folder.c_str(), 1);
    }
    // The data folder, where the help pages are, is the data set's.
    setenv("TROMBLE_DATA", TROMBLE_DATA_DIR, 1);
    ASSERT_TRUE(host::null::Start());
    app = std::make_unique<Application>();
    window = std::make_unique<Window>();
    frame = std::make_unique<FrameBuffer>(640, 480, 16);
    ASSERT_NE(window->Handle(), nullptr) << host::LastVideoError();
    RegisterMessageResources();
    manager = std::make_unique<ResourceManager>();
    auto* data = new Volume();
    ASSERT_TRUE(data->Open(std::string(TROMBLE_DATA_DIR) + "/resource.vol"));
    manager->AddVolume(data);
    auto* audio = new Volume();
    ASSERT_TRUE(audio->Open(std::string(TROMBLE_DATA_DIR) + "/audio.vol"));
    manager->AddVolume(audio);
    ResourceManager::SetMain(manager.get());
    RegisterCasino();
    qorGame::SetQuitDialogMaker(&MakeQuitDialog);
    game = std::make_unique<Casino>();
}

void WorldTest::TearDown() {
    game.reset();
    DeleteDisposedObjects();
    // The main pointer is a plain one to the manager, so it is cleared before the manager is
    // freed.
    ResourceManager::SetMain(nullptr);
    manager.reset();
    frame.reset();
    window.reset();
    app.reset();
    for (const auto& [name, outer] : outerFolders_) {
        if (outer.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), outer.c_str(), 1);
    }
    if (!home_.empty()) {
        std::error_code error;
        // The overload with an error code does not throw: a folder that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(home_, error);
    }
}

void WorldTest::StartIn(int32_t room) {
    game->Init();
    game->pendingRoom = room;
    Pass();
}

void WorldTest::Pass(int count) {
    for (int i = 0; i < count; ++i) {
        // Advances by what is left until the next tick's time, not by a fixed step, so a clock
        // standing between two ticks is brought back onto one.
        host::null::AdvanceMs(Timer::MsOfTick(Timer::Ticks() + 1) - Timer::NowMs());
        game->Doit();
    }
}

void WorldTest::Paint() { window->Paint(window->drawingArea); }

bool WorldTest::Route(int32_t type, int32_t x, int32_t y, uint32_t modifiers) {
    // The screen's pointer goes there too: each pass's own mouse move reads it.
    int32_t wx = 0, wy = 0;
    if (host::GameWindow* main = window->Handle()) main->GetPosition(wx, wy);
    // Events carry window coordinates, the pointer the screen's: with the window at (20, 30), the
    // point (100, 50) puts the pointer at (120, 80).
    host::null::SetPointer(wx + x, wy + y);
    qorEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    return window->HandleEvent(event);
}

bool WorldTest::Type(int32_t code) {
    qorEvent event;
    event.type = qorEvent::kChar;
    event.key = code;
    return window->HandleEvent(event);
}

::testing::AssertionResult WorldTest::ShownFrameMatches(const std::string& golden) {
    const host::null::Frame shown = host::null::PresentedFrame();
    if (shown.width != 640 || shown.height != 480)
        return ::testing::AssertionFailure() << "no 640 x 480 frame was presented";
    // The row length is in bytes, two per pixel: 1280 for a row of 640.
    return testsupport::MatchesGolden(shown.pixels.data(), shown.width, shown.height,
                                      shown.width * 2, "world/" + golden, testsupport::kWholeFrame);
}

}  // namespace worldtest
