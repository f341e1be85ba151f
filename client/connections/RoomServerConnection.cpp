/*
 * Opens the link to a room's server, announces the member on it, sends the room's requests as
 * numbered messages and tears the link down again. ConnectAndStart runs the connect and the
 * receive thread in order, and the thread hands what arrives to a RoomServerHandler. Creating or
 * joining a game puts a new game server connection into the session, and the handler connects it
 * when the server agrees; accepting an invitation connects it at once. The session's roomConnected
 * flag and up_ together tell Disconnect whether there is anything to take down.
 */
#include "client/connections/RoomServerConnection.h"

#include <new>

#include "client/connections/GameServerConnection.h"
#include "client/connections/RoomServerHandler.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"

RoomServerConnection::RoomServerConnection(ClientSession& session) : ServerConnection(session) {}

RoomServerConnection::~RoomServerConnection() = default;

int32_t RoomServerConnection::Connect() {
    if (!OpenSocket(text::kConnectRoom)) return 0;
    const std::string name = session_.Profile().MemberName();
    int32_t skill;
    std::string location, information;
    session_.Profile().GetGamingProfile(&skill, &location, &information);
    int32_t udpPort = 0;
    const bool moderator = session_.Profile().Read([&](const LobbyState& s) {
        udpPort = s.udpPort;
        return s.moderator != 0;
    });
    // The local address is asked of the socket, so this has to follow the OpenSocket check.
    const std::string local = GetSocket()->GetLocalText();
    const int32_t sent = SendMessage(111, [&](PQMessage& m) {
        return SetMemberEntry(m, name, skill, moderator, location, information) &&
               m.SetString(4, local.c_str()) && m.SetInt(0, udpPort);
    });
    up_ = true;
    return sent;
}

bool RoomServerConnection::StartReceiveThread() {
    return StartThread([this] {
        RoomServerHandler handler(session_, *this);
        const ReceiveProcedure procedure{
            "room server", text::kRoomThread, &session_.roomConnected, false, false, false};
        RunReceiveLoop(handler, procedure);
    });
}

int32_t RoomServerConnection::ConnectAndStart() {
    if (GivenUp() || !Connect()) return 0;
    // A replacement that came while the room connected: the room is not entered, and
    // the replacement's disconnect (done or to come) finds nothing of it running.
    // (Rooms are connected on the lobby's thread only, one after another.)
    session_.roomConnected = 1;
    if (StartReceiveThread()) return 1;
    // Undoes everything the connect set. With up_ false again, a later Disconnect returns before
    // it tries to send a leave.
    session_.roomConnected = 0;
    up_ = false;
    CloseSocket();
    return 0;
}

int32_t RoomServerConnection::Disconnect() {
    GiveUp();
    // The exchange lets one caller alone run the teardown: a second one finds up_ already false
    // and returns 1.
    if (!session_.roomConnected.load() || !up_.exchange(false)) return 1;
    session_.ReplaceGameServer(nullptr);
    SendLeave(106, true);
    session_.roomConnected = 0;
    RequestStop();
    CloseSocket();
    session_.ClearGameOptions();
    StopThread();
    return 1;
}

// Shows the box itself, so a caller that gets false just returns 0.
bool RoomServerConnection::InRoom() {
    if (session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem != 0; }))
        return true;
    session_.Host().ShowMessageBox(text::kChatNoRoom, "", BoxStyle{});
    return false;
}

namespace {
// A null result means the box has been shown already; callers only have to stop.
std::shared_ptr<GameServerConnection> NewGameServer(ClientSession& session) {
    std::shared_ptr<GameServerConnection> c(new (std::nothrow) GameServerConnection(session));
    if (!c) session.Host().ShowMessageBox(text::kNoGameObject, "", BoxStyle{});
    return c;
}
}  // namespace

int32_t RoomServerConnection::CreateGame(const std::string& game, const int32_t n[6]) {
    std::shared_ptr<GameServerConnection> g = NewGameServer(session_);
    if (!g) return 0;
    // The connection must be in the session before 605 goes out: On404 takes it from there on the
    // receive thread, and finding none counts as a failed creation.
    session_.ReplaceGameServer(g);
    const int32_t sent = SendMessage(605, [&](PQMessage& m) {
        bool ok = m.SetString(0, game.c_str()) != 0;
        // SetInt stands left of the && so that all six numbers are set even after an earlier one
        // failed.
        for (int i = 0; i < 6; ++i) ok = m.SetInt(i, n[i]) && ok;
        return ok;
    });
    // 405, 411, 412 and 420 compare their game with this name to tell the member's own game from
    // the others in the room.
    session_.Profile().Update([&](LobbyState& s) { s.currentGameName = game; });
    return sent;
}

int32_t RoomServerConnection::RequestJoinGame(const std::string& game, const std::string& text,
                                              int32_t a, int32_t b) {
    std::shared_ptr<GameServerConnection> g = NewGameServer(session_);
    if (!g) return 0;
    std::string host;
    int32_t port = 0;
    // The address comes from the tree here, while for a created game it arrives with 404. The
    // request is sent even when the tree has none.
    if (session_.Tree().GetGameServerAddress(game, &host, &port)) g->SetServerAddress(host, port);
    session_.ReplaceGameServer(g);
    const int32_t sent = SendMessage(608, [&](PQMessage& m) {
        return m.SetString(0, game.c_str()) && m.SetString(1, text.c_str()) && m.SetInt(0, a) &&
               m.SetInt(1, b);
    });
    session_.Profile().Update([&](LobbyState& s) { s.currentGameName = game; });
    return sent;
}

int32_t RoomServerConnection::InvitePlayer(const std::string& game, int32_t a, int32_t b,
                                           const std::string& member) {
    return SendMessage(606, [&](PQMessage& m) {
        // Texts and numbers are indexed separately, so text 0 and number 0 are different fields.
        return m.SetString(0, game.c_str()) && m.SetInt(0, a) && m.SetInt(1, b) &&
               m.SetString(1, member.c_str());
    });
}

int32_t RoomServerConnection::AnswerInvitation(const std::string& member, int32_t answer,
                                               const std::string& game) {
    ClientHost& host = session_.Host();
    bool failed = false;
    // The game server is connected before 607 is sent, so the inviter hears of an acceptance only
    // when the connection stands.
    if (answer == 1) {
        host.BeginWaitCursor();
        host.SetStatusMessage(text::kConnectingToGame, true);
        std::shared_ptr<GameServerConnection> g = NewGameServer(session_);
        std::string address;
        int32_t port = 0;
        if (!g) {
            failed = true;
        } else if (!session_.Tree().GetGameServerAddress(game, &address, &port)) {
            host.ShowMessageBox(text::kNoGameData, "", BoxStyle{});
            failed = true;
        } else {
            g->SetServerAddress(address, port);
            session_.ReplaceGameServer(g);
            if (!g->Connect()) {
                failed = true;  // its connect has shown the box
            } else if (!g->StartReceiveThread()) {
                // Read before Disconnect: a disconnect that gives the connection up itself, as
                // this class's does, would make any failure look like a replacement and hide the
                // box.
                const bool replaced = g->GivenUp();  // the session let it go meanwhile
                g->Disconnect();
                if (!replaced) host.ShowMessageBox(text::kNoGameThread, "", BoxStyle{});
                failed = true;
            }
        }
        if (failed) {
            host.OnGameJoinFailed(-1);
            // The inviter is told of a refusal: an answer of 1 whose connect failed goes out as 0.
            answer = 0;
        }
    }
    const int32_t sent = SendMessage(
        607, [&](PQMessage& m) { return m.SetString(0, member.c_str()) && m.SetInt(0, answer); });
    // A refusal that was sent gives 1; an acceptance that failed gives 0 although its 607 went
    // out.
    return sent && !failed ? 1 : 0;
}

int32_t RoomServerConnection::AnswerJoinRequest(const std::string& member, int32_t answer) {
    return SendMessage(
        609, [&](PQMessage& m) { return m.SetString(0, member.c_str()) && m.SetInt(0, answer); });
}

int32_t RoomServerConnection::LeaveGame() {
    // The message has no fields, so there is nothing whose filling could fail.
    return SendMessage(615, [](PQMessage&) { return true; });
}

int32_t RoomServerConnection::SetGameState(int32_t a, int32_t b) {
    // The name is copied out first, so the sending happens outside Read.
    const std::string game =
        session_.Profile().Read([](const LobbyState& s) { return s.currentGameName; });
    return SendMessage(627, [&](PQMessage& m) {
        return m.SetString(0, game.c_str()) && m.SetInt(0, a) && m.SetInt(1, b);
    });
}

int32_t RoomServerConnection::SendChat(const std::string& text) {
    if (!InRoom()) return 0;
    return SendTexts(701, {session_.Profile().MemberName(), text});
}

int32_t RoomServerConnection::SendPrivateChat(const std::string& recipients,
                                              const std::string& text) {
    if (!InRoom()) return 0;
    // Recipients, sender, text: the same order in which On702 takes the sender from text 1 and the
    // words from text 2.
    return SendTexts(702, {recipients, session_.Profile().MemberName(), text});
}

int32_t RoomServerConnection::RequestUdpTest() {
    // This only asks; the test itself is started by On110 with the host and port the server names.
    return SendTexts(634, {session_.Profile().MemberName()});
}
