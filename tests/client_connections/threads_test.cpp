// The receive loop and the thread stop shared by the three connections: threads
// stopped while blocked, the one box for a broken connection, refused headers, bad
// messages dropped, frames in pieces, and the send pattern's retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ClientFixture.h"
#include "ServiceHarness.h"
#include "client_net/scripted_stream.h"

namespace {

// A connection as the three are, with a run flag of its own and a handler that
// records the ids it was given.
class TestConnection : public ServerConnection {
public:
    TestConnection(ClientSession& s, std::atomic<int32_t>& runFlag, bool needsGameRunning = false)
        : ServerConnection(s), runFlag_(runFlag), needsGameRunning_(needsGameRunning) {}
    ~TestConnection() override { Disconnect(); }

    bool Connect(uint16_t port) {
        SetServerAddress("127.0.0.1", port);
        return OpenSocket("ERROR ON TEST");
    }
    bool Start() {
        return StartThread([this] {
            Recorder handler(session_, ids_);
            const ReceiveProcedure p{"test server", "ERROR ON TEST SERVER RECEIVE THREAD",
                                     &runFlag_,     false,
                                     false,         needsGameRunning_};
            RunReceiveLoop(handler, p);
        });
    }
    // As the connections disconnect: the flag, the socket, then the thread.
    void Disconnect() {
        runFlag_ = 0;
        RequestStop();
        CloseSocket();
        StopThread();
    }
    std::vector<int32_t> Ids() {
        std::lock_guard<std::mutex> g(ids_.lock);
        return ids_.ids;
    }

private:
    struct IdLog {
        std::mutex lock;
        std::vector<int32_t> ids;
    };
    class Recorder : public ServerHandler {
    public:
        Recorder(ClientSession& s, IdLog& ids) : ServerHandler(s, "test server"), ids_(ids) {}
        int32_t On207(const uint8_t*) override { return Record(207); }
        int32_t On701(const uint8_t*) override { return Record(701); }

    private:
        int32_t Record(int32_t id) {
            std::lock_guard<std::mutex> g(ids_.lock);
            ids_.ids.push_back(id);
            return 0;
        }
        IdLog& ids_;
    };

    std::atomic<int32_t>& runFlag_;
    bool needsGameRunning_;
    IdLog ids_;
};

std::string Hex(const char* bytes) { return std::string(R"(["send_hex", ")") + bytes + "\"]"; }

}  // namespace

// A hundred receive threads, each blocked waiting for data with the service's own five
// second wait, are stopped at once: each ends well within the stop wait, and nothing
// is left behind.
TEST(ReceiveThreads, AHundredBlockedThreadsStopWithinTheStopWait) {
    svc::Service service({{"silent", "[]"}});
    ASSERT_TRUE(service.Ok());
    RecordingHost host;
    host::Registry user(host::ConfigFolder("valdor") + "/registry"),
        machine(host::StateFolder("valdor") + "/machine");
    MemberSettings settings(user, machine);
    {
        ClientSession session(host, host, host, settings, RealTiming());
        ASSERT_TRUE(session.StartComms());
        std::atomic<int32_t> run{1};
        std::vector<std::unique_ptr<TestConnection>> connections;
        for (int i = 0; i < 100; ++i) {
            connections.push_back(std::make_unique<TestConnection>(session, run));
            ASSERT_TRUE(connections.back()->Connect(service.Port("silent"))) << i;
            ASSERT_TRUE(connections.back()->Start()) << i;
        }
        ASSERT_TRUE(service.WaitForKind("silent", "open", 100));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all inside their wait
        const auto start = std::chrono::steady_clock::now();
        for (auto& c : connections) c->Disconnect();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(RealTiming().stopWaitMs));
        for (auto& c : connections) EXPECT_TRUE(c->ThreadEnded());
        EXPECT_EQ(host.Count("log|receive thread did not end"), 0u);
        EXPECT_EQ(host.Count("connerror|"), 0u);  // stopped by the library: silent
        connections.clear();
        EXPECT_EQ(session.Comms().GetOpenCount(), 0);
        ASSERT_TRUE(service.WaitForKind("silent", "close", 100));
    }
}

// A connection the server breaks is reported once, by the first loop that sees it, and
// marks the game lost; a second broken at the same time stays silent.
TEST(ReceiveThreads, ABrokenConnectionIsReportedOnceInAll) {
    svc::Service service({{"closer", R"([["sleep", 0.3], ["close"]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    std::atomic<int32_t> run{1};
    TestConnection a(client.Session(), run), b(client.Session(), run);
    ASSERT_TRUE(a.Connect(service.Port("closer")) && b.Connect(service.Port("closer")));
    client.Session().SetGameStatus(1);
    ASSERT_TRUE(a.Start() && b.Start());
    ASSERT_TRUE(client.Host().WaitFor("connerror|"));
    ASSERT_TRUE(service.WaitForKind("closer", "close", 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(client.Host().Matching("connerror|"),
              std::vector<std::string>{"connerror|ERROR ON TEST SERVER RECEIVE THREAD|10054"});
    EXPECT_EQ(client.Session().GameStatus(), -1);
    EXPECT_EQ(client.Host().Count("connected|0"), 1u);
}

// The game server's loop reports a break only while the member's game runs.
TEST(ReceiveThreads, TheGameServersLoopIsSilentBeforeTheGameStarts) {
    svc::Service service({{"closer", R"([["sleep", 0.2], ["close"]])"}});
    ASSERT_TRUE(service.Ok());
    for (int running : {0, 1}) {
        SCOPED_TRACE(running);
        ClientFixture client;
        client.Session().Profile().Update([running](LobbyState& s) { s.gameRunning = running; });
        std::atomic<int32_t> run{1};
        TestConnection c(client.Session(), run, true);
        ASSERT_TRUE(c.Connect(service.Port("closer")));
        ASSERT_TRUE(c.Start());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!c.ThreadEnded() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(c.ThreadEnded());
        EXPECT_EQ(client.Host().Count("connerror|"), running ? 1u : 0u);
    }
}

// A header the loop cannot take ends it with -1; a message whose fields do not match
// its format is dropped without its contents and the loop goes on; a frame that
// arrives a byte at a time is handled once.
TEST(ReceiveThreads, WhatTheLoopTakesAndWhatItRefuses) {
    svc::Service service({
        // A 701 whose second text has no NUL, then a 207 a byte at a time, then a 701.
        {"mixed", "[" +
                      Hex("00000018"                  // the frame
                          "00000018000002bd01000000"  // the header: 24 bytes, 701
                          "616e6e00"                  // "ann"
                          "7365637265747378") +       // eight bytes and no NUL
                      "," +
                      R"(["send_bytewise", 207, []], ["send", 701, ["ann", "hi"]]])"},
        // A header with flags the service never sends.
        {"badflags", "[" + Hex("0000000c0000000c000000cf02000000") + "]"},
    });
    ASSERT_TRUE(service.Ok());
    {
        ClientFixture client;
        std::atomic<int32_t> run{1};
        TestConnection c(client.Session(), run);
        ASSERT_TRUE(c.Connect(service.Port("mixed")));
        ASSERT_TRUE(c.Start());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.Ids().size() < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(c.Ids(), (std::vector<int32_t>{207, 701}));
        EXPECT_EQ(client.Host().Matching("log|"),
                  std::vector<std::string>{
                      "log|test server: message 701 dropped: its fields do not match its format"});
        EXPECT_EQ(client.Host().Count("connerror|"), 0u);
    }
    ClientFixture client;
    std::atomic<int32_t> run{1};
    TestConnection c(client.Session(), run);
    ASSERT_TRUE(c.Connect(service.Port("badflags")));
    ASSERT_TRUE(c.Start());
    ASSERT_TRUE(client.Host().WaitFor("connerror|"));
    EXPECT_TRUE(client.Host().Has("connerror|ERROR ON TEST SERVER RECEIVE THREAD|-1"));
    EXPECT_TRUE(c.Ids().empty());
}

// The lobby's loop reads nothing until the lobby window exists; a disconnect releases
// it while it still waits.
TEST(ReceiveThreads, TheLobbyLoopWaitsForItsWindow) {
    svc::Service service({
        {"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]], ["send", 207, []]])"},
    });
    ASSERT_TRUE(service.Ok());
    {
        ClientFixture client;
        LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("lobby"));
        ASSERT_EQ(r.status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(service.Ids("lobby"), std::vector<int>{601});  // the 207 waits unread
        client.Session().SignalLobbyWindowReady();
        ASSERT_TRUE(service.WaitFor("lobby", 107));
        r.connection.reset();
    }
    ClientFixture client;
    LoginResult r = LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("lobby"));
    ASSERT_EQ(r.status, 0);
    const auto start = std::chrono::steady_clock::now();
    r.connection->Disconnect(true);
    EXPECT_TRUE(r.connection->ThreadEnded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(client.Session().loggedIn.load(), 0);
    r.connection.reset();
    client.EndSession();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The first member logged out at his session's end; the second, who asked for no
    // logout, sent none.
    EXPECT_EQ(service.Ids("lobby"), (std::vector<int>{601, 107, 104, 601}));
}

// ---- the send pattern over a scripted socket ------------------------------------------

namespace {
int FakeConnect(host::ws::Socket, const host::ws::SockAddr*, int) { return 0; }
int FakeBind(host::ws::Socket, const host::ws::SockAddr*, int) { return 0; }
}  // namespace

// A request that the socket takes only in part is finished by at most two flushes a
// retry delay apart; if it is not gone by then, the request failed.
TEST(SendPattern, APartlySentRequestGetsTwoFlushes) {
    host::ws::TestSocketProvider provider;
    scripted::g_stream.Reset();
    scripted::Install(provider);
    provider.Replace("connect", reinterpret_cast<void*>(&FakeConnect));
    provider.Replace("bind", reinterpret_cast<void*>(&FakeBind));
    host::ws::SetSocketProvider(&provider);
    {
        ClientFixture client;
        std::atomic<int32_t> run{0};
        TestConnection c(client.Session(), run);
        ASSERT_TRUE(c.Connect(7000));
        // 701 {"bob", "hello"}: a frame of 4 + 12 + 4 + 6 bytes.
        const struct {
            int limit;
            int32_t result;
            size_t sent;
        } rows[] = {{1000, 1, 26}, {10, 1, 26}, {9, 1, 26}, {8, 0, 24}, {5, 0, 15}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.limit);
            scripted::g_stream.sent.clear();
            scripted::g_stream.sendLimit = r.limit;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ((c.SendTexts(701, {"bob", "hello"})), r.result);
            EXPECT_EQ(scripted::g_stream.sent.size(), r.sent);
            if (r.limit < 26) {
                EXPECT_GE(std::chrono::steady_clock::now() - start,
                          std::chrono::milliseconds(TestTiming().retryDelayMs));
            }
            // What was not sent stays with the socket; the next request waits for it.
            if (r.result == 0) {
                scripted::g_stream.sendLimit = 1000;
                c.GetSocket()->Flush();
            }
        }
        c.Disconnect();
    }
    host::ws::SetSocketProvider(nullptr);
}

// A receive thread held up inside a handler (a dialog the member has not answered)
// outlives its stop wait: it is let go, and its connection is kept until it has left,
// then deleted.
TEST(ReceiveThreads, AConnectionIsDeletedOnlyAfterItsThreadHasLeft) {
    svc::Service service({{"room", R"([["expect", 111], ["send", 409, ["g1", 0, 0, "carl"]]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    ClientSession& session = client.Session();
    HeldGameRequest dialog;
    dialog.Hold(client.Host());
    ASSERT_NE(StartRoom(session, service.Port("room")), nullptr);
    ASSERT_TRUE(client.Host().WaitFor("game-request|"));
    session.ReplaceRoom(nullptr);  // the member moves on while the dialog is open
    EXPECT_EQ(client.Host().Count("log|receive thread did not end within the stop wait"), 1u);
    EXPECT_EQ(session.RetiredCount(), 1u);
    dialog.Release();
    session.DrainRetired(5000);
    EXPECT_EQ(session.RetiredCount(), 0u);
    EXPECT_EQ(client.Host().Count("connerror|"), 0u);
}

// A game request waits for the member on a thread of its own: meanwhile the room's
// receive thread answers the keep-alive at once and holds what else the room sends,
// which it handles once the member has answered, in the order it came.
TEST(ReceiveThreads, TheRoomKeepAliveIsAnsweredWhileAGameRequestWaits) {
    svc::Service service({{"room", R"([["expect", 111], ["send", 409, ["g1", 0, 0, "carl"]],
                                       ["send", 701, ["dora", "held"]], ["send", 207, []],
                                       ["expect", 107], ["send", 207, []], ["expect", 107]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    ClientSession& session = client.Session();
    HeldGameRequest dialog;
    dialog.Hold(client.Host());
    ASSERT_NE(StartRoom(session, service.Port("room")), nullptr);
    ASSERT_TRUE(client.Host().WaitFor("game-request|"));
    auto keepAlives = [&] {
        const std::vector<int> ids = service.Ids("room");
        return std::count(ids.begin(), ids.end(), 107);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (keepAlives() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const size_t chatWhileAsked = client.Host().Count("chat|");
    dialog.Release();
    EXPECT_EQ(keepAlives(), 2) << "the keep-alive waited for the dialog";
    EXPECT_EQ(chatWhileAsked, 0u) << "a message was handled inside the request's handler";
    EXPECT_TRUE(client.Host().WaitFor("chat|dora|held"));
    const auto answered = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (service.Ids("room").size() < 4 && std::chrono::steady_clock::now() < answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(service.Ids("room"), (std::vector<int>{111, 107, 107, 609}));
    session.ReplaceRoom(nullptr);
    EXPECT_EQ(client.Host().Count("connerror|"), 0u);
}
