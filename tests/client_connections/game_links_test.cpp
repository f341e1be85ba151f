// The game's links as the connections use them: the game-message connection's login,
// frames, queue and waits, its failures; the status word's notices; the UDP handler's
// bound on a datagram's data; the UDP test's answer, silence and stop; user records
// that get no answer.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "ClientFixture.h"
#include "Deliver.h"
#include "ServiceHarness.h"
#include "client/connections/GameMessageConnection.h"
#include "client/connections/Registrations.h"
#include "client/connections/SessionGame.h"
#include "client/connections/UdpGameConnection.h"
#include "client/connections/UdpTest.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A game-message link of the fixture's member to the scripted game port.
std::shared_ptr<GameMessageConnection> Link(ClientFixture& client, const svc::Service& service) {
    TheRegistrations().OpenDeliveries();  // as the library's start does
    client.Session().gameServerConnected = 1;
    auto link = std::make_shared<GameMessageConnection>(client.Session());
    EXPECT_EQ(link->Connect("127.0.0.1", service.Port("port")), 1);
    return link;
}

}  // namespace

// The login carries the name, the password and one zero byte; a game message to all and
// one to a player go as 703 and 704; the keep-alive is answered. Received messages
// without a registration are queued and taken by player.
TEST(GameMessageLink, LoginFramesAndTheQueue) {
    svc::Service service({{"port", R"([["expect", 601],
        ["send", 704, [2, 0, {"hex": "6161"}]], ["send", 704, [3, 9, {"hex": "6262626262"}]],
        ["send", 207, []], ["expect", 107], ["expect", 703], ["expect", 704]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client("bob", "pw  ");
    auto link = Link(client, service);
    ASSERT_TRUE(service.WaitFor("port", 107));
    const uint8_t hit[5] = {0x43, 0x1F, 0x00, 0x00, 0x00};
    EXPECT_EQ(link->SendToAll(hit, 5), 1);
    EXPECT_EQ(link->SendToPlayer(hit, 5, 3, 0), 1);
    ASSERT_TRUE(service.WaitFor("port", 704));
    const auto got = service.Received("port");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].fields, (std::vector<std::string>{"bob", "pw", "hex:00"}));
    EXPECT_EQ(got[2].fields, std::vector<std::string>{"hex:431f000000"});
    EXPECT_EQ(got[3].fields, (std::vector<std::string>{"3", "0", "hex:431f000000"}));

    uint8_t buf[8] = {};
    EXPECT_EQ(link->WaitFor(3), 0);
    EXPECT_EQ(link->Queue().Size(), 2u);
    EXPECT_EQ(link->Peek(buf, sizeof buf, 3), 5);
    EXPECT_EQ(link->CheckAny(), 0);
    EXPECT_EQ(link->Recv(buf, 2, 3), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "bb");
    EXPECT_EQ(link->Peek(buf, sizeof buf, 3), -2);
    EXPECT_EQ(link->Recv(buf, sizeof buf, 2 + 0x10000), 2) << "the low 16 bits of the player";
    EXPECT_EQ(link->CheckAny(), -2);
    link->Disconnect();
}

// A session that ends while its own game side still holds a game-message link (the
// game server's connection already gone, so nothing closed the link on its way out)
// closes the link with its other connections, while the communications manager the
// link closes its socket with is still there, and the link's thread is waited for.
TEST(GameMessageLink, ASessionEndingWithTheLinkOpenClosesItWithTheRest) {
    svc::Service service({{"port", R"([["expect", 601], ["sleep", 30.0]])"}});
    ASSERT_TRUE(service.Ok());
    RecordingHost host;
    host::Registry user(host::ConfigFolder("valdor") + "/registry");
    host::Registry machine(host::StateFolder("valdor") + "/machine");
    MemberSettings settings(user, machine);
    auto session = std::make_unique<ClientSession>(host, settings, TestTiming());
    ASSERT_TRUE(session->StartComms());
    session->Profile().SetMemberName("bob");
    session->Profile().SetPassword("pw");
    TheRegistrations().OpenDeliveries();
    ASSERT_EQ(session->Links().OpenGameMessageLink("127.0.0.1", service.Port("port")),
              GameLinks::Result::Opened);
    ASSERT_TRUE(service.WaitFor("port", 601));
    std::weak_ptr<GameMessageConnection> link = session->OwnGame()->GameMessageLink();
    ASSERT_FALSE(link.expired());
    session->CloseConnections();
    EXPECT_TRUE(link.expired()) << "the link outlived the session's closing";
    ReleaseSession(std::move(session));
    EXPECT_EQ(KeptSessionCount(), 0u);
}

// A Recv that waits for a message uses no processor time, and ends with -1 when the link
// goes; the broken link of a running game is reported once and tells the game once.
TEST(GameMessageLink, AWaitDoesNotSpinAndEndsWhenTheLinkGoes) {
    svc::Service service({{"port", R"([["expect", 601], ["sleep", 1.0], ["reset"]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    ClientSession& session = client.Session();
    session.Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    session.SetGameStatus(1);
    auto link = Link(client, service);
    double cpu = 0;
    int32_t got = 0;
    std::thread waiter([&] {
        const double start = ThreadCpuMs();
        uint8_t buf[8];
        got = link->Recv(buf, sizeof buf, 1);
        cpu = ThreadCpuMs() - start;
    });
    waiter.join();
    EXPECT_EQ(got, -1);
    EXPECT_LT(cpu, 100.0) << "the wait spun";
    EXPECT_EQ(link->WaitFor(1), -1);
    ASSERT_TRUE(client.Host().WaitFor("connected|0"));
    EXPECT_EQ(client.Host().Matching("connerror|"),
              std::vector<std::string>{"connerror|ERROR ON GAME MESSAGE RECEIVE THREAD|10054"});
    EXPECT_EQ(session.GameStatus(), -1);
    // A send on the broken link at status -1 shows no second box.
    const uint8_t b = 1;
    for (int i = 0; i < 5; ++i) link->SendToAll(&b, 1);
    EXPECT_EQ(client.Host().Count("connerror|"), 1u);
    EXPECT_EQ(client.Host().Count("connected|0"), 1u);
    link->Disconnect();
}

// A send that fails while the status is 0 or above shows its box and marks the game lost,
// once.
TEST(GameMessageLink, AFailedSendShowsItsBoxOnce) {
    svc::Service service({{"port", R"([["expect", 601], ["reset"]])"}});
    ASSERT_TRUE(service.Ok());
    ClientFixture client;
    ClientSession& session = client.Session();
    session.SetGameStatus(1);
    auto link = Link(client, service);
    ASSERT_TRUE(service.WaitForKind("port", "close"));
    const uint8_t b = 1;
    for (int i = 0; i < 50 && session.GameStatus() != -1; ++i) {
        link->SendToAll(&b, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(session.GameStatus(), -1);
    for (int i = 0; i < 3; ++i) link->SendToPlayer(&b, 1, 2, 0);
    const auto boxes = client.Host().Matching("connerror|");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("connerror|ERROR SENDING GAME MESSAGE|", 0), 0u) << boxes[0];
    EXPECT_EQ(client.Host().Count("connected|0"), 1u);
    link->Disconnect();
}

TEST(GameConnectStatus, AChangeTo1OrMinus1TellsTheGameOnce) {
    ClientFixture client;
    ClientSession& s = client.Session();
    s.SetGameStatus(1);
    s.SetGameStatus(1);
    s.IncrementGameStatus();
    s.DecrementGameStatus();
    s.SetGameStatus(-1);
    s.SetGameStatus(-1);
    s.SetGameStatus(0);
    EXPECT_EQ(client.Host().Matching("connected|"),
              (std::vector<std::string>{"connected|1", "connected|0"}));
}

// A datagram's game data is at most 512 bytes: a larger one is dropped and counted, and
// nothing of it waits for the game.
TEST(UdpHandler, DataLargerThanADatagramsIsDropped) {
    ClientFixture client;
    TheRegistrations().OpenDeliveries();
    UdpMessageHandler handler(client.Session());
    uint8_t out[600];
    int32_t sender = -1;
    const struct {
        size_t size;
        int32_t taken;
        uint32_t dropped;
    } rows[] = {{512, 512, 0}, {513, -1, 1}, {600, -1, 2}, {0, 0, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        Deliver(handler, Msg(704).I(4).I(0).B(std::string(r.size, 'd')));
        EXPECT_EQ(handler.TakeWaiting(out, sizeof out, &sender), r.taken);
        EXPECT_EQ(handler.Dropped(), r.dropped);
    }
    EXPECT_EQ(sender, 4);
    Deliver(handler, Msg(704).I(5).I(0).B("abcdef"));
    EXPECT_EQ(handler.TakeWaiting(out, 3, &sender), 3) << "at most the size given";
}

// The UDP test: an answer marks UDP as working and ends the lobby's wait; silence ends in
// the firewall box after the give-up time; a test stopped meanwhile says nothing.
TEST(UdpTestRun, AnswerSilenceAndStop) {
    for (const char* mode : {"answer", "silent", "stopped"}) {
        SCOPED_TRACE(mode);
        const bool answer = std::string(mode) == "answer";
        svc::Service world(
            svc::Service::World{{std::string("udptest=") + (answer ? "answer" : "silent")}});
        ASSERT_TRUE(world.Ok());
        ClientFixture client;
        auto test = std::make_shared<UdpTest>(client.Session());
        ASSERT_EQ(test->Connect("127.0.0.1", world.Port("world-udptest")), 1);
        test->StartClock();
        ASSERT_TRUE(test->StartProbeThread());
        if (std::string(mode) == "stopped") {
            ASSERT_TRUE(world.WaitFor("world-udptest", 102));
            test->Stop();
            EXPECT_EQ(client.Host().Count("box|"), 0u);
            continue;
        }
        if (answer) {
            ASSERT_TRUE(client.Host().WaitFor("wait-end"));
            EXPECT_TRUE(test->Works());
            EXPECT_EQ(
                client.Session().Profile().Read([](const LobbyState& s) { return s.udpWorks; }), 1);
            EXPECT_TRUE(client.Host().Has("buttons"));
        } else {
            ASSERT_TRUE(client.Host().WaitFor("box|We are unable to successfully complete UDP"));
            EXPECT_FALSE(test->Works());
            EXPECT_GE(test->ProbesSent(), 2);
            EXPECT_TRUE(client.Host().Has("status-restored"));
        }
        test->Stop();
        EXPECT_EQ(client.Host().Count("box|"), answer ? 0u : 1u);
    }
}

// A record request that gets no answer in time counts as failed, and its answer, should
// it still come, is taken for an old one.
TEST(UserRecords, AnUnansweredRequestFailsAndItsLateAnswerIsIgnored) {
    svc::Service service({{"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]]])"}});
    ASSERT_TRUE(service.Ok());
    ConnectionTiming timing = TestTiming();
    timing.recordAnswerMs = 200;
    ClientFixture client("bob", "pw", timing);
    auto lobby =
        LoginWithRedirects(client.Session(), "127.0.0.1", service.Port("lobby")).connection;
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->RequestUserData("k", 1), 1);
    ASSERT_EQ(lobby->SaveUserData("k", reinterpret_cast<const uint8_t*>("x"), 1, 1), 1);
    EXPECT_EQ(lobby->LoadStatus(), -2);
    EXPECT_EQ(lobby->SaveStatus(), -2);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(lobby->LoadStatus(), -1);
    EXPECT_EQ(lobby->SaveStatus(), -1);
    lobby->OnUserDataReceived(1, 0, reinterpret_cast<const uint8_t*>("late"), 4);
    lobby->OnUserDataSaved(1, 0);
    EXPECT_EQ(lobby->LoadStatus(), -1);
    EXPECT_EQ(lobby->SaveStatus(), -1);
    lobby.reset();
    client.EndSession();
}
