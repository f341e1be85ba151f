// LobbyServerHandler: the lobby server's messages, handled on the lobby receive thread:
// the room list and its changes, the room join and create answers, the member's
// profiles, public information and user records, the View lists, moderator pages,
// broadcasts and notices, and the news.
//
// Every message is checked before use (ports in range, counts not negative, texts cut
// to the fields that hold them); one that fails is dropped and logged without its
// contents.
#pragma once

#include <cstdint>

#include "client/connections/ServerConnection.h"

class LobbyServerConnection;

// The public information record of a member (316): 120 bytes.
constexpr size_t kPublicInfoSize = 120;
// Fills the record: name [0, 25), city [25, 75), state [75, 79), country [79, 110),
// each cut to leave its terminating NUL; two 16-bit values at 110; six bytes at 114.
void BuildPublicInfo(uint8_t record[kPublicInfoSize], const std::string& name,
                     const std::string& city, const std::string& state, const std::string& country,
                     uint16_t cdRom, uint16_t microphone, const uint8_t codes[6]);

class LobbyServerHandler : public ServerHandler {
public:
    LobbyServerHandler(ClientSession& session, LobbyServerConnection& connection);

    int32_t On101(const uint8_t*) override;
    int32_t On106(const uint8_t*) override;
    int32_t On109(const uint8_t*) override;
    int32_t On207(const uint8_t*) override;
    int32_t On302(const uint8_t*) override;
    int32_t On303(const uint8_t*) override;
    int32_t On304(const uint8_t*) override;
    int32_t On305(const uint8_t*) override;
    int32_t On306(const uint8_t*) override;
    int32_t On307(const uint8_t*) override;
    int32_t On308(const uint8_t*) override;
    int32_t On309(const uint8_t*) override;
    int32_t On310(const uint8_t*) override;
    int32_t On312(const uint8_t*) override;
    int32_t On313(const uint8_t*) override;
    int32_t On314(const uint8_t*) override;
    int32_t On315(const uint8_t*) override;
    int32_t On316(const uint8_t*) override;
    int32_t On318(const uint8_t*) override;
    int32_t On319(const uint8_t*) override;
    int32_t On402(const uint8_t*) override;
    int32_t On403(const uint8_t*) override;
    int32_t On411(const uint8_t*) override;
    int32_t On705(const uint8_t*) override;
    int32_t On801(const uint8_t*) override;
    int32_t On802(const uint8_t*) override;
    int32_t On803(const uint8_t*) override;

private:
    void ObscenityBox(const std::string& caption);
    void ProfileAccepted();
    void ModeratorText(const std::string& text, const char* label, int32_t kind);

    LobbyServerConnection& connection_;
};
