// The game's side of the server connections: GameEvents, the notifications that the
// game registered for, and GameLinks, the game-message and UDP links and the UDP test
// that the game server's and room server's answers open and close.
//
// Both are called from the receive threads, never under a lock of the connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class GameEvents {
public:
    virtual ~GameEvents() = default;
    // The game's connection: 1 connected, 0 lost.
    virtual void Connected(int32_t connected) = 0;
    virtual void PlayerLeft(int32_t playerNumber) = 0;
    virtual void PlayerJoined() = 0;
    // False when the game has not registered for it.
    virtual bool UserDisconnected(int32_t ownPlayerNumber) = 0;
    virtual bool SpecialChat(const std::string& text, const std::string& sender, int32_t kind) = 0;
    // True when the game handles its chat itself (a chat registration with a callback).
    virtual bool HandlesOwnChat() = 0;
    // A member's public information: the 120-byte record, valid during the call.
    virtual void PublicInfo(const uint8_t* record, size_t size) = 0;
    // A custom server's reply; false when no window is registered for it (dropped).
    virtual bool CustomServerReply(const uint8_t* data, size_t size) = 0;
};

class GameLinks {
public:
    enum class Result { Opened, NotCreated, NotConnected };
    virtual ~GameLinks() = default;
    // The game-message connection to the game port (an existing one is disconnected
    // and deleted first); NotConnected after its own connect box.
    virtual Result OpenGameMessageLink(const std::string& host, int32_t port) = 0;
    virtual void CloseGameMessageLink() = 0;
    // The UDP game connection (its receive thread runs when the game registered for
    // UDP messages); NotConnected after its own connect box.
    virtual Result OpenUdpGameLink(const std::string& host, int32_t port) = 0;
    virtual void CloseUdpGameLink() = 0;
    // The UDP test: made for the first room that needs UDP; started on the room
    // server's test address (a running test is stopped first; false when the test's
    // socket could not connect); stopped when the lobby connection goes.
    virtual bool CreateUdpTest() = 0;
    virtual bool StartUdpTest(const std::string& host, int32_t port) = 0;
    virtual void StopUdpTest() = 0;
};
