// PQComSoc: the root of the communications library's socket classes.
//
// A socket object wraps one system socket of the host's socket library
// (host/winsock.h). It keeps its own copy of the library's entry points, resolved by
// name when it is made; if that fails the object has no system socket and its last
// error is 11050 plus the failing step. Sockets are made and closed only through the
// communications manager (PQComMgr.h); PQSockIP.h and PQSocTCP.h hold the concrete
// classes. Every operation here is a default that fails with -1 (or gives none).
//
// Results are negative on failure; the cause stays in the socket's last error: the
// socket library's codes as they come (10035, would block, is turned into the 0 or -2
// results of the operations), or the library's own codes below.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/winsock.h"

// The communications library's own error codes.
enum PQError : int32_t {
    kPQErrSocketNotCreated = 11000,
    kPQErrBadArgument = 11001,
    kPQErrNotInTable = 11002,
    kPQErrTableFull = 11003,
    kPQErrNotResolved = 11010,
    kPQErrLoadStep = 11050,  // plus the failing step (1 the library, 2 to 27 its functions)
    kPQErrWrongKind = 11100,
    kPQErrFrameLength = 11101,
    kPQErrNullBuffer = 11102,
};

// Socket kinds and modes.
constexpr int32_t kPQKindClient = 1;
constexpr int32_t kPQKindListener = 2;
constexpr int32_t kPQModeBlocking = 4;
constexpr int32_t kPQModeNonBlocking = 8;

// Option codes of SetOption/GetOption.
enum PQOption : int32_t {
    kPQOptLinger = 0x2001,
    kPQOptReuseAddress = 0x2002,
    kPQOptKeepAlive = 0x2003,
    kPQOptNoDelay = 0x2004,
    kPQOptSystemReceiveBuffer = 0x2005,
    kPQOptSystemSendBuffer = 0x2006,
    kPQOptNonBlocking = 0x2007,
    kPQOptHandle = 0x2008,
    kPQOptReceiveBuffer = 0x2009,
    kPQOptPendingError = 0x2010,
    kPQOptSendBuffer = 0x2011,
    kPQOptLocalText = 0x2012,  // get: const char* as intptr_t
    kPQOptUserValue = 0x2013,
    kPQOptReceiveBufferData = 0x2014,  // get: uint8_t* as intptr_t
    kPQOptSendPending = 0x2015,
};

// Forms of ReadFrame.
constexpr int32_t kPQReadNoWait = 0;  // never waits for bytes that have not arrived
constexpr int32_t kPQReadWait = 1;    // a blocking socket waits for the bytes it needs

// The largest frame a TCP socket carries.
constexpr int32_t kPQMaxFrame = 65535;
// Buffers at creation.
constexpr int32_t kPQInitialBuffer = 2048;
// System buffers of listeners and accepted sockets.
constexpr int32_t kPQListenerSystemBuffer = 4096;

// Where a socket finds the socket library's entry points.
struct PQSocketLibrary {
    host::ws::SocketProvider* provider = nullptr;
    host::ws::ModuleHandle module = nullptr;
};

class PQComMgr;

class PQComSoc {
public:
    virtual ~PQComSoc();
    PQComSoc(const PQComSoc&) = delete;
    PQComSoc& operator=(const PQComSoc&) = delete;

    // The address (network byte order, as a 32-bit value) of a host given as dotted
    // text or as a name; -1 on failure.
    virtual int32_t Resolve(const char* host);
    // Opens the socket on a local address (network byte order; 0 any, 0xFFFFFFFF
    // skips binding) and port; the handle, or -1.
    virtual int32_t Open(uint32_t address, uint16_t port);
    // Closes the socket at once: its connection and its port are given up and any
    // thread waiting on it wakes; its handle becomes -1; 0. The system's descriptor
    // number stays taken (by an inert placeholder) until the object is deleted. The
    // object stays usable for queries.
    virtual int32_t Close();
    // Connects to (address in network byte order, port); 0 (also while a
    // non-blocking connect is under way), -1 on failure.
    virtual int32_t Connect(uint32_t address, uint16_t port);
    // A new connected socket from a listener, or none.
    virtual PQComSoc* Accept();
    // One system receive: the count, 0 when it would block, -1 on error.
    virtual int32_t RawRecv(void* buffer, int32_t n, bool peek);
    // One system send.
    virtual int32_t RawSend(const void* buffer, int32_t n);
    // Waits until the socket is readable (or writable); 0 ready, -2 time ran out, -1
    // error. seconds: the low 16 bits; -1 waits without limit.
    virtual int32_t Wait(bool forWriting, int32_t seconds);
    // The same wait in milliseconds (below 0 waits without limit).
    virtual int32_t WaitMs(bool forWriting, int32_t milliseconds);
    // Bytes the system holds for reading, or -1.
    virtual int32_t BytesPending();
    // ReadFrame in its non-blocking form.
    virtual int32_t Receive();
    // Reads towards the next whole frame (or datagram): its length when it is
    // complete, 0 while it is not, -1 on error (a closed or reset peer included).
    virtual int32_t ReadFrame(int32_t form);
    // Copies up to n bytes of the current frame.
    virtual int32_t Read(void* destination, int32_t n, bool peek);
    // Sends one message.
    virtual int32_t Send(const void* data, int32_t length);
    // Sends more of a pending frame.
    virtual int32_t Flush();
    virtual int32_t GetLastError();
    virtual int32_t SetOption(int32_t code, int32_t value);
    virtual intptr_t GetOption(int32_t code);
    virtual const host::ws::SockAddrIn* LocalAddress();
    virtual const host::ws::SockAddrIn* RemoteAddress();

    int32_t GetKind() const { return kind_; }
    int32_t GetMode() const { return mode_; }
    host::ws::Socket GetHandle() const { return socket_; }
    bool IsConnected() const { return connected_; }
    const char* GetLocalText() const { return localText_; }
    uint16_t GetLocalPort() const { return localPort_; }
    const char* GetRemoteText() const { return remoteText_; }
    uint16_t GetRemotePort() const { return remotePort_; }
    uint32_t GetResolvedAddress() const { return resolved_; }
    void SetLastError(int32_t code) { lastError_.store(code); }
    // Overwrites what the send buffer holds of frames that have gone, and what the
    // receive buffer holds of the current frame (after a message with a password).
    void WipeSendBuffer();
    void WipeReceiveBuffer();

protected:
    // Copies the entry points; no system socket yet.
    PQComSoc(const PQSocketLibrary& library, int32_t kind);

    bool ApiReady() const { return apiReady_; }
    // Stores the socket library's last error as this socket's and returns -1.
    int32_t FailSystem();
    int32_t Fail(int32_t code) {
        lastError_.store(code);
        return -1;
    }
    void FillLocalAddress();
    void SetRemote(uint32_t address, uint16_t port);
    bool GrowReceiveBuffer(int32_t size);
    bool GrowSendBuffer(int32_t size);
    // True when the socket reads as closed or failed although nothing is pending (an
    // orderly close or a reset by the peer); the last error is then set.
    bool PeerGone();

    const PQSocketLibrary library_;
    host::ws::SocketApi api_;
    bool apiReady_ = false;

    int32_t kind_;
    int32_t mode_ = kPQModeBlocking;
    // Read by the receive thread while another thread may close the socket.
    std::atomic<host::ws::Socket> socket_{host::ws::kInvalidSocket};
    // The system handle after Close: it is given back to the system only when the
    // object is deleted, so that a thread still inside the object can never reach a
    // socket that reused the number.
    host::ws::Socket heldSocket_ = host::ws::kInvalidSocket;
    std::atomic<bool> connected_{false};
    bool listening_ = false;

    host::ws::SockAddrIn local_;
    char localText_[16] = {};
    uint16_t localPort_ = 0;
    host::ws::SockAddrIn remote_;
    char remoteText_[16] = {};
    uint16_t remotePort_ = 0;
    uint32_t resolved_ = 0;

    std::mutex lock_;  // held while the send buffer grows

    // Frame reader.
    int32_t readState_ = 0;
    int32_t frameLength_ = 0;
    int32_t missing_ = 0;
    int32_t received_ = 0;
    int32_t available_ = 0;
    int32_t readOffset_ = 0;
    uint8_t lengthBytes_[4] = {};
    int32_t lengthHave_ = 0;
    uint8_t* recvBuffer_ = nullptr;
    int32_t recvCapacity_ = 0;

    // Sender.
    uint8_t* sendBuffer_ = nullptr;
    int32_t sendCapacity_ = 0;
    int32_t sendPending_ = 0;
    int32_t sendOffset_ = 0;

    std::atomic<int32_t> lastError_{0};
    int32_t userValue_ = 0;
};
