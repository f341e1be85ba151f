// RoomServerHandler: the room server's messages, handled on the room receive thread.
// They make the lobby's picture of the room (members, games, chat) and drive the
// member's game from the lobby side: entering the room (which also ends the start-up's
// wait), the answers to his create and join requests, invitations and join requests
// with their automatic refusals, the game roster with the player numbers, the game's
// start, departures, room chat, game options and the UDP test's address.
//
// Every message is checked before use; one that fails is dropped and logged without
// its contents. A member's address from the server is taken only as a dotted number,
// never looked up by name.
#pragma once

#include <cstdint>
#include <string>

#include "client/connections/ServerConnection.h"

class RoomServerConnection;

// A dotted IPv4 address ("127.0.0.1") in network order, or 0 for anything else.
uint32_t ParseDottedAddress(const std::string& text);

class RoomServerHandler : public ServerHandler {
public:
    RoomServerHandler(ClientSession& session, RoomServerConnection& connection);

    int32_t On110(const uint8_t*) override;
    int32_t On111(const uint8_t*) override;
    int32_t On201(const uint8_t*) override;
    int32_t On202(const uint8_t*) override;
    int32_t On207(const uint8_t*) override;
    int32_t On401(const uint8_t*) override;
    int32_t On402(const uint8_t*) override;
    int32_t On403(const uint8_t*) override;
    int32_t On404(const uint8_t*) override;
    int32_t On405(const uint8_t*) override;
    int32_t On406(const uint8_t*) override;
    int32_t On407(const uint8_t*) override;
    int32_t On408(const uint8_t*) override;
    int32_t On409(const uint8_t*) override;
    int32_t On410(const uint8_t*) override;
    int32_t On411(const uint8_t*) override;
    int32_t On412(const uint8_t*) override;
    int32_t On413(const uint8_t*) override;
    int32_t On415(const uint8_t*) override;
    int32_t On416(const uint8_t*) override;
    int32_t On420(const uint8_t*) override;
    int32_t On701(const uint8_t*) override;
    int32_t On702(const uint8_t*) override;

    // The player number n * a + b of a member of the game (n: the game's multiplier)
    // is stored in his roster record; the number, or -1 when he is not in the roster
    // or the number does not fit.
    int32_t SetPlayerNumber(const std::string& member, const std::string& game, int32_t a,
                            int32_t b);

private:
    void EndListing();
    // The answer to a join request (409) or an invitation (407): 0 without asking when
    // one of the refusal rules holds.
    int32_t AskOrRefuse(bool invitation, const std::string& game, const std::string& other);
    void CreateFailed(int32_t result);

    RoomServerConnection& connection_;
    int32_t entryCountdown_ = 0;
};
