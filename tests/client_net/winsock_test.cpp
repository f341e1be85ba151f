// The host's socket library over real loopback sockets: error codes, no SIGPIPE,
// readiness.
#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "host/testing/testsocketprovider.h"
#include "host/winsock.h"

using namespace host::ws;

namespace {

// Ties Startup and Cleanup to a scope. Declared first in a test, it is destroyed last, so Cleanup
// also runs when an ASSERT returns early.
struct Started {
    Started() {
        StartupData d;
        EXPECT_EQ(Startup(0x0101, &d), 0);
        EXPECT_EQ(d.version, 0x0101);
    }
    ~Started() { Cleanup(); }
};

// Takes the port in host order and converts it here. Port 0 asks the system to choose a free one.
SockAddrIn Loopback(uint16_t port) {
    SockAddrIn a;
    a.family = kAfInet;
    a.port = Htons(port);
    a.addr.addr = InetAddr("127.0.0.1");
    return a;
}

// Only a cast, no copy: the result is valid as long as the argument lives, so callers pass named
// locals.
const SockAddr* Generic(const SockAddrIn& a) { return reinterpret_cast<const SockAddr*>(&a); }

// A listening socket on a free loopback port.
Socket Listener(uint16_t* port) {
    // The checks here are EXPECT because gtest's ASSERT macros need a function returning void. The
    // caller owns the socket and closes it.
    Socket l = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    SockAddrIn a = Loopback(0);
    EXPECT_EQ(Bind(l, Generic(a), sizeof a), 0);
    EXPECT_EQ(Listen(l, 4), 0);
    SockAddrIn got;
    int len = sizeof got;
    // Binding to port 0 left the choice to the system, so the real port has to be read back.
    EXPECT_EQ(GetSockName(l, reinterpret_cast<SockAddr*>(&got), &len), 0);
    *port = Ntohs(got.port);
    return l;
}

}  // namespace

// The mapping is many to one: EWOULDBLOCK, EAGAIN and EINPROGRESS all give 10035, EPIPE and
// ECONNRESET both give 10054. A code therefore can't be turned back into one errno. Zero stays
// zero, meaning no error.
TEST(SocketErrors, ErrnoTableGivesTheLibraryCodes) {
    const struct {
        int err;
        int code;
    } cases[] = {
        {EWOULDBLOCK, 10035}, {EAGAIN, 10035},       {EINPROGRESS, 10035},  {ECONNRESET, 10054},
        {EPIPE, 10054},       {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065},
        {ENETUNREACH, 10051}, {ENOBUFS, 10055},      {ENOMEM, 10055},       {EINTR, 10004},
        {EBADF, 10009},       {EACCES, 10013},       {EFAULT, 10014},       {EINVAL, 10022},
        {EMFILE, 10024},      {EALREADY, 10037},     {ENOTSOCK, 10038},     {EMSGSIZE, 10040},
        {ENOPROTOOPT, 10042}, {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
        {ENETDOWN, 10050},    {ENETRESET, 10052},    {ECONNABORTED, 10053}, {EISCONN, 10056},
        {ENOTCONN, 10057},    {ESHUTDOWN, 10058},    {EHOSTDOWN, 10064},    {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.code) << std::strerror(c.err);
    // Anything the table does not know is still a failure code.
    EXPECT_EQ(ErrorFromErrno(EDOM), 10050);
    // Resolver results are numbered separately from errno, so they go through a function of their
    // own.
    EXPECT_EQ(ErrorFromResolver(EAI_NONAME), 11001);
    EXPECT_EQ(ErrorFromResolver(EAI_AGAIN), 11002);
    EXPECT_EQ(ErrorFromResolver(EAI_FAIL), 11003);
}

TEST(SocketLibrary, StartupRefusesVersionZeroAndNamesResolve) {
    StartupData d;
    // Checked before Started exists, so the refusal is seen without an earlier successful Startup.
    EXPECT_EQ(Startup(0x0000, &d), kErrVersionNotSupported);
    Started s;
    // The result is already in network order, hence the htonl on the expected side.
    EXPECT_EQ(InetAddr("127.0.0.1"), htonl(0x7F000001));
    // InetAddr reads dotted numbers only; a name needs GetHostByName.
    EXPECT_EQ(InetAddr("localhost"), kAddrNone);
    EXPECT_EQ(InetAddr(nullptr), kAddrNone);
    // 0x0A000102 splits into the bytes 10, 0, 1 and 2.
    EXPECT_STREQ(InetNtoa(InAddr{htonl(0x0A000102)}), "10.0.1.2");
    HostEnt* h = GetHostByName("localhost");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->addrList[0], nullptr);
    uint32_t a;
    // The entry is raw address bytes, so it is copied out rather than read through a cast pointer.
    std::memcpy(&a, h->addrList[0], 4);
    EXPECT_EQ(a, htonl(0x7F000001));
    EXPECT_EQ(h->length, 4);
}

TEST(SocketLibrary, ConnectToClosedPortIsRefused) {
    Started st;
    uint16_t port;
    Socket l = Listener(&port);
    // Closing the listener leaves a port number that was valid a moment ago and now has nobody
    // listening, which is what makes the connect fail.
    CloseSocket(l);
    Socket s = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    SockAddrIn a = Loopback(port);
    EXPECT_EQ(Connect(s, Generic(a), sizeof a), kSocketError);
    EXPECT_EQ(GetLastError(), kErrConnectionRefused);
    CloseSocket(s);
}

TEST(SocketLibrary, ResetPeerGivesResetAndNoSigpipe) {
    Started st;
    uint16_t port;
    Socket l = Listener(&port);
    Socket c = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    SockAddrIn a = Loopback(port);
    ASSERT_EQ(Connect(c, Generic(a), sizeof a), 0);
    Socket p = Accept(l, nullptr, nullptr);
    ASSERT_NE(p, kInvalidSocket);
    // Linger switched on with a time of zero makes the close send a reset instead of an orderly
    // end of stream.
    Linger hard{1, 0};
    ASSERT_EQ(
        SetSockOpt(p, kSolSocket, kSoLinger, reinterpret_cast<const char*>(&hard), sizeof hard), 0);
    CloseSocket(p);

    char buf[16];
    // This read takes the pending reset error. The sends below then meet a connection already
    // known to be dead, where the system reports EPIPE; the errno table turns that into the same
    // reset code.
    EXPECT_EQ(Recv(c, buf, sizeof buf, 0), kSocketError);
    EXPECT_EQ(GetLastError(), kErrConnectionReset);
    // Writing to the dead connection fails with a code; the process is not signalled.
    for (int i = 0; i < 3; ++i) {
        // By default a SIGPIPE would end the whole test process, so reaching the later rounds is
        // itself part of the check.
        EXPECT_EQ(Send(c, "data", 4, 0), kSocketError);
        EXPECT_EQ(GetLastError(), kErrConnectionReset);
    }
    CloseSocket(c);
    CloseSocket(l);
}

TEST(SocketLibrary, NonBlockingConnectWouldBlockThenSelectsWritable) {
    Started st;
    uint16_t port;
    Socket l = Listener(&port);
    Socket c = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    uint32_t on = 1;
    ASSERT_EQ(IoctlSocket(c, kIoNonBlocking, &on), 0);
    SockAddrIn a = Loopback(port);
    // A loopback connect may complete at once or stay pending. Both are accepted, and only a
    // failure must carry the would-block code.
    const int r = Connect(c, Generic(a), sizeof a);
    if (r != 0) {
        EXPECT_EQ(GetLastError(), kErrWouldBlock);
    }
    FdSet w;
    FdZero(&w);
    FdSetAdd(c, &w);
    TimeVal tv{5, 0};
    // The first argument is 0 although the descriptor is higher: as in Winsock, the count is not
    // used to limit the search. The five seconds are an upper bound, not a fixed wait.
    EXPECT_EQ(Select(0, nullptr, &w, nullptr, &tv), 1);
    EXPECT_TRUE(FdIsSet(c, &w));
    // Nothing to read: a zero time-out reports nothing ready and empties the set.
    FdSet rd;
    FdZero(&rd);
    FdSetAdd(c, &rd);
    TimeVal zero;
    EXPECT_EQ(Select(0, &rd, nullptr, nullptr, &zero), 0);
    EXPECT_FALSE(FdIsSet(c, &rd));
    char b;
    // The listener's side sends nothing, and the socket is still in non-blocking mode, so the read
    // fails at once instead of hanging.
    EXPECT_EQ(Recv(c, &b, 1, 0), kSocketError);
    EXPECT_EQ(GetLastError(), kErrWouldBlock);
    CloseSocket(c);
    CloseSocket(l);
}

// A blocking connect that gets no answer gives up after 21 seconds with 10060 and
// leaves the socket blocking. A listener whose accept queue is full drops further
// connection requests, so a second connect to it is never answered.
TEST(SocketLibrary, UnansweredBlockingConnectGivesUpAfter21Seconds) {
    Started st;
    Socket l = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    SockAddrIn any = Loopback(0);
    ASSERT_EQ(Bind(l, Generic(any), sizeof any), 0);
    ASSERT_EQ(Listen(l, 0), 0);
    SockAddrIn at;
    int len = sizeof at;
    ASSERT_EQ(GetSockName(l, reinterpret_cast<SockAddr*>(&at), &len), 0);
    Socket queued = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    // With a backlog of 0 this one connection, which nobody accepts, is enough to fill the queue.
    ASSERT_EQ(Connect(queued, Generic(at), sizeof at), 0);

    Socket s = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    // The steady clock is used because a change of the system time must not disturb the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Connect(s, Generic(at), sizeof at), kSocketError);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(GetLastError(), kErrTimedOut);
    // With 21 seconds the accepted window runs from 20.9 up to, but not including, 24 seconds. The
    // test really waits that long.
    EXPECT_GE(waited, std::chrono::milliseconds(kConnectTimeoutSeconds * 1000 - 100));
    EXPECT_LT(waited, std::chrono::seconds(kConnectTimeoutSeconds + 3));
    // The bounds above move with the constant, so its value is pinned separately.
    EXPECT_EQ(kConnectTimeoutSeconds, 21);
    // If the time limit is kept by switching to non-blocking mode, the mode must be restored
    // afterwards.
    EXPECT_EQ(fcntl(s, F_GETFL) & O_NONBLOCK, 0);
    CloseSocket(s);
    CloseSocket(queued);
    CloseSocket(l);
}

// The system's own fd_set has room for descriptors 0 to 1023, so descriptor 1500 shows that FdSet
// and Select are not bound to that size.
TEST(SocketLibrary, SelectHandlesDescriptorsAbove1024) {
    rlimit rl;
    getrlimit(RLIMIT_NOFILE, &rl);
    if (rl.rlim_max < 1600) GTEST_SKIP() << "descriptor limit too low";
    if (rl.rlim_cur < 1600) {
        rlimit up = rl;
        // Only the soft limit is raised, within the hard limit checked above; rl keeps the old
        // values for the restore at the end.
        up.rlim_cur = 1600;
        setrlimit(RLIMIT_NOFILE, &up);
    }
    Started st;
    uint16_t port;
    Socket l = Listener(&port);
    Socket c = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    SockAddrIn a = Loopback(port);
    ASSERT_EQ(Connect(c, Generic(a), sizeof a), 0);
    Socket p = Accept(l, nullptr, nullptr);
    const Socket high = 1500;
    // Both numbers now refer to the same connection, so a byte sent to c is readable through high.
    // Each number needs its own close.
    ASSERT_EQ(dup2(c, high), high);
    ASSERT_EQ(Send(p, "x", 1, 0), 1);
    FdSet r;
    FdZero(&r);
    FdSetAdd(high, &r);
    TimeVal tv{5, 0};
    EXPECT_EQ(Select(0, &r, nullptr, nullptr, &tv), 1);
    EXPECT_TRUE(FdIsSet(high, &r));
    CloseSocket(high);
    CloseSocket(c);
    CloseSocket(p);
    CloseSocket(l);
    setrlimit(RLIMIT_NOFILE, &rl);
}

TEST(SocketLibrary, ProviderBindsTheTwentySixNamesInOrder) {
    SocketApi api;
    SocketProvider& sys = SystemSocketProvider();
    ModuleHandle m = sys.Load("WSOCK32.DLL");
    ASSERT_NE(m, nullptr);
    // Zero means every name was bound; otherwise the result is the number of the step that failed.
    EXPECT_EQ(ResolveSocketApi(sys, m, &api), 0);
    EXPECT_EQ(api.getHostName, &GetHostName);
    EXPECT_EQ(std::string(kSocketApiNames[0]), "WSAStartup");
    EXPECT_EQ(std::string(kSocketApiNames[25]), "gethostname");
    EXPECT_EQ(sys.Load("other.dll"), nullptr);

    TestSocketProvider t;
    // Step 1 is loading the library and steps 2 to 27 are the 26 names, so name i is step i + 2:
    // step 2 is WSAStartup at index 0, step 27 is gethostname at index 25.
    for (int step : {2, 14, 27}) {
        t.FailStep(step);
        EXPECT_EQ(ResolveSocketApi(t, t.Load(kSocketLibraryName), &api), step);
    }
    t.FailStep(1);
    EXPECT_EQ(t.Load(kSocketLibraryName), nullptr);
    // A step may pass a number of times before it fails.
    t.FailStep(5, 1);
    m = t.Load(kSocketLibraryName);
    // Step 5 is allowed to pass once, so the first resolve succeeds and the second stops there.
    EXPECT_EQ(ResolveSocketApi(t, m, &api), 0);
    EXPECT_EQ(ResolveSocketApi(t, m, &api), 5);
}

TEST(SocketLibrary, FailedNonBlockingConnectShowsInTheExceptionSet) {
    Started st;
    uint16_t port;
    Socket l = Listener(&port);
    CloseSocket(l);
    Socket c = CreateSocket(kAfInet, kSockStream, kIpProtoTcp);
    uint32_t on = 1;
    ASSERT_EQ(IoctlSocket(c, kIoNonBlocking, &on), 0);
    SockAddrIn a = Loopback(port);
    if (Connect(c, Generic(a), sizeof a) != 0) {
        EXPECT_TRUE(GetLastError() == kErrWouldBlock || GetLastError() == kErrConnectionRefused);
    }
    FdSet e;
    FdZero(&e);
    FdSetAdd(c, &e);
    TimeVal tv{5, 0};
    // Winsock reports a failed connect in the exception set, while POSIX select marks such a
    // socket writable. Select has to translate between the two.
    EXPECT_EQ(Select(0, nullptr, nullptr, &e, &tv), 1);
    int32_t err = 0;
    int len = sizeof err;
    // The option gives the library's code, not an errno, and reading it clears the pending error.
    ASSERT_EQ(GetSockOpt(c, kSolSocket, kSoError, reinterpret_cast<char*>(&err), &len), 0);
    // The error may already have been taken by a connect that failed at once.
    EXPECT_TRUE(err == kErrConnectionRefused || err == 0) << err;
    CloseSocket(c);
}
