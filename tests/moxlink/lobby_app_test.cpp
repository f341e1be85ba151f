// The application object: the start's order (login, then the UI thread and the wait for
// the first room, ended early when the room is entered and no failure when it is not),
// the machine identifier made on the first start, and the close in its fixed order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/connections/Session.h"
#include "client/connections/Timing.h"
#include "client/member/MemberSettings.h"
#include "fake_members.h"
#include "host/ui.h"
#include "lobby/app.h"
#include "moxlink_test_util.h"

namespace {

struct AcceptingServers : lobby::LobbyLogin {
    Answer Login(const std::string&, int, const std::string&, const std::string&) override {
        return Answer{true, 0, "", 0};
    }
    Answer CreateMember(const std::string&, int, const lobby::ProfileFields&) override {
        return Answer{true, 0, "", 0};
    }
};

struct AppFixture : testing::Test {
    moxtest::FakeMembers members;
    AcceptingServers servers;
    lobby::MoxlinkApp& app = lobby::TheApp();
    void SetUp() override {
        app.SetMemberStore(&members);
        app.SetLobbyLogin(&servers);
    }
    void Wait(uint32_t ms) {
        ConnectionTiming t = RealTiming();
        t.readyWaitMs = ms;
        app.SetTiming(t);
    }
    int Start() {
        int result = 0;
        moxtest::Scripted("login: name=Ann, password=a, press=enter", "",
                          [&] { result = app.Initialize("lobby.test", 1); });
        return result;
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
        // As the room server handler does when the member has entered the first room.
        for (int i = 0; i < 200 && !app.Session(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app.Session()->FirstRoomEntered();
    });
    double seconds = SecondsOf([&] { result = Start(); });
    room.join();
    EXPECT_EQ(result, 1);
    EXPECT_LT(seconds, 10.0);  // the wait is 20 s
    EXPECT_GE(seconds, 0.3);
    EXPECT_EQ(app.MemberName(), "Ann");
    app.Close();
}

TEST_F(AppFixture, NoFirstRoomIsNoFailure) {
    Wait(400);
    int result = 0;
    double seconds = SecondsOf([&] { result = Start(); });
    EXPECT_EQ(result, 1);
    EXPECT_GE(seconds, 0.4);
    app.Close();
}

TEST_F(AppFixture, TheFirstStartMakesTheMachineIdentifier) {
    Wait(0);
    ASSERT_EQ(Start(), 1);
    app.Close();
    MemberSettings settings;
    uint8_t id[16], again[16];
    ASSERT_TRUE(settings.ReadMachineID(id));
    EXPECT_NE(std::vector<uint8_t>(id, id + 16), std::vector<uint8_t>(16, 0));
    ASSERT_EQ(Start(), 1);  // a later start keeps it
    app.Close();
    ASSERT_TRUE(settings.ReadMachineID(again));
    EXPECT_EQ(std::vector<uint8_t>(id, id + 16), std::vector<uint8_t>(again, again + 16));
}

TEST_F(AppFixture, CloseRunsInItsOrderAndEndsTheSession) {
    Wait(0);
    ASSERT_EQ(Start(), 1);
    std::vector<std::string> steps;
    app.SetCloseTrace([&](const char* step) { steps.push_back(step); });
    EXPECT_EQ(app.Close(), 1);
    app.SetCloseTrace(nullptr);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"lobby connection", "windows", "format table",
                                        "roster lock", "registrations", "communications manager"}));
    EXPECT_EQ(app.Session(), nullptr);
    EXPECT_EQ(app.MemberName(), "");
}

TEST_F(AppFixture, ACancelledLoginEndsTheStart) {
    int result = 1;
    moxtest::Scripted("login: press=exit", "", [&] { result = app.Initialize("lobby.test", 1); });
    EXPECT_EQ(result, 0);
    app.Close();
    EXPECT_EQ(app.Session(), nullptr);
}

}  // namespace
