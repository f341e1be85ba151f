// GameServerConnection: the member's connection to the server of his game, and
// GameServerHandler, which its receive thread feeds. Connecting joins the game (102)
// and resets the game roster to the member himself; the server's answer (103) names
// the game port and the UDP port, on which the game-message link and, for rooms that
// need it, the UDP link are opened. It also carries the start request, chat, player
// activation, custom messages and the game server's buffer, and starts the game chat.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "client/connections/ServerConnection.h"

class GameServerConnection : public ServerConnection {
public:
    explicit GameServerConnection(ClientSession& session);
    ~GameServerConnection() override;

    // 1 when connected and the join was sent (the roster then holds the member), else 0
    // (after the connection error box).
    int32_t Connect();
    bool StartReceiveThread();
    // 1. Nothing when not connected; else the UDP link goes, the flag is cleared, the
    // leave is sent, the socket closed, the game-message link and the game chat closed,
    // the thread stopped and the roster emptied.
    int32_t Disconnect();
    // 1 started, 0 not (after its box).
    int32_t StartGameChatThread();

    // Requests: 1 sent, 0 not.
    int32_t SendLeaveGame();
    int32_t SendStartGame();
    int32_t ActivatePlayer(const std::string& member);
    int32_t SendCustomMessage(const uint8_t* data, uint32_t length);
    int32_t SendChat(const std::string& sender, const std::string& text);
    int32_t SendPrivateChat(const std::string& recipients, const std::string& sender,
                            const std::string& text);
    int32_t SetBuffer(const uint8_t* data, uint32_t length, int32_t number);
    int32_t RequestBuffer(int32_t size, int32_t number);

    // The server's buffer reply (507), kept until taken.
    void SetBufferReply(const uint8_t* data, uint32_t length);
    // Copies up to size bytes of the reply and frees it; false when none has come.
    bool TakeBufferReply(uint8_t* buffer, uint32_t size);
    std::atomic<bool> bufferRequested{false};

private:
    std::atomic<bool> up_{false};
    std::mutex bufferLock_;
    bool hasReply_ = false;
    std::vector<uint8_t> reply_;
};

class GameServerHandler : public ServerHandler {
public:
    GameServerHandler(ClientSession& session, GameServerConnection& connection);

    int32_t On103(const uint8_t*) override;
    int32_t On201(const uint8_t*) override;
    int32_t On202(const uint8_t*) override;
    int32_t On207(const uint8_t*) override;
    int32_t On501(const uint8_t*) override;
    int32_t On502(const uint8_t*) override;
    int32_t On505(const uint8_t*) override;
    int32_t On507(const uint8_t*) override;
    int32_t On701(const uint8_t*) override;
    int32_t On702(const uint8_t*) override;

private:
    GameServerConnection& connection_;
};
