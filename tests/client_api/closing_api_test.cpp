// The lobby window command posted to the UI thread, and the close against a callback
// under way: CloseDLL waits for it, and nothing reaches the game once it has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "api_test_util.h"
#include "client/api/moxlink.h"
#include "client/connections/LobbyWindows.h"
#include "host/ui.h"

using apitest::Eventually;
using apitest::TheTold;

namespace {

// The lobby's windows as a test fills them: the commands it was given, and whether each
// came on the UI thread.
struct Windows : LobbyWindows {
    std::mutex lock;
    std::vector<std::string> commands;
    void Note(const char* c) {
        std::lock_guard<std::mutex> g(lock);
        commands.push_back(std::string(c) + (host::ui::OnUiThread() ? "@ui" : "@other"));
    }
    std::vector<std::string> Commands() {
        std::lock_guard<std::mutex> g(lock);
        return commands;
    }
    void* LobbyHandle() override { return this; }
    void* GameChatHandle() override { return nullptr; }
    void ShowLobby() override { Note("show"); }
    void HideLobby() override { Note("hide"); }
    void RaiseLobby() override { Note("raise"); }
    void RestoreLobby() override { Note("restore"); }
    void MinimiseLobby() override { Note("minimise"); }
    void ShowGameChat() override { Note("chat-show"); }
    void HideGameChat() override { Note("chat-hide"); }
};

}  // namespace

// The command is posted: it runs on the UI thread after the call has returned (the UI
// thread is kept busy until then); without a lobby window, or for an unknown command,
// nothing is posted.
TEST(LobbyWindowCommand, IsPostedToTheUiThread) {
    svc::Service world(svc::Service::World{});
    ASSERT_TRUE(world.Ok());
    apitest::Started started(world, "ann");
    ASSERT_EQ(started.result, 1);
    // The lobby's own window stands aside for the test's while the test runs.
    ASSERT_TRUE(Eventually([] { return GetLobbyWindows() != nullptr; }));
    LobbyWindows* lobbys = nullptr;
    host::ui::Call([&] {
        lobbys = GetLobbyWindows();
        SetLobbyWindows(nullptr);
    });
    EXPECT_EQ(MoxLobbyWindowCommand(MOX_LOBBY_RAISE), 0) << "no lobby window";
    Windows windows;
    SetLobbyWindows(&windows);
    EXPECT_EQ(GetGatheringPlaceHwnd(), &windows);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    ASSERT_TRUE(host::ui::Post([&] {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return release; });
    }));
    EXPECT_EQ(MoxLobbyWindowCommand(MOX_LOBBY_RAISE), 1);
    EXPECT_EQ(MoxLobbyWindowCommand(MOX_LOBBY_MINIMISE), 1);
    EXPECT_EQ(MoxLobbyWindowCommand(MOX_LOBBY_RESTORE), 1);
    EXPECT_EQ(MoxLobbyWindowCommand(9), 0);
    HideGatheringPlace();
    EXPECT_TRUE(windows.Commands().empty()) << "a command ran before the call returned";
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(Eventually([&] { return windows.Commands().size() == 4; }));
    EXPECT_EQ(windows.Commands(),
              (std::vector<std::string>{"raise@ui", "minimise@ui", "restore@ui", "hide@ui"}));
    host::ui::Call([&] { SetLobbyWindows(lobbys); });
}

// A callback under way when the game closes the library: the close waits for it to
// return, and after the close no callback runs.
TEST(CloseDll, WaitsForACallbackUnderWayAndThenTellsNothing) {
    svc::Service world(svc::Service::World{{"game_size=1", "bot=Echo"}});
    ASSERT_TRUE(world.Ok());
    static std::mutex m;
    static std::condition_variable cv;
    static bool inside = false, release = false;
    static std::atomic<int> after{0};
    static std::atomic<bool> closed{false};
    auto onMessage = [](void*, int, int) -> int {
        if (closed) ++after;
        std::unique_lock<std::mutex> g(m);
        inside = true;
        cv.notify_all();
        cv.wait(g, [] { return release; });
        return 0;
    };
    TheTold().Clear();
    ASSERT_EQ(TellMeGameConnected(1, apitest::OnConnected, nullptr, 0), 0);
    ASSERT_EQ(TellMeGameMessReceived(1, onMessage, nullptr, 0), 0);
    auto started = std::make_unique<apitest::Started>(world, "ann");
    ASSERT_EQ(started->result, 1);
    ASSERT_TRUE(TheTold().WaitFor("connected|1"));
    ASSERT_EQ(SendTCPMessage("block", 5), 1);
    {
        std::unique_lock<std::mutex> g(m);
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(20), [] { return inside; }));
    }
    std::atomic<bool> returned{false};
    std::thread closer([&] {
        started.reset();  // CloseDLL
        closed = true;
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(returned.load()) << "CloseDLL returned while a callback was under way";
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    closer.join();
    EXPECT_TRUE(returned.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(after.load(), 0);
}
