// TCP and UDP socket objects: framing over real loopback connections to the test
// service, and the frame reader and sender over a scripted stream.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>

#include <cstring>
#include <thread>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"
#include "client/commlib/PQComMgr.h"
#include "client/commlib/PQSocTCP.h"
#include "net_test_util.h"
#include "scripted_stream.h"

using namespace host::ws;
using nettest::FakeService;
using nettest::Hex;
using nettest::RunReceiveLoop;

namespace {

const uint32_t kLoopback = htonl(0x7F000001);

// The message bytes (without the frame's length) of the test service's 704.
std::vector<uint8_t> Message704() {
    return Hex(
        "00 00 00 1D 00 00 02 C0 01 00 00 00 00 00 00 03 00 00 00 00 00 00 00 05 "
        "68 65 6C 6C 6F");
}

class LoopbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new FakeService({"echo", "bytewise", "close_mid_frame", "reset", "refuse",
                                    "stray", "oversize", "golden"});
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(service_->Ok()) << "test service did not start";
        ASSERT_EQ(mgr_.Startup(), 0);
    }
    void TearDown() override { mgr_.Cleanup(); }

    // The manager holds the socket until it is closed and swept.
    PQComSoc* Connected(const char* role) {
        auto s = mgr_.CreateSocket(kPQSocketTcp);
        EXPECT_NE(s, nullptr);
        EXPECT_GE(s->Open(0, 0), 0);
        EXPECT_EQ(s->Connect(kLoopback, service_->Port(role)), 0) << s->GetLastError();
        return s.get();
    }

    static FakeService* service_;
    PQComMgr mgr_;
};
FakeService* LoopbackTest::service_ = nullptr;

}  // namespace

TEST_F(LoopbackTest, ConnectRefusedGives10061) {
    auto s = mgr_.CreateSocket(kPQSocketTcp);
    ASSERT_GE(s->Open(0, 0), 0);
    EXPECT_EQ(s->Connect(kLoopback, service_->Port("refuse")), -1);
    EXPECT_EQ(s->GetLastError(), 10061);
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, ConnectFillsAddresses) {
    PQComSoc* s = Connected("echo");
    EXPECT_STREQ(s->GetRemoteText(), "127.0.0.1");
    EXPECT_EQ(s->GetRemotePort(), service_->Port("echo"));
    EXPECT_STREQ(reinterpret_cast<const char*>(s->GetOption(kPQOptLocalText)), "127.0.0.1");
    EXPECT_NE(s->GetLocalPort(), 0);
    EXPECT_EQ(s->GetOption(kPQOptNoDelay), 1);
    EXPECT_EQ(s->GetOption(kPQOptLinger), 1);
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, EchoesFramesWholeIncludingLargeOnes) {
    PQComSoc* s = Connected("echo");
    std::vector<uint8_t> big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    const auto small = Message704();
    ASSERT_EQ(s->Send(small.data(), static_cast<int32_t>(small.size())), 0);
    ASSERT_EQ(s->Send(big.data(), static_cast<int32_t>(big.size())), 0);
    auto r = RunReceiveLoop(s, 10, 2);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0], small);
    EXPECT_EQ(r.frames[1], big);
    // The 2048-byte receive buffer grew to the frame plus 16.
    EXPECT_EQ(s->GetOption(kPQOptReceiveBuffer), 3016);
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, FrameSentByteByByteArrivesWhole) {
    PQComSoc* s = Connected("bytewise");
    auto r = RunReceiveLoop(s, 10, 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0], Message704());
    // Waiting, not spinning: a handful of turns per byte at most.
    EXPECT_LT(r.turns, 4 * 40);
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, GoldenFramesFromTheServiceDecodeInOrder) {
    PQComSoc* s = Connected("golden");
    auto r = RunReceiveLoop(s, 10, 12);
    ASSERT_EQ(r.frames.size(), 12u);
    EXPECT_EQ(r.frames[0].size(), 21u);  // 703 with a 5-byte blob
    EXPECT_EQ(r.frames[8], Message704());
    // Each frame is one whole message of the table, in the service's order.
    MessageFormatList formats;
    RegisterMessageFormats(&formats);
    const int32_t ids[12] = {703, 107, 207, 602, 601, 601, 302, 302, 704, 1, 301, 103};
    for (size_t i = 0; i < r.frames.size(); ++i) {
        PQMessage m(&formats);
        EXPECT_EQ(m.Decode(r.frames[i].data(), r.frames[i].size()), 1) << i;
        EXPECT_EQ(m.GetId(), ids[i]) << i;
        EXPECT_EQ(m.GetHeader().totalLength, r.frames[i].size()) << i;
    }
    mgr_.CloseSocket(s);
}

// Peers that go away in the middle: each ends the receive loop once with an error,
// promptly and without spinning.
TEST_F(LoopbackTest, BrokenPeersEndTheLoopOnce) {
    const struct {
        const char* role;
        int32_t error;
    } cases[] = {
        {"close_mid_frame", 10054},
        {"reset", 10054},
        {"stray", 10054},
        {"oversize", kPQErrFrameLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        PQComSoc* s = Connected(c.role);
        const auto start = std::chrono::steady_clock::now();
        auto r = RunReceiveLoop(s, 10);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.reports, 1);
        EXPECT_TRUE(r.frames.empty());
        EXPECT_EQ(r.error, c.error);
        EXPECT_LT(r.turns, 50);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        mgr_.CloseSocket(s);
    }
}

TEST_F(LoopbackTest, SendingToResetPeerFailsWithoutSignal) {
    PQComSoc* s = Connected("reset");
    auto r = RunReceiveLoop(s, 10);
    ASSERT_EQ(r.reports, 1);
    const auto m = Message704();
    int32_t result = 0;
    for (int i = 0; i < 5 && result == 0; ++i)
        result = s->Send(m.data(), static_cast<int32_t>(m.size()));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(s->GetLastError(), 10054);
    EXPECT_EQ(s->GetOption(kPQOptSendPending), 0);  // the failed frame is dropped
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, WaitTimesOutOnASilentPeer) {
    PQComSoc* s = Connected("echo");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s->Wait(false, 1), -2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(s->Wait(true, 1), 0);  // writable at once
    mgr_.CloseSocket(s);
}

// A receive thread waiting without a time limit is woken when the socket is closed
// under it, and then fails instead of reading another connection's bytes.
TEST_F(LoopbackTest, ClosingWakesAThreadWaitingWithoutLimit) {
    PQComSoc* s = Connected("echo");
    std::atomic<int32_t> waited{1}, received{1};
    std::thread t([&] {
        waited = s->Wait(false, -1);
        received = s->Receive();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    mgr_.CloseSocket(s);
    t.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_LE(waited.load(), 0);
    EXPECT_EQ(received.load(), -1);
}

// Every option code on a connected socket: what is set reads back, the frame
// buffer grows without losing the frame it holds, and unknown codes fail.
TEST_F(LoopbackTest, OptionsSetAndReadBack) {
    PQComSoc* s = Connected("echo");
    const struct {
        int32_t code;
        int32_t value;
        intptr_t expected;  // -2: at least the value (the system may round it up)
    } cases[] = {
        {kPQOptReuseAddress, 1, 1},
        {kPQOptReuseAddress, 0, 0},
        {kPQOptKeepAlive, 1, 1},
        {kPQOptKeepAlive, 0, 0},
        {kPQOptNoDelay, 0, 0},
        {kPQOptNoDelay, 1, 1},
        {kPQOptLinger, 0, 0},
        {kPQOptLinger, 5, 1},
        {kPQOptSystemReceiveBuffer, 8192, -2},
        {kPQOptSystemSendBuffer, 8192, -2},
        {kPQOptNonBlocking, 1, 1},
        {kPQOptNonBlocking, 0, 0},
        {kPQOptSendBuffer, 9000, 9000},
        {kPQOptUserValue, 42, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " = " << std::dec << c.value);
        EXPECT_EQ(s->SetOption(c.code, c.value), 0) << s->GetLastError();
        if (c.expected == -2)
            EXPECT_GE(s->GetOption(c.code), c.value);
        else
            EXPECT_EQ(s->GetOption(c.code), c.expected);
    }
    EXPECT_EQ(s->GetMode(), kPQModeBlocking);
    EXPECT_EQ(s->GetOption(kPQOptPendingError), 0);
    EXPECT_EQ(s->GetLastError(), 0);

    // The frame receive buffer grows keeping the frame that is in it.
    std::vector<uint8_t> big(3000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 13);
    ASSERT_EQ(s->Send(big.data(), static_cast<int32_t>(big.size())), 0);
    int32_t n = 0;
    for (int turns = 0; turns < 50 && n == 0; ++turns) {
        ASSERT_EQ(s->Wait(false, 5), 0);
        n = s->Receive();
    }
    ASSERT_EQ(n, 3000);
    EXPECT_EQ(s->SetOption(kPQOptReceiveBuffer, 10000), 0);
    EXPECT_EQ(s->GetOption(kPQOptReceiveBuffer), 10000);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(s->GetOption(kPQOptReceiveBufferData)),
                          big.data(), big.size()),
              0);
    std::vector<uint8_t> got(3000);
    EXPECT_EQ(s->Read(got.data(), 3000, false), 3000);
    EXPECT_EQ(got, big);

    // Get-only codes cannot be set; any other code goes to the system as a TCP-level
    // option, which refuses a number it does not know.
    EXPECT_EQ(s->SetOption(kPQOptHandle, 1), -1);
    EXPECT_EQ(s->SetOption(0x2099, 1), -1);
    EXPECT_EQ(s->GetLastError(), 10042);
    EXPECT_EQ(s->GetOption(0x2099), -1);
    mgr_.CloseSocket(s);
}

TEST_F(LoopbackTest, ClosedSocketStaysQueryableAndRefusesWork) {
    PQComSoc* s = Connected("echo");
    mgr_.CloseSocket(s);
    EXPECT_EQ(s->GetOption(kPQOptHandle), -1);
    EXPECT_FALSE(s->IsConnected());
    EXPECT_EQ(s->Send("x", 1), -1);
    EXPECT_EQ(s->Receive(), -1);
    EXPECT_EQ(s->Read(nullptr, 1, false), -1);
}

// ---- UDP over loopback -------------------------------------------------------------

TEST(UdpSocket, DatagramsAreReadWholeOrDroppedAndPeersFiltered) {
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    auto a = mgr.CreateSocket(kPQSocketUdp);
    auto b = mgr.CreateSocket(kPQSocketUdp);
    auto stranger = mgr.CreateSocket(kPQSocketUdp);
    ASSERT_GE(a->Open(kLoopback, 0), 0);
    ASSERT_GE(b->Open(kLoopback, 0), 0);
    ASSERT_GE(stranger->Open(kLoopback, 0), 0);
    ASSERT_EQ(a->Connect(kLoopback, b->GetLocalPort()), 0);
    ASSERT_EQ(b->Connect(kLoopback, a->GetLocalPort()), 0);
    ASSERT_EQ(stranger->Connect(kLoopback, a->GetLocalPort()), 0);

    std::vector<uint8_t> big(600, 0x5A);
    ASSERT_EQ(stranger->Send("spoof", 5), 0);  // a is connected to b: this never arrives
    ASSERT_EQ(b->Send(nullptr, 0), 0);         // an empty datagram
    ASSERT_EQ(b->Send(big.data(), 600), 0);
    ASSERT_EQ(b->Send("next", 4), 0);
    ASSERT_EQ(a->Wait(false, 5), 0);

    std::vector<int32_t> sizes;
    for (int turns = 0; turns < 20 && sizes.size() < 2; ++turns) {
        if (a->Wait(false, 2) != 0) break;
        const int32_t n = a->Receive();
        ASSERT_GE(n, 0);
        if (n == 0) continue;  // the empty datagram is taken and dropped
        sizes.push_back(n);
        uint8_t buf[100];
        if (n == 600) {
            EXPECT_EQ(a->Read(buf, 100, true), 100);
            EXPECT_EQ(a->Read(buf, 100, false), 100);
            EXPECT_EQ(a->Read(buf, 100, false), 0);  // the rest of the datagram is gone
        } else {
            EXPECT_EQ(a->Read(buf, sizeof buf, false), 4);
            EXPECT_EQ(std::memcmp(buf, "next", 4), 0);
        }
    }
    EXPECT_EQ(sizes, (std::vector<int32_t>{600, 4}));
    EXPECT_EQ(a->Wait(false, 0), -2);  // nothing else came, the stranger's datagram included
    EXPECT_EQ(a->Send(nullptr, 3), -1);
    EXPECT_EQ(a->GetLastError(), kPQErrNullBuffer);
    EXPECT_EQ(a->Flush(), -1);
    mgr.Cleanup();
}

namespace {

// The socket library's pending-bytes query, except that it can be made to answer 0
// once: as if the datagram came in just after the count was taken.
std::atomic<int> g_hideNextCount{0};
int LateCountIoctl(Socket s, long cmd, uint32_t* arg) {
    if (cmd == kIoReadable && g_hideNextCount.exchange(0) != 0) {
        *arg = 0;
        return 0;
    }
    return IoctlSocket(s, cmd, arg);
}

struct ProviderInstalled {
    explicit ProviderInstalled(SocketProvider* p) { SetSocketProvider(p); }
    ~ProviderInstalled() { SetSocketProvider(nullptr); }
};

}  // namespace

// Only a socket that reads as ready with nothing pending holds an empty datagram; a
// datagram that arrives between the count and the readiness check is read whole.
TEST(UdpSocket, ADatagramArrivingAfterTheCountIsNotTakenForAnEmptyOne) {
    TestSocketProvider provider;
    provider.Replace("ioctlsocket", reinterpret_cast<void*>(&LateCountIoctl));
    ProviderInstalled installed(&provider);
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    auto a = mgr.CreateSocket(kPQSocketUdp);
    auto b = mgr.CreateSocket(kPQSocketUdp);
    ASSERT_GE(a->Open(kLoopback, 0), 0);
    ASSERT_GE(b->Open(kLoopback, 0), 0);
    ASSERT_EQ(a->Connect(kLoopback, b->GetLocalPort()), 0);
    ASSERT_EQ(b->Connect(kLoopback, a->GetLocalPort()), 0);

    ASSERT_EQ(b->Send("late", 4), 0);
    ASSERT_EQ(a->Wait(false, 5), 0);
    g_hideNextCount = 1;
    EXPECT_EQ(a->Receive(), 4);
    char buf[8] = {};
    EXPECT_EQ(a->Read(buf, sizeof buf, false), 4);
    EXPECT_EQ(std::memcmp(buf, "late", 4), 0);

    // A real empty datagram is still taken and dropped, and what follows it is read.
    ASSERT_EQ(b->Send(nullptr, 0), 0);
    ASSERT_EQ(b->Send("x", 1), 0);
    std::vector<int32_t> got;
    for (int turns = 0; turns < 10 && got.size() < 2; ++turns) {
        if (a->Wait(false, 2) != 0) break;
        got.push_back(a->Receive());
    }
    EXPECT_EQ(got, (std::vector<int32_t>{0, 1}));
    mgr.Cleanup();
}

// ---- the frame reader and sender over a scripted stream ----------------------------

namespace {

class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted::g_stream.Reset();
        scripted::Install(provider_);
        SetSocketProvider(&provider_);
        mgr_ = new PQComMgr;
        ASSERT_EQ(mgr_->Startup(), 0);
        s_ = mgr_->CreateSocket(kPQSocketTcp).get();  // held by the manager
        ASSERT_GE(s_->Open(kAddrNone, 0), 0);
    }
    void TearDown() override {
        delete mgr_;
        SetSocketProvider(nullptr);
    }
    void Play(const std::vector<std::vector<uint8_t>>& chunks) {
        scripted::g_stream.chunks = chunks;
    }

    TestSocketProvider provider_;
    PQComMgr* mgr_ = nullptr;
    PQComSoc* s_ = nullptr;
};

std::vector<uint8_t> Framed(const std::vector<uint8_t>& m) {
    std::vector<uint8_t> f(m.size() + 4);
    f[2] = static_cast<uint8_t>(m.size() >> 8);
    f[3] = static_cast<uint8_t>(m.size());
    std::copy(m.begin(), m.end(), f.begin() + 4);
    return f;
}

// Polls Receive until a frame or an error; the frames and the polls it took.
std::vector<std::vector<uint8_t>> Drain(PQComSoc* s, int* polls, int32_t* last) {
    std::vector<std::vector<uint8_t>> out;
    for (*polls = 0; *polls < 10000; ++*polls) {
        const int32_t n = s->Receive();
        *last = n;
        if (n < 0) break;
        if (n == 0) continue;
        std::vector<uint8_t> f(static_cast<size_t>(n));
        s->Read(f.data(), n, false);
        out.push_back(f);
    }
    return out;
}

}  // namespace

TEST_F(ScriptedTest, EverySplitOfTwoFramesGivesThemOnceAndWhole) {
    const auto m = Message704();
    auto stream = Framed(m);
    const std::vector<uint8_t> empty = {0, 0, 0, 0};
    stream.insert(stream.end(), empty.begin(), empty.end());
    const auto second = Framed(m);
    stream.insert(stream.end(), second.begin(), second.end());
    for (size_t cut1 = 1; cut1 < stream.size(); ++cut1) {
        for (size_t cut2 = cut1; cut2 < stream.size(); cut2 += 5) {
            scripted::g_stream.Reset();
            Play({{stream.begin(), stream.begin() + cut1},
                  {stream.begin() + cut1, stream.begin() + cut2},
                  {stream.begin() + cut2, stream.end()}});
            int polls;
            int32_t last;
            auto frames = Drain(s_, &polls, &last);
            ASSERT_EQ(frames.size(), 2u) << cut1 << "/" << cut2;
            EXPECT_EQ(frames[0], m);
            EXPECT_EQ(frames[1], m);
            EXPECT_EQ(last, -1);  // then the peer is gone
            EXPECT_EQ(s_->GetLastError(), 10054);
            EXPECT_LT(polls, 12);
        }
    }
}

TEST_F(ScriptedTest, LengthLimitsAndBufferGrowth) {
    Play({{0x00, 0x01, 0x00, 0x00}});
    EXPECT_EQ(s_->Receive(), -1);
    EXPECT_EQ(s_->GetLastError(), kPQErrFrameLength);

    scripted::g_stream.Reset();
    Play({{0xFF, 0xFF, 0xFF, 0xFF}});  // negative as a 32-bit length
    EXPECT_EQ(s_->Receive(), -1);
    EXPECT_EQ(s_->GetLastError(), kPQErrFrameLength);

    scripted::g_stream.Reset();
    std::vector<uint8_t> max(4 + 65535, 0x11);
    max[0] = 0;
    max[1] = 0;
    max[2] = 0xFF;
    max[3] = 0xFF;
    Play({max});
    EXPECT_EQ(s_->Receive(), 65535);
    EXPECT_EQ(s_->GetOption(kPQOptReceiveBuffer), 65535 + 16);
    uint8_t head[16];
    EXPECT_EQ(s_->Read(nullptr, 65530, false), 65530);  // skipped
    EXPECT_EQ(s_->Read(head, 4, true), 4);
    EXPECT_EQ(s_->Read(head, 10, false), 5);
    EXPECT_EQ(s_->Read(head, 10, false), 0);
}

TEST_F(ScriptedTest, StrayBytesWaitWithoutBlockingTheReader) {
    scripted::g_stream.closeAtEnd = false;
    Play({{0x00, 0x00}});
    EXPECT_EQ(s_->Receive(), 0);
    EXPECT_EQ(s_->Receive(), 0);
    // Nothing arrived: the reader does not keep receiving.
    const int calls = scripted::g_stream.recvCalls;
    EXPECT_EQ(s_->Receive(), 0);
    EXPECT_EQ(scripted::g_stream.recvCalls, calls);
    scripted::g_stream.chunks.push_back({0x00, 0x0C});
    scripted::g_stream.chunks.push_back({0, 0, 0, 0x0C, 0, 0, 0, 0xCF, 1, 0, 0, 0});
    int polls;
    int32_t last;
    auto frames = Drain(s_, &polls, &last);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 12u);
}

TEST_F(ScriptedTest, SendWritesOneFrameAndKeepsWhatWasNotTaken) {
    const auto m = Message704();
    ASSERT_EQ(s_->SetOption(kPQOptNonBlocking, 1), 0);
    scripted::g_stream.sendLimit = 10;
    EXPECT_EQ(s_->Send(m.data(), static_cast<int32_t>(m.size())), -2);
    EXPECT_EQ(s_->GetOption(kPQOptSendPending), static_cast<intptr_t>(m.size() + 4 - 10));
    // A second frame must wait for the first: refused with last error 0.
    EXPECT_EQ(s_->Send(m.data(), static_cast<int32_t>(m.size())), -1);
    EXPECT_EQ(s_->GetLastError(), 0);
    scripted::g_stream.sendLimit = 0;  // the system would block
    EXPECT_EQ(s_->Flush(), -2);
    scripted::g_stream.sendLimit = 1 << 20;
    EXPECT_EQ(s_->Flush(), 0);
    EXPECT_EQ(scripted::g_stream.sent, Framed(m));

    scripted::g_stream.sent.clear();
    EXPECT_EQ(s_->Send(nullptr, 0), 0);
    EXPECT_EQ(scripted::g_stream.sent, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(s_->Send(nullptr, 5), -1);
    EXPECT_EQ(s_->GetLastError(), kPQErrNullBuffer);
    std::vector<uint8_t> big(65536);
    EXPECT_EQ(s_->Send(big.data(), 65536), -1);
    EXPECT_EQ(s_->GetLastError(), kPQErrFrameLength);
    EXPECT_EQ(s_->Send(big.data(), 65535), 0);
    EXPECT_EQ(s_->GetOption(kPQOptSendBuffer), 65535 + 16);

    // Any other failure drops the pending frame.
    scripted::g_stream.sendLimit = 3;
    EXPECT_EQ(s_->Send(m.data(), static_cast<int32_t>(m.size())), -2);
    scripted::g_stream.sendError = 10054;
    EXPECT_EQ(s_->Flush(), -1);
    EXPECT_EQ(s_->GetLastError(), 10054);
    EXPECT_EQ(s_->GetOption(kPQOptSendPending), 0);
}

TEST_F(ScriptedTest, ListenerOnlyOperationsAreRefusedByKind) {
    EXPECT_EQ(s_->Accept(), nullptr);
    EXPECT_EQ(s_->GetLastError(), kPQErrWrongKind);
    auto l = mgr_->CreateSocket(kPQSocketTcpListener);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Connect(kLoopback, 1), -1);
    EXPECT_EQ(l->GetLastError(), kPQErrWrongKind);
    EXPECT_EQ(l->GetOption(kPQOptReceiveBuffer), 0);  // a listener has no frame buffers
}
