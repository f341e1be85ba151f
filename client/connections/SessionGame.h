// SessionGame: the library session's side of the game that loaded it. It tells the game
// what the connections report, through the game's registrations (Registrations.h), and
// it holds the game's links: the game-message connection, the UDP game connection and
// the UDP test, which the game server's and room server's answers open and close.
//
// A link that is replaced or closed is disconnected and kept by the session until its
// thread has left (ClientSession::Retire). The exports take the links through the
// accessors below, holding them for the call.
#pragma once

#include <memory>
#include <mutex>

#include "client/connections/GameSide.h"

class ClientSession;
class GameMessageConnection;
class UdpGameConnection;
class UdpTest;

class SessionGame : public GameEvents, public GameLinks {
public:
    explicit SessionGame(ClientSession& session) : session_(session) {}
    ~SessionGame() override;

    std::shared_ptr<GameMessageConnection> GameMessageLink() const;
    std::shared_ptr<UdpGameConnection> UdpLink() const;
    std::shared_ptr<UdpTest> Test() const;

    // ---- GameEvents -----------------------------------------------------------------
    void Connected(int32_t connected) override;
    void PlayerLeft(int32_t playerNumber) override;
    void PlayerJoined() override;
    bool UserDisconnected(int32_t ownPlayerNumber) override;
    bool SpecialChat(const std::string& text, const std::string& sender, int32_t kind) override;
    bool HandlesOwnChat() override;
    void PublicInfo(const uint8_t* record, size_t size) override;
    bool CustomServerReply(const uint8_t* data, size_t size) override;

    // ---- GameLinks ------------------------------------------------------------------
    Result OpenGameMessageLink(const std::string& host, int32_t port) override;
    void CloseGameMessageLink() override;
    Result OpenUdpGameLink(const std::string& host, int32_t port) override;
    void CloseUdpGameLink() override;
    bool CreateUdpTest() override;
    bool StartUdpTest(const std::string& host, int32_t port) override;
    void StopUdpTest() override;

private:
    // The slot's link is taken out, stopped and kept by the session until its thread
    // has left.
    template <typename C, typename R>
    void Close(std::shared_ptr<C>& slot, R (C::*stop)());

    ClientSession& session_;
    mutable std::mutex lock_;
    std::shared_ptr<GameMessageConnection> gameMessage_;
    std::shared_ptr<UdpGameConnection> udp_;
    std::shared_ptr<UdpTest> test_;
    // The public information record of the last delivery (a posted one points to it).
    uint8_t publicInfo_[120] = {};
};

// Whether the game supports a game type: its game-attempted registration asked (a
// callback, or a message sent to its window); without one every type is supported.
bool GameSupportsType(const std::string& gameType);
