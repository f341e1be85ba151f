// The application object: the start's order (login, then the UI thread and the wait for
// the first room, ended early when the room is entered and no failure when it is not),
// and the close in its fixed order, leaving no connection behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_members.h"
#include "host/ui.h"
#include "lobby/app.h"
#include "moxlink_test_util.h"

namespace {

struct CountedLink : lobby::LobbyLink {
    static inline int alive = 0;
    CountedLink() { ++alive; }
    ~CountedLink() override { --alive; }
    bool Connect(const std::string&, int) override { return true; }
    int Login(const std::string&, const std::string&, std::string&, int&) override { return 0; }
    int CreateMember(const lobby::MembershipProfile&, std::string&, int&) override { return 0; }
    void CloseWithoutLogout() override {}
};

struct AppFixture : testing::Test {
    moxtest::FakeMembers members;
    lobby::MoxlinkApp& app = lobby::TheApp();
    void SetUp() override {
        app.SetMemberSettings(&members);
        app.SetLinkFactory([] { return std::make_unique<CountedLink>(); });
    }
};

double SecondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(AppFixture, TheFirstRoomEndsTheWaitEarly) {
    int result = 0;
    std::thread room([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app.SignalReady();  // as the room server handler does on entering the first room
    });
    double seconds = SecondsOf([&] {
        moxtest::Scripted("login: name=Ann, password=a, press=enter", "",
                          [&] { result = app.Initialize("lobby.test", 1); });
    });
    room.join();
    EXPECT_EQ(result, 1);
    EXPECT_LT(seconds, 10.0);
    EXPECT_GE(seconds, 0.3);
    EXPECT_TRUE(host::ui::Start());
    EXPECT_EQ(app.MemberName(), "Ann");
    EXPECT_EQ(CountedLink::alive, 1);
    app.Close();
}

TEST_F(AppFixture, NoFirstRoomIsNoFailure) {
    app.SetReadyWait(400);
    int result = 0;
    double seconds = SecondsOf([&] {
        moxtest::Scripted("login: name=Ann, password=a, press=enter", "",
                          [&] { result = app.Initialize("lobby.test", 1); });
    });
    EXPECT_EQ(result, 1);
    EXPECT_GE(seconds, 0.4);
    app.Close();
}

TEST_F(AppFixture, CloseRunsInItsOrderAndLeavesNoConnection) {
    app.SetReadyWait(0);
    moxtest::Scripted("login: name=Ann, password=a, press=enter", "",
                      [&] { ASSERT_EQ(app.Initialize("lobby.test", 1), 1); });
    std::vector<std::string> steps;
    app.SetCloseTrace([&](const char* step) { steps.push_back(step); });
    EXPECT_EQ(app.Close(), 1);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"lobby connection", "windows", "format table",
                                        "roster lock", "registrations", "communications manager"}));
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(app.Lobby(), nullptr);
    EXPECT_EQ(app.ComMgr(), nullptr);
    EXPECT_EQ(app.MemberName(), "");
}

TEST_F(AppFixture, ACancelledLoginLeavesNoConnection) {
    int result = 1;
    moxtest::Scripted("login: press=exit", "", [&] { result = app.Initialize("lobby.test", 1); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountedLink::alive, 0);
    EXPECT_EQ(app.Lobby(), nullptr);
    app.Close();
    EXPECT_EQ(app.ComMgr(), nullptr);
}

}  // namespace
