// The communications manager: binding by name, start and stop, socket tables and
// deferred deletion, name resolution, ping.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "client/commlib/PQComMgr.h"
#include "host/icmp.h"
#include "scripted_stream.h"

using namespace host::ws;

namespace {

// Installs a provider for the life of a test and takes it away after.
struct WithProvider {
    // Tests the communications manager, mostly through providers that make a chosen binding step
    // fail or swap in fake functions. A test prepares its provider, installs it with this guard
    // and then creates the manager, so that binding goes through it. The order of declaration
    // matters: locals are destroyed in reverse, so the manager goes first, then the provider is
    // taken away, and only then does the provider itself end. Tests without a provider use the
    // sockets that are in place when none is installed.
    explicit WithProvider(SocketProvider* p) { SetSocketProvider(p); }
    ~WithProvider() { SetSocketProvider(nullptr); }
};

}  // namespace

TEST(ComMgrBinding, AMissingLibraryOrFunctionStopsTheLoadAtItsStep) {
    for (int step : {1, 2, 5, 26, 27}) {
        SCOPED_TRACE(step);
        TestSocketProvider p;
        p.FailStep(step);
        WithProvider w(&p);
        PQComMgr mgr;
        // The failure is already known after construction; Startup only reports it as -1, and the
        // error code is the number of the failed step.
        EXPECT_EQ(mgr.GetLastError(), step);
        EXPECT_EQ(mgr.Startup(), -1);
        EXPECT_EQ(mgr.CreateSocket(kPQSocketTcp), nullptr);
        // A second manager of the same process does not retry.
        PQComMgr other;
        EXPECT_EQ(other.Startup(), -1);
        EXPECT_EQ(other.GetLastError(), step);
    }
    // Once every manager is gone the library binds again.
    PQComMgr fresh;
    // The managers of the loop ended with their scope, so the failed binding is forgotten and this
    // start succeeds.
    EXPECT_EQ(fresh.Startup(), 0);
    fresh.Cleanup();
}

TEST(ComMgrBinding, ASocketThatCannotBindGives11050PlusStep) {
    for (int step : {2, 16, 27}) {
        SCOPED_TRACE(step);
        TestSocketProvider p;
        p.FailStep(step, 1);  // the manager binds; the socket's own copy fails
        WithProvider w(&p);
        PQComMgr mgr;
        ASSERT_EQ(mgr.Startup(), 0);
        auto s = mgr.CreateSocket(kPQSocketTcp);
        // A socket that failed to bind is still returned as an object. Callers must look at its
        // error or its handle of -1, as a null check alone does not catch this.
        ASSERT_NE(s, nullptr);
        // Step 16, for example, gives 11066. The manager keeps its own, more general code for the
        // same failure.
        EXPECT_EQ(s->GetLastError(), 11050 + step);
        EXPECT_EQ(s->GetOption(kPQOptHandle), -1);
        EXPECT_EQ(mgr.GetLastError(), kPQErrSocketNotCreated);
        EXPECT_EQ(s->Open(0, 0), -1);
        EXPECT_EQ(s->Send("x", 1), -1);
        EXPECT_EQ(s->Receive(), -1);
        EXPECT_EQ(mgr.CloseSocket(s), 0);  // still parked and deleted by the manager
        EXPECT_EQ(mgr.GetClosingCount(), 1);
        mgr.Cleanup();
        EXPECT_EQ(mgr.GetClosingCount(), 0);
    }
}

TEST(ComMgr, StartCountAndFinalSweep) {
    PQComMgr mgr;
    EXPECT_EQ(mgr.CreateSocket(kPQSocketTcp), nullptr);  // not started
    ASSERT_EQ(mgr.Startup(), 0);
    ASSERT_EQ(mgr.Startup(), 0);
    // Each successful Startup needs its own Cleanup; sockets survive until the count returns to 0.
    EXPECT_EQ(mgr.GetStartCount(), 2);
    EXPECT_EQ(mgr.CreateSocket(9), nullptr);
    for (int kind : {kPQSocketTcp, kPQSocketTcpListener, kPQSocketUdp, kPQSocketUdpListener})
        ASSERT_NE(mgr.CreateSocket(kind), nullptr) << kind;
    EXPECT_EQ(mgr.GetOpenCount(), 4);
    mgr.Cleanup();
    EXPECT_EQ(mgr.GetOpenCount(), 4);
    mgr.Cleanup();  // the last user: every socket goes
    EXPECT_EQ(mgr.GetOpenCount(), 0);
    mgr.Cleanup();  // at 0 nothing happens
    EXPECT_EQ(mgr.GetStartCount(), 0);
    EXPECT_EQ(mgr.CloseSocket(nullptr), -1);
    EXPECT_EQ(mgr.GetLastError(), kPQErrSocketNotCreated);
}

// A closed socket stays parked for ten sweeps and goes in the eleventh, so a pointer to it stays
// usable for a while. Sweeps happen inside CreateSocket, and only if something was closed since
// the last one.
TEST(ComMgr, ClosedSocketIsDeletedByTheEleventhSweep) {
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    auto first = mgr.CreateSocket(kPQSocketTcp);
    mgr.CloseSocket(first);
    EXPECT_EQ(mgr.GetClosingCount(), 1);
    // Sweep 1; then creations with no close since the last sweep sweep nothing.
    auto keep = mgr.CreateSocket(kPQSocketTcp);
    mgr.CreateSocket(kPQSocketTcp);
    mgr.CreateSocket(kPQSocketTcp);
    EXPECT_EQ(mgr.GetClosingCount(), 1);
    mgr.CloseSocket(keep);
    // Sweeps 2 to 10, each after one close: nothing is old enough yet.
    for (int sweep = 2; sweep <= 10; ++sweep) mgr.CloseSocket(mgr.CreateSocket(kPQSocketTcp));
    EXPECT_EQ(mgr.GetClosingCount(), 11);
    // Sweep 11 deletes the first socket only.
    mgr.CreateSocket(kPQSocketTcp);
    // The second parked socket missed sweep 1, so it has been through only ten and stays.
    EXPECT_EQ(mgr.GetClosingCount(), 10);
    mgr.Cleanup();
}

TEST(ComMgr, ThousandsOfCyclesNeverFillTheTables) {
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    for (int i = 0; i < 1000; ++i) {
        auto s = mgr.CreateSocket(i % 2 ? kPQSocketTcp : kPQSocketUdp);
        ASSERT_NE(s, nullptr) << i;
        ASSERT_NE(s->GetOption(kPQOptHandle), -1);
        ASSERT_EQ(mgr.CloseSocket(s), 0);
    }
    EXPECT_EQ(mgr.GetOpenCount(), 0);
    // Every round closes one socket, so every following creation sweeps. Parked sockets therefore
    // leave as fast as they arrive once the first is old enough, and the number levels off.
    EXPECT_LE(mgr.GetClosingCount(), 11);
    mgr.Cleanup();
}

TEST(ComMgr, AStaleObjectClaimingAReusedHandleIsClosedFirst) {
    TestSocketProvider p;
    scripted::Install(p);  // every socket gets the same handle number
    WithProvider w(&p);
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    auto a = mgr.CreateSocket(kPQSocketTcp);
    auto b = mgr.CreateSocket(kPQSocketTcp);
    // Reading the first object is still valid because it was only parked, not deleted. Its handle
    // is cleared so that it can no longer act on the one now owned by the second.
    EXPECT_EQ(a->GetOption(kPQOptHandle), -1);
    EXPECT_EQ(b->GetOption(kPQOptHandle), scripted::kFakeHandle);
    EXPECT_EQ(mgr.GetOpenCount(), 1);
    EXPECT_EQ(mgr.GetClosingCount(), 1);
}

TEST(ComMgr, GetAddressResolvesDottedTextAndNames) {
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    const uint32_t loop = htonl(0x7F000001);
    const struct {
        int32_t kind;
        const char* host;
        int32_t result;
    } cases[] = {
        {1, "127.0.0.1", 4},  {6, "localhost", 4},  {3, "127.0.0.1", 4},
        {0, "127.0.0.1", -1}, {7, "127.0.0.1", -1},
    };
    // Kinds 1, 3 and 6 resolve, while 0 and 7 are refused even with a good address. The result is
    // compared in network order.
    for (const auto& c : cases) {
        uint32_t a = 0;
        EXPECT_EQ(mgr.GetAddress(c.kind, c.host, &a), c.result) << c.kind << " " << c.host;
        if (c.result == 4) {
            EXPECT_EQ(a, loop);
        }
    }
    uint32_t a;
    EXPECT_EQ(mgr.GetAddress(1, nullptr, &a), -1);
    EXPECT_EQ(mgr.GetLastError(), kPQErrBadArgument);
    EXPECT_EQ(mgr.GetAddress(1, "127.0.0.1", nullptr), -1);
    EXPECT_EQ(mgr.GetLastError(), kPQErrBadArgument);
    mgr.Cleanup();
}

namespace {

HostEnt* NoHost(const char*) {
    // Sets the error a failed lookup leaves behind, so the test can show that the manager reports
    // its own code instead.
    SetLastError(kErrHostNotFound);
    return nullptr;
}

// Shared state of the fake echo functions, global because they are called through plain function
// pointers and get no test object. The reply flag and the time are set by the test; the other
// fields record what the manager passed in.
struct EchoScript {
    bool reply = true;
    uint32_t rtt = 7;
    int creates = 0, closes = 0;
    uint32_t size = 0, replySize = 0, timeout = 0, dest = 0;
    bool pattern = false;
} g_echo;

host::icmp::IcmpHandle FakeCreate() {
    ++g_echo.creates;
    // Only a non-null handle is needed, so the address of the script serves; the fakes never look
    // at it.
    return reinterpret_cast<host::icmp::IcmpHandle>(&g_echo);
}
int FakeCloseHandle(host::icmp::IcmpHandle) {
    ++g_echo.closes;
    return 1;
}
uint32_t FakeSendEcho(host::icmp::IcmpHandle, uint32_t dest, const void* data, uint16_t size,
                      const host::icmp::IpOptions* opts, void* reply, uint32_t replySize,
                      uint32_t timeout) {
    g_echo.dest = dest;
    g_echo.size = size;
    g_echo.replySize = replySize;
    g_echo.timeout = timeout;
    // Stays true only if no options were passed and every payload byte is 0xAA.
    g_echo.pattern = opts == nullptr;
    for (uint16_t i = 0; i < size; ++i)
        if (static_cast<const uint8_t*>(data)[i] != 0xAA) g_echo.pattern = false;
    // Returning 0 means no reply arrived; the reply buffer is left untouched.
    if (!g_echo.reply) return 0;
    host::icmp::EchoReply r;
    r.address = dest;
    r.roundTripTime = g_echo.rtt;
    std::memcpy(reply, &r, sizeof r);
    return 1;
}

}  // namespace

TEST(ComMgr, PingSendsOneEchoAndReportsItsTime) {
    TestSocketProvider p;
    p.Replace(host::icmp::kCreateName, reinterpret_cast<void*>(&FakeCreate));
    p.Replace(host::icmp::kCloseName, reinterpret_cast<void*>(&FakeCloseHandle));
    p.Replace(host::icmp::kSendEchoName, reinterpret_cast<void*>(&FakeSendEcho));
    WithProvider w(&p);
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);

    g_echo = EchoScript{};
    // Starting the manager may already have loaded libraries, so the counts are compared with
    // these values and not with zero.
    const int loads = p.LoadCount(), unloads = p.UnloadCount();
    EXPECT_EQ(mgr.PingHost("127.0.0.1"), 7);
    EXPECT_EQ(g_echo.dest, htonl(0x7F000001));
    EXPECT_EQ(g_echo.size, 64u);
    EXPECT_TRUE(g_echo.pattern);
    EXPECT_EQ(g_echo.replySize, 92u);
    EXPECT_EQ(g_echo.timeout, 5000u);
    EXPECT_EQ(g_echo.closes, 1);
    // The echo library is loaded and let go for each ping.
    EXPECT_EQ(p.LoadCount() - loads, 1);
    EXPECT_EQ(p.UnloadCount() - unloads, 1);

    g_echo.reply = false;
    EXPECT_EQ(mgr.Ping(htonl(0x7F000001)), -1);
    // The handle is closed on the failure path too, which takes the count from 1 to 2.
    EXPECT_EQ(g_echo.closes, 2);

    // Here the library itself cannot be loaded, so the ping fails before any echo function is
    // reached.
    p.FailIcmpLibrary(true);
    EXPECT_EQ(mgr.Ping(htonl(0x7F000001)), -1);
    p.FailIcmpLibrary(false);
    mgr.Cleanup();
}

TEST(ComMgr, PingOfAnUnresolvedHostGives11010) {
    TestSocketProvider p;
    p.Replace("gethostbyname", reinterpret_cast<void*>(&NoHost));
    WithProvider w(&p);
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    EXPECT_EQ(mgr.PingHost("no-such-host"), -1);
    EXPECT_EQ(mgr.GetLastError(), kPQErrNotResolved);
    mgr.Cleanup();
}

TEST(ComMgr, RealPingOfLoopbackAnswersOrReportsFailure) {
    PQComMgr mgr;
    ASSERT_EQ(mgr.Startup(), 0);
    // Where the system refuses unprivileged echo sockets the result is -1.
    const int32_t r = mgr.PingHost("127.0.0.1");
    // A real answer must come in below the 5000 passed as timeout in the scripted ping.
    EXPECT_TRUE(r == -1 || (r >= 0 && r < 5000)) << r;
    mgr.Cleanup();
}
