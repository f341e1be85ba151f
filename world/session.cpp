/*
 * Offers session, money, inventory and chat services as free functions that forward to the current
 * game, the message classes or the chat log. The game is looked up afresh on each call. Without
 * one, queries that go through it return false, 0 or an empty string, and sends and saves do
 * nothing.
 */
#include "world/session.h"

#include "engine/scene/game.h"
#include "online/chatlog.h"
#include "online/netroom.h"
#include "online/playeridentifier.h"

namespace session {

namespace {

qorGame* Game() { return qorGame::Instance(); }

}  // namespace

bool IsOnline() { return Game() && Game()->IsOnline(); }

int32_t MyPlayerNumber() { return Game() ? Game()->GetMyPlayerNumber() : 0; }

std::string MyName() {
    std::string name;
    if (qorGame* game = Game()) game->GetMyName(name);
    return name;
}

std::string PlayerName(int32_t player) {
    std::string name;
    if (qorGame* game = Game()) game->GetPlayerName(name, player);
    return name;
}

bool IsSessionPlayer(int32_t player) { return Game() && Game()->IsSessionPlayer(player); }

void SendToPlayer(int32_t player, const void* data, uint32_t length) {
    if (qorGame* game = Game()) game->SendToPlayer(player, data, length);
}

void SendToAll(const void* data, uint32_t length, bool loopBack) {
    if (qorGame* game = Game()) game->SendToAll(data, length, loopBack);
}

// Without a game amount is left untouched, so callers must check the result before using it.
bool LoadBankroll(double& amount, bool retry) {
    return Game() && Game()->LoadOnlineBankroll(amount, retry);
}

void SaveBankroll(double amount, bool retry) {
    if (qorGame* game = Game()) game->SaveOnlineBankroll(amount, retry);
}

bool LoadInventory(uint8_t* block, bool retry) {
    return Game() && Game()->LoadOnlineInventory(block, retry);
}

int32_t SaveInventory(const uint8_t* block, bool retry) {
    return Game() ? Game()->SaveOnlineInventory(block, retry) : 0;
}

// Reads the flag of the current room, not of the game, so it can differ from IsOnline. No room, or
// one that is not a netRoom, gives false.
bool RoomEnteredOnline() {
    qorGame* game = Game();
    const auto* room = game ? dynamic_cast<const netRoom*>(game->Room()) : nullptr;
    return room && room->online;
}

void SendMoneyGift(int32_t player, double amount) { MoneyGiftMsg::SendTo(player, amount); }
void SendBankrollToAll() { BankrollMsg::SendToAll(); }

int32_t PlayerOfFeature(const qorFeature& feature) {
    // The pointer form of the cast yields null for any other kind of feature, which becomes -1; a
    // reference cast would throw.
    const auto* who = dynamic_cast<const ZolkPlayerIdentifier*>(&feature);
    return who ? who->Player() : -1;
}

bool HasChatLog() { return ChatLog::Current() != nullptr; }

void ChatAddLine(int32_t player, const std::string& text, bool privately) {
    // With no current log the line is dropped, not kept for later.
    if (ChatLog* log = ChatLog::Current()) log->AddLine(player, text.c_str(), privately);
}

// These lists are reached through static functions, so unlike ChatAddLine they are called without
// checking for a current log.
bool IsIgnored(int32_t player) { return ChatLog::FindIgnored(player); }
bool IsPrivateRecipient(int32_t player) { return ChatLog::FindPrivateRecipient(player); }
void IgnorePlayer(int32_t player) { ChatLog::IgnorePlayer(player); }
void UnignorePlayer(int32_t player) { ChatLog::UnignorePlayer(player); }
void AddPrivateRecipient(int32_t player) { ChatLog::AddPrivateRecipient(player); }
void RemovePrivateRecipient(int32_t player) { ChatLog::RemovePrivateRecipient(player); }

void StartOnline() {
    if (qorGame* game = Game()) game->StartOnline();
}

}  // namespace session
