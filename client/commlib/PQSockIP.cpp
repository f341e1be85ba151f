/*
 * Supplies the system-level work that TCP and UDP sockets share, and the whole of the UDP socket.
 * The shared half resolves names, waits for readiness, counts waiting bytes and maps the library's
 * option codes to system options, calling the system through api_. The UDP half takes one datagram
 * at a time into the receive buffer, where Read picks it up, and sends each message at once with
 * nothing kept for later. SetOption keeps mode_ in step with the system socket, and until a peer
 * is set, the sender recorded by the last receive is where the next send goes.
 */
#include "client/commlib/PQSockIP.h"

#include <cstring>

using namespace host::ws;

PQSockIP::~PQSockIP() = default;

namespace {
// Turns any positive system value into 1 but lets 0 and a negative failure result through
// unchanged.
intptr_t AsFlag(intptr_t v) { return v > 0 ? 1 : v; }
}  // namespace

// Tries the text as a numeric address first and asks the name service only when that fails, then
// takes the first address listed. The result stays in network byte order, and as a signed number
// it may be negative for a valid address.
int32_t PQSockIP::Resolve(const char* host) {
    if (!host) return Fail(kPQErrBadArgument);
    if (!apiReady_) return -1;
    uint32_t a = api_.inetAddr(host);
    if (a == kAddrNone) {
        HostEnt* h = api_.getHostByName(host);
        if (!h || !h->addrList || !h->addrList[0]) return FailSystem();
        std::memcpy(&a, h->addrList[0], 4);
    }
    resolved_ = a;
    return static_cast<int32_t>(a);
}

int32_t PQSockIP::Close() {
    resolved_ = 0;
    return PQComSoc::Close();
}

int32_t PQSockIP::RawRecv(void* buffer, int32_t n, bool peek) {
    if (!buffer) return Fail(kPQErrNullBuffer);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    const int r = api_.recv(socket_, static_cast<char*>(buffer), n, peek ? kMsgPeek : 0);
    if (r >= 0) return r;
    const int err = api_.getLastError();
    // Nothing to read on a non-blocking socket gives 0. On a stream an orderly close by the peer
    // also gives 0 here, unlike in the TCP frame reader, which reports it as an error.
    if (err == kErrWouldBlock) return 0;
    return Fail(err);
}

int32_t PQSockIP::RawSend(const void* buffer, int32_t n) {
    if (!buffer && n > 0) return Fail(kPQErrNullBuffer);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    const int r = api_.send(socket_, static_cast<const char*>(buffer), n, 0);
    if (r < 0) return FailSystem();
    return r;
}

int32_t PQSockIP::Wait(bool forWriting, int32_t seconds) {
    // Only the low 16 bits count, and all ones means wait without limit, so -1 and 65535 both do.
    // The largest finite wait, 65534 seconds, is 65,534,000 ms and fits in 32 bits.
    const int32_t s = seconds & 0xFFFF;
    return WaitMs(forWriting, s == 0xFFFF ? -1 : s * 1000);
}

// Returns 0 when ready, -2 when the time ran out and -1 on failure. The exception set is watched
// too, because a failed non-blocking connect is reported there and not as writable.
int32_t PQSockIP::WaitMs(bool forWriting, int32_t milliseconds) {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    FdSet ready, except;
    FdZero(&ready);
    FdZero(&except);
    FdSetAdd(socket_, &ready);
    FdSetAdd(socket_, &except);
    TimeVal tv;
    // For 1500 ms this gives 1 second and 500,000 microseconds. A negative time passes a null
    // timeout instead, which makes select wait without limit.
    tv.sec = milliseconds / 1000;
    tv.usec = (milliseconds % 1000) * 1000;
    const TimeVal* timeout = milliseconds < 0 ? nullptr : &tv;
    const int n = forWriting ? api_.select(0, nullptr, &ready, &except, timeout)
                             : api_.select(0, &ready, nullptr, &except, timeout);
    if (n < 0) return FailSystem();
    // The exception set is tested before the ready set, so a failure wins when both are marked.
    if (api_.fdIsSet(socket_, &except)) {
        int32_t err = 0;
        int len = sizeof err;
        if (api_.getSockOpt(socket_, kSolSocket, kSoError, reinterpret_cast<char*>(&err), &len) !=
            0)
            return FailSystem();
        // No pending error: urgent data, which the service never sends.
        lastError_.store(err != 0 ? err : kErrConnectionAborted);
        return -1;
    }
    if (api_.fdIsSet(socket_, &ready)) return 0;
    return -2;
}

int32_t PQSockIP::BytesPending() {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    uint32_t n = 0;
    if (api_.ioctlSocket(socket_, kIoReadable, &n) != 0) return FailSystem();
    // The system count is unsigned; capping it keeps a huge value from turning negative and
    // looking like an error.
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(n);
}

int32_t PQSockIP::Readable() {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    FdSet r;
    FdZero(&r);
    FdSetAdd(socket_, &r);
    TimeVal zero;
    // The zero timeout makes select return at once, so this only polls.
    const int n = api_.select(0, &r, nullptr, nullptr, &zero);
    if (n < 0) return FailSystem();
    return (n > 0 && api_.fdIsSet(socket_, &r)) ? 1 : 0;
}

int32_t PQSockIP::SetOption(int32_t code, int32_t value) {
    if (!apiReady_) return -1;
    auto setInt = [this](int level, int name, int32_t v) -> int32_t {
        if (api_.setSockOpt(socket_, level, name, reinterpret_cast<const char*>(&v), sizeof v) != 0)
            return FailSystem();
        return 0;
    };
    switch (code) {
    case kPQOptLinger: {
        Linger l;
        l.onoff = value != 0 ? 1 : 0;
        // A value of 3, as the TCP Open uses, turns linger on and lets a close wait up to 3
        // seconds for unsent data; 0 turns it off.
        l.seconds = static_cast<uint16_t>(value);
        if (api_.setSockOpt(socket_, kSolSocket, kSoLinger, reinterpret_cast<const char*>(&l),
                            sizeof l) != 0)
            return FailSystem();
        return 0;
    }
    case kPQOptReuseAddress: return setInt(kSolSocket, kSoReuseAddr, value != 0);
    case kPQOptKeepAlive: return setInt(kSolSocket, kSoKeepAlive, value != 0);
    case kPQOptNoDelay: return setInt(kIpProtoTcp, kTcpNoDelay, value != 0);
    case kPQOptSystemReceiveBuffer: return setInt(kSolSocket, kSoReceiveBuffer, value);
    case kPQOptSystemSendBuffer: return setInt(kSolSocket, kSoSendBuffer, value);
    case kPQOptNonBlocking: {
        uint32_t arg = value != 0 ? 1 : 0;
        if (api_.ioctlSocket(socket_, kIoNonBlocking, &arg) != 0) return FailSystem();
        // mode_ changes only after the system call succeeds, since the TCP reader and Flush rely
        // on it to know whether the socket can block.
        mode_ = value != 0 ? kPQModeNonBlocking : kPQModeBlocking;
        return 0;
    }
    case kPQOptReceiveBuffer:
        // A value of zero or less changes nothing and still counts as success.
        if (value > 0 && !GrowReceiveBuffer(value)) return Fail(kErrNoBuffers);
        return 0;
    case kPQOptSendBuffer:
        if (value > 0 && !GrowSendBuffer(value)) return Fail(kErrNoBuffers);
        return 0;
    case kPQOptUserValue: userValue_ = value; return 0;
    // These codes can only be read. Without their own cases they would reach the default and be
    // sent to the system as TCP option names.
    case kPQOptHandle:
    case kPQOptPendingError:
    case kPQOptLocalText:
    case kPQOptReceiveBufferData:
    case kPQOptSendPending: return -1;
    // A code not listed above is passed on unchanged as a TCP-level option name.
    default: return setInt(kIpProtoTcp, code, value);
    }
}

intptr_t PQSockIP::GetOption(int32_t code) {
    // These values come from the object's own fields, so they can be read even when the socket
    // library is not ready.
    switch (code) {
    case kPQOptHandle: return socket_;
    case kPQOptReceiveBuffer: return recvCapacity_;
    case kPQOptSendBuffer: return sendCapacity_;
    case kPQOptLocalText: return reinterpret_cast<intptr_t>(localText_);
    case kPQOptUserValue: return userValue_;
    case kPQOptReceiveBufferData: return reinterpret_cast<intptr_t>(recvBuffer_);
    case kPQOptSendPending: return sendPending_;
    case kPQOptNonBlocking: return mode_ == kPQModeNonBlocking ? 1 : 0;
    default: break;
    }
    if (!apiReady_) return -1;
    auto getInt = [this](int level, int name) -> intptr_t {
        int32_t v = 0;
        int len = sizeof v;
        if (api_.getSockOpt(socket_, level, name, reinterpret_cast<char*>(&v), &len) != 0)
            return FailSystem();
        return v;
    };
    switch (code) {
    case kPQOptLinger: {
        Linger l;
        int len = sizeof l;
        if (api_.getSockOpt(socket_, kSolSocket, kSoLinger, reinterpret_cast<char*>(&l), &len) != 0)
            return FailSystem();
        // Only on or off is reported; the number of seconds is not returned.
        return l.onoff ? 1 : 0;
    }
    case kPQOptReuseAddress: return AsFlag(getInt(kSolSocket, kSoReuseAddr));
    case kPQOptKeepAlive: return AsFlag(getInt(kSolSocket, kSoKeepAlive));
    case kPQOptNoDelay: return AsFlag(getInt(kIpProtoTcp, kTcpNoDelay));
    case kPQOptSystemReceiveBuffer: return getInt(kSolSocket, kSoReceiveBuffer);
    case kPQOptSystemSendBuffer: return getInt(kSolSocket, kSoSendBuffer);
    case kPQOptPendingError: {
        const intptr_t v = getInt(kSolSocket, kSoError);
        // Reading the pending error also clears it in the system, so it is saved here. A value of
        // 0 is stored as well and replaces an earlier last error.
        if (v >= 0) lastError_.store(static_cast<int32_t>(v));
        return v;
    }
    default: return -1;
    }
}

const SockAddrIn* PQSockIP::LocalAddress() { return &local_; }
const SockAddrIn* PQSockIP::RemoteAddress() { return &remote_; }

// ---- PQSocUDP -------------------------------------------------------------------

PQSocUDP::PQSocUDP(const PQSocketLibrary& library, int32_t kind) : PQSockIP(library, kind) {
    GrowReceiveBuffer(kPQInitialBuffer);
    if (!apiReady_) return;
    socket_ = api_.socket(kAfInet, kSockDgram, kIpProtoUdp);
    if (socket_ == kInvalidSocket) FailSystem();
}

PQSocUDP::~PQSocUDP() = default;

int32_t PQSocUDP::Open(uint32_t address, uint16_t port) {
    if (socket_ == kInvalidSocket) return -1;  // the creation's error stays
    // The error is saved around Close so that the caller sees why Open failed, whatever Close does
    // to it.
    auto fail = [this]() {
        const int32_t err = lastError_.load();
        Close();
        lastError_.store(err);
        return -1;
    };
    if (SetOption(kPQOptReuseAddress, 0) < 0) return fail();
    if (mode_ == kPQModeNonBlocking && SetOption(kPQOptNonBlocking, 1) < 0) return fail();
    if (address != kAddrNone) {
        SockAddrIn a;
        a.family = kAfInet;
        a.port = api_.htons(port);
        a.addr.addr = address;
        if (api_.bind(socket_, reinterpret_cast<const SockAddr*>(&a), sizeof a) != 0) {
            FailSystem();
            return fail();
        }
    }
    FillLocalAddress();
    connected_ = true;
    return socket_;
}

int32_t PQSocUDP::Connect(uint32_t address, uint16_t port) {
    if (kind_ != kPQKindClient) return Fail(kPQErrWrongKind);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    SetRemote(address, port);
    if (api_.connect(socket_, reinterpret_cast<const SockAddr*>(&remote_), sizeof remote_) != 0) {
        // The code is fetched before Close, whose own system calls could replace it.
        const int err = api_.getLastError();
        if (err != kErrWouldBlock) {
            Close();
            return Fail(err);
        }
    }
    // From here on RawRecv and RawSend use the plain calls, which rely on the peer held by the
    // system.
    peerSet_ = true;
    FillLocalAddress();
    return 0;
}

int32_t PQSocUDP::RawRecv(void* buffer, int32_t n, bool peek) {
    if (!buffer) return Fail(kPQErrNullBuffer);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    int r;
    if (peerSet_) {
        r = api_.recv(socket_, static_cast<char*>(buffer), n, peek ? kMsgPeek : 0);
    } else {
        SockAddrIn from;
        int len = sizeof from;
        r = api_.recvFrom(socket_, static_cast<char*>(buffer), n, peek ? kMsgPeek : 0,
                          reinterpret_cast<SockAddr*>(&from), &len);
        // Recording the sender makes the next RawSend without a fixed peer answer it. A peek
        // changes the remote address too.
        if (r >= 0) SetRemote(from.addr.addr, api_.ntohs(from.port));
    }
    if (r >= 0) return r;
    const int err = api_.getLastError();
    if (err == kErrWouldBlock) return 0;
    return Fail(err);
}

int32_t PQSocUDP::RawSend(const void* buffer, int32_t n) {
    if (!buffer && n > 0) return Fail(kPQErrNullBuffer);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    int r;
    if (peerSet_)
        r = api_.send(socket_, static_cast<const char*>(buffer), n, 0);
    else
        r = api_.sendTo(socket_, static_cast<const char*>(buffer), n, 0,
                        reinterpret_cast<const SockAddr*>(&remote_), sizeof remote_);
    if (r >= 0) return 0;
    const int err = api_.getLastError();
    if (err == kErrWouldBlock) return -2;
    return Fail(err);
}

int32_t PQSocUDP::Receive() { return ReadFrame(kPQReadNoWait); }

// The form is ignored: the method never waits for a datagram to come, even on a blocking socket. A
// datagram not yet read is dropped, because available_ is cleared first.
int32_t PQSocUDP::ReadFrame(int32_t) {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    available_ = 0;
    readOffset_ = 0;
    int32_t pending = BytesPending();
    if (pending < 0) return -1;
    if (pending == 0) {
        const int32_t r = Readable();
        if (r < 0) return -1;
        if (r == 0) return 0;
        // Readable: a datagram may have come in since the first count was taken, and
        // it must be read whole, not taken as the empty one below.
        pending = BytesPending();
        if (pending < 0) return -1;
    }
    if (pending == 0) {
        // Readable with nothing pending: an empty datagram (take it, or the socket
        // would read as ready for ever) or a queued error.
        uint8_t dummy[1];
        if (RawRecv(dummy, sizeof dummy, false) < 0) return -1;
        return 0;
    }
    if (!GrowReceiveBuffer(pending)) return Fail(kErrNoBuffers);
    const int32_t n = RawRecv(recvBuffer_, pending, false);
    if (n < 0) return -1;
    available_ = n;
    return n;
}

// Each read starts at the front and a normal one ends the datagram: reading 4 bytes of a 10-byte
// datagram returns 4 and discards the other 6. To see it in parts, peek with a larger count.
int32_t PQSocUDP::Read(void* destination, int32_t n, bool peek) {
    if (socket_ == kInvalidSocket) return -1;
    if (available_ <= 0 || n <= 0) return 0;
    const int32_t count = n < available_ ? n : available_;
    if (destination) std::memcpy(destination, recvBuffer_, static_cast<size_t>(count));
    if (!peek) available_ = 0;
    return count;
}

int32_t PQSocUDP::Send(const void* data, int32_t length) {
    if (socket_ == kInvalidSocket) return -1;
    if (!data && length > 0) return Fail(kPQErrNullBuffer);
    // The limit is the same as for a TCP frame, but no length is sent, since the datagram itself
    // marks where the message ends.
    if (length < 0 || length > kPQMaxFrame) return Fail(kPQErrFrameLength);
    return RawSend(data, length);
}
