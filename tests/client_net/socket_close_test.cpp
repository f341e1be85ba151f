// Closing sockets under their users: the port is free at once while the number stays
// taken, a sender blocked by a peer that stopped reading is released, and what the
// manager lets go of is never freed under a holder. Also large frames back to back and
// a slow drip into the blocking form of the frame reader.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "client/commlib/PQComMgr.h"
#include "net_test_util.h"

using namespace host::ws;
using nettest::FakeService;
using nettest::RunReceiveLoop;

namespace {

const uint32_t kLoopback = htonl(0x7F000001);

class CloseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new FakeService({"echo", "bytewise", "stall"}); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(service_->Ok()) << "test service did not start";
        ASSERT_EQ(mgr_.Startup(), 0);
    }
    void TearDown() override { mgr_.Cleanup(); }

    PQSocketRef Connected(const char* role) {
        PQSocketRef s = mgr_.CreateSocket(kPQSocketTcp);
        EXPECT_NE(s, nullptr);
        EXPECT_GE(s->Open(0, 0), 0);
        EXPECT_EQ(s->Connect(kLoopback, service_->Port(role)), 0) << s->GetLastError();
        return s;
    }

    static FakeService* service_;
    PQComMgr mgr_;
};
FakeService* CloseTest::service_ = nullptr;

std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed);
    return v;
}

}  // namespace

// A game that was given a fixed UDP port closes its socket and opens the same port
// again straight away (a new game on the same port).
TEST_F(CloseTest, AFixedUdpPortCanBeOpenedAgainAtOnce) {
    PQSocketRef first = mgr_.CreateSocket(kPQSocketUdp);
    ASSERT_GE(first->Open(kLoopback, 0), 0);
    const uint16_t port = first->GetLocalPort();
    ASSERT_NE(port, 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(mgr_.CloseSocket(first), 0);
        PQSocketRef again = mgr_.CreateSocket(kPQSocketUdp);
        ASSERT_GE(again->Open(kLoopback, port), 0)
            << "round " << round << ": error " << again->GetLastError();
        EXPECT_EQ(again->GetLocalPort(), port);
        first = again;
    }
    // The reopened socket works: a datagram to the port arrives.
    PQSocketRef peer = mgr_.CreateSocket(kPQSocketUdp);
    ASSERT_GE(peer->Open(kLoopback, 0), 0);
    ASSERT_EQ(peer->Connect(kLoopback, port), 0);
    ASSERT_EQ(peer->Send("ping", 4), 0);
    ASSERT_EQ(first->Wait(false, 5), 0);
    EXPECT_EQ(first->Receive(), 4);
}

// The system's number of a closed socket is not handed out again while the object
// lives, and a thread that still uses the old number finds an inert socket.
TEST_F(CloseTest, AClosedSocketsNumberStaysTakenUntilTheObjectGoes) {
    PQSocketRef held = Connected("echo");
    const Socket number = held->GetHandle();
    ASSERT_NE(number, kInvalidSocket);
    ASSERT_EQ(mgr_.CloseSocket(held), 0);
    EXPECT_EQ(held->GetHandle(), kInvalidSocket);
    std::vector<PQSocketRef> others;
    for (int i = 0; i < 20; ++i) {
        others.push_back(mgr_.CreateSocket(i % 2 ? kPQSocketUdp : kPQSocketTcp));
        EXPECT_NE(others.back()->GetHandle(), number);
    }
    // The number names a placeholder: readable at once, reading as a closed peer.
    FdSet r;
    FdZero(&r);
    FdSetAdd(number, &r);
    TimeVal zero;
    EXPECT_EQ(Select(0, &r, nullptr, nullptr, &zero), 1);
    char c;
    EXPECT_EQ(Recv(number, &c, 1, 0), 0);

    // Once the manager and the holder let go, the number is the system's again.
    std::weak_ptr<PQComSoc> watch = held;
    for (int i = 0; i < 12; ++i) mgr_.CloseSocket(mgr_.CreateSocket(kPQSocketTcp));
    EXPECT_FALSE(watch.expired());  // the manager let go; the holder still has it
    EXPECT_EQ(held->Receive(), -1);
    held.reset();
    EXPECT_TRUE(watch.expired());
}

// Far more closes than the old 256-entry closing table held, with no creation in
// between: every socket stays valid for whoever holds it.
TEST_F(CloseTest, ManyClosesNeverFreeASocketSomeoneHolds) {
    std::vector<PQSocketRef> held;
    for (int i = 0; i < 150; ++i) {  // the open tables hold 256 sockets of each kind
        held.push_back(mgr_.CreateSocket(kPQSocketUdp));
        held.push_back(mgr_.CreateSocket(kPQSocketTcpListener));
    }
    for (auto& s : held) ASSERT_EQ(mgr_.CloseSocket(s), 0);
    EXPECT_EQ(mgr_.GetClosingCount(), 300);
    mgr_.Cleanup();  // the final sweep lets go of all of them
    ASSERT_EQ(mgr_.Startup(), 0);
    for (auto& s : held) {
        EXPECT_EQ(s.use_count(), 1);
        EXPECT_EQ(s->Receive(), -1);
        EXPECT_EQ(s->GetHandle(), kInvalidSocket);
    }
}

// A peer that stops reading blocks a sender on a blocking socket once the buffers are
// full; closing the socket from another thread ends that send with -1.
TEST_F(CloseTest, ABlockedSenderIsReleasedByClosingTheSocket) {
    PQSocketRef s = mgr_.CreateSocket(kPQSocketTcp);
    ASSERT_EQ(s->SetOption(kPQOptSystemSendBuffer, 4096), 0);
    ASSERT_GE(s->Open(0, 0), 0);
    ASSERT_EQ(s->Connect(kLoopback, service_->Port("stall")), 0);
    const auto frame = Pattern(65535, 1);
    std::atomic<int> sent{0};
    std::atomic<int32_t> result{0}, error{0};
    std::thread sender([&] {
        int32_t r = 0;
        while ((r = s->Send(frame.data(), static_cast<int32_t>(frame.size()))) == 0) ++sent;
        error = s->GetLastError();
        result = r;
    });
    // Blocked: no send has finished for a while.
    int last = -1;
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int now = sent.load();
        if (now == last && now > 0) break;
        last = now;
    }
    ASSERT_EQ(result.load(), 0) << "the sender was not blocked";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(mgr_.CloseSocket(s), 0);
    sender.join();
    // The close itself may wait out the socket's 3-second linger for the unsent bytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(error.load(), kErrShutdown);
    EXPECT_EQ(s->GetOption(kPQOptSendPending), 0);
}

TEST_F(CloseTest, LargestFramesBackToBackArriveWhole) {
    PQSocketRef s = Connected("echo");
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(Pattern(65535, i));
    for (const auto& f : frames) ASSERT_EQ(s->Send(f.data(), 65535), 0);
    auto r = RunReceiveLoop(s.get(), 20, frames.size());
    ASSERT_EQ(r.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(r.frames[i], frames[i]) << i;
    EXPECT_EQ(s->GetOption(kPQOptReceiveBuffer), 65535 + 16);
}

// The blocking form of the frame reader waits through a frame that drips in one byte
// at a time and returns it once, whole.
TEST_F(CloseTest, TheBlockingReaderTakesADripInOneCall) {
    PQSocketRef s = Connected("bytewise");
    const auto start = std::chrono::steady_clock::now();
    const int32_t n = s->ReadFrame(kPQReadWait);
    ASSERT_EQ(n, 29);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    uint8_t got[29];
    ASSERT_EQ(s->Read(got, sizeof got, false), 29);
    EXPECT_EQ(got[7], 0xC0);  // id 704
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got) + 24, 5), "hello");
    // The next frame (an echo) also comes through the blocking form.
    ASSERT_EQ(s->Send(got, 29), 0);
    EXPECT_EQ(s->ReadFrame(kPQReadWait), 29);
}
