// A scripted stream socket for the frame reader: the socket library's receive side
// is replaced (through host::ws::TestSocketProvider) by functions that hand out a
// script of byte chunks. A chunk "arrives" only when the one before it has been read,
// and no receive ever crosses a chunk boundary, so every split of a frame can be
// played. After the last chunk the peer reads as closed (or, with closeAtEnd false,
// the socket would block).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/testing/testsocketprovider.h"
#include "host/winsock.h"

namespace scripted {

struct Stream {
    std::vector<std::vector<uint8_t>> chunks;
    size_t chunk = 0;
    size_t offset = 0;
    bool closeAtEnd = true;
    // What the socket was asked to send, and how much one send accepts.
    std::vector<uint8_t> sent;
    int sendLimit = 1 << 30;
    int sendError = 0;  // when set, sends fail with it
    int recvCalls = 0;
    int selectCalls = 0;

    void Reset() { *this = Stream{}; }
    void Advance() {
        while (chunk < chunks.size() && offset >= chunks[chunk].size()) {
            ++chunk;
            offset = 0;
        }
    }
    bool AtEnd() {
        Advance();
        return chunk >= chunks.size();
    }
    size_t Remaining() {
        Advance();
        return chunk < chunks.size() ? chunks[chunk].size() - offset : 0;
    }
};

inline Stream g_stream;
constexpr host::ws::Socket kFakeHandle = 1000;

inline host::ws::Socket FakeSocket(int, int, int) { return kFakeHandle; }

inline int FakeIoctl(host::ws::Socket, long cmd, uint32_t* arg) {
    if (cmd == host::ws::kIoReadable) *arg = static_cast<uint32_t>(g_stream.Remaining());
    return 0;
}

inline int FakeRecv(host::ws::Socket, char* buf, int len, int flags) {
    ++g_stream.recvCalls;
    if (g_stream.AtEnd()) {
        if (g_stream.closeAtEnd) return 0;
        host::ws::SetLastError(host::ws::kErrWouldBlock);
        return -1;
    }
    auto& c = g_stream.chunks[g_stream.chunk];
    size_t n = c.size() - g_stream.offset;
    if (static_cast<size_t>(len) < n) n = static_cast<size_t>(len);
    std::memcpy(buf, c.data() + g_stream.offset, n);
    if (!(flags & host::ws::kMsgPeek)) g_stream.offset += n;
    return static_cast<int>(n);
}

inline int FakeSend(host::ws::Socket, const char* buf, int len, int) {
    if (g_stream.sendError) {
        host::ws::SetLastError(g_stream.sendError);
        return -1;
    }
    const int n = len < g_stream.sendLimit ? len : g_stream.sendLimit;
    if (n == 0 && len > 0) {
        host::ws::SetLastError(host::ws::kErrWouldBlock);
        return -1;
    }
    g_stream.sent.insert(g_stream.sent.end(), buf, buf + n);
    return n;
}

// Readable when bytes are there or the peer has closed.
inline int FakeSelect(int, host::ws::FdSet* r, host::ws::FdSet* w, host::ws::FdSet* e,
                      const host::ws::TimeVal*) {
    ++g_stream.selectCalls;
    int n = 0;
    if (r) {
        const bool readable = !g_stream.AtEnd() || g_stream.closeAtEnd;
        if (!readable) r->count = 0;
        n += static_cast<int>(r->count);
    }
    if (w) n += static_cast<int>(w->count);
    if (e) e->count = 0;
    return n;
}

inline int FakeSetSockOpt(host::ws::Socket, int, int, const char*, int) { return 0; }
inline int FakeGetSockOpt(host::ws::Socket, int, int, char* v, int* len) {
    if (v && len && *len >= 4) std::memset(v, 0, 4);
    return 0;
}
inline int FakeGetSockName(host::ws::Socket, host::ws::SockAddr* a, int* len) {
    if (a) {
        *a = host::ws::SockAddr{};
        a->family = host::ws::kAfInet;
    }
    if (len) *len = sizeof(host::ws::SockAddrIn);
    return 0;
}
inline int FakeShutdown(host::ws::Socket, int) { return 0; }
inline int FakeClose(host::ws::Socket) { return 0; }

// Installs the scripted functions into a test provider.
inline void Install(host::ws::TestSocketProvider& p) {
    p.Replace("socket", reinterpret_cast<void*>(&FakeSocket));
    p.Replace("ioctlsocket", reinterpret_cast<void*>(&FakeIoctl));
    p.Replace("recv", reinterpret_cast<void*>(&FakeRecv));
    p.Replace("send", reinterpret_cast<void*>(&FakeSend));
    p.Replace("select", reinterpret_cast<void*>(&FakeSelect));
    p.Replace("setsockopt", reinterpret_cast<void*>(&FakeSetSockOpt));
    p.Replace("getsockopt", reinterpret_cast<void*>(&FakeGetSockOpt));
    p.Replace("getsockname", reinterpret_cast<void*>(&FakeGetSockName));
    p.Replace("shutdown", reinterpret_cast<void*>(&FakeShutdown));
    p.Replace("closesocket", reinterpret_cast<void*>(&FakeClose));
}

}  // namespace scripted
