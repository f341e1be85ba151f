/*
 * Carries length-prefixed messages over a TCP stream, for a connecting client, a listener and the
 * connections it accepts. ReadFrame is a resumable state machine that collects the four length
 * bytes and then the body in the receive buffer, and Read hands that body out in pieces. Send
 * builds one whole frame in the send buffer and Flush pushes it out, over several calls if need
 * be. Progress in both directions lives in inherited fields, so a frame must drain before the next
 * Send, and must be read before the next ReadFrame, which resets the offsets.
 */
#include "client/commlib/PQSocTCP.h"

#include <cstring>

using namespace host::ws;

namespace {
// Builds the value from the most significant byte down, whatever the host's byte order: 00 00 01
// 2C gives 300. A first byte of 80 hex or more gives a negative number, which ReadFrame rejects.
int32_t ReadBigEndian32(const uint8_t* p) {
    const uint32_t v =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return static_cast<int32_t>(v);
}
}  // namespace

PQSocTCP::PQSocTCP(const PQSocketLibrary& library, int32_t kind) : PQSockIP(library, kind) {
    // A listener gets no frame buffers here, since its connections arrive as separate objects with
    // their own.
    if (kind_ != kPQKindListener) {
        GrowReceiveBuffer(kPQInitialBuffer);
        GrowSendBuffer(kPQInitialBuffer);
    }
    if (!apiReady_) return;
    socket_ = api_.socket(kAfInet, kSockStream, kIpProtoTcp);
    if (socket_ == kInvalidSocket) {
        FailSystem();
        return;
    }
    if (kind_ == kPQKindListener) {
        SetOption(kPQOptSystemReceiveBuffer, kPQListenerSystemBuffer);
        SetOption(kPQOptSystemSendBuffer, kPQListenerSystemBuffer);
    }
}

// The mode is only recorded here; Accept's later call to Open applies it to the socket. When the
// library is not ready the handle is not stored, so it still belongs to Accept.
PQSocTCP::PQSocTCP(const PQSocketLibrary& library, Socket accepted, int32_t mode)
    : PQSockIP(library, kPQKindClient) {
    mode_ = mode;
    GrowReceiveBuffer(kPQInitialBuffer);
    GrowSendBuffer(kPQInitialBuffer);
    if (!apiReady_) return;
    socket_ = accepted;
    SetOption(kPQOptSystemReceiveBuffer, kPQListenerSystemBuffer);
    SetOption(kPQOptSystemSendBuffer, kPQListenerSystemBuffer);
}

PQSocTCP::~PQSocTCP() = default;

int32_t PQSocTCP::Open(uint32_t address, uint16_t port) {
    if (socket_ == kInvalidSocket) return -1;  // the creation's error stays
    if (SetOption(kPQOptNonBlocking, mode_ == kPQModeNonBlocking ? 1 : 0) < 0) return -1;
    if (SetOption(kPQOptLinger, 3) < 0) return -1;
    if (address != kAddrNone) {
        const bool listen = kind_ == kPQKindListener && !listening_;
        // Address reuse must be asked for before the bind to apply to it.
        if (listen) SetOption(kPQOptReuseAddress, 1);
        SockAddrIn a;
        a.family = kAfInet;
        a.port = api_.htons(port);
        a.addr.addr = address;
        if (api_.bind(socket_, reinterpret_cast<const SockAddr*>(&a), sizeof a) != 0)
            return FailSystem();
        if (listen) {
            if (api_.listen(socket_, 100) != 0) return FailSystem();
            listening_ = true;
        }
    }
    FillLocalAddress();
    connected_ = true;
    return socket_;
}

// A result of 0 means connected or, on a non-blocking socket, still under way; WaitMs for writing
// then tells how the attempt ended.
int32_t PQSocTCP::Connect(uint32_t address, uint16_t port) {
    if (kind_ != kPQKindClient) return Fail(kPQErrWrongKind);
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    SetRemote(address, port);
    if (api_.connect(socket_, reinterpret_cast<const SockAddr*>(&remote_), sizeof remote_) == 0) {
        FillLocalAddress();
        return 0;
    }
    const int err = api_.getLastError();
    if (err == kErrWouldBlock) return 0;  // a non-blocking connect under way
    return Fail(err);
}

PQComSoc* PQSocTCP::Accept() {
    if (kind_ != kPQKindListener) {
        Fail(kPQErrWrongKind);
        return nullptr;
    }
    if (socket_ == kInvalidSocket || !apiReady_) return nullptr;
    SockAddrIn from;
    int len = sizeof from;
    const Socket fd = api_.accept(socket_, reinterpret_cast<SockAddr*>(&from), &len);
    if (fd == kInvalidSocket) {
        const int err = api_.getLastError();
        // Having no connection to accept is normal when polling, so the last error is left as it
        // was.
        if (err != kErrWouldBlock) lastError_.store(err);
        return nullptr;
    }
    auto* s = new PQSocTCP(library_, fd, mode_);
    // The new object did not take the handle in this case, so it is closed here. The error is
    // copied before the object that holds it is deleted.
    if (!s->ApiReady()) {
        lastError_.store(s->GetLastError());
        api_.closeSocket(fd);
        delete s;
        return nullptr;
    }
    s->SetRemote(from.addr.addr, api_.ntohs(from.port));
    // kAddrNone skips the bind, as an accepted socket already has its local address. The call is
    // still needed to apply the mode and linger and to mark the socket connected.
    s->Open(kAddrNone, 0);
    return s;
}

int32_t PQSocTCP::RecvSome(uint8_t* dst, int32_t want, bool mayBlock) {
    if (want <= 0) return 0;
    // Without leave to block, the pending count comes first, because recv on a blocking socket
    // would wait when nothing is there.
    if (!mayBlock) {
        const int32_t pending = BytesPending();
        if (pending < 0) return -1;
        // No pending bytes can mean a quiet peer or one that has gone; without this test a polling
        // caller would keep getting 0 after a close.
        if (pending == 0) return PeerGone() ? -1 : 0;
        if (want > pending) want = pending;
    }
    const int r = api_.recv(socket_, reinterpret_cast<char*>(dst), want, 0);
    if (r > 0) return r;
    if (r == 0) return Fail(kErrConnectionReset);  // the peer closed the connection
    const int err = api_.getLastError();
    if (err == kErrWouldBlock) return 0;
    return Fail(err);
}

int32_t PQSocTCP::Receive() { return ReadFrame(kPQReadNoWait); }

// State 0 resets, 1 collects the length, 2 checks it and 3 collects the body. If only two length
// bytes have come, the call returns 0 with state 1 and lengthHave_ 2, and the next call asks for
// the other two.
int32_t PQSocTCP::ReadFrame(int32_t form) {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    const bool mayBlock = form == kPQReadWait && mode_ == kPQModeBlocking;
    for (;;) {
        switch (readState_) {
        case 0:
            missing_ = 0;
            available_ = 0;
            received_ = 0;
            readOffset_ = 0;
            lengthHave_ = 0;
            readState_ = 1;
            [[fallthrough]];
        case 1: {
            // Even a blocking socket takes the length bytes that are there, so a
            // partial length never leaves the socket reading as ready for ever.
            const int32_t n = RecvSome(lengthBytes_ + lengthHave_, 4 - lengthHave_, mayBlock);
            if (n < 0) {
                readState_ = 0;
                frameLength_ = 0;
                return -1;
            }
            lengthHave_ += n;
            if (lengthHave_ < 4) {
                if (n == 0) {
                    if (lengthHave_ == 0) readState_ = 0;
                    return 0;
                }
                continue;
            }
            frameLength_ = ReadBigEndian32(lengthBytes_);
            received_ = 0;
            readState_ = 2;
            continue;
        }
        case 2:
            if (frameLength_ == 0) {
                readState_ = 0;
                return 0;  // an empty frame carries nothing
            }
            // The length comes from the peer, so it is checked before it sizes the buffer.
            if (frameLength_ < 0 || frameLength_ > kPQMaxFrame) {
                frameLength_ = 0;
                readState_ = 0;
                return Fail(kPQErrFrameLength);
            }
            if (recvCapacity_ < frameLength_ && !GrowReceiveBuffer(frameLength_ + 16)) {
                readState_ = 0;
                return Fail(kErrNoBuffers);
            }
            missing_ = frameLength_;
            received_ = 0;
            readState_ = 3;
            continue;
        case 3: {
            const int32_t n = RecvSome(recvBuffer_ + received_, missing_, mayBlock);
            if (n < 0) {
                readState_ = 0;
                return -1;
            }
            received_ += n;
            missing_ -= n;
            if (missing_ == 0) {
                readState_ = 0;
                // available_ is set only once the whole body is in, so Read returns 0 while a
                // frame is still arriving.
                available_ = frameLength_;
                readOffset_ = 0;
                return frameLength_;
            }
            if (n == 0) return 0;
            continue;
        }
        default: readState_ = 0; return -1;
        }
    }
}

// With a 10-byte frame, a read of 4 moves the offset to 4; a read of 8 then returns the last 6 and
// resets both fields.
int32_t PQSocTCP::Read(void* destination, int32_t n, bool peek) {
    if (socket_ == kInvalidSocket) return -1;
    const int32_t left = available_ - readOffset_;
    if (left <= 0 || n <= 0) return 0;
    const int32_t count = n < left ? n : left;
    if (destination)
        std::memcpy(destination, recvBuffer_ + readOffset_, static_cast<size_t>(count));
    if (!peek) {
        readOffset_ += count;
        if (readOffset_ >= available_) {
            available_ = 0;
            readOffset_ = 0;
        }
    }
    return count;
}

int32_t PQSocTCP::Send(const void* data, int32_t length) {
    if (socket_ == kInvalidSocket || !apiReady_) return -1;
    // A new frame would overwrite the unsent tail of the old one in the shared buffer, and the
    // peer would lose its place in the stream.
    if (sendPending_ > 0) return Fail(0);  // the caller must flush first
    if (!data && length > 0) return Fail(kPQErrNullBuffer);
    if (length < 0 || length > kPQMaxFrame) return Fail(kPQErrFrameLength);
    if (sendCapacity_ < length + 4 && !GrowSendBuffer(length + 16)) return Fail(kErrNoBuffers);
    const uint32_t n = static_cast<uint32_t>(length);
    sendBuffer_[0] = static_cast<uint8_t>(n >> 24);
    sendBuffer_[1] = static_cast<uint8_t>(n >> 16);
    sendBuffer_[2] = static_cast<uint8_t>(n >> 8);
    sendBuffer_[3] = static_cast<uint8_t>(n);
    if (length > 0) std::memcpy(sendBuffer_ + 4, data, n);
    sendOffset_ = 0;
    sendPending_ = length + 4;
    const int32_t r = Flush();
    if (r < 0) return r;
    // A positive count from Flush means bytes are left over; it becomes -2, the same result as a
    // send that would block.
    return r > 0 ? -2 : 0;
}

int32_t PQSocTCP::Flush() {
    if (sendPending_ == 0) return 0;
    // The handle is copied because another thread may close the socket during the send; socket_ is
    // looked at again afterwards to notice that.
    const Socket fd = socket_;
    if (fd == kInvalidSocket || !apiReady_) {
        sendPending_ = 0;
        sendOffset_ = 0;
        return -1;
    }
    const int r =
        api_.send(fd, reinterpret_cast<const char*>(sendBuffer_ + sendOffset_), sendPending_, 0);
    if (socket_ == kInvalidSocket) {
        // Closed by another thread while the send waited for room (a blocking send to a
        // peer that stopped reading ends this way): the frame can never go.
        sendPending_ = 0;
        sendOffset_ = 0;
        return Fail(kErrShutdown);
    }
    if (r >= 0) {
        // If the system takes 100 bytes of a 304-byte frame, the offset becomes 100 and 204 is
        // returned; the next Flush goes on from there.
        sendOffset_ += r;
        sendPending_ -= r;
        if (sendPending_ == 0) sendOffset_ = 0;
        return sendPending_;
    }
    const int err = api_.getLastError();
    // Would-block keeps the frame and its offset for a later Flush, while any other error drops
    // what is left of it.
    if (err == kErrWouldBlock && mode_ == kPQModeNonBlocking) return -2;
    sendPending_ = 0;
    sendOffset_ = 0;
    return Fail(err);
}
