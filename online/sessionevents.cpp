/*
 * Turns the client library's callbacks into messages and state changes of the game object. Each
 * callback first fetches the current session and the game. Received messages are queued as copies;
 * joins, departures and a game start are queued as eight-byte local notices. The callbacks that
 * concern players or the start also update the player list or the pending start on the game
 * object.
 */
#include "online/sessionevents.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/scene/game.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/onlinesession.h"

namespace sessionevents {

namespace {

// The system's debug output: standard error, while TROMBLE_DEBUG is set.
void Trace(const char* format, int a, int b = 0) {
    // The environment is read once, at the first call; a later change of it has no effect.
    static const bool enabled = std::getenv("TROMBLE_DEBUG") != nullptr;
    if (enabled) std::fprintf(stderr, format, a, b);
}

void QueueNotice(qorGame& game, int32_t sender, int32_t type, int32_t value) {
    unsigned char data[8];
    PutInt32(data, type);
    PutInt32(data + 4, value);
    game.QueueNetMsg(new NetMsg(sender, data, sizeof data, NetOrigin::Local));
}

// The option's text as a room number: decimal digits only, 1 to 65535.
int RoomFromOption(const char* text) {
    if (!text || !*text) return kFallbackRoom;
    // strtol reports overflow through errno, so it is cleared first; end must reach the
    // terminator, so "12a" gives room 150 and "12" room 12.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 65535)
        return kFallbackRoom;
    return static_cast<int>(value);
}

constexpr int kLargestMessage = 65535;

}  // namespace

int OnGameMessage(void* data, int sender, int length) {
    qorGame* game = qorGame::Instance();
    OnlineSession* session = OnlineSession::Current();
    if (game && data && length >= 4 && length <= kLargestMessage) {
        NetMsg* message =
            new NetMsg(sender, data, static_cast<uint32_t>(length), NetOrigin::Network);
        int32_t type = 0;
        // The type is read before queueing, because the main thread may take the message as soon
        // as it is in the queue.
        message->GetType(type);
        game->QueueNetMsg(message);
        Trace("===ZOLK RECV %3d Msg %5d\n", sender, type);
    }
    // The library's buffer is released for a dropped message too.
    return session ? session->FreeGameMessageBuffer() : 0;
}

int OnGameConnected(int flag) {
    OnlineSession* session = OnlineSession::Current();
    qorGame* game = qorGame::Instance();
    if (!session || !game) return 0;
    if ((flag & 0xFFFF) == 0) {
        game->PostConnectionState(false);
        return 0;
    }
    char room[OnlineSession::kTextSize + 1] = {};
    if (session->GetGameOption("roomnumber", room) != 1) room[0] = '\0';
    char gameType[OnlineSession::kTextSize + 1] = {};
    if (session->GetGameOption("gametype", gameType) != 1) gameType[0] = '\0';
    int32_t params[4] = {0, 0, 0, 0};
    int minimum = 0;
    int maximum = 0;
    // "2 6" gives {2, 6, 0, 0}; a text without a leading number leaves all four at 0.
    if (std::sscanf(gameType, "%d %d", &minimum, &maximum) >= 1) params[0] = minimum;
    params[1] = maximum;
    game->RebuildSessionPlayers();
    session->SetInSession(true);
    game->SetPendingGameStart(params, gameType);
    // The notice goes last, so whoever reads it finds the player list, the in-session flag and the
    // pending start in place.
    QueueNotice(*game, 0, kNetMsgGoToRoom, RoomFromOption(room));
    return 0;
}

int OnPlayerLeft(int player) {
    qorGame* game = qorGame::Instance();
    if (!game || !OnlineSession::Current()) return 0;
    QueueNotice(*game, player, kNetMsgPlayerLeft, player);
    Trace("===ZOLK Player %d quit\n", player);
    game->RemoveSessionPlayer(player);
    return 0;
}

int OnPlayerJoined() {
    OnlineSession* session = OnlineSession::Current();
    qorGame* game = qorGame::Instance();
    if (!session || !game) return 0;
    const int32_t player = session->GetNewPlayersIndex();
    session->ActivateNewPlayerX(player);
    if (player < 0) return 0;
    Trace("===ZOLK Player %d joined\n", player);
    QueueNotice(*game, player, kNetMsgPlayerJoined, player);
    game->AddSessionPlayer(player);
    return 0;
}

}  // namespace sessionevents
