// What the casino asks of on-line play, in one place: the game object's session
// services (each with the answer of a player alone while the game is off line) and the
// pieces of on-line play the world's menus, possessions and heads use (the net rooms'
// state, the money records, the chat log's lists, the players that features stand for).
// Every call is safe without a game object.
#pragma once
#include <cstdint>
#include <string>

class qorFeature;

namespace session {

bool IsOnline();
int32_t MyPlayerNumber();
// The local player's name (the persona's off line and before a game session).
std::string MyName();
// Another player's name; off line the text of message (0, 27, 1, 424, 1).
std::string PlayerName(int32_t player);
bool IsSessionPlayer(int32_t player);

// Sends to one player (to the local player: a queued copy; off line nothing).
void SendToPlayer(int32_t player, const void* data, uint32_t length);
// Sends to every player; off line a local copy is queued.
void SendToAll(const void* data, uint32_t length, bool loopBack);

// The user records: the cash (1, 8 bytes) and the possessions (2, 254 bytes). Loads are
// true only when the whole record came; off line they fail and saves do nothing.
bool LoadBankroll(double& amount, bool retry);
void SaveBankroll(double amount, bool retry);
bool LoadInventory(uint8_t* block, bool retry);
int32_t SaveInventory(const uint8_t* block, bool retry);

// Whether the current room is a net room that was entered while the game was on line.
bool RoomEnteredOnline();

// The cash gift (message 8) to a player and the new bankroll to all (message 7); nothing
// outside a game session.
void SendMoneyGift(int32_t player, double amount);
void SendBankrollToAll();

// The player a feature stands for (a persona icon or a talking head), or -1.
int32_t PlayerOfFeature(const qorFeature& feature);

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
