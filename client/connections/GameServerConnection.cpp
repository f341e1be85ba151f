/*
 * Runs the member's connection to the game server, from joining with 102 to leaving with 106.
 * Connect sends the join and starts the roster, StartReceiveThread then feeds the server's
 * messages to GameServerHandler, and Disconnect takes everything down again. On103 opens the UDP
 * and game message links that Disconnect later closes. The session's gameServerConnected flag is
 * shared with the receive loop, while up_ records that a teardown is still owed.
 */
#include "client/connections/GameServerConnection.h"

#include <cstring>

#include "client/connections/Session.h"
#include "client/connections/Texts.h"

GameServerConnection::GameServerConnection(ClientSession& session) : ServerConnection(session) {}

GameServerConnection::~GameServerConnection() = default;

int32_t GameServerConnection::Connect() {
    if (!OpenSocket(text::kConnectGame)) {
        session_.gameServerConnected = 0;
        return 0;
    }
    UserProfile& profile = session_.Profile();
    const std::string name = profile.MemberName();
    // Read after OpenSocket has succeeded, because the local address comes from the socket it
    // made.
    const std::string local = GetSocket()->GetLocalText();
    const int32_t udpPort = profile.Read([](const LobbyState& s) { return s.udpPort; });
    const int32_t sent = SendMessage(102, [&](PQMessage& m) {
        return m.SetString(0, name.c_str()) && m.SetString(1, local.c_str()) &&
               m.SetInt(0, udpPort);
    });
    // The roster is started only when the join went out. Reset also clears the players of an
    // earlier game and tells the game about them if its status is above 0.
    if (sent) {
        up_ = true;
        session_.gameServerConnected = 1;
        session_.Roster().Reset(&profile, session_.GameStatus(), session_.LeftNotice());
    }
    return session_.gameServerConnected.load();
}

// Call it after Connect, which sets the flag that the loop is handed. The handler lives on the
// thread's own stack and ends with the loop, and it holds a reference to this connection, which
// must therefore outlive the thread.
bool GameServerConnection::StartReceiveThread() {
    return StartThread([this] {
        GameServerHandler handler(session_, *this);
        const ReceiveProcedure procedure{
            "game server", text::kGameThread, &session_.gameServerConnected, false, false, true};
        RunReceiveLoop(handler, procedure);
    });
}

int32_t GameServerConnection::Disconnect() {
    GiveUp();
    // up_ is exchanged so that one caller alone does the teardown, even when On103 on the receive
    // thread and another thread arrive together. While the session flag is 0 the exchange is not
    // reached and up_ keeps its value.
    if (!session_.gameServerConnected.load() || !up_.exchange(false)) return 1;
    session_.Links().CloseUdpGameLink();
    session_.gameServerConnected = 0;
    RequestStop();
    // Must come before CloseSocket, since the 106 travels over that socket.
    SendLeaveGame();
    CloseSocket();
    session_.Links().CloseGameMessageLink();
    if (session_.Host().GameChatExists()) session_.Host().CloseGameChat();
    StopThread();
    // The status word is read at this moment: above 0, the game is told of each other player's
    // departure; at 0 or below the records are freed silently.
    session_.Roster().Empty(session_.GameStatus(), session_.LeftNotice());
    return 1;
}

int32_t GameServerConnection::StartGameChatThread() {
    if (session_.Host().StartGameChat()) return 1;
    session_.Host().ShowMessageBox(text::kNoGameChat, "", BoxStyle{});
    return 0;
}

int32_t GameServerConnection::SendLeaveGame() { return SendLeave(106, false); }

int32_t GameServerConnection::SendStartGame() {
    // A 619 is sent without setting a field, so the fill function has nothing to do but report
    // success.
    return SendMessage(619, [](PQMessage&) { return true; });
}

int32_t GameServerConnection::ActivatePlayer(const std::string& member) {
    return SendTexts(633, {member});
}

int32_t GameServerConnection::SendCustomMessage(const uint8_t* data, uint32_t length) {
    return SendMessage(625, [&](PQMessage& m) { return m.SetBlob(0, data, length) != 0; });
}

int32_t GameServerConnection::SendChat(const std::string& sender, const std::string& text) {
    return SendTexts(701, {sender, text});
}

int32_t GameServerConnection::SendPrivateChat(const std::string& recipients,
                                              const std::string& sender, const std::string& text) {
    return SendTexts(702, {recipients, sender, text});
}

int32_t GameServerConnection::SetBuffer(const uint8_t* data, uint32_t length, int32_t number) {
    const std::string name = session_.Profile().MemberName();
    return SendMessage(636, [&](PQMessage& m) {
        // The fields are set in turn and the first failure makes the fill function return false.
        // The number travels as 16 bits, so it must fit: 65537 would arrive as 1.
        return m.SetString(0, name.c_str()) && m.SetBlob(0, data, length) &&
               m.SetShort(0, static_cast<int16_t>(number));
    });
}

int32_t GameServerConnection::RequestBuffer(int32_t size, int32_t number) {
    const std::string name = session_.Profile().MemberName();
    return SendMessage(635, [&](PQMessage& m) {
        return m.SetString(0, name.c_str()) && m.SetShort(0, static_cast<int16_t>(size)) &&
               m.SetShort(1, static_cast<int16_t>(number));
    });
}

// Called by On507 on the receive thread. One reply is held at a time, so a newer one replaces a
// reply nobody has taken. The separate flag lets an empty reply count as arrived.
void GameServerConnection::SetBufferReply(const uint8_t* data, uint32_t length) {
    std::lock_guard<std::mutex> g(bufferLock_);
    reply_.assign(data, data + length);
    hasReply_ = true;
}

// Does not wait: false means no reply has come yet. At most size bytes are copied and the rest is
// discarded, so an 8-byte reply taken with size 5 loses 3 bytes, and a second call returns false.
// The count copied is not reported.
bool GameServerConnection::TakeBufferReply(uint8_t* buffer, uint32_t size) {
    std::lock_guard<std::mutex> g(bufferLock_);
    if (!hasReply_) return false;
    const uint32_t n = size < reply_.size() ? size : static_cast<uint32_t>(reply_.size());
    if (n) std::memcpy(buffer, reply_.data(), n);
    reply_.clear();
    hasReply_ = false;
    return true;
}

// ---- GameServerHandler -----------------------------------------------------------

GameServerHandler::GameServerHandler(ClientSession& session, GameServerConnection& connection)
    : ServerHandler(session, "game server"), connection_(connection) {}

int32_t GameServerHandler::On103(const uint8_t*) {
    const std::string host = Text(1);
    const int32_t gamePort = Int(0);
    const int32_t udpPort = Int(1);
    GameLinks& links = session_.Links();
    ClientHost& ui = session_.Host();
    // Closed first, so that a repeated 103 does not leave the link of the earlier one open when no
    // new UDP link is made.
    links.CloseUdpGameLink();
    const bool fixedPort =
        session_.Profile().Read([](const LobbyState& s) { return s.fixedUdpPort; });
    // The UDP link is optional: when it cannot be opened, the handler still goes on to the game
    // message link, whose failure does end the connection.
    if (!fixedPort && session_.Tree().CurrentRoomOption(13) == 3) {
        if (!ValidPort(udpPort))
            session_.Host().Log("game server: UDP port out of range; no UDP link");
        else if (links.OpenUdpGameLink(host, udpPort) == GameLinks::Result::NotCreated)
            ui.ShowMessageBox(text::kNoUdpObject, "", BoxStyle{});
    }
    // This starting value stands when the port is out of range, so such a 103 takes the same
    // failure path as a link that did not connect.
    GameLinks::Result r = GameLinks::Result::NotConnected;
    if (ValidPort(gamePort)) r = links.OpenGameMessageLink(host, gamePort);
    if (r == GameLinks::Result::Opened) return 0;
    ui.ShowMessageBox(
        r == GameLinks::Result::NotCreated ? text::kNoGameMessageObject : text::kClientLinksFailed,
        "", BoxStyle{});
    session_.Profile().Update([](LobbyState& s) { s.currentGameName.clear(); });
    connection_.Disconnect();  // on this thread: the loop ends at its next turn
    ui.OnGameCreateFailed(-1);
    return 0;
}

int32_t GameServerHandler::On201(const uint8_t*) {
    // Takes down the text that On501 put in the status bar.
    session_.Host().RestoreStatusBar();
    session_.Host().EndWaitCursor();
    return 0;
}

int32_t GameServerHandler::On202(const uint8_t*) { return 0; }

int32_t GameServerHandler::On207(const uint8_t*) { return connection_.SendKeepAliveAnswer(); }

int32_t GameServerHandler::On501(const uint8_t*) {
    session_.Host().SetStatusMessage(text::kConnectingToGame, true);
    return 0;
}

int32_t GameServerHandler::On502(const uint8_t*) { return 0; }

int32_t GameServerHandler::On505(const uint8_t*) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    Blob(0, &data, &length);
    // A false result means that no window took the reply; Drop's result is then returned instead
    // of 0.
    if (!session_.Game().CustomServerReply(data, length)) return Drop("no custom server window");
    return 0;
}

int32_t GameServerHandler::On507(const uint8_t*) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    Blob(0, &data, &length);
    connection_.SetBufferReply(data, length);
    return 0;
}

int32_t GameServerHandler::On701(const uint8_t*) {
    ClientHost& host = session_.Host();
    const std::string sender = Text(0);
    // Lines are not kept for later: one that arrives before the chat window exists, or from a
    // muted sender, is gone.
    if (!host.GameChatExists() || Muted(sender)) return 0;
    const bool own = sender == session_.Profile().MemberName();
    host.AddGameChatLine(ChatLine{sender, Text(1), own ? ChatColour::SenderA : ChatColour::SenderB,
                                  ChatColour::Text});
    return 0;
}

int32_t GameServerHandler::On702(const uint8_t*) {
    ClientHost& host = session_.Host();
    // The fields lie as SendPrivateChat sends them: recipients at 0, sender at 1, text at 2. The
    // mute check needs the bare name, so the caption for the chat line is built only afterwards.
    const std::string sender = Text(1);
    if (!host.GameChatExists() || Muted(sender)) return 0;
    host.AddGameChatLine(ChatLine{FillIn(text::kPrivateFrom, sender), Text(2),
                                  ChatColour::PrivateSender, ChatColour::PrivateText});
    host.Beep();
    return 0;
}
