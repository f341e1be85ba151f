/*
 * Holds what the concrete socket classes share: the copied entry points, the life of the system
 * handle, the address texts and the growing buffers. The constructor resolves the functions but
 * opens nothing, and code that calls the library checks apiReady_ first or relies on its caller
 * to. A handle lives in socket_ until Close moves it to heldSocket_, and the destructor gives back
 * whichever is still set. Most virtual operations here just fail until a derived class overrides
 * them.
 */
#include "client/commlib/PQComSoc.h"

#include <cstdlib>
#include <cstring>

#include "host/seal.h"

using namespace host::ws;

PQComSoc::PQComSoc(const PQSocketLibrary& library, int32_t kind) : library_(library), kind_(kind) {
    if (library_.provider) {
        const int step = ResolveSocketApi(*library_.provider, library_.module, &api_);
        if (step == 0)
            apiReady_ = true;
        else
            lastError_.store(kPQErrLoadStep + step);
    } else {
        // No provider counts as step 1, the library itself, giving 11051; a function failing at
        // step 5 would give 11055.
        lastError_.store(kPQErrLoadStep + 1);
    }
}

PQComSoc::~PQComSoc() {
    if (apiReady_) {
        if (socket_ != kInvalidSocket) {
            // Reached only if the object was never closed, or was opened again since; after Close
            // just the held handle below remains.
            if (connected_) api_.shutdown(socket_, kShutdownBoth);
            api_.closeSocket(socket_);
        }
        if (heldSocket_ != kInvalidSocket) api_.closeSocket(heldSocket_);
    }
    std::free(recvBuffer_);
    std::free(sendBuffer_);
}

int32_t PQComSoc::FailSystem() {
    // Call this straight after the failing call, since a later library call may replace the code.
    // Without entry points the stored load error is kept.
    lastError_.store(apiReady_ ? api_.getLastError() : lastError_.load());
    return -1;
}

void PQComSoc::FillLocalAddress() {
    if (!apiReady_ || socket_ == kInvalidSocket) return;
    SockAddrIn a;
    int len = sizeof a;
    if (api_.getSockName(socket_, reinterpret_cast<SockAddr*>(&a), &len) == 0) {
        local_ = a;
        // The longest dotted text has 15 characters. Copying at most 15 into the zeroed 16-byte
        // field keeps the final terminator.
        std::strncpy(localText_, api_.inetNtoa(a.addr), sizeof localText_ - 1);
        localPort_ = api_.ntohs(a.port);
    }
}

void PQComSoc::SetRemote(uint32_t address, uint16_t port) {
    remote_ = SockAddrIn{};
    remote_.family = kAfInet;
    remote_.addr.addr = address;
    remotePort_ = port;
    // Without entry points the port in remote_ stays 0 and the text is unchanged; remotePort_
    // always keeps the host-order value.
    if (apiReady_) {
        remote_.port = api_.htons(port);
        std::strncpy(remoteText_, api_.inetNtoa(remote_.addr), sizeof remoteText_ - 1);
    }
}

bool PQComSoc::GrowReceiveBuffer(int32_t size) {
    if (size <= recvCapacity_) return true;
    // The result goes to a separate pointer so that a failure leaves the old buffer and capacity
    // valid. Success keeps the contents but may move them, so earlier pointers into the buffer
    // must not be reused.
    auto* p = static_cast<uint8_t*>(std::realloc(recvBuffer_, static_cast<size_t>(size)));
    if (!p) return false;
    recvBuffer_ = p;
    recvCapacity_ = size;
    return true;
}

bool PQComSoc::GrowSendBuffer(int32_t size) {
    // The mutex is not recursive, so the caller must not already hold lock_.
    std::lock_guard<std::mutex> guard(lock_);
    if (size <= sendCapacity_) return true;
    auto* p = static_cast<uint8_t*>(std::realloc(sendBuffer_, static_cast<size_t>(size)));
    if (!p) return false;
    sendBuffer_ = p;
    sendCapacity_ = size;
    return true;
}

void PQComSoc::WipeSendBuffer() {
    std::lock_guard<std::mutex> guard(lock_);
    // Skipped while bytes are pending, since wiping would corrupt what is still to be sent.
    if (sendPending_ == 0 && sendBuffer_)
        host::WipeMemory(sendBuffer_, static_cast<size_t>(sendCapacity_));
}

void PQComSoc::WipeReceiveBuffer() {
    if (recvBuffer_ && readState_ == 0)
        host::WipeMemory(recvBuffer_, static_cast<size_t>(recvCapacity_));
}

bool PQComSoc::PeerGone() {
    if (!apiReady_ || socket_ == kInvalidSocket) return true;
    FdSet r;
    FdZero(&r);
    FdSetAdd(socket_, &r);
    TimeVal zero;
    const int n = api_.select(0, &r, nullptr, nullptr, &zero);
    if (n < 0) {
        FailSystem();
        return true;
    }
    if (n == 0 || !api_.fdIsSet(socket_, &r)) return false;
    // Readable with nothing pending: either bytes arrived just now, or the peer has
    // closed (receive gives 0) or failed (receive gives the error).
    char c;
    // Peeking leaves the byte queued, so the check takes nothing from the next real read.
    const int got = api_.recv(socket_, &c, 1, kMsgPeek);
    if (got > 0) return false;
    if (got == 0) {
        // An orderly close sets no error in the library, so one is stored here for the caller to
        // find.
        lastError_.store(kErrConnectionReset);
        return true;
    }
    const int err = api_.getLastError();
    if (err == kErrWouldBlock) return false;
    lastError_.store(err);
    return true;
}

// ---- defaults -------------------------------------------------------------------

int32_t PQComSoc::Resolve(const char*) { return -1; }
int32_t PQComSoc::Open(uint32_t, uint16_t) { return -1; }

int32_t PQComSoc::Close() {
    // Threads inside the object see the socket closed before it goes away under them.
    const Socket s = socket_.exchange(kInvalidSocket);
    connected_ = false;
    listening_ = false;
    if (s != kInvalidSocket && apiReady_) {
        // The connection and the port are given up now (waking every thread that waits
        // on the socket); the number stays taken until the object is deleted.
        if (api_.shutdown(s, kShutdownRelease) != 0) api_.shutdown(s, kShutdownBoth);
        // A handle is already held if the object was opened again after an earlier Close; it is
        // released here, or it would be lost when overwritten.
        if (heldSocket_ != kInvalidSocket) api_.closeSocket(heldSocket_);
        heldSocket_ = s;
    }
    return 0;
}

int32_t PQComSoc::Connect(uint32_t, uint16_t) { return -1; }
PQComSoc* PQComSoc::Accept() { return nullptr; }
int32_t PQComSoc::RawRecv(void*, int32_t, bool) { return -1; }
int32_t PQComSoc::RawSend(const void*, int32_t) { return -1; }
int32_t PQComSoc::Wait(bool, int32_t) { return -1; }
int32_t PQComSoc::WaitMs(bool, int32_t) { return -1; }
int32_t PQComSoc::BytesPending() { return -1; }
int32_t PQComSoc::Receive() { return -1; }
int32_t PQComSoc::ReadFrame(int32_t) { return -1; }
int32_t PQComSoc::Read(void*, int32_t, bool) { return -1; }
int32_t PQComSoc::Send(const void*, int32_t) { return -1; }
int32_t PQComSoc::Flush() { return -1; }
// Unlike the defaults around it, this one works as it stands.
int32_t PQComSoc::GetLastError() { return lastError_.load(); }
int32_t PQComSoc::SetOption(int32_t, int32_t) { return -1; }
// CreateSocket reads the new handle through this call, so a concrete class has to answer
// kPQOptHandle.
intptr_t PQComSoc::GetOption(int32_t) { return -1; }
const SockAddrIn* PQComSoc::LocalAddress() { return nullptr; }
const SockAddrIn* PQComSoc::RemoteAddress() { return nullptr; }
