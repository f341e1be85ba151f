// ICMP echo ("ping") for the client library, bound by name from the echo library
// ("ICMP.DLL" through host::ws::SocketProvider): "IcmpCreateFile", "IcmpSendEcho",
// "IcmpCloseHandle".
//
// The echo goes through an unprivileged ICMP datagram socket. Where the system does
// not allow those (net.ipv4.ping_group_range), opening the handle fails and the caller
// reports that the host could not be pinged.
#pragma once
#include <cstdint>

#include "host/api.h"

namespace host::icmp {

struct EchoPort;
using IcmpHandle = EchoPort*;  // null = invalid

struct IpOptions {
    uint8_t ttl = 0;
    uint8_t tos = 0;
    uint8_t flags = 0;
    uint8_t optionsSize = 0;
    uint32_t optionsOffset = 0;  // no options are ever sent
};

// One reply record at the start of the reply buffer. The echoed data follows it in the
// same buffer, at dataOffset bytes from the buffer's start.
struct EchoReply {
    uint32_t address = 0;        // replying host, network byte order
    uint32_t status = 0;         // 0 success
    uint32_t roundTripTime = 0;  // milliseconds
    uint16_t dataSize = 0;
    uint16_t reserved = 0;
    uint32_t dataOffset = 0;
    IpOptions options;
};
static_assert(sizeof(EchoReply) == 28);

constexpr uint32_t kStatusSuccess = 0;
constexpr uint32_t kStatusTimedOut = 11010;
constexpr uint32_t kStatusGeneralFailure = 11050;

HOST_API IcmpHandle IcmpCreateFile();
HOST_API int IcmpCloseHandle(IcmpHandle h);
// Sends one echo request with `size` bytes of data to `dest` (network byte order) and
// waits up to timeoutMs for the reply. Returns the number of replies in the buffer (0
// or 1); replyBuf must hold an EchoReply plus `size` bytes.
HOST_API uint32_t IcmpSendEcho(IcmpHandle h, uint32_t dest, const void* data, uint16_t size,
                               const IpOptions* options, void* replyBuf, uint32_t replySize,
                               uint32_t timeoutMs);

// Names and types as the client binds them.
constexpr const char* kCreateName = "IcmpCreateFile";
constexpr const char* kCloseName = "IcmpCloseHandle";
constexpr const char* kSendEchoName = "IcmpSendEcho";
using CreateFn = IcmpHandle (*)();
using CloseFn = int (*)(IcmpHandle);
using SendEchoFn = uint32_t (*)(IcmpHandle, uint32_t, const void*, uint16_t, const IpOptions*,
                                void*, uint32_t, uint32_t);

}  // namespace host::icmp
