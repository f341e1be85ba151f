// The library's exported functions, bound by name by the game at run time (their
// contract is in moxlink.h). Nothing else of the library is visible outside it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/api/gamedata.h"
#include "client/api/moxlink.h"
#include "client/api/session.h"
#include "client/connections/GameMessageConnection.h"
#include "client/connections/GameServerConnection.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/LobbyServerHandler.h"
#include "client/connections/LobbyWindows.h"
#include "client/connections/Registrations.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/SessionGame.h"
#include "client/connections/UdpGameConnection.h"
#include "host/seal.h"
#include "host/ui.h"
#include "lobby/boxes.h"

// Being extern "C", the names go out unmangled, so a lookup by name finds them; it also means no
// export can be overloaded, and a change of parameters here goes unnoticed by a caller that bound
// the name. The visibility attribute exports the symbol even where the build hides symbols by
// default.
#define MOXLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using api::Live;

// A length as the exports take it: modulo 65536.
uint32_t Len(int length) { return static_cast<uint32_t>(length) & 0xFFFF; }

void Box(const char* text) { lobby::ShowMessageBox(0, text, nullptr, lobby::mb::kOk); }

// Null when the session has no game of its own or that game has no link. The shared pointer keeps
// the connection object alive through the caller's use of it, even if the session lets go of its
// own meanwhile.
std::shared_ptr<GameMessageConnection> GameMessageLink(ClientSession& s) {
    SessionGame* game = s.OwnGame();
    return game ? game->GameMessageLink() : nullptr;
}

// A stopped link counts as no link. The test holds for the moment it is made: the link may stop
// right after, and the shared pointer then keeps the object alive, not the link.
std::shared_ptr<UdpGameConnection> UdpLink(ClientSession& s) {
    SessionGame* game = s.OwnGame();
    std::shared_ptr<UdpGameConnection> udp = game ? game->UdpLink() : nullptr;
    return udp && !udp->Stopped() ? udp : nullptr;
}

// The size is that of the whole buffer with its terminator, and must be at least 1, as size - 1 is
// unsigned. Longer text is cut: "Roger" into 4 bytes gives "Rog" and the zero. A null buffer is
// passed over.
void CopyText(char* out, size_t size, const std::string& text) {
    if (!out) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The work runs later, after the export may have returned, so it must not hold references to the
// caller's locals. It is kept inside a lambda that is not mutable, so its call operator must be
// const.
template <typename F>
void OnUiThread(F&& work) {
    host::ui::Post([work = std::forward<F>(work)] {
        // The windows are looked up when the work runs and not when it is posted, because they may
        // have gone in between; the work is then dropped.
        if (LobbyWindows* w = GetLobbyWindows()) work(*w);
    });
}

}  // namespace

// ---- session -------------------------------------------------------------------------

MOXLINK_EXPORT int InitializeDLL(const char* host, int port) {
    return api::StartSession(host, port);
}

// The game window is accepted but not used.
MOXLINK_EXPORT int InitializeZOLK(const char* host, int port, void* gameWindow, int udpPort) {
    api::Session& s = api::TheSession();
    // The port is stored before StartSession, so that it is in place when the session starts, and
    // left alone once a session is initialised. Zero and negative ports are both kept as 0: -1
    // gives 0, 6000 stays 6000.
    if (s.initialised == 0) s.udpPort = udpPort > 0 ? udpPort : 0;
    return api::StartSession(host, port);
}

MOXLINK_EXPORT int CloseDLL() { return api::EndSession(); }

// Ends the game but not the session: the status, the place in the tree and the running flag are
// reset, and the other exports go on working. Gives 1, or -1 after a message box when there is no
// session.
MOXLINK_EXPORT int GameClose() {
    ClientSession* s = Live();
    if (!s) {
        Box("GameClose cannot be called before InitializeDLL!\n");
        return -1;
    }
    // With the status at 0, CheckGameConnectStatus and WasGameRunning both answer 0 from here on,
    // while the steps below are still being done.
    s->SetGameStatus(0);
    s->Tree().LeaveGame();
    s->Profile().Update([](LobbyState& st) { st.gameRunning = 0; });
    // The lobby is raised by posted work, so GameClose may return before it comes to the front.
    if (GetLobbyWindows()) OnUiThread([](LobbyWindows& w) { w.RaiseLobby(); });
    return 1;
}

// Changes nothing: it puts up a box saying so and returns 0, or -1 without a box when there is no
// session.
MOXLINK_EXPORT int SuppressMsgBox() {
    if (!Live()) return -1;
    Box("Moxlink.dll - SuppressMsgBox() not functional in this revision");
    return 0;
}

// Above 1 the status also tells of newcomers: GetNewPlayersIndex looks for one only then, and
// ActivateNewPlayerX takes it down by one.
MOXLINK_EXPORT int CheckGameConnectStatus() {
    ClientSession* s = Live();
    return s ? s->GameStatus() : -1;
}

// No session and no connected game both give 0 here, not the -1 that most status calls use for a
// missing session.
MOXLINK_EXPORT int WasGameRunning() {
    ClientSession* s = Live();
    if (!s || s->GameStatus() < 1) return 0;
    return s->Profile().Read([](const LobbyState& st) { return st.joinedRunningGame ? 1 : 0; });
}

// A missing session and a missing room connection both give 0, so the caller cannot tell them
// apart.
MOXLINK_EXPORT int SetGameState(int a, int b) {
    ClientSession* s = Live();
    if (!s) return 0;
    std::shared_ptr<RoomServerConnection> room = s->Room();
    return room ? room->SetGameState(a, b) : 0;
}

// Blocks the calling thread while it pings. The server is 0 for the lobby, 1 for the room and 2
// for the game server; 3 shows a box, and it and other values give -1.
MOXLINK_EXPORT int PingTime(int server) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::string host;
    switch (server) {
    case 0:
        // The host name is copied out and the connection let go at the end of the if, so it is not
        // held through the pings.
        if (auto c = s->Lobby()) host = c->GetHost();
        break;
    case 1:
        if (auto c = s->Room()) host = c->GetHost();
        break;
    case 2:
        if (auto c = s->GameServer()) host = c->GetHost();
        break;
    case 3: Box("PING_METHOD value PING_PLAYER not yet usable!\n"); return -1;
    default: return -1;
    }
    if (host.empty()) return -1;
    // The first answer that is not negative wins, and 0 ms is a good one: tries of -1, -1 and 48
    // return 48. Three failures give -1.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int32_t ms = s->Comms().PingHost(host.c_str());
        if (ms >= 0) return ms;
    }
    return -1;
}

// 1 asks for the total over the rooms, 2 for the current room, which needs a room connection.
// Other values give -1.
MOXLINK_EXPORT int GetServerPopulation(int which) {
    ClientSession* s = Live();
    if (!s) return -1;
    if (which == 1) return s->Tree().RoomTotal();
    if (which != 2 || !s->Room()) return -1;
    // The room's id is read first and looked up afterwards, so the item may have left the tree by
    // then; GetItem then fails and the answer is -1.
    const TreeItemId room =
        s->Profile().Read([](const LobbyState& st) { return st.currentRoomItem; });
    TreeItem item;
    return s->Tree().GetItem(room, &item) ? item.population : -1;
}

// Like the three calls after it, this posts the change and returns at once, so the window may not
// have changed yet. Without a session nothing is posted, and the caller is not told.
MOXLINK_EXPORT void ShowGatheringPlace() {
    if (Live()) OnUiThread([](LobbyWindows& w) { w.ShowLobby(); });
}

MOXLINK_EXPORT void HideGatheringPlace() {
    if (Live()) OnUiThread([](LobbyWindows& w) { w.HideLobby(); });
}

MOXLINK_EXPORT void ShowGameChat() {
    if (Live()) OnUiThread([](LobbyWindows& w) { w.ShowGameChat(); });
}

MOXLINK_EXPORT void HideGameChat() {
    if (Live()) OnUiThread([](LobbyWindows& w) { w.HideGameChat(); });
}

// The handle is fetched on the calling thread, not through the UI queue, because the caller needs
// it as the result. It is null while there is no session or no lobby windows.
MOXLINK_EXPORT void* GetGatheringPlaceHwnd() {
    LobbyWindows* w = Live() ? GetLobbyWindows() : nullptr;
    return w ? w->LobbyHandle() : nullptr;
}

MOXLINK_EXPORT void* GetGameChatHwnd() {
    LobbyWindows* w = Live() ? GetLobbyWindows() : nullptr;
    return w ? w->GameChatHandle() : nullptr;
}

// Gives 1 when the command was queued, which does not say it was carried out; 0 for an unknown
// command, no windows or a refused post; -1 without a session.
MOXLINK_EXPORT int MoxLobbyWindowCommand(int command) {
    if (!Live()) return -1;
    // Unknown commands are turned away here, which is what lets the last branch of the posted work
    // take anything left as minimise. A new command must be added in both places.
    if (command != MOX_LOBBY_RAISE && command != MOX_LOBBY_RESTORE && command != MOX_LOBBY_MINIMISE)
        return 0;
    if (!GetLobbyWindows()) return 0;
    return host::ui::Post([command] {
        LobbyWindows* w = GetLobbyWindows();
        if (!w) return;
        if (command == MOX_LOBBY_RAISE)
            w->RaiseLobby();
        else if (command == MOX_LOBBY_RESTORE)
            w->RestoreLobby();
        else
            w->MinimiseLobby();
    })
               ? 1
               : 0;
}

// ---- players (under the roster lock) ----------------------------------------------------

MOXLINK_EXPORT int CheckPlayerConnectStatus(int player) {
    // Being in the roster is the whole test, so a player who has not been activated yet also gives
    // 0.
    ClientSession* s = Live();
    if (!s) return -1;
    GameRoster& roster = s->Roster();
    std::lock_guard<std::recursive_mutex> g(roster.Lock());
    for (const GamePlayer* p : roster.Players())
        if (p->playerNumber == player) return 0;
    return -1;
}

MOXLINK_EXPORT int GetMyPlayerNumber() {
    ClientSession* s = Live();
    if (!s) return -1;
    std::lock_guard<std::recursive_mutex> g(s->Roster().Lock());
    return s->Profile().playerNumber;
}

// Before the game runs everybody in the roster is counted and the highest number is given as 0.
// Once it runs, newcomers not yet activated are left out: with the member as 1, an activated 2 and
// a waiting 5, the count is 2 and the highest 2.
MOXLINK_EXPORT int GetNumberOfPlayers(char* highest) {
    ClientSession* s = Live();
    if (!s) return -1;
    const bool running = s->Profile().Read([](const LobbyState& st) { return st.gameRunning; });
    int count = 0;
    int32_t top = 0;
    {
        GameRoster& roster = s->Roster();
        std::lock_guard<std::recursive_mutex> g(roster.Lock());
        for (const GamePlayer* p : roster.Players()) {
            // The member himself always takes part in his game.
            if (running && !p->activated && p != &s->Profile()) continue;
            ++count;
            if (running) top = std::max(top, p->playerNumber);
        }
    }
    // The number is written as decimal text, not as an int. The caller's buffer must hold 12
    // bytes, enough for the longest 32-bit value, sign and terminator included.
    if (highest) std::snprintf(highest, 12, "%d", top);
    return count;
}

// The caller's buffer must hold MOX_MAX_NAME bytes, since no size is passed. A null buffer still
// gives 1 for a player who is there.
MOXLINK_EXPORT int GetPlayerXName(char* name, int player) {
    ClientSession* s = Live();
    if (!s) return -1;
    GameRoster& roster = s->Roster();
    std::lock_guard<std::recursive_mutex> g(roster.Lock());
    for (const GamePlayer* p : roster.Players()) {
        // Only the low 16 bits are compared, unlike in CheckPlayerConnectStatus: 65538 finds
        // player 2.
        if (static_cast<uint16_t>(p->playerNumber) != static_cast<uint16_t>(player)) continue;
        CopyText(name, MOX_MAX_NAME, p->name);
        return 1;
    }
    return 0;
}

// The result is a player number, not a position in the roster. Asking does not mark the player, so
// the same newcomer comes back until ActivateNewPlayerX has set his flag.
MOXLINK_EXPORT int GetNewPlayersIndex() {
    ClientSession* s = Live();
    if (!s) return -1;
    if (s->GameStatus() <= 1) return -1;
    GameRoster& roster = s->Roster();
    std::lock_guard<std::recursive_mutex> g(roster.Lock());
    for (const GamePlayer* p : roster.Players())
        if (!p->activated && p != &s->Profile()) return p->playerNumber;
    return -1;
}

// Returns the status after the call, so a caller at 3 gets 2. At 1 or below nothing is activated
// and the status comes back unchanged.
MOXLINK_EXPORT int ActivateNewPlayerX(int player) {
    ClientSession* s = Live();
    if (!s) return -1;
    if (s->GameStatus() > 1) {
        std::string name;
        {
            GameRoster& roster = s->Roster();
            std::lock_guard<std::recursive_mutex> g(roster.Lock());
            if (GamePlayer* p = roster.FindNumber(player)) {
                p->activated = true;
                // The name is copied so that the roster lock can be released before the server is
                // told; no send is made with the lock held.
                name = p->name;
            }
        }
        if (!name.empty())
            if (std::shared_ptr<GameServerConnection> game = s->GameServer())
                game->ActivatePlayer(name);
        s->DecrementGameStatus();
    }
    return s->GameStatus();
}

// A null record turns the call into a test of presence: 1 when the player is in the roster, else
// -1.
MOXLINK_EXPORT int GetUDPPlayerData(int player, MoxUdpPlayerData* record) {
    ClientSession* s = Live();
    if (!s) return -1;
    GameRoster& roster = s->Roster();
    std::lock_guard<std::recursive_mutex> g(roster.Lock());
    for (const GamePlayer* p : roster.Players()) {
        if (p->playerNumber != player) continue;
        if (record) {
            record->address = p->address;
            record->port = p->udpPort;
            CopyText(record->name, sizeof record->name, p->name);
            // Measured on the copy, so a name that was cut gives its cut length, without the
            // terminator.
            record->nameLength = static_cast<int32_t>(std::strlen(record->name));
        }
        return 1;
    }
    return -1;
}

// The value buffer must hold MOX_MAX_OPTION bytes, and longer values are cut to fit. A null key
// gives 0, the same as an option that is not set.
MOXLINK_EXPORT int GetGameOption(const char* key, char* value) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::string found;
    if (!key || !s->GetGameOption(key, &found)) return 0;
    CopyText(value, MOX_MAX_OPTION, found);
    return 1;
}

// ---- notifications ---------------------------------------------------------------------

namespace {
// Turns the registry's yes or no into 0 or -1. The callbacks come here as plain void pointers, so
// the kind is what tells which signature to cast back to: kind and callback type must stay paired
// in the exports below. No session is checked for here.
int Register(Notice kind, int mode, void* callback, void* window, uint32_t message,
             void* event = nullptr) {
    return TheRegistrations().Register(kind, mode, callback, window, message, event) ? 0 : -1;
}
}  // namespace

MOXLINK_EXPORT int TellMeGameMessReceived(int mode, MoxDataCallback callback, void* window,
                                          uint32_t message) {
    return Register(Notice::kGameMessage, mode, reinterpret_cast<void*>(callback), window, message);
}

MOXLINK_EXPORT int TellMeUDPReceived(int mode, MoxDataCallback callback, void* window,
                                     uint32_t message, MoxEvent* event) {
    return Register(Notice::kUdp, mode, reinterpret_cast<void*>(callback), window, message, event);
}

// Ordinary and special chat share one callback type and one registry call; the first argument,
// false here and true in TellMeSpecialChatReceived, keeps them apart.
MOXLINK_EXPORT int TellMeChatMessReceived(int mode, MoxChatCallback callback, void* window,
                                          uint32_t message) {
    return TheRegistrations().RegisterChat(false, mode, reinterpret_cast<void*>(callback), window,
                                           message)
               ? 0
               : -1;
}

MOXLINK_EXPORT int TellMeSpecialChatReceived(int mode, MoxChatCallback callback, void* window,
                                             uint32_t message) {
    return TheRegistrations().RegisterChat(true, mode, reinterpret_cast<void*>(callback), window,
                                           message)
               ? 0
               : -1;
}

MOXLINK_EXPORT int TellMeGameConnected(int mode, MoxIntCallback callback, void* window,
                                       uint32_t message) {
    return Register(Notice::kConnected, mode, reinterpret_cast<void*>(callback), window, message);
}

MOXLINK_EXPORT int TellMePlayerLeftGame(int mode, MoxIntCallback callback, void* window,
                                        uint32_t message) {
    return Register(Notice::kPlayerLeft, mode, reinterpret_cast<void*>(callback), window, message);
}

MOXLINK_EXPORT int TellMeUserDisconnected(int mode, MoxIntCallback callback, void* window,
                                          uint32_t message) {
    return Register(Notice::kUserDisconnected, mode, reinterpret_cast<void*>(callback), window,
                    message);
}

MOXLINK_EXPORT int TellMePlayerJoined(int mode, MoxVoidCallback callback, void* window,
                                      uint32_t message) {
    return Register(Notice::kPlayerJoined, mode, reinterpret_cast<void*>(callback), window,
                    message);
}

MOXLINK_EXPORT int TellMeGameAttempted(int mode, MoxGameTypeCallback callback, void* window,
                                       uint32_t message) {
    return Register(Notice::kGameAttempted, mode, reinterpret_cast<void*>(callback), window,
                    message);
}

// Gives 1 once the registration is taken, which does not promise that a record follows; 0 when it
// is refused, -1 without a session.
MOXLINK_EXPORT int TellMeUserPublicInfo(int mode, MoxRecordCallback callback, void* window,
                                        uint32_t message, const char* member) {
    ClientSession* s = Live();
    if (!s) return -1;
    // The receiver is registered before anything is asked, so that a quick answer finds it in
    // place.
    if (Register(Notice::kPublicInfo, mode, reinterpret_cast<void*>(callback), window, message) !=
        0)
        return 0;
    const std::string name = member ? member : "";
    // Another member's record must be asked of the lobby server and comes later. A null member
    // counts as an empty name.
    if (name != s->Profile().MemberName()) {
        if (std::shared_ptr<LobbyServerConnection> lobby = s->Lobby())
            lobby->RequestPublicInfo(name);
        return 1;
    }
    // The member's own record, from his membership profile.
    MembershipProfile p = s->Profile().Read([](const LobbyState& st) { return st.membership; });
    // Each code is cut to one byte, so 300 would go out as 44. The order of the six is the one
    // BuildPublicInfo is given and must not be changed on one side alone.
    const uint8_t codes[6] = {static_cast<uint8_t>(p.age),    static_cast<uint8_t>(p.sex),
                              static_cast<uint8_t>(p.speed),  static_cast<uint8_t>(p.monitor),
                              static_cast<uint8_t>(p.memory), static_cast<uint8_t>(p.processor)};
    uint8_t record[kPublicInfoSize];
    BuildPublicInfo(record, name, p.city, p.state, p.country, static_cast<uint16_t>(p.cdRom),
                    static_cast<uint16_t>(p.microphone), codes);
    // The profile was copied whole, password included, so the copy's password is wiped as soon as
    // the record is built and does not linger in freed memory.
    host::WipeString(p.password);
    // The member's own record is handed straight to the game, with no trip to the lobby server,
    // and only while a game is connected.
    if (s->GameStatus() >= 1) s->Game().PublicInfo(record, sizeof record);
    return 1;
}

// ---- chat and complaints -----------------------------------------------------------------

MOXLINK_EXPORT int SendChatMessage(const char* text) {
    // Without a session the result is -1, without a game server 0. A null text is sent as an empty
    // one.
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<GameServerConnection> game = s->GameServer();
    return game ? game->SendChat(s->Profile().MemberName(), text ? text : "") : 0;
}

// The 1 says that a session was live, not that the complaint was delivered.
MOXLINK_EXPORT int SendUserComplaint(const char* about, const char* text) {
    ClientSession* s = Live();
    if (!s) return -1;
    if (std::shared_ptr<LobbyServerConnection> lobby = s->Lobby())
        lobby->SendComplaint(about ? about : "", text ? text : "");
    return 1;
}

// ---- game messages over TCP ----------------------------------------------------------------

namespace {
// The game-message link while it is up, else null.
std::shared_ptr<GameMessageConnection> UpLink() {
    // The one gate for the TCP calls: no session, no link and a link that is down all come back as
    // null, which most callers turn into -1.
    ClientSession* s = Live();
    if (!s) return nullptr;
    std::shared_ptr<GameMessageConnection> c = GameMessageLink(*s);
    return c && c->LinkUp() ? c : nullptr;
}
}  // namespace

MOXLINK_EXPORT int SendTCPMessage(const void* data, int length) {
    std::shared_ptr<GameMessageConnection> c = UpLink();
    if (!c) return -1;
    // The length goes through Len, so 65540 is passed on as 4 and 65536 as 0; longer data has to
    // be split by the caller.
    return c->SendToAll(static_cast<const uint8_t*>(data), Len(length));
}

MOXLINK_EXPORT int SendTCPPointMessage(int player, const void* data, int length) {
    std::shared_ptr<GameMessageConnection> c = UpLink();
    if (!c) return -1;
    return c->SendToPlayer(static_cast<const uint8_t*>(data), Len(length), player, 0);
}

MOXLINK_EXPORT int RecvTCPMessage(void* buffer, int size, int player) {
    std::shared_ptr<GameMessageConnection> c = UpLink();
    // Taking a message, here and in WaitForTCPMessage, needs a link that is receiving as well as
    // up.
    if (!c || !c->Receiving()) return -1;
    return c->Recv(static_cast<uint8_t*>(buffer), Len(size), player);
}

MOXLINK_EXPORT int WaitForTCPMessage(int player) {
    std::shared_ptr<GameMessageConnection> c = UpLink();
    if (!c || !c->Receiving()) return -1;
    return c->WaitFor(player);
}

// Peeking asks only that the link is up; it does not make the Receiving test that RecvTCPMessage
// does.
MOXLINK_EXPORT int PeekForTCPMessage(void* buffer, int size, int player) {
    std::shared_ptr<GameMessageConnection> c = UpLink();
    if (!c) return -1;
    return c->Peek(static_cast<uint8_t*>(buffer), Len(size), player);
}

MOXLINK_EXPORT int CheckForAnyTCPMessage() {
    // UpLink gives null for both a missing session and a missing link, so the session is tested
    // first to keep -1 and -2 apart.
    if (!Live()) return -1;
    std::shared_ptr<GameMessageConnection> c = UpLink();
    return c ? c->CheckAny() : -2;
}

// There is no buffer to free: the answer tells only whether a session is live.
MOXLINK_EXPORT int FreeGameMessageBuffer() { return Live() ? 0 : -1; }

// ---- game messages over UDP ----------------------------------------------------------------

MOXLINK_EXPORT int SendUDPMessage(const void* data, int length) {
    ClientSession* s = Live();
    std::shared_ptr<UdpGameConnection> udp = s ? UdpLink(*s) : nullptr;
    if (!udp) return -1;
    return udp->SendToAll(static_cast<const uint8_t*>(data), Len(length));
}

MOXLINK_EXPORT int SendUDPPointMessage(int player, const void* data, int length) {
    ClientSession* s = Live();
    std::shared_ptr<UdpGameConnection> udp = s ? UdpLink(*s) : nullptr;
    if (!udp) return -1;
    return udp->SendToPlayer(static_cast<const uint8_t*>(data), Len(length), player, 0);
}

MOXLINK_EXPORT int RecvUDPMessage(void* buffer, int size, int* sender) {
    ClientSession* s = Live();
    std::shared_ptr<UdpGameConnection> udp = s ? UdpLink(*s) : nullptr;
    // The order of the tests matters: without a session udp is null too, so s is not touched.
    if (!udp || !s->gameServerConnected.load()) return -1;
    // The size is not taken modulo 65536 as in RecvTCPMessage: 70000 stays 70000, where Len would
    // make it 4464. A negative size becomes 0.
    return udp->Recv(static_cast<uint8_t*>(buffer), size < 0 ? 0u : static_cast<uint32_t>(size),
                     sender);
}

MOXLINK_EXPORT int CheckForAnyUDPMessage() {
    ClientSession* s = Live();
    std::shared_ptr<UdpGameConnection> udp = s ? UdpLink(*s) : nullptr;
    if (!udp || !s->gameServerConnected.load()) return -1;
    return udp->CheckAny();
}

// ---- game data -------------------------------------------------------------------------------

MOXLINK_EXPORT int InitializeCustomServer(void* window, uint32_t message) {
    if (!Live()) return -1;
    Registrations& r = TheRegistrations();
    // Window and message are set under one lock, so that a reader holding it cannot see the new
    // window with the old message. A later call replaces both.
    std::lock_guard<std::mutex> g(r.lock);
    r.customWindow = window;
    r.customMessage = message;
    return 0;
}

MOXLINK_EXPORT int SendCustomServerMessage(const void* data, int length) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<GameServerConnection> game = s->GameServer();
    if (!game) return -1;
    return game->SendCustomMessage(static_cast<const uint8_t*>(data), Len(length));
}

// The blocks the library hands out (the custom server's replies) are freed here, also
// after the session has ended.
MOXLINK_EXPORT int FreeCustomServerMessage(void* block) {
    // Blocks must come from malloc's family to be freed this way; null does nothing. The block is
    // gone even when the result is -1, so it must not be freed again.
    std::free(block);
    return Live() ? 0 : -1;
}

MOXLINK_EXPORT int SetGameServerBufferData(const void* data, int length, int number) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<GameServerConnection> game = s->GameServer();
    return game ? game->SetBuffer(static_cast<const uint8_t*>(data), Len(length), number) : 0;
}

// Meant to be polled: the first call sends the request and gives 0, later calls give 0 until the
// reply is in, and the call that takes it gives 1. The number counts only in the call that sends
// the request.
MOXLINK_EXPORT int GetGameServerBufferData(void* buffer, int size, int number) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<GameServerConnection> game = s->GameServer();
    if (!game) return -1;
    const uint32_t n = size < 0 ? 0u : static_cast<uint32_t>(size);
    // The exchange tests and sets the flag in one step, so of two threads calling at once only one
    // sends a request.
    if (!game->bufferRequested.exchange(true)) {
        if (buffer && n) std::memset(buffer, 0, n);
        if (!game->RequestBuffer(size, number)) {
            game->bufferRequested = false;  // nothing was asked: the next call asks again
            return -1;
        }
        return 0;
    }
    if (!game->TakeBufferReply(static_cast<uint8_t*>(buffer), n)) return 0;
    // Cleared once the reply is taken, so the next call starts a new request.
    game->bufferRequested = false;
    return 1;
}

MOXLINK_EXPORT int SaveUserGameData(const void* data, int length, const char* key, int record) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<LobbyServerConnection> lobby = s->Lobby();
    if (!lobby) return -1;
    // Null data asks how the last save stands. With data, -2 means that the save was accepted and
    // -1 that it was not, so -2 is no failure.
    if (!data) return lobby->SaveStatus();
    return lobby->SaveUserData(key ? key : "", static_cast<const uint8_t*>(data), Len(length),
                               record)
               ? -2
               : -1;
}

// Polled, with the lobby's load status as its state: 0 sends the request, -2 is still waiting,
// other negatives are failures and a positive status has a record ready. Key and record number are
// used only in the call that sends the request.
MOXLINK_EXPORT int GetUserGameData(void* buffer, int size, const char* key, int record) {
    ClientSession* s = Live();
    if (!s) return -1;
    std::shared_ptr<LobbyServerConnection> lobby = s->Lobby();
    if (!lobby) return -1;
    const int32_t status = lobby->LoadStatus();
    if (status == 0) return lobby->RequestUserData(key ? key : "", record) ? 0 : -1;
    // This must come before the test for negatives, or a load still under way would be reported as
    // failed and its status reset.
    if (status == -2) return 0;
    if (status < 0) {
        // Resetting the status makes a failure show once; the next call then asks afresh.
        lobby->SetLoadStatus(0);
        return status == kLoadNoSuchRecord ? MOX_NO_SUCH_RECORD : -1;
    }
    const int32_t n = lobby->TakeReceivedRecord(static_cast<uint8_t*>(buffer),
                                                size < 0 ? 0u : static_cast<uint32_t>(size));
    return n < 0 ? -1 : n;
}

MOXLINK_EXPORT int GetGlobalGameData(void* buffer, int size, int number) {
    ClientSession* s = Live();
    if (!s) return -1;
    // The key is copied out first, so the profile is not being read during the post, which holds
    // up the caller until it is done.
    const std::string key = s->Profile().Read([](const LobbyState& st) { return st.loginKey; });
    std::string reply;
    if (!api::PostToResultsServer(
            api::MakeRequest(api::kGlobalDataPath, api::GlobalDataBody(key, number)), &reply))
        return -1;
    return api::CopyGlobalData(reply, static_cast<uint8_t*>(buffer), size);
}

MOXLINK_EXPORT int SaveGameResultData(const void* results, int length, const uint8_t id[16],
                                      int number) {
    ClientSession* s = Live();
    if (!s || !s->GameServer()) return -1;
    // Results that cannot be posted are not reported as posted.
    if (!results || !id || length < 1 || length > 255) return -1;
    std::string game, key;
    // Game name and key are read in one go, so that both belong to the same moment. The returned 0
    // is not used.
    s->Profile().Read([&](const LobbyState& st) {
        game = st.currentGameName;
        key = st.loginKey;
        return 0;
    });
    const std::string body =
        api::ResultsBody(id, number, game, key, s->Profile().MemberName(),
                         static_cast<const uint8_t*>(results), static_cast<uint32_t>(length));
    std::string reply;
    // Two things must go well for a 0: the post itself, and a reply that confirms the results were
    // posted.
    if (!api::PostToResultsServer(api::MakeRequest(api::kResultsPath, body), &reply)) return -1;
    return api::ResultsPosted(reply) ? 0 : -1;
}
