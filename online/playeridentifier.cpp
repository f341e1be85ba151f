/*
 * Ties an identifier to one session player, whose name SetPlayer fetches, and on destruction
 * clears that player's ignore and private-recipient entries in ChatLog; -1 means no player.
 */
#include "online/playeridentifier.h"

#include "engine/scene/game.h"
#include "online/chatlog.h"

ZolkPlayerIdentifier::~ZolkPlayerIdentifier() {
    if (player_ < 0) return;
    ChatLog::UnignorePlayer(player_);
    ChatLog::RemovePrivateRecipient(player_);
}

void ZolkPlayerIdentifier::SetPlayer(int32_t player) {
    qorGame* game = qorGame::Instance();
    if (game && game->IsSessionPlayer(player)) {
        player_ = player;
        name_.clear();
        game->GetPlayerName(name_, player);
        return;
    }
    player_ = -1;
    name_.clear();
}
