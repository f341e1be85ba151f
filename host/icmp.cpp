// ICMP echo over an unprivileged ICMP datagram socket (see icmp.h).
#include "host/icmp.h"

#include "host/winsock.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace host::icmp {

// Owns the socket behind a handle, from IcmpCreateFile until IcmpCloseHandle.
struct EchoPort {
    int fd = -1;
};

namespace {
// Shared by every handle in the process, so concurrent echoes get different numbers until the 16
// bits wrap from 65535 to 0.
std::atomic<uint16_t> g_sequence{1};
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
}  // namespace

IcmpHandle IcmpCreateFile() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        ws::SetLastError(ws::ErrorFromErrno(errno));
        return nullptr;
    }
    auto* p = new EchoPort;
    p->fd = fd;
    return p;
}

// Returns 0 for a null handle, else 1. The handle is deleted here and must not be used again.
int IcmpCloseHandle(IcmpHandle h) {
    if (!h) return 0;
    if (h->fd >= 0) ::close(h->fd);
    delete h;
    return 1;
}

uint32_t IcmpSendEcho(IcmpHandle h, uint32_t dest, const void* data, uint16_t size,
                      const IpOptions*, void* replyBuf, uint32_t replySize, uint32_t timeoutMs) {
    // The buffer has to hold the record and the full echoed data: 32 bytes of data need 28 + 32 =
    // 60. A null data pointer is accepted only with size 0.
    if (!h || h->fd < 0 || !replyBuf || (size > 0 && !data) ||
        replySize < sizeof(EchoReply) + size) {
        ws::SetLastError(ws::kErrInvalid);
        return 0;
    }
    auto* reply = static_cast<EchoReply*>(replyBuf);
    *reply = EchoReply{};
    // Set before anything is sent, so a return on a socket error leaves a failure status in the
    // buffer. Success and timeout overwrite it.
    reply->status = kStatusGeneralFailure;

    const uint16_t seq = g_sequence.fetch_add(1);
    // An ICMP echo header takes 8 bytes, and the data follows it.
    std::vector<uint8_t> packet(8 + size);
    packet[0] = kEchoRequest;
    packet[1] = 0;
    // Checksum and identifier are filled in by the system for datagram echo sockets.
    packet[6] = static_cast<uint8_t>(seq >> 8);
    packet[7] = static_cast<uint8_t>(seq);
    if (size) std::memcpy(packet.data() + 8, data, size);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    // Already in network byte order, so it is stored without conversion.
    to.sin_addr.s_addr = dest;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    if (::sendto(h->fd, packet.data(), packet.size(), MSG_NOSIGNAL,
                 reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        ws::SetLastError(ws::ErrorFromErrno(errno));
        return 0;
    }
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> in(8 + 65535);
    // Each turn waits only for what is left until the deadline, so skipped packets cannot extend
    // the wait: with a timeout of 1000 ms, a stray packet at 300 leaves about 700. A timeout of 0
    // ends before the first poll.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{h->fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        // Does not block even if the packet is gone after the poll; the loop then goes back to
        // waiting under the same deadline.
        const ssize_t n = ::recvfrom(h->fd, in.data(), in.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fl);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            ws::SetLastError(ws::ErrorFromErrno(errno));
            return 0;
        }
        if (n < 8 || in[0] != kEchoReply) continue;
        const uint16_t rseq = static_cast<uint16_t>((in[6] << 8) | in[7]);
        // A late answer to an earlier echo on this handle carries another number and is skipped.
        if (rseq != seq) continue;
        const auto rtt =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
        const size_t got = static_cast<size_t>(n) - 8;
        // Copies no more than was sent, which is the room checked at the start. A shorter reply
        // gives a smaller dataSize.
        const uint16_t copy = static_cast<uint16_t>(got < size ? got : size);
        reply->address = from.sin_addr.s_addr;
        reply->status = kStatusSuccess;
        reply->roundTripTime = static_cast<uint32_t>(rtt);
        reply->dataSize = copy;
        reply->dataOffset = sizeof(EchoReply);
        if (copy)
            std::memcpy(static_cast<uint8_t*>(replyBuf) + sizeof(EchoReply), in.data() + 8, copy);
        return 1;
    }
    reply->status = kStatusTimedOut;
    ws::SetLastError(ws::kErrTimedOut);
    return 0;
}

}  // namespace host::icmp
