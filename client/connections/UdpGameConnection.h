// UdpGameConnection: the game's messages as UDP datagrams with the game server, one
// message per datagram (703 to all, 704 to one, 704 received), and UdpMessageHandler,
// which keeps the last received datagram for the game. The socket is connected to the
// game server's UDP port, so the system drops datagrams from any other sender.
//
// Received datagrams reach the game through its UDP registration: a callback (with a
// copy, on the thread that read the datagram), a window message (pointing to the
// handler's buffer, valid until the next datagram), or, in event mode (3), the game's
// event, after which the game takes the datagram with RecvUDPMessage; the receive
// thread reads no further datagram until it has. Without a registration no receive
// thread runs and RecvUDPMessage reads the socket itself.
//
// A datagram's game data is at most kUdpDataSize (512) bytes: a larger one is refused
// when sent and dropped (and counted) when received, since a cut game message would
// hand the game a corrupt record. One reader at a time takes datagrams off the socket.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "client/connections/ServerConnection.h"
#include "host/sync.h"

constexpr uint32_t kUdpDataSize = 512;

class UdpMessageHandler : public ServerHandler {
public:
    explicit UdpMessageHandler(ClientSession& session);
    int32_t On704(const uint8_t*) override;

    // Marks the datagram the receive thread read as waiting for RecvUDPMessage (event
    // mode).
    void HoldForGame();
    bool HeldForGame() const { return heldForGame_.load(); }
    // The waiting datagram: up to size bytes copied, *sender set, the waiting flag
    // cleared; the count, or -1 when none waits.
    int32_t TakeWaiting(uint8_t* buffer, uint32_t size, int32_t* sender);
    // The datagram the thread held has been dealt with: the thread may read the next.
    void ReleaseThread();
    host::Event& ThreadEvent() { return threadEvent_; }
    uint32_t Dropped() const { return dropped_.load(); }

private:
    std::mutex bufferLock_;
    uint8_t buffer_[kUdpDataSize] = {};
    int32_t sender_ = 0;
    int32_t second_ = 0;
    uint32_t length_ = 0;
    bool waiting_ = false;
    int32_t posted_[2] = {0, 0};  // {sender, length} of a posted notification
    std::atomic<bool> heldForGame_{false};
    std::atomic<uint32_t> dropped_{0};
    // Set when the receive thread may read the next datagram in event mode.
    host::Event threadEvent_{false, true};
};

class UdpGameConnection : public ServerConnection {
public:
    explicit UdpGameConnection(ClientSession& session);
    ~UdpGameConnection() override;

    // Opens the socket on the member's UDP port with (host, port) as its peer; 1, or 0
    // after the connection error box.
    int32_t Connect(const std::string& host, int32_t port);
    bool StartReceiveThread();
    // 1 sent, 0 not (no box, no change of the game's status).
    int32_t SendToAll(const uint8_t* data, uint32_t length);
    int32_t SendToPlayer(const uint8_t* data, uint32_t length, int32_t player, int32_t second);
    // The socket closed, the stop flag set, a receive thread waiting for the game
    // released and stopped. 1.
    int32_t Disconnect();
    bool Stopped() const { return stopped_.load(); }

    // RecvUDPMessage: the datagram's length copied (at most size), 0, or -1 (no datagram
    // was waiting on the socket).
    int32_t Recv(uint8_t* buffer, uint32_t size, int32_t* sender);
    // 1 when a datagram can be read at once, else 0.
    int32_t CheckAny();

    UdpMessageHandler& Handler() { return handler_; }

private:
    // Reads the datagram now in the socket's buffer (receive first unless taken by the
    // thread) and dispatches it; false when none could be read (*status then says why:
    // -2 nothing waited, -1 or the socket's error).
    bool ReadAndDispatch(bool receive, int32_t* status);
    void ReceiveLoop();
    int32_t SendDatagram(int32_t id, const std::function<bool(PQMessage&)>& fill, uint32_t length);

    std::recursive_mutex readLock_;
    UdpMessageHandler handler_;
    std::atomic<bool> stopped_{false};
};
