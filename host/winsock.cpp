// POSIX-backed socket library (see winsock.h).
#include "host/winsock.h"

#include "host/icmp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace host::ws {

namespace {

// Successful calls leave this alone, so it holds the latest failure of this thread and means
// something only right after a call has reported one.
thread_local int t_lastError = 0;
// Startup calls not yet matched by a Cleanup; CreateSocket refuses to work while it is zero.
std::atomic<int> g_startCount{0};

// Records the code and hands back kSocketError, so a failing path is a single return. The value is
// also kInvalidSocket (-1), which lets functions returning a Socket use it too.
int Fail(int code) {
    t_lastError = code;
    return kSocketError;
}
// Must run directly after the failing system call, before anything else can change errno.
int FailErrno() { return Fail(ErrorFromErrno(errno)); }

// Port and address are copied without swapping because both structures hold them in network byte
// order. The caller's family field is not examined: the result is AF_INET whatever it says. A
// length under 16 is refused; of a longer one only the first 16 bytes are read.
bool ToPosix(const SockAddr* addr, int len, sockaddr_in* out) {
    if (!addr || len < static_cast<int>(sizeof(SockAddrIn))) return false;
    SockAddrIn in;
    std::memcpy(static_cast<void*>(&in), addr, sizeof in);
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = in.port;
    out->sin_addr.s_addr = in.addr.addr;
    return true;
}

// Does nothing, silently, when the caller gave no buffer, no length or too small a length. Accept
// and RecvFrom rely on this to treat the peer address as optional and still succeed.
void FromPosix(const sockaddr_in& sin, SockAddr* addr, int* len) {
    if (!addr || !len || *len < static_cast<int>(sizeof(SockAddrIn))) return;
    SockAddrIn in;
    in.family = kAfInet;
    in.port = sin.sin_port;
    in.addr.addr = sin.sin_addr.s_addr;
    std::memcpy(static_cast<void*>(addr), &in, sizeof in);
    *len = sizeof in;
}

// Translates by name because the two sides number socket-level options differently. False means
// the level or option is unknown, which SetSockOpt and GetSockOpt report as kErrNoProtocolOption
// before they look at the value.
bool MapOption(int level, int name, int* plevel, int* pname) {
    if (level == kSolSocket) {
        *plevel = SOL_SOCKET;
        switch (name) {
        case kSoReuseAddr: *pname = SO_REUSEADDR; return true;
        case kSoKeepAlive: *pname = SO_KEEPALIVE; return true;
        case kSoLinger: *pname = SO_LINGER; return true;
        case kSoSendBuffer: *pname = SO_SNDBUF; return true;
        case kSoReceiveBuffer: *pname = SO_RCVBUF; return true;
        case kSoError: *pname = SO_ERROR; return true;
        case kSoType: *pname = SO_TYPE; return true;
        default: return false;
        }
    }
    if (level == kIpProtoTcp) {
        *plevel = IPPROTO_TCP;
        // Other TCP-level names are the system's own numbers.
        *pname = name == kTcpNoDelay ? TCP_NODELAY : name;
        return true;
    }
    if (level == kIpProtoIp) {
        *plevel = IPPROTO_IP;
        *pname = name;
        return true;
    }
    return false;
}

// Only kMsgPeek is carried over; other bits are dropped without an error.
int ToPosixFlags(int flags) {
    int f = 0;
    if (flags & kMsgPeek) f |= MSG_PEEK;
    return f;
}

}  // namespace

// One row of the errno translation: a system error and the library code reported for it.
struct ErrnoCode {
    int err;
    int code;
};

// The one translation table from system errors to the library's codes.
static const ErrnoCode kErrnoTable[] = {
    {0, kErrNone},
    {EINTR, kErrInterrupted},
    {EBADF, kErrBadHandle},
    {EACCES, kErrAccess},
    {EPERM, kErrAccess},
    {EFAULT, kErrFault},
    {EINVAL, kErrInvalid},
    {EMFILE, kErrTooManyOpen},
    {ENFILE, kErrTooManyOpen},
    {EAGAIN, kErrWouldBlock},
    {EWOULDBLOCK, kErrWouldBlock},
    {EINPROGRESS, kErrWouldBlock},  // a non-blocking connect under way
    {EALREADY, kErrAlready},
    {ENOTSOCK, kErrNotSocket},
    {EDESTADDRREQ, kErrDestAddrRequired},
    {EMSGSIZE, kErrMessageSize},
    {EPROTOTYPE, kErrProtocolType},
    {ENOPROTOOPT, kErrNoProtocolOption},
    {EPROTONOSUPPORT, kErrProtocolNotSupported},
    {ESOCKTNOSUPPORT, kErrSocketTypeNotSupported},
    {EOPNOTSUPP, kErrOperationNotSupported},
    {EAFNOSUPPORT, kErrFamilyNotSupported},
    {EADDRINUSE, kErrAddressInUse},
    {EADDRNOTAVAIL, kErrAddressNotAvailable},
    {ENETDOWN, kErrNetDown},
    {ENETUNREACH, kErrNetUnreachable},
    {ENETRESET, kErrNetReset},
    {ECONNABORTED, kErrConnectionAborted},
    {ECONNRESET, kErrConnectionReset},
    {EPIPE, kErrConnectionReset},
    {ENOBUFS, kErrNoBuffers},
    {ENOMEM, kErrNoBuffers},
    {EISCONN, kErrIsConnected},
    {ENOTCONN, kErrNotConnected},
    {ESHUTDOWN, kErrShutdown},
    {ETIMEDOUT, kErrTimedOut},
    {ECONNREFUSED, kErrConnectionRefused},
    {ENAMETOOLONG, kErrNameTooLong},
    {EHOSTDOWN, kErrHostDown},
    {EHOSTUNREACH, kErrHostUnreachable},
};

// The first matching row wins, so errno values that share a number on a platform, such as EAGAIN
// and EWOULDBLOCK, do no harm. Zero has its own row, which lets GetSockOpt pass a socket's "no
// pending error" through here and get kErrNone.
int ErrorFromErrno(int err) {
    for (const auto& e : kErrnoTable)
        if (e.err == err) return e.code;
    return kErrNetDown;
}

// For EAI_SYSTEM the real cause is in errno, so this has to be called straight after getaddrinfo.
// The two codes under #ifdef are not defined on every system.
int ErrorFromResolver(int eai) {
    switch (eai) {
    case 0: return kErrNone;
    case EAI_NONAME: return kErrHostNotFound;
    case EAI_AGAIN: return kErrTryAgain;
    case EAI_FAIL: return kErrNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA: return kErrNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return kErrNoData;
#endif
    case EAI_MEMORY: return kErrNoBuffers;
    case EAI_SYSTEM: return ErrorFromErrno(errno);
    default: return kErrNoRecovery;
    }
}

// The major version sits in the low byte and the minor in the high byte: 0x0101 is 1.1, and 0x0003
// (3.0) is answered with 0x0202. Failures are returned directly as codes and do not touch the
// thread's last error. Only a successful call raises the start count.
int Startup(uint16_t version, StartupData* data) {
    const int major = version & 0xFF;
    const int minor = version >> 8;
    if (major < 1) return kErrVersionNotSupported;
    if (!data) return kErrFault;
    *data = StartupData{};
    // Versions 1.1 to 2.2 are offered; a higher request gets 2.2.
    data->version = (major > 2 || (major == 2 && minor > 2)) ? 0x0202 : version;
    data->highVersion = 0x0202;
    std::strncpy(data->description, "host sockets", sizeof data->description - 1);
    std::strncpy(data->systemStatus, "Running", sizeof data->systemStatus - 1);
    data->maxSockets = 32767;
    data->maxDatagram = 65467;
    g_startCount.fetch_add(1);
    return 0;
}

// Lowers the count without ever taking it below zero. A failed exchange reloads n, so if two
// threads race for a count of 1, one gets 0 and the other sees n == 0, leaves the loop and fails
// with kErrNotInitialised. Sockets still open are not closed here.
int Cleanup() {
    int n = g_startCount.load();
    while (n > 0)
        if (g_startCount.compare_exchange_weak(n, n - 1)) return 0;
    return Fail(kErrNotInitialised);
}

int GetLastError() { return t_lastError; }
void SetLastError(int code) { t_lastError = code; }

uint32_t InetAddr(const char* dotted) {
    if (!dotted) return kAddrNone;
    in_addr a;
    if (inet_pton(AF_INET, dotted, &a) != 1) return kAddrNone;
    return a.s_addr;
}

namespace {
// Backing storage for a HostEnt, whose pointers lead into this same object. addrList has one slot
// more than addrs for the terminating null.
struct HostStore {
    HostEnt ent;
    char name[256];
    char* aliases[1];
    uint32_t addrs[8];
    char* addrList[9];
};
thread_local HostStore t_host;
}  // namespace

// Resolves to IPv4 only and copies the answer into the thread's own HostStore, so the caller frees
// nothing. A second look-up on the same thread overwrites what the earlier pointer shows.
HostEnt* GetHostByName(const char* name) {
    if (!name) {
        Fail(kErrFault);
        return nullptr;
    }
    // 255 characters plus the terminator exactly fill HostStore::name.
    if (std::strlen(name) > 255) {
        Fail(kErrNameTooLong);
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int rc = getaddrinfo(name, nullptr, &hints, &res);
    if (rc != 0 || !res) {
        Fail(rc != 0 ? ErrorFromResolver(rc) : kErrNoData);
        return nullptr;
    }
    HostStore& h = t_host;
    // Clearing waits until the resolver has answered, so a look-up it rejects leaves the thread's
    // previous result intact. The zero fill also terminates the name copied below.
    h = HostStore{};
    const char* canon = res->ai_canonname ? res->ai_canonname : name;
    std::strncpy(h.name, canon, sizeof h.name - 1);
    int n = 0;
    // At most eight addresses are kept, in the resolver's order; further ones are ignored.
    for (addrinfo* p = res; p && n < 8; p = p->ai_next) {
        if (p->ai_family != AF_INET || !p->ai_addr) continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        h.addrs[n] = sin->sin_addr.s_addr;
        h.addrList[n] = reinterpret_cast<char*>(&h.addrs[n]);
        ++n;
    }
    // Nothing may read res from here on; canon can point into it, which is why the name was copied
    // first.
    freeaddrinfo(res);
    if (n == 0) {
        Fail(kErrNoData);
        return nullptr;
    }
    // n is at most 8 here, the last index of the nine-entry list.
    h.addrList[n] = nullptr;
    h.aliases[0] = nullptr;
    h.ent.name = h.name;
    h.ent.aliases = h.aliases;
    h.ent.addrType = kAfInet;
    h.ent.length = 4;
    h.ent.addrList = h.addrList;
    return &h.ent;
}

// Needs an earlier successful Startup. The protocol number goes to the system unchanged, while
// family and type are limited to IPv4 stream and datagram sockets. The caller owns the descriptor
// and gives it back with CloseSocket.
Socket CreateSocket(int family, int type, int protocol) {
    if (g_startCount.load() == 0) return Fail(kErrNotInitialised);
    if (family != kAfInet) return Fail(kErrFamilyNotSupported);
    int ptype;
    if (type == kSockStream)
        ptype = SOCK_STREAM;
    else if (type == kSockDgram)
        ptype = SOCK_DGRAM;
    else
        return Fail(kErrSocketTypeNotSupported);
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    const int s = ::socket(AF_INET, ptype | SOCK_CLOEXEC, protocol);
    if (s < 0) return FailErrno();
    if (ptype == SOCK_STREAM) {
        // Each frame goes out in one write; let it leave at once.
        int on = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return s;
}

int IoctlSocket(Socket s, long cmd, uint32_t* arg) {
    if (!arg) return Fail(kErrFault);
    if (cmd == kIoNonBlocking) {
        const int flags = ::fcntl(s, F_GETFL);
        if (flags < 0) return FailErrno();
        // Only the O_NONBLOCK bit changes and the other status flags are kept; if the mode is
        // already right, the second system call is skipped.
        const int nf = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        if (nf != flags && ::fcntl(s, F_SETFL, nf) < 0) return FailErrno();
        return 0;
    }
    if (cmd == kIoReadable) {
        int n = 0;
        // FIONREAD writes an int, so it goes into a local first and is then converted to the
        // caller's unsigned type.
        if (::ioctl(s, FIONREAD, &n) < 0) return FailErrno();
        *arg = n < 0 ? 0 : static_cast<uint32_t>(n);
        return 0;
    }
    return Fail(kErrInvalid);
}

uint16_t Htons(uint16_t v) { return htons(v); }
uint16_t Ntohs(uint16_t v) { return ntohs(v); }

char* InetNtoa(InAddr a) {
    thread_local char text[16];
    in_addr ia;
    ia.s_addr = a.addr;
    if (!inet_ntop(AF_INET, &ia, text, sizeof text)) text[0] = 0;
    return text;
}

// The socket's current mode picks the path: a non-blocking socket gets one attempt and an
// immediate answer, a blocking one is switched to non-blocking for the wait and then switched
// back. On failure the socket stays open and still belongs to the caller.
int Connect(Socket s, const SockAddr* addr, int len) {
    sockaddr_in sin;
    if (!ToPosix(addr, len, &sin)) return Fail(kErrFault);
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0) return FailErrno();
    if (flags & O_NONBLOCK) {
        // When this ends in kErrWouldBlock the attempt goes on in the background; Select shows its
        // end through the write set, or the exception set on failure.
        if (::connect(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) == 0) return 0;
        return FailErrno();  // EINPROGRESS becomes would-block
    }
    // A blocking connect, bounded in time: connect without blocking and wait.
    if (::fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return FailErrno();
    int result = 0;
    if (::connect(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
        // An interrupted connect also carries on in the background, so it is waited for like
        // EINPROGRESS; calling connect again would yield EALREADY instead of a result.
        if (errno != EINPROGRESS && errno != EINTR) {
            result = FailErrno();
        } else {
            using clock = std::chrono::steady_clock;
            const auto deadline = clock::now() + std::chrono::seconds(kConnectTimeoutSeconds);
            for (;;) {
                // The remaining time is worked out afresh on each pass from a fixed deadline, so
                // signals cannot stretch the total wait. The steady clock keeps changes of the
                // system time out of it.
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now())
                        .count();
                if (left <= 0) {
                    result = Fail(kErrTimedOut);
                    break;
                }
                pollfd p{s, POLLOUT, 0};
                const int r = ::poll(&p, 1, static_cast<int>(left));
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) {
                    result = FailErrno();
                    break;
                }
                // Goes back to the top, where the deadline check turns an expired wait into
                // kErrTimedOut.
                if (r == 0) continue;
                int err = 0;
                socklen_t el = sizeof err;
                // Writable only means that the attempt has ended. SO_ERROR tells how: zero for
                // connected, otherwise the errno of the failure, so a refused connection comes out
                // as kErrConnectionRefused.
                if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &el) < 0) {
                    result = FailErrno();
                } else if (err != 0) {
                    result = Fail(ErrorFromErrno(err));
                }
                break;
            }
        }
    }
    // Success, failure and time-out all pass through here, so the socket gets its original flags
    // back in each case.
    const int saved = t_lastError;
    ::fcntl(s, F_SETFL, flags);
    t_lastError = saved;
    return result;
}

int Bind(Socket s, const SockAddr* addr, int len) {
    sockaddr_in sin;
    if (!ToPosix(addr, len, &sin)) return Fail(kErrFault);
    if (::bind(s, reinterpret_cast<sockaddr*>(&sin), sizeof sin) < 0) return FailErrno();
    return 0;
}

Socket Accept(Socket s, SockAddr* addr, int* len) {
    sockaddr_in sin{};
    socklen_t sl = sizeof sin;
    int r;
    // Retried after a signal, so callers do not see kErrInterrupted from this call; the receive
    // and send functions do the same.
    do {
        r = ::accept4(s, reinterpret_cast<sockaddr*>(&sin), &sl, SOCK_CLOEXEC);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return FailErrno();
    // An accepted socket starts blocking, as every socket of the library does.
    const int flags = ::fcntl(r, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(r, F_SETFL, flags & ~O_NONBLOCK);
    int on = 1;
    ::setsockopt(r, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    FromPosix(sin, addr, len);
    return r;
}

int Listen(Socket s, int backlog) {
    if (::listen(s, backlog) < 0) return FailErrno();
    return 0;
}

int CloseSocket(Socket s) {
    // Checked here because the system would answer EBADF, which translates to kErrBadHandle
    // instead of kErrNotSocket.
    if (s < 0) return Fail(kErrNotSocket);
    // EINTR counts as closed and is not retried: on Linux the number is already free by then, and
    // a second close could hit a descriptor another thread has just been given.
    if (::close(s) < 0 && errno != EINTR) return FailErrno();
    return 0;
}

// Returns the bytes received, which may be fewer than len; zero on a stream with len above zero
// means the peer has closed. A null buffer is accepted only with a length of zero. On a
// non-blocking socket with nothing queued it fails with kErrWouldBlock.
int Recv(Socket s, char* buf, int len, int flags) {
    if (!buf && len > 0) return Fail(kErrFault);
    if (len < 0) return Fail(kErrInvalid);
    ssize_t r;
    do {
        r = ::recv(s, buf, static_cast<size_t>(len), ToPosixFlags(flags));
    } while (r < 0 && errno == EINTR);
    if (r < 0) return FailErrno();
    return static_cast<int>(r);
}

int RecvFrom(Socket s, char* buf, int len, int flags, SockAddr* from, int* fromLen) {
    if (!buf && len > 0) return Fail(kErrFault);
    if (len < 0) return Fail(kErrInvalid);
    // Zeroed so that, if the system supplies no sender address, the caller gets port and address
    // zero and not stack contents.
    sockaddr_in sin{};
    socklen_t sl = sizeof sin;
    ssize_t r;
    do {
        r = ::recvfrom(s, buf, static_cast<size_t>(len), ToPosixFlags(flags),
                       reinterpret_cast<sockaddr*>(&sin), &sl);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return FailErrno();
    FromPosix(sin, from, fromLen);
    return static_cast<int>(r);
}

// May accept fewer bytes than asked, notably on a non-blocking stream, so the caller has to send
// the rest itself.
int Send(Socket s, const char* buf, int len, int flags) {
    if (!buf && len > 0) return Fail(kErrFault);
    if (len < 0) return Fail(kErrInvalid);
    ssize_t r;
    do {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, which the table maps to
        // kErrConnectionReset, instead of a signal that would end the process by default.
        r = ::send(s, buf, static_cast<size_t>(len), ToPosixFlags(flags) | MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return FailErrno();
    return static_cast<int>(r);
}

int SendTo(Socket s, const char* buf, int len, int flags, const SockAddr* to, int toLen) {
    if (!buf && len > 0) return Fail(kErrFault);
    if (len < 0) return Fail(kErrInvalid);
    sockaddr_in sin;
    const sockaddr* dest = nullptr;
    socklen_t dl = 0;
    // Without a destination the null address goes to the system, which then uses the peer the
    // socket was connected to.
    if (to) {
        if (!ToPosix(to, toLen, &sin)) return Fail(kErrFault);
        dest = reinterpret_cast<const sockaddr*>(&sin);
        dl = sizeof sin;
    }
    ssize_t r;
    do {
        r = ::sendto(s, buf, static_cast<size_t>(len), ToPosixFlags(flags) | MSG_NOSIGNAL, dest,
                     dl);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return FailErrno();
    return static_cast<int>(r);
}

// Merges the three sets into one poll list, waits, then filters each set in place. Every failure
// returns before the filtering, so the sets are then unchanged; a time-out returns 0 with all
// given sets emptied.
int Select(int, FdSet* readSet, FdSet* writeSet, FdSet* exceptSet, const TimeVal* timeout) {
    std::vector<pollfd> fds;
    // A descriptor present in several sets gets one poll entry with the events combined: 5 in both
    // the read and write set becomes a single entry with POLLIN | POLLOUT. The second loop bound
    // keeps a count above kFdSetSize from reading past the array.
    auto add = [&fds](const FdSet* set, short ev) {
        if (!set) return;
        for (uint32_t i = 0; i < set->count && i < kFdSetSize; ++i) {
            const Socket s = set->fds[i];
            bool found = false;
            for (auto& p : fds)
                if (p.fd == s) {
                    p.events |= ev;
                    found = true;
                }
            if (!found) fds.push_back(pollfd{s, ev, 0});
        }
    };
    add(readSet, POLLIN);
    add(writeSet, POLLOUT);
    add(exceptSet, POLLPRI);
    // With nothing to watch the call fails at once, so it cannot serve as a plain sleep.
    if (fds.empty()) return Fail(kErrInvalid);
    // poll skips negative descriptors silently, so they have to be rejected beforehand.
    for (const auto& p : fds)
        if (p.fd < 0) return Fail(kErrNotSocket);

    using clock = std::chrono::steady_clock;
    long long waitMs = -1;
    if (timeout) {
        if (timeout->sec < 0 || timeout->usec < 0) return Fail(kErrInvalid);
        // Microseconds are rounded up so that a short wait does not become a busy poll: 1 s and
        // 1500 us give 1000 + 2499 / 1000 = 1002 ms, and 1 us gives 1 ms. A time-out of zero stays
        // zero and only checks.
        waitMs = static_cast<long long>(timeout->sec) * 1000 + (timeout->usec + 999) / 1000;
    }
    const auto deadline = clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
    int r;
    for (;;) {
        int ms = -1;
        if (waitMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now())
                    .count();
            // poll takes an int, so the remaining time is capped at its largest value; an expired
            // deadline becomes 0, a check without waiting.
            ms = left <= 0 ? 0 : static_cast<int>(left > 0x7FFFFFFF ? 0x7FFFFFFF : left);
        }
        r = ::poll(fds.data(), fds.size(), ms);
        if (r < 0 && errno == EINTR) continue;
        break;
    }
    if (r < 0) return FailErrno();
    // poll reports a number that is not open as an event and not as a failure, so it is turned
    // into an error here.
    for (const auto& p : fds)
        if (p.revents & POLLNVAL) return Fail(kErrNotSocket);

    int count = 0;
    // Moves the ready descriptors to the front of the set. The write position never passes the
    // read position, so no unread entry is overwritten. count grows per set: a socket both
    // readable and writable adds 2.
    auto keep = [&fds, &count](FdSet* set, short mask) {
        if (!set) return;
        uint32_t out = 0;
        for (uint32_t i = 0; i < set->count && i < kFdSetSize; ++i) {
            const Socket s = set->fds[i];
            for (const auto& p : fds)
                if (p.fd == s && (p.revents & mask)) {
                    set->fds[out++] = s;
                    ++count;
                    break;
                }
        }
        set->count = out;
    };
    // POLLHUP and POLLERR arrive without being requested. Counting them as ready lets a caller
    // waiting on a dead connection wake up and meet the error in its next call.
    keep(readSet, POLLIN | POLLHUP | POLLERR);
    keep(writeSet, POLLOUT | POLLHUP | POLLERR);
    // Urgent data, and a pending error (a failed connect, a reset connection).
    keep(exceptSet, POLLPRI | POLLERR);
    return count;
}

// Meant for use after Select, when the set holds only the ready descriptors.
int FdIsSet(Socket s, FdSet* set) {
    if (!set) return 0;
    for (uint32_t i = 0; i < set->count && i < kFdSetSize; ++i)
        if (set->fds[i] == s) return 1;
    return 0;
}

int SetSockOpt(Socket s, int level, int name, const char* value, int len) {
    int pl, pn;
    if (!MapOption(level, name, &pl, &pn)) return Fail(kErrNoProtocolOption);
    if (!value || len <= 0) return Fail(kErrFault);
    if (pl == SOL_SOCKET && pn == SO_LINGER) {
        if (len < static_cast<int>(sizeof(Linger))) return Fail(kErrFault);
        Linger l;
        std::memcpy(&l, value, sizeof l);
        // The library's structure has 16-bit fields and the system's has ints, so the values are
        // converted one by one.
        linger pl2{l.onoff ? 1 : 0, l.seconds};
        if (::setsockopt(s, SOL_SOCKET, SO_LINGER, &pl2, sizeof pl2) < 0) return FailErrno();
        return 0;
    }
    int v = 0;
    if (len >= 4) {
        int32_t v32;
        std::memcpy(&v32, value, 4);
        v = v32;
    } else {
        // Values shorter than four bytes are taken from their first byte, unsigned: a one-byte
        // flag of 1 gives 1, and 0xFF gives 255, not -1.
        v = static_cast<unsigned char>(value[0]);
    }
    if (::setsockopt(s, pl, pn, &v, sizeof v) < 0) return FailErrno();
    return 0;
}

int GetSockOpt(Socket s, int level, int name, char* value, int* len) {
    int pl, pn;
    if (!MapOption(level, name, &pl, &pn)) return Fail(kErrNoProtocolOption);
    if (!value || !len) return Fail(kErrFault);
    if (pl == SOL_SOCKET && pn == SO_LINGER) {
        if (*len < static_cast<int>(sizeof(Linger))) return Fail(kErrFault);
        linger pl2{};
        socklen_t sl = sizeof pl2;
        if (::getsockopt(s, SOL_SOCKET, SO_LINGER, &pl2, &sl) < 0) return FailErrno();
        Linger l;
        l.onoff = pl2.l_onoff ? 1 : 0;
        l.seconds = static_cast<uint16_t>(pl2.l_linger);
        std::memcpy(value, &l, sizeof l);
        *len = sizeof l;
        return 0;
    }
    // Every option other than linger is returned as a 32-bit integer, so a smaller buffer is
    // refused before the system is asked.
    if (*len < 4) return Fail(kErrFault);
    int v = 0;
    socklen_t sl = sizeof v;
    if (::getsockopt(s, pl, pn, &v, &sl) < 0) return FailErrno();
    // Reading SO_ERROR also clears it, so a pending error can be fetched only once. It is
    // translated so that the caller sees library codes and not errno values.
    if (pl == SOL_SOCKET && pn == SO_ERROR) v = ErrorFromErrno(v);
    if (pl == SOL_SOCKET && pn == SO_TYPE) v = v == SOCK_STREAM ? kSockStream : kSockDgram;
    const int32_t v32 = v;
    std::memcpy(value, &v32, 4);
    *len = 4;
    return 0;
}

int GetSockName(Socket s, SockAddr* addr, int* len) {
    // Checked up front because FromPosix would skip a short buffer silently and the call would
    // look successful.
    if (!addr || !len || *len < static_cast<int>(sizeof(SockAddrIn))) return Fail(kErrFault);
    sockaddr_in sin{};
    socklen_t sl = sizeof sin;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&sin), &sl) < 0) return FailErrno();
    FromPosix(sin, addr, len);
    return 0;
}

namespace {
// The placeholder: a datagram socket shut down in both directions, which polls as
// readable (end of file) at once and holds no port.
int ReleaseKeepingNumber(Socket s) {
    struct stat st;
    // The number must be open already: dup2 would otherwise create a new descriptor under it, one
    // that nobody expects to close.
    if (s < 0 || ::fstat(s, &st) != 0) return FailErrno();
    // Wakes every thread waiting on the socket (connected or not: the shutdown of an
    // unconnected socket still marks it and wakes its waiters).
    ::shutdown(s, SHUT_RDWR);
    // If this fails, the original socket has been shut down but still occupies its number and its
    // port.
    const int placeholder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (placeholder < 0) return FailErrno();
    ::shutdown(placeholder, SHUT_RDWR);
    int r;
    do {
        r = ::dup2(placeholder, s);  // atomically: the number now names the placeholder
    } while (r < 0 && errno == EINTR);
    // Saved because the close that follows may overwrite errno.
    const int err = errno;
    ::close(placeholder);
    if (r < 0) return Fail(ErrorFromErrno(err));
    return 0;
}
}  // namespace

int Shutdown(Socket s, int how) {
    int ph;
    switch (how) {
    case kShutdownReceive: ph = SHUT_RD; break;
    case kShutdownSend: ph = SHUT_WR; break;
    case kShutdownBoth: ph = SHUT_RDWR; break;
    // The number stays open after a release, so the caller still owes it a CloseSocket.
    case kShutdownRelease: return ReleaseKeepingNumber(s);
    default: return Fail(kErrInvalid);
    }
    if (::shutdown(s, ph) < 0) return FailErrno();
    return 0;
}

int GetHostName(char* name, int len) {
    if (!name || len <= 0) return Fail(kErrFault);
    // One byte is held back from gethostname so that the text is terminated even if the system
    // cuts it.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) < 0) return FailErrno();
    // The name is delivered whole or not at all: "host1" needs a len of 6, and 5 gives kErrFault.
    if (static_cast<int>(std::strlen(buf)) + 1 > len) return Fail(kErrFault);
    std::memcpy(name, buf, std::strlen(buf) + 1);
    return 0;
}

// Generated from the same list as kSocketFns and SocketApi, so index i means the same function in
// all three.
const char* const kSocketApiNames[kSocketApiCount] = {
#define HOST_SOCKET_NAME(member, name, function) name,
    HOST_SOCKET_FUNCTIONS(HOST_SOCKET_NAME)
#undef HOST_SOCKET_NAME
};

namespace {

struct NamedFn {
    const char* name;
    void* fn;
};

// Stores functions of different signatures in one table. The pointer must be cast back to its
// exact type before a call, which ResolveSocketApi does with the type of the SocketApi member.
template <typename F>
void* Erase(F f) {
    return reinterpret_cast<void*>(f);
}

const NamedFn kSocketFns[kSocketApiCount] = {
#define HOST_SOCKET_ENTRY(member, name, function) {name, Erase(&function)},
    HOST_SOCKET_FUNCTIONS(HOST_SOCKET_ENTRY)
#undef HOST_SOCKET_ENTRY
};

const NamedFn kIcmpFns[3] = {
    {icmp::kCreateName, Erase(&icmp::IcmpCreateFile)},
    {icmp::kCloseName, Erase(&icmp::IcmpCloseHandle)},
    {icmp::kSendEchoName, Erase(&icmp::IcmpSendEcho)},
};

// Module tokens of the system provider.
char g_socketModule;
// Only the addresses of these two variables matter: they serve as distinct non-null handles, and
// their contents are not read.
char g_icmpModule;

class SystemProvider : public SocketProvider {
public:
    ModuleHandle Load(const char* library) override {
        if (!library) return nullptr;
        if (strcasecmp(library, kSocketLibraryName) == 0) return &g_socketModule;
        if (strcasecmp(library, kIcmpLibraryName) == 0) return &g_icmpModule;
        return nullptr;
    }
    // Unlike library names, function names must match in case. A handle that did not come from
    // Load finds nothing.
    void* Resolve(ModuleHandle module, const char* name) override {
        if (!name) return nullptr;
        if (module == &g_socketModule) {
            for (const auto& f : kSocketFns)
                if (std::strcmp(f.name, name) == 0) return f.fn;
        } else if (module == &g_icmpModule) {
            for (const auto& f : kIcmpFns)
                if (std::strcmp(f.name, name) == 0) return f.fn;
        }
        return nullptr;
    }
    // The handles point to static variables, so there is nothing to release.
    void Unload(ModuleHandle) override {}
};

SystemProvider g_system;
// Null stands for the system provider. An installed provider is not owned, so it has to outlive
// its use here.
std::atomic<SocketProvider*> g_current{nullptr};

}  // namespace

SocketProvider& SystemSocketProvider() { return g_system; }

SocketProvider& CurrentSocketProvider() {
    SocketProvider* p = g_current.load();
    return p ? *p : g_system;
}

void SetSocketProvider(SocketProvider* provider) { g_current.store(provider); }

// Looks up every name before it fills anything, so on failure the caller's table is untouched.
int ResolveSocketApi(SocketProvider& provider, ModuleHandle module, SocketApi* api) {
    void* fns[kSocketApiCount];
    for (int i = 0; i < kSocketApiCount; ++i) {
        fns[i] = provider.Resolve(module, kSocketApiNames[i]);
        // Step 1 is loading the library, hence the offset: a missing "WSAStartup" (i = 0) gives 2,
        // "socket" (i = 5) gives 7 and the last name (i = 25) gives 27.
        if (!fns[i]) return i + 2;
    }
    SocketApi a;
    int i = 0;
// Expands to one assignment per function in list order, the order in which fns was filled; i has
// to advance exactly once for each.
#define HOST_SOCKET_BIND(member, name, function) \
    a.member = reinterpret_cast<decltype(a.member)>(fns[i++]);
    HOST_SOCKET_FUNCTIONS(HOST_SOCKET_BIND)
#undef HOST_SOCKET_BIND
    *api = a;
    return 0;
}

}  // namespace host::ws
