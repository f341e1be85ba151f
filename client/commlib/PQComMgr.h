// PQComMgr: the communications manager, one per session.
//
// It binds the socket library by name at run time (through the host's socket provider),
// starts and stops it with a use count, makes every socket object by kind and keeps
// it in its tables, closes sockets without deleting them at once (a receive thread may
// still be inside one), resolves host names and pings hosts.
//
// Sockets are held by shared ownership: the manager's tables hold one reference, and
// a connection and its receive thread hold their own, so a socket lives as long as
// anyone is inside it. The tables are keyed by socket object, never by the system's
// descriptor number, which the system hands out again as soon as it is free. Closing
// a socket gives up its connection and its port at once; its descriptor number stays
// taken by a placeholder until the object is deleted, so that a thread still inside
// it can never reach a socket that reused the number. A closed socket is parked in the
// closing list, which has no size limit, and the manager lets go of it at the 11th
// sweep after its close (a sweep runs when a socket is made after some close, and when
// the last user stops the library).
//
// Last error: 0, the failed loading step (1 to 27), a start-up error of the socket
// library, or 11000 socket not created, 11001 bad argument, 11003 table full, 11010
// host name not resolved.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "client/commlib/PQComSoc.h"

// Kinds of CreateSocket.
constexpr int32_t kPQSocketTcp = 1;
constexpr int32_t kPQSocketTcpListener = 2;
constexpr int32_t kPQSocketUdp = 3;
constexpr int32_t kPQSocketUdpListener = 4;

using PQSocketRef = std::shared_ptr<PQComSoc>;

struct SocketTableEntry {
    host::ws::Socket handle = host::ws::kInvalidSocket;
    PQSocketRef socket;
    int32_t value = -1;
};

class SocketTable {
public:
    static constexpr int32_t kSize = 256;
    SocketTable() = default;

    // Takes the first free entry; its index, or -1 with error 11003 when full.
    int32_t Add(const PQSocketRef& socket, host::ws::Socket handle, int32_t value);
    // Frees the socket's entry; its index, or -1 with error 11002.
    int32_t Remove(const PQComSoc* socket);
    int32_t Find(const PQComSoc* socket) const;
    // The first entry holding this handle, or -1.
    int32_t FindHandle(host::ws::Socket handle) const;
    const SocketTableEntry& At(int32_t i) const { return entries_[i]; }
    int32_t GetCount() const { return count_; }
    int32_t GetLastError() const { return lastError_; }

private:
    SocketTableEntry entries_[kSize];
    int32_t count_ = 0;
    int32_t lastError_ = 0;
};

class PQComMgr {
public:
    PQComMgr();
    virtual ~PQComMgr();
    PQComMgr(const PQComMgr&) = delete;
    PQComMgr& operator=(const PQComMgr&) = delete;

    // 0, or -1 when loading failed earlier or the library refused to start.
    int32_t Startup();
    // Undoes one Startup.
    void Cleanup();
    // kind 1 TCP client, 2 TCP listener, 3 UDP socket, 4 UDP listener, all blocking.
    // None when the manager is not started or the kind is unknown. A socket without a
    // system handle is returned as it is (unusable) with last error 11000; it must
    // still be closed through CloseSocket.
    PQSocketRef CreateSocket(int32_t kind);
    // Closes the socket and parks it for deletion; 0, or -1 (11000) for no socket.
    int32_t CloseSocket(const PQComSoc* socket);
    int32_t CloseSocket(const PQSocketRef& socket) { return CloseSocket(socket.get()); }
    // For kinds 1 to 6: the host's IPv4 address (network byte order) into out (4
    // bytes); returns 4. -1 for other kinds, -1 with 11001 for a null host or out,
    // -1 with 11010 when the host does not resolve.
    int32_t GetAddress(int32_t kind, const char* host, void* out);
    // Round-trip time in milliseconds, or -1 (11010 when the host did not resolve).
    int32_t PingHost(const char* host);
    // One echo to an address (network byte order): milliseconds or -1.
    int32_t Ping(uint32_t address);

    // Binds the socket library's entry points (loading "wsock32.dll" when module is
    // null). A result below 30 is the failed step; any other value is the module.
    static intptr_t LoadSocketLibrary(host::ws::SocketApi* table, host::ws::ModuleHandle module);

    int32_t GetLastError() const { return lastError_.load(); }
    int32_t GetStartCount() const;
    // The bound entry points (for one-shot requests that use them directly); null
    // when the library is not bound.
    static const host::ws::SocketApi* GetApi();
    // The socket library's module and provider, as sockets copy them.
    PQSocketLibrary GetLibrary() const;

    // Introspection for tests and diagnostics.
    int32_t GetOpenCount() const;
    int32_t GetClosingCount() const;

private:
    struct Parked {
        PQSocketRef socket;
        int32_t sweeps = 0;  // sweeps seen since its close
    };
    void Sweep(bool final);
    int32_t CloseLocked(const PQComSoc* socket);

    int32_t startCount_ = 0;
    bool tablesReady_ = false;
    host::ws::StartupData startup_;
    SocketTable main_;
    SocketTable listeners_;
    std::vector<Parked> closing_;
    int32_t closedSinceSweep_ = 0;
    std::atomic<int32_t> lastError_{0};
    mutable std::recursive_mutex lock_;
};
