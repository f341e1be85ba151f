#include "world/session.h"

#include <cstdio>

#include "engine/platform/application.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "world/personas.h"

namespace session {

namespace {

qorGame* Game() { return qorGame::Instance(); }

}  // namespace

bool IsOnline() { return Game() && Game()->IsOnline(); }

bool InGameSession() { return false; }

int32_t MyPlayerNumber() { return Game() ? Game()->GetMyPlayerNumber() : 0; }

std::string MyName() {
    const VApplication* app = VApplication::Instance();
    return PersonaName(app ? app->settings.persona : -1);
}

std::string PlayerName(int32_t) { return MessageKey(0, 27, 1, 424, 1).GetText(); }

bool IsSessionPlayer(int32_t player) { return player == 0; }

void SendToPlayer(int32_t, const void*, uint32_t) {}

void SendToAll(const void* data, uint32_t length, bool) {
    if (qorGame* game = Game()) game->QueueLocalCopy(data, length);
}

bool LoadBankroll(double&, bool) { return false; }
void SaveBankroll(double, bool) {}
bool LoadInventory(uint8_t*, uint32_t, bool) { return false; }
int32_t SaveInventory(const uint8_t*, uint32_t, bool) { return 0; }

bool RoomEnteredOnline() { return false; }

void SendMoneyGift(int32_t, double) {}
void SendBankrollToAll() {}

int32_t PlayerOfFeature(const qorFeature&) { return -1; }
void SetTalkerPlayer(Talker&, int32_t) {}

bool HasChatLog() { return false; }
void ChatAddLine(int32_t, const std::string&, bool) {}

bool IsIgnored(int32_t) { return false; }
bool IsPrivateRecipient(int32_t) { return false; }
void IgnorePlayer(int32_t) {}
void UnignorePlayer(int32_t) {}
void AddPrivateRecipient(int32_t) {}
void RemovePrivateRecipient(int32_t) {}

void StartOnline() {
    std::fprintf(stderr, "tromble: on-line play is not built yet; the game stays off line\n");
}

}  // namespace session

std::string PersonaName(int32_t persona) {
    if (!IsPersona(persona)) return MessageKey(0, 27, 1, 435, 1).GetText();
    return MessageKey(0, static_cast<uint16_t>(kPersonaTalker[persona]), 2, 1, 1).GetText();
}
