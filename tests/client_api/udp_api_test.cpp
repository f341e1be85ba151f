// UDP game messages through the exports, in a room that needs UDP: the UDP test passes
// before the member is invited, the game opens its UDP link, and datagrams go and come
// back from the world's echoing member by callback, read by the game itself without a
// registration, and in event mode one at a time. A test that no probe answer reaches
// tells the member that he may be behind a firewall.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "api_test_util.h"
#include "client/api/moxlink.h"
#include "tests/moxlink/moxlink_test_util.h"

using apitest::Eventually;
using apitest::TheTold;

namespace {

struct GameEvent {
    std::atomic<int> signals{0};
    MoxEvent event{this, &Signal};
    static void Signal(void* context) { ++static_cast<GameEvent*>(context)->signals; }
};

class UdpRoom : public ::testing::Test {
protected:
    UdpRoom() : world_(svc::Service::World{{"game_size=1", "bot=Echo", "udp=3"}}) {}
    // Starts the library with the UDP registration made first (the link's receive
    // thread runs only when the game registered for UDP).
    void Start(const std::function<void()>& registerUdp) {
        ASSERT_TRUE(world_.Ok());
        TheTold().Clear();
        ASSERT_EQ(TellMeGameConnected(1, apitest::OnConnected, nullptr, 0), 0);
        registerUdp();
        started_ = std::make_unique<apitest::Started>(world_, "ann");
        ASSERT_EQ(started_->result, 1);
        ASSERT_TRUE(TheTold().WaitFor("connected|1")) << "the game did not start";
        ASSERT_TRUE(world_.WaitFor("world-udptest", 102)) << "no probe";
    }
    void TearDown() override {
        started_.reset();
        TellMeUDPReceived(0, nullptr, nullptr, 0, nullptr);
    }

    svc::Service world_;
    std::unique_ptr<apitest::Started> started_;
};

}  // namespace

TEST_F(UdpRoom, DatagramsComeBackByCallback) {
    Start([] { ASSERT_EQ(TellMeUDPReceived(1, apitest::OnUdp, nullptr, 0, nullptr), 0); });
    EXPECT_EQ(SendUDPMessage("ping", 4), 1);
    EXPECT_TRUE(TheTold().WaitFor("udp|1|ping"));
    EXPECT_EQ(SendUDPPointMessage(1, "pong", 4), 1);
    EXPECT_TRUE(TheTold().WaitFor("udp|1|pong"));
    // More than a datagram's 512 bytes of game data is refused, not cut.
    std::vector<uint8_t> big(MOX_MAX_UDP_MESSAGE + 1, 'u');
    EXPECT_EQ(SendUDPMessage(big.data(), static_cast<int>(big.size())), 0);
    std::vector<uint8_t> full(MOX_MAX_UDP_MESSAGE, 'u');
    EXPECT_EQ(SendUDPMessage(full.data(), static_cast<int>(full.size())), 1);
    EXPECT_TRUE(TheTold().WaitFor("udp|1|" + std::string(512, 'u')));
}

// Without a registration no thread reads the socket: the game's RecvUDPMessage does, -1
// while nothing has come.
TEST_F(UdpRoom, WithoutARegistrationTheGameReadsTheDatagram) {
    Start([] {});
    char buffer[16] = {};
    int sender = -1;
    EXPECT_EQ(RecvUDPMessage(buffer, sizeof buffer, &sender), -1);
    EXPECT_EQ(CheckForAnyUDPMessage(), 0);
    ASSERT_EQ(SendUDPMessage("hello", 5), 1);
    ASSERT_TRUE(Eventually([] { return CheckForAnyUDPMessage() == 1; }));
    EXPECT_EQ(RecvUDPMessage(buffer, 3, &sender), 3);  // at most the size given
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_EQ(sender, 1);
    EXPECT_EQ(RecvUDPMessage(buffer, sizeof buffer, &sender), -1);
}

// Event mode: the game's event is signalled per datagram, and the next datagram is not
// read until the game has taken the one before.
TEST_F(UdpRoom, EventModeHandsOverOneDatagramAtATime) {
    static GameEvent event;
    event.signals = 0;
    Start([] { ASSERT_EQ(TellMeUDPReceived(3, nullptr, nullptr, 0, &event.event), 0); });
    ASSERT_EQ(SendUDPMessage("one", 3), 1);
    ASSERT_EQ(SendUDPMessage("two", 3), 1);
    ASSERT_TRUE(Eventually([] { return event.signals.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(event.signals.load(), 1) << "the second datagram was read before the first was taken";
    char buffer[16] = {};
    int sender = -1;
    EXPECT_EQ(RecvUDPMessage(buffer, sizeof buffer, &sender), 3);
    EXPECT_EQ(std::string(buffer, 3), "one");
    ASSERT_TRUE(Eventually([] { return event.signals.load() == 2; }));
    EXPECT_EQ(RecvUDPMessage(buffer, sizeof buffer, &sender), 3);
    EXPECT_EQ(std::string(buffer, 3), "two");
    EXPECT_EQ(sender, 1);
}

// A test that no answer reaches gives up with the firewall box (the waits are a tenth of
// the service's: probes every 100 ms, given up after 1 s), having probed once a period.
TEST(UdpTestApi, NoAnswerMeansAFirewallBox) {
    svc::Service world(svc::Service::World{{"udp=3", "udptest=silent"}});
    ASSERT_TRUE(world.Ok());
    testing::internal::CaptureStderr();
    {
        apitest::Started started(world, "ann");
        ASSERT_EQ(started.result, 1);
        // The test gives up once more than its give-up time (1 s here) has passed.
        ASSERT_TRUE(Eventually([&] { return world.Count("world-udptest", "msg") >= 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const size_t probes = world.Count("world-udptest", "msg");
    // One probe a period at most (a slow machine sends fewer).
    EXPECT_GE(probes, 2u);
    EXPECT_LE(probes, 13u);
    EXPECT_EQ(
        world.Received("world-udptest")[0].fields,
        (std::vector<std::string>{"ann", "127.0.0.1", world.Received("world-room")[0].fields[6]}));
    EXPECT_NE(log.find(moxtest::BoxLine(
                  "MOX",
                  "We are unable to successfully complete UDP messsage\ntransmission with "
                  "your current Internet Connection.\n\nYou may be behind a firewall.  You "
                  "will need to establish \na different connection in order to play this "
                  "game.")),
              std::string::npos)
        << log;
}
