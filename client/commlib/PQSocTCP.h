// PQSocTCP: stream sockets that carry length-prefixed frames.
//
// A frame is a 4-byte big-endian length N (0 to 65535) and N bytes, exactly one
// message. The frame reader keeps its state between calls, so a receive loop may poll
// Receive and get 0 until the frame is whole; a frame of length 0 is skipped. A
// length above 65535 fails with 11101. A peer that closes (in an orderly way or by a
// reset) makes the reader fail with -1 and last error 10054 (or the system's own code
// for the failure) instead of reporting an incomplete frame for ever.
//
// Send writes the length and the message with one system send; what the system did
// not take stays pending until Flush sends it.
#pragma once

#include "client/commlib/PQSockIP.h"

class PQSocTCP : public PQSockIP {
public:
    // kind 1 (client) or 2 (listener); makes the system stream socket (blocking).
    PQSocTCP(const PQSocketLibrary& library, int32_t kind);
    ~PQSocTCP() override;

    int32_t Open(uint32_t address, uint16_t port) override;
    int32_t Connect(uint32_t address, uint16_t port) override;
    PQComSoc* Accept() override;
    int32_t Receive() override;
    int32_t ReadFrame(int32_t form) override;
    // Copies up to n available bytes of the current frame from the read offset (a null
    // destination skips them); unless peeking the offset advances and, when nothing
    // is left, the frame is finished. The count, 0 when nothing is available, -1 when
    // the socket is closed.
    int32_t Read(void* destination, int32_t n, bool peek) override;
    // 0 sent, -2 partly sent (the rest is pending), -1 error or a frame still pending
    // (last error 0: flush first). A blocking send that waits for room ends with -1
    // (10058) when another thread closes the socket.
    int32_t Send(const void* data, int32_t length) override;
    // The bytes still pending (0 when done), -2 when a non-blocking socket would
    // block, -1 on error or when the socket was closed meanwhile (the pending frame is
    // dropped).
    int32_t Flush() override;

private:
    // An accepted connection.
    PQSocTCP(const PQSocketLibrary& library, host::ws::Socket accepted, int32_t mode);
    // Receives up to want bytes into dst: the count, 0 when nothing can be had now,
    // -1 on error or a closed peer.
    int32_t RecvSome(uint8_t* dst, int32_t want, bool mayBlock);
};
