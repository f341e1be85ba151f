// RoomServerConnection: the member's connection to the server of the room he has
// joined. The lobby connection makes it when the member asks to join a room (the tree
// gives it the room server's address); the lobby's answer makes it connect, and on
// connecting it announces the member (111). It carries the room's requests (games,
// invitations, chat, the game state, the UDP test) and makes the game server
// connection of a game the member creates, joins or is invited to.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "client/connections/ServerConnection.h"

class RoomServerConnection : public ServerConnection {
public:
    explicit RoomServerConnection(ClientSession& session);
    ~RoomServerConnection() override;

    // 1 when connected and the announcement was sent, 0 otherwise (the connection error
    // box has been shown). The caller sets the room-connected flag and starts the thread.
    int32_t Connect();
    bool StartReceiveThread();
    // The lobby's answer to the join (303): connects, sets the room-connected flag and
    // starts the receive thread, unless the connection has been replaced (given up)
    // meanwhile. 1 when the room is connected and its thread runs.
    int32_t ConnectAndStart();
    // The connection is given up (it is no longer the session's): from now on it never
    // connects. Nothing more when the room is not connected; else the game server
    // connection goes first (its leave), then this one's leave, the flag, the socket,
    // the game options and the thread. 1.
    int32_t Disconnect();

    // Requests: 1 sent, 0 not.
    int32_t CreateGame(const std::string& game, const int32_t numbers[6]);
    int32_t RequestJoinGame(const std::string& game, const std::string& text, int32_t a, int32_t b);
    int32_t InvitePlayer(const std::string& game, int32_t a, int32_t b, const std::string& member);
    // On acceptance the game server is connected first; 1 when nothing failed.
    int32_t AnswerInvitation(const std::string& member, int32_t answer, const std::string& game);
    int32_t AnswerJoinRequest(const std::string& member, int32_t answer);
    int32_t LeaveGame();
    int32_t SetGameState(int32_t a, int32_t b);
    int32_t SendChat(const std::string& text);
    int32_t SendPrivateChat(const std::string& recipients, const std::string& text);
    int32_t RequestUdpTest();

private:
    bool InRoom();

    std::atomic<bool> up_{false};  // connected and not yet disconnected
};
