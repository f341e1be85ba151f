// The host's socket library: TCP and UDP sockets over POSIX with the calling
// conventions and error codes of a classic socket library (descriptors, a last error
// per thread, select-like readiness, blocking and non-blocking modes).
//
// The client library binds the 26 functions by name at run time through a provider
// (host::ws::SocketProvider). The real provider maps every name onto the POSIX-backed
// functions below; a test provider can refuse the library or any one name, or replace
// single functions by scripted ones.
//
// Error codes: every failure leaves a code in the thread's last error
// (host::ws::GetLastError). System errors are translated from errno by one table
// (host::ws::ErrorFromErrno). Note that the resolver codes 11001 to 11004 share their
// numbers with codes of the communications library (11001 bad argument, 11002 not found
// in a socket table, 11003 table full); the caller knows which layer it asked.
//
// Behaviour that differs from plain POSIX on purpose:
// - sends never raise SIGPIPE (a write to a reset peer fails with 10054);
// - a blocking connect gives up after 21 seconds with 10060;
// - stream sockets are created with TCP_NODELAY on, so one send is one segment train;
// - select has no descriptor-number limit (it is built on poll).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/api.h"

namespace host::ws {

using Socket = int;
constexpr Socket kInvalidSocket = -1;
constexpr int kSocketError = -1;

// Error codes of the socket library.
enum ErrorCode : int {
    kErrNone = 0,
    kErrInterrupted = 10004,
    kErrBadHandle = 10009,
    kErrAccess = 10013,
    kErrFault = 10014,
    kErrInvalid = 10022,
    kErrTooManyOpen = 10024,
    kErrWouldBlock = 10035,
    kErrInProgress = 10036,
    kErrAlready = 10037,
    kErrNotSocket = 10038,
    kErrDestAddrRequired = 10039,
    kErrMessageSize = 10040,
    kErrProtocolType = 10041,
    kErrNoProtocolOption = 10042,
    kErrProtocolNotSupported = 10043,
    kErrSocketTypeNotSupported = 10044,
    kErrOperationNotSupported = 10045,
    kErrFamilyNotSupported = 10047,
    kErrAddressInUse = 10048,
    kErrAddressNotAvailable = 10049,
    kErrNetDown = 10050,
    kErrNetUnreachable = 10051,
    kErrNetReset = 10052,
    kErrConnectionAborted = 10053,
    kErrConnectionReset = 10054,
    kErrNoBuffers = 10055,
    kErrIsConnected = 10056,
    kErrNotConnected = 10057,
    kErrShutdown = 10058,
    kErrTimedOut = 10060,
    kErrConnectionRefused = 10061,
    kErrNameTooLong = 10063,
    kErrHostDown = 10064,
    kErrHostUnreachable = 10065,
    kErrSystemNotReady = 10091,
    kErrVersionNotSupported = 10092,
    kErrNotInitialised = 10093,
    kErrHostNotFound = 11001,
    kErrTryAgain = 11002,
    kErrNoRecovery = 11003,
    kErrNoData = 11004,
};

// errno to the codes above (one table for the whole library; an errno the table does
// not know gives kErrNetDown, so a caller always sees a failure code), and the
// resolver's EAI_ codes to the look-up codes 11001 to 11004.
HOST_API int ErrorFromErrno(int err);
HOST_API int ErrorFromResolver(int eaiCode);

// Constants of the API.
constexpr int kAfInet = 2;
constexpr int kSockStream = 1;
constexpr int kSockDgram = 2;
constexpr int kIpProtoIp = 0;
constexpr int kIpProtoIcmp = 1;
constexpr int kIpProtoTcp = 6;
constexpr int kIpProtoUdp = 17;

constexpr int kSolSocket = 0xFFFF;
constexpr int kSoReuseAddr = 0x0004;
constexpr int kSoKeepAlive = 0x0008;
constexpr int kSoLinger = 0x0080;
constexpr int kSoSendBuffer = 0x1001;
constexpr int kSoReceiveBuffer = 0x1002;
constexpr int kSoError = 0x1007;
constexpr int kSoType = 0x1008;
constexpr int kTcpNoDelay = 0x0001;

constexpr int kMsgPeek = 0x2;

constexpr int kShutdownReceive = 0;
constexpr int kShutdownSend = 1;
constexpr int kShutdownBoth = 2;
// Our own addition to shutdown: both directions are shut down and the socket gives up
// its connection and its local address (its port) at once, but its number stays taken
// by an inert placeholder until closesocket: a thread still using the number can never
// reach another socket that the system gave the number to. On the placeholder a wait
// for reading returns at once and a receive reads as a closed peer. Valid on any
// socket, connected or not.
constexpr int kShutdownRelease = 3;

// ioctl commands: FIONBIO (argument non-zero = non-blocking) and FIONREAD (bytes
// readable; on a datagram socket the size of the first queued datagram).
constexpr long kIoNonBlocking = 0x8004667E;
constexpr long kIoReadable = 0x4004667F;

constexpr uint32_t kAddrAny = 0;
constexpr uint32_t kAddrNone = 0xFFFFFFFFu;

// An IPv4 address in network byte order.
struct InAddr {
    uint32_t addr = 0;
};

// Generic socket address (16 bytes) and the IPv4 form of it (family kAfInet, port and
// address in network byte order).
struct SockAddr {
    uint16_t family = 0;
    char data[14] = {};
};
struct SockAddrIn {
    uint16_t family = 0;
    uint16_t port = 0;
    InAddr addr;
    char zero[8] = {};
};
static_assert(sizeof(SockAddr) == 16 && sizeof(SockAddrIn) == 16);

struct Linger {
    uint16_t onoff = 0;
    uint16_t seconds = 0;
};

struct TimeVal {
    int32_t sec = 0;
    int32_t usec = 0;
};

// A set of descriptors for Select: a count and the descriptors.
constexpr int kFdSetSize = 64;
struct FdSet {
    uint32_t count = 0;
    Socket fds[kFdSetSize] = {};
};
inline void FdZero(FdSet* s) { s->count = 0; }
inline void FdSetAdd(Socket fd, FdSet* s) {
    for (uint32_t i = 0; i < s->count; ++i)
        if (s->fds[i] == fd) return;
    if (s->count < kFdSetSize) s->fds[s->count++] = fd;
}

// The result of a name look-up; the storage belongs to the calling thread and stays
// valid until that thread's next look-up.
struct HostEnt {
    char* name = nullptr;
    char** aliases = nullptr;
    int16_t addrType = 0;
    int16_t length = 0;
    char** addrList = nullptr;  // null-terminated list of 4-byte addresses
};

struct StartupData {
    uint16_t version = 0;
    uint16_t highVersion = 0;
    char description[257] = {};
    char systemStatus[129] = {};
    uint16_t maxSockets = 0;
    uint16_t maxDatagram = 0;
};

// The functions of the library, POSIX-backed. Each returns kSocketError (or
// kInvalidSocket, or null) on failure and sets the thread's last error.
HOST_API int Startup(uint16_t version, StartupData* data);
HOST_API int Cleanup();
HOST_API int GetLastError();
HOST_API void SetLastError(int code);
HOST_API uint32_t InetAddr(const char* dotted);
HOST_API HostEnt* GetHostByName(const char* name);
HOST_API Socket CreateSocket(int family, int type, int protocol);
HOST_API int IoctlSocket(Socket s, long cmd, uint32_t* arg);
HOST_API uint16_t Htons(uint16_t v);
HOST_API uint16_t Ntohs(uint16_t v);
HOST_API char* InetNtoa(InAddr a);
HOST_API int Connect(Socket s, const SockAddr* addr, int len);
HOST_API int Bind(Socket s, const SockAddr* addr, int len);
HOST_API Socket Accept(Socket s, SockAddr* addr, int* len);
HOST_API int Listen(Socket s, int backlog);
HOST_API int CloseSocket(Socket s);
HOST_API int Recv(Socket s, char* buf, int len, int flags);
HOST_API int RecvFrom(Socket s, char* buf, int len, int flags, SockAddr* from, int* fromLen);
HOST_API int Send(Socket s, const char* buf, int len, int flags);
HOST_API int SendTo(Socket s, const char* buf, int len, int flags, const SockAddr* to, int toLen);
// nfds is ignored. A null time-out waits without limit. Returns the number of
// descriptors ready and leaves only the ready ones in the sets. A descriptor whose
// connection failed or was reset is reported readable and writable (the next receive
// or send gives the error) and, when asked, in the exception set (SO_ERROR gives the
// error); the exception set also reports urgent data.
HOST_API int Select(int nfds, FdSet* readSet, FdSet* writeSet, FdSet* exceptSet,
                    const TimeVal* timeout);
HOST_API int FdIsSet(Socket s, FdSet* set);
HOST_API int SetSockOpt(Socket s, int level, int name, const char* value, int len);
HOST_API int GetSockOpt(Socket s, int level, int name, char* value, int* len);
HOST_API int GetSockName(Socket s, SockAddr* addr, int* len);
HOST_API int Shutdown(Socket s, int how);
HOST_API int GetHostName(char* name, int len);

// The time a blocking connect waits before it fails with kErrTimedOut.
constexpr int kConnectTimeoutSeconds = 21;

// The 26 functions of the library, written once, in binding order (step n + 2 resolves
// the n-th): X(member of SocketApi, the name callers bind, the function above).
#define HOST_SOCKET_FUNCTIONS(X)                     \
    X(startup, "WSAStartup", Startup)                \
    X(cleanup, "WSACleanup", Cleanup)                \
    X(getLastError, "WSAGetLastError", GetLastError) \
    X(inetAddr, "inet_addr", InetAddr)               \
    X(getHostByName, "gethostbyname", GetHostByName) \
    X(socket, "socket", CreateSocket)                \
    X(ioctlSocket, "ioctlsocket", IoctlSocket)       \
    X(htons, "htons", Htons)                         \
    X(ntohs, "ntohs", Ntohs)                         \
    X(inetNtoa, "inet_ntoa", InetNtoa)               \
    X(connect, "connect", Connect)                   \
    X(bind, "bind", Bind)                            \
    X(accept, "accept", Accept)                      \
    X(listen, "listen", Listen)                      \
    X(closeSocket, "closesocket", CloseSocket)       \
    X(recv, "recv", Recv)                            \
    X(recvFrom, "recvfrom", RecvFrom)                \
    X(send, "send", Send)                            \
    X(sendTo, "sendto", SendTo)                      \
    X(select, "select", Select)                      \
    X(fdIsSet, "__WSAFDIsSet", FdIsSet)              \
    X(setSockOpt, "setsockopt", SetSockOpt)          \
    X(getSockOpt, "getsockopt", GetSockOpt)          \
    X(getSockName, "getsockname", GetSockName)       \
    X(shutdown, "shutdown", Shutdown)                \
    X(getHostName, "gethostname", GetHostName)

// The table of the library's entry points, in binding order (step 1 is the library
// itself).
struct SocketApi {
#define HOST_SOCKET_MEMBER(member, name, function) decltype(&function) member = nullptr;
    HOST_SOCKET_FUNCTIONS(HOST_SOCKET_MEMBER)
#undef HOST_SOCKET_MEMBER
};
#define HOST_SOCKET_COUNT(member, name, function) +1
constexpr int kSocketApiCount = 0 HOST_SOCKET_FUNCTIONS(HOST_SOCKET_COUNT);
#undef HOST_SOCKET_COUNT
static_assert(kSocketApiCount == 26);
HOST_API extern const char* const kSocketApiNames[kSocketApiCount];

// The name of the socket library and of the echo library as callers load them.
constexpr const char* kSocketLibraryName = "wsock32.dll";
constexpr const char* kIcmpLibraryName = "ICMP.DLL";

// Where libraries and their functions are found by name.
using ModuleHandle = void*;
class HOST_API SocketProvider {
public:
    virtual ~SocketProvider() = default;
    // Null when the library is not there. Names are compared ignoring case.
    virtual ModuleHandle Load(const char* library) = 0;
    // Null when the module has no such function.
    virtual void* Resolve(ModuleHandle module, const char* name) = 0;
    virtual void Unload(ModuleHandle module) = 0;
};

// The real provider: "wsock32.dll" gives the functions above, "ICMP.DLL" those of
// host/icmp.h.
HOST_API SocketProvider& SystemSocketProvider();

// The provider in use (the system one unless a test installed another). Installing
// null restores the system provider. Not thread-safe against concurrent binding; tests
// install a provider before they bind.
HOST_API SocketProvider& CurrentSocketProvider();
HOST_API void SetSocketProvider(SocketProvider* provider);

// Resolves the 26 names of kSocketApiNames from module into api, in order. Returns 0,
// or the failing step (2 to 27) when a name is missing. (A provider for tests that
// fails steps is host_testing's TestSocketProvider.)
HOST_API int ResolveSocketApi(SocketProvider& provider, ModuleHandle module, SocketApi* api);

}  // namespace host::ws
