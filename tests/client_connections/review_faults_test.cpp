// Faults of the connections found in review: a session that ends while a receive thread
// it let go still runs, the current room of a join refused at once, and the lobby's
// answer to a join that meets the room's replacement.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "ClientFixture.h"
#include "Deliver.h"
#include "ServiceHarness.h"
#include "client/connections/LobbyServerHandler.h"
#include "host/testing/testsocketprovider.h"

namespace {

// A send that lets a test act once a frame of an id has gone out (as if its answer came
// back before the send returned).
std::mutex g_hookLock;
std::function<void(int32_t id)> g_afterSend;
int HookedSend(host::ws::Socket s, const char* buf, int len, int flags) {
    const int r = host::ws::Send(s, buf, len, flags);
    std::function<void(int32_t)> after;
    {
        std::lock_guard<std::mutex> g(g_hookLock);
        after = g_afterSend;
    }
    if (after && r >= 16) {
        const auto* b = reinterpret_cast<const uint8_t*>(buf);
        after(static_cast<int32_t>((b[8] << 24) | (b[9] << 16) | (b[10] << 8) | b[11]));
    }
    return r;
}

// A connect that waits, for the port a test names, until the test lets it go.
std::mutex g_connectLock;
std::condition_variable g_connectChanged;
uint16_t g_heldPort = 0;
bool g_connectHeld = false, g_connectReleased = false;
int HeldConnect(host::ws::Socket s, const host::ws::SockAddr* addr, int len) {
    const auto* in = reinterpret_cast<const host::ws::SockAddrIn*>(addr);
    if (host::ws::Ntohs(in->port) == g_heldPort) {
        std::unique_lock<std::mutex> g(g_connectLock);
        g_connectHeld = true;
        g_connectChanged.notify_all();
        g_connectChanged.wait(g, [] { return g_connectReleased; });
    }
    return host::ws::Connect(s, addr, len);
}

template <typename F>
bool WaitUntil(F&& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

// The session ends while a receive thread is held in a dialog (it is let go after the
// stop wait); once the member answers, the thread finishes its handler on the session,
// which must still be there: it is kept until the thread has left, then deleted.
TEST(ReviewFaults, ASessionOutlivesAThreadItLetGo) {
    svc::Service service({{"room", R"([["expect", 111], ["send", 409, ["g1", 0, 0, "carl"]]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    HeldGameRequest dialog;
    dialog.Hold(client.Host());
    ASSERT_NE(StartRoom(client.Session(), service.Port("room")), nullptr);
    ASSERT_TRUE(client.Host().WaitFor("game-request|"));
    client.ReleaseSession();  // the library closes while the dialog is open
    EXPECT_EQ(KeptSessionCount(), 1u);
    dialog.Release();
    EXPECT_TRUE(WaitUntil([] {
        DeleteLeftSessions();
        return KeptSessionCount() == 0;
    })) << "the kept session was never deleted";
}

// The lobby may refuse a join (303) before the request's send has even returned: the
// refusal wins, and the member is in no room.
TEST(ReviewFaults, AJoinRefusedAtOnceLeavesNoCurrentRoom) {
    host::ws::TestSocketProvider provider;
    provider.Replace("send", reinterpret_cast<void*>(&HookedSend));
    host::ws::SetSocketProvider(&provider);
    {
        svc::Service service({{"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]]])"}});
        ASSERT_TRUE(service.Ok());
        ClientFixture client;
        ClientSession& session = client.Session();
        auto lobby = LoginWithRedirects(session, "127.0.0.1", service.Port("lobby")).connection;
        ASSERT_NE(lobby, nullptr);
        LobbyServerHandler handler(session, *lobby);
        {
            std::lock_guard<std::mutex> g(g_hookLock);
            g_afterSend = [&](int32_t id) {
                if (id == 602) Deliver(handler, Msg(303).I(-2));
            };
        }
        EXPECT_EQ(lobby->JoinRoom(5), 1);
        {
            std::lock_guard<std::mutex> g(g_hookLock);
            g_afterSend = nullptr;
        }
        EXPECT_TRUE(client.Host().Has("room-join-failed|-2"));
        EXPECT_EQ(lobby->CurrentRoomId(), 0);
        lobby.reset();
        client.EndSession();
    }
    host::ws::SetSocketProvider(nullptr);
}

// The lobby's acceptance of a join (303) is being handled (its room server connecting)
// while the member asks for another room, which replaces the connection: the replaced
// connection does not go on to run a receive thread of its own outside the session.
TEST(ReviewFaults, AJoinAnswerMeetingTheRoomsReplacementStartsNoStrayThread) {
    host::ws::TestSocketProvider provider;
    provider.Replace("connect", reinterpret_cast<void*>(&HeldConnect));
    host::ws::SetSocketProvider(&provider);
    {
        svc::Service service({{"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]]])"},
                              {"room", R"([["expect", 111]])"}});
        ASSERT_TRUE(service.Ok());
        ClientFixture client;
        ClientSession& session = client.Session();
        auto lobby = LoginWithRedirects(session, "127.0.0.1", service.Port("lobby")).connection;
        ASSERT_NE(lobby, nullptr);
        session.Tree().InitTree();
        session.Tree().AddRoom("Lounge", 2, "poker", "", "", "127.0.0.1", 3, service.Port("room"));
        ASSERT_EQ(lobby->JoinRoom(2), 1);
        {
            std::lock_guard<std::mutex> g(g_connectLock);
            g_heldPort = service.Port("room");
            g_connectHeld = g_connectReleased = false;
        }
        LobbyServerHandler handler(session, *lobby);
        std::thread answer([&] { Deliver(handler, Msg(303).I(0)); });
        {
            std::unique_lock<std::mutex> g(g_connectLock);
            ASSERT_TRUE(g_connectChanged.wait_for(g, std::chrono::seconds(20),
                                                  [] { return g_connectHeld; }));
        }
        std::shared_ptr<RoomServerConnection> first = session.Room();
        // The member moves on: the room's connection is replaced while it connects.
        std::thread replace([&] { session.ReplaceRoom(nullptr); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        {
            std::lock_guard<std::mutex> g(g_connectLock);
            g_connectReleased = true;
            g_heldPort = 0;
        }
        g_connectChanged.notify_all();
        answer.join();
        replace.join();
        EXPECT_EQ(session.Room(), nullptr);
        EXPECT_EQ(session.roomConnected.load(), 0);
        session.DrainRetired(10000);
        EXPECT_TRUE(first->ThreadEnded()) << "a receive thread runs on a connection given up";
        EXPECT_EQ(session.RetiredCount(), 0u);
        first.reset();
        lobby.reset();
        client.EndSession();
    }
    host::ws::SetSocketProvider(nullptr);
}
