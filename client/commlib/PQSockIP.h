// PQSockIP: the operations common to IP sockets (name resolution, system receive and
// send, waiting, options, addresses), and PQSocUDP: datagram sockets that carry one
// message per datagram.
#pragma once

#include "client/commlib/PQComSoc.h"

class PQSockIP : public PQComSoc {
public:
    ~PQSockIP() override;

    int32_t Resolve(const char* host) override;
    int32_t Close() override;
    int32_t RawRecv(void* buffer, int32_t n, bool peek) override;
    // The count sent, or -1.
    int32_t RawSend(const void* buffer, int32_t n) override;
    int32_t Wait(bool forWriting, int32_t seconds) override;
    int32_t WaitMs(bool forWriting, int32_t milliseconds) override;
    int32_t BytesPending() override;
    int32_t SetOption(int32_t code, int32_t value) override;
    intptr_t GetOption(int32_t code) override;
    const host::ws::SockAddrIn* LocalAddress() override;
    const host::ws::SockAddrIn* RemoteAddress() override;

protected:
    PQSockIP(const PQSocketLibrary& library, int32_t kind) : PQComSoc(library, kind) {}
    // A zero-time readiness check: 1 readable, 0 not, -1 error.
    int32_t Readable();
};

class PQSocUDP : public PQSockIP {
public:
    // kind 1 (a client: connects to its peer) or 2 (a listener); makes the system
    // datagram socket (blocking).
    PQSocUDP(const PQSocketLibrary& library, int32_t kind);
    ~PQSocUDP() override;

    int32_t Open(uint32_t address, uint16_t port) override;
    // Sets the default peer: only datagrams from it are received afterwards.
    int32_t Connect(uint32_t address, uint16_t port) override;
    // A receive from the peer, or a receive-from (which records the sender as the
    // remote address) while no peer is set.
    int32_t RawRecv(void* buffer, int32_t n, bool peek) override;
    // 0 sent, -2 would block, -1 error.
    int32_t RawSend(const void* buffer, int32_t n) override;
    int32_t Receive() override;
    // The size of the datagram now in the receive buffer, 0 when none was waiting
    // (an empty datagram is taken and dropped), -1 on error.
    int32_t ReadFrame(int32_t form) override;
    // Copies up to n bytes from the datagram's start; unless peeking the whole
    // datagram is consumed.
    int32_t Read(void* destination, int32_t n, bool peek) override;
    // 0, -2 would block, -1.
    int32_t Send(const void* data, int32_t length) override;
    int32_t Flush() override { return -1; }

private:
    bool peerSet_ = false;
};
