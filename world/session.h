// What the casino asks of on-line play: the game object's session services as the
// world's rooms, menus and possessions call them. Off line (the game object has no
// session binding) each gives the answer of a player alone, which is what every call
// here gives today.
// later: on-line session services (these calls go to the game object's on-line
// services and the net messages of on-line play once they exist)
#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/netmsg.h"

class qorFeature;
class Talker;

namespace session {

bool IsOnline();
bool InGameSession();
int32_t MyPlayerNumber();
// The name of the local player: the persona's name off line (message (0, n, 2, 1, 1) of
// the persona's talker noun, or (0, 27, 1, 435, 1) with no persona chosen).
std::string MyName();
// Another player's name; off line the text of message (0, 27, 1, 424, 1).
std::string PlayerName(int32_t player);
bool IsSessionPlayer(int32_t player);

// Sends to one player; off line nothing.
void SendToPlayer(int32_t player, const void* data, uint32_t length);
// Sends to every player; off line a local copy is queued.
void SendToAll(const void* data, uint32_t length, bool loopBack);

// The user records: the cash (1, 8 bytes) and the possessions (2, 254 bytes). Loads are
// true only when the whole record came; off line they fail and saves do nothing.
bool LoadBankroll(double& amount, bool retry);
void SaveBankroll(double amount, bool retry);
bool LoadInventory(uint8_t* block, uint32_t size, bool retry);
int32_t SaveInventory(const uint8_t* block, uint32_t size, bool retry);

// Whether the current room is a net room that was entered while the game was on line.
bool RoomEnteredOnline();

// The cash gift (message 8) to a player and the new bankroll to all (message 7); off line
// nothing is sent.
void SendMoneyGift(int32_t player, double amount);
void SendBankrollToAll();

// The player a feature stands for (a persona icon or a talking head), or -1.
int32_t PlayerOfFeature(const qorFeature& feature);
// Makes a talking head stand for a player of the session.
void SetTalkerPlayer(Talker& talker, int32_t player);

// The chat log: whether there is one, and a line added to it.
bool HasChatLog();
void ChatAddLine(int32_t player, const std::string& text, bool privately);
// The chat log's lists (no chat log: neither holds anyone, and changes do nothing).
bool IsIgnored(int32_t player);
bool IsPrivateRecipient(int32_t player);
void IgnorePlayer(int32_t player);
void UnignorePlayer(int32_t player);
void AddPrivateRecipient(int32_t player);
void RemovePrivateRecipient(int32_t player);

// Going on line (the right-click menu's entry).
void StartOnline();

}  // namespace session
