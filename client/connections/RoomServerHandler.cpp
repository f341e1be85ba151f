/*
 * Turns the room server's messages into changes of the lobby tree, the member's state, the game
 * roster and the windows. The handlers read the current message's fields through Text, Int and
 * Byte and work on the room receive thread, so a handler that waits holds up the messages behind
 * it. Entering a room runs from 401 through the count in 402 to the 201 entries, tied together by
 * entryCountdown_. For games, 404 and 410 connect the game server connection that the member's
 * request left in the session, and 411, 412 and 420 keep roster and tree in step. A game counts as
 * the member's own when its name equals a non-empty currentGameName.
 */
#include "client/connections/RoomServerHandler.h"

#include <algorithm>

#include "client/connections/GameServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"

namespace {
// The game options of one room (416) a server can fill at most.
constexpr size_t kMaxGameOptions = 1024;
}  // namespace

uint32_t ParseDottedAddress(const std::string& text) {
    uint32_t parts[4];
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return 0;
        uint32_t v = 0;
        size_t digits = 0;
        // Up to four digits are read so that a part that is too long is noticed: "0001" has the
        // value 1 but four digits and is refused below. The limit also keeps v at 9999 or less, so
        // it can't overflow.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            v = v * 10 + static_cast<uint32_t>(text[pos++] - '0');
            ++digits;
        }
        if (v > 255 || digits > 3) return 0;
        parts[i] = v;
        if (i < 3) {
            if (pos >= text.size() || text[pos] != '.') return 0;
            ++pos;
        }
    }
    if (pos != text.size()) return 0;
    // Network order: the first part is the lowest byte in memory.
    return parts[0] | (parts[1] << 8) | (parts[2] << 16) | (parts[3] << 24);
}

RoomServerHandler::RoomServerHandler(ClientSession& session, RoomServerConnection& connection)
    : ServerHandler(session, "room server"), connection_(connection) {}

int32_t RoomServerHandler::On110(const uint8_t*) {
    const std::string host = Text(0);
    const int32_t port = Int(0);
    // The port is checked before the test starts, so a bad one opens nothing and shows no box.
    if (!ValidPort(port)) return Drop("UDP test port out of range");
    if (!session_.Links().StartUdpTest(host, port))
        session_.Host().ShowMessageBox(text::kNoUdpPort, "",
                                       BoxStyle{BoxButtons::Ok, BoxIcon::Question});
    return 0;
}

int32_t RoomServerHandler::On111(const uint8_t*) {
    const int32_t port = Int(0);
    // An unreadable address or a port outside 0 to 65535 becomes 0, and the member is still
    // updated with the rest of the message.
    session_.Tree().UpdateMember(Text(1), Byte(0), Text(3), Text(2), ParseDottedAddress(Text(4)),
                                 port >= 0 && port <= 65535 ? port : 0);
    return 0;
}

// Reached from On402 when there is nobody to list, or from On201 with the last entry counted.
void RoomServerHandler::EndListing() {
    session_.Host().RestoreStatusBar();
    session_.Host().EndWaitCursor();
    session_.Tree().ShowRoomListed(
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomName; }));
}

int32_t RoomServerHandler::On201(const uint8_t*) {
    const std::string name = Text(0);
    // The member's own entry only ends his busy state. It returns before the countdown, so it
    // doesn't count as one of the listed members, and his place in the tree is set by On401.
    if (name == session_.Profile().MemberName()) {
        session_.Profile().Update([](LobbyState& s) { s.busy = 0; });
        return 0;
    }
    const int32_t room =
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomId; });
    session_.Tree().MemberEnteredRoom(room, name);
    if (entryCountdown_ <= 0) {
        entryCountdown_ = 0;  // a member entering after the listing
        return 0;
    }
    // After a 402 with a count of 3, the entries of three others take the countdown from 3 to 0
    // and the third ends the listing. A fourth finds 0 above and is only added to the tree.
    if (--entryCountdown_ == 0) EndListing();
    return 0;
}

int32_t RoomServerHandler::On202(const uint8_t*) {
    const std::string name = Text(0);
    session_.Tree().RemoveItem(name, TreeKind::Member);
    session_.Host().RemoveFromPrivateList(name);
    return 0;
}

// This can't run while AskOrRefuse waits for the member on the same thread; AskWhileAnswering does
// the answering in that time.
int32_t RoomServerHandler::On207(const uint8_t*) { return connection_.SendKeepAliveAnswer(); }

int32_t RoomServerHandler::On401(const uint8_t*) {
    const int32_t roomId = Int(0);
    int32_t options[kRoomOptionCount];
    // Number 0 is the room's id, so option i is found in number i + 1.
    for (int i = 0; i < kRoomOptionCount; ++i) options[i] = Int(i + 1);
    LobbyTreeModel& tree = session_.Tree();
    tree.SetRoomOptions(roomId, options);
    // On416 only ever adds options, so those of the room before have to go here or they would mix
    // with the new room's and use up its limit.
    session_.ClearGameOptions();
    const std::string room = tree.GetRoomName(roomId);
    ClientHost& host = session_.Host();
    host.SetChatCaption(FillIn(text::kRoomChatCaption, room));
    host.ClearChat();
    host.AddChatLine(
        ChatLine{"", FillIn(text::kRoomChatStart, room), ChatColour::Notice, ChatColour::Notice});
    // The member puts himself into the room's list here, since On201 passes over his own name.
    tree.MemberEnteredRoom(roomId, session_.Profile().MemberName());
    session_.FirstRoomEntered();
    return 0;
}

int32_t RoomServerHandler::On402(const uint8_t*) {
    const int32_t count = Int(1);
    // The listing stays open until that many 201 entries have come. With 0 or a negative count no
    // entry would ever close it, so it ends at once.
    if (count > 0) {
        entryCountdown_ = count;
        return 0;
    }
    entryCountdown_ = 0;
    EndListing();
    return 0;
}

int32_t RoomServerHandler::On403(const uint8_t*) {
    const int32_t port = Int(4);
    // Both checks come before AddGame, so a refused game never reaches the tree.
    if (Text(0).empty()) return Drop("a game without a name");
    if (!ValidPort(port)) return Drop("game server port out of range");
    const int32_t numbers[4] = {Int(0), Int(1), Int(2), Int(3)};
    session_.Tree().AddGame(Text(0), Text(1), numbers, port);
    return 0;
}

void RoomServerHandler::CreateFailed(int32_t result) {
    // An empty name matches no game, so later messages about the failed game are no longer taken
    // for the member's own.
    session_.Profile().Update([](LobbyState& s) { s.currentGameName.clear(); });
    session_.Host().OnGameCreateFailed(result);
}

int32_t RoomServerHandler::On404(const uint8_t*) {
    const int32_t status = Int(0);
    // The create request has been answered, so the busy state ends whatever the status is; while
    // it lasts, AskOrRefuse turns everyone away.
    session_.Profile().Update([](LobbyState& s) { s.busy = 0; });
    ClientHost& host = session_.Host();
    const BoxStyle exclamation{BoxButtons::Ok, BoxIcon::Exclamation};
    if (status == 0) {
        // The local shared_ptr keeps the connection object alive through the connect even if the
        // session replaces it meanwhile.
        std::shared_ptr<GameServerConnection> g = session_.GameServer();
        if (!g) {
            CreateFailed(-1);
            host.ShowMessageBox(text::kGameConnectionFailed, "", BoxStyle{});
            return 0;
        }
        // The address of a created game is known only now, so it has to be set before Connect.
        g->SetServerAddress(Text(0), Int(1));
        if (!g->Connect()) {
            CreateFailed(-1);  // its connect has shown the box
        } else if (!g->StartReceiveThread()) {
            // Read before Disconnect, so that it tells of a replacement from elsewhere and not of
            // this disconnect. After a replacement the failure is still reported to the host, but
            // without a box.
            const bool replaced = g->GivenUp();  // the session let it go meanwhile
            g->Disconnect();
            CreateFailed(-1);
            if (!replaced) host.ShowMessageBox(text::kNoGameThread, "", BoxStyle{});
        }
        return 0;
    }
    // Only -2 and 120 reach the host as they came; any other failure status, say 7, is passed on
    // as -1.
    if (status == -2) {
        CreateFailed(status);
        host.ShowMessageBox(text::kRoomFull, "", exclamation);
    } else if (status == 120) {
        CreateFailed(status);
        host.ShowMessageBox(std::string(text::kObscenity) + session_.SupportAddress() + ".", "",
                            exclamation);
    } else {
        CreateFailed(-1);
        host.ShowMessageBox(text::kGameCreationFailed, "", exclamation);
    }
    return 0;
}

int32_t RoomServerHandler::On405(const uint8_t*) {
    const std::string game = Text(0);
    LobbyTreeModel& tree = session_.Tree();
    // A game already running doesn't count, so a repeated 405 can't set the game status back to 1
    // after On411 has raised it for players who joined later.
    const bool ours = session_.Profile().Read([&](const LobbyState& s) {
        return !s.currentGameName.empty() && s.currentGameName == game && !s.gameRunning;
    });
    if (ours) {
        tree.OnGameStarted(0);
        tree.MarkGameStarted(game);
        // Running before the game is told: its notice reads the players of a running game.
        session_.Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
        session_.SetGameStatus(1);
    }
    // Done for any game of the room, the member's own or not.
    tree.MarkGameStarted(game);
    tree.UpdateGameImage(game);
    session_.Host().UpdateCommandButtons();
    return 0;
}

int32_t RoomServerHandler::On406(const uint8_t*) {
    session_.Tree().RemoveItem(Text(0), TreeKind::Game);
    return 0;
}

// Runs on the receive thread and returns 1 only when the member himself agreed. Both callers send
// the result on, so a request refused by rule is answered too.
int32_t RoomServerHandler::AskOrRefuse(bool invitation, const std::string& game,
                                       const std::string& other) {
    const std::string own = session_.Profile().MemberName();
    MemberSettings& settings = session_.Settings();
    ClientHost& host = session_.Host();
    // A value of 1 refuses everyone, 2 refuses everyone but preferred members, and any other lets
    // the request go on to the next rules.
    const int32_t refuse = settings.GetInt(
        own, invitation ? member_setting::kRefuseInvites : member_setting::kRefuseJoins);
    bool busy = false, startingOrRunning = false, udpWorks = false;
    // The three flags are taken in one Read so that they belong to the same moment. The question
    // is asked later, outside it.
    session_.Profile().Read([&](const LobbyState& s) {
        busy = s.busy != 0;
        startingOrRunning = s.gameStarting || s.gameRunning;
        udpWorks = s.udpWorks != 0;
        return 0;
    });
    // The refusal rules, in their order (each asks only when those before it held not).
    if (busy || refuse == 1 || (refuse == 2 && !host.IsPreferred(other))) return 0;
    // For join requests only, and only when the member has set it: once his game is starting or
    // running, nobody is let in.
    if (!invitation && startingOrRunning &&
        settings.GetInt(own, member_setting::kNoJoinDuringGame) == 1)
        return 0;
    if (host.IsMuted(other)) return 0;
    // In a room whose option 13 is 3, a member whose UDP doesn't work can't take part, so both
    // kinds of request are refused.
    if (session_.Tree().CurrentRoomOption(13) == 3 && !udpWorks) return 0;
    if (invitation && !host.IsGameTypeSupported(session_.Tree().CurrentRoomGameType())) return 0;
    const std::string question =
        FillIn(invitation ? text::kInvitation : text::kJoinRequest, other, game);
    // The room's keep-alive is answered while the member makes up his mind.
    const bool ownerTop = !invitation && startingOrRunning;
    const int32_t answer =
        connection_.AskWhileAnswering([&] { return host.RunGameRequest(question, ownerTop); });
    // Whatever the question returns other than 1 counts as a refusal.
    return answer == 1 ? 1 : 0;
}

int32_t RoomServerHandler::On407(const uint8_t*) {
    const std::string game = Text(0);
    const std::string inviter = Text(1);
    const int32_t answer = AskOrRefuse(true, game, inviter);
    // The name is stored before AnswerInvitation connects the game server, so a 411 or 405 that
    // follows is recognised as about the member's own game.
    if (answer == 1) session_.Profile().Update([&](LobbyState& s) { s.currentGameName = game; });
    connection_.AnswerInvitation(inviter, answer, game);
    return 0;
}

int32_t RoomServerHandler::On408(const uint8_t*) {
    // An acceptance needs nothing here; any other answer clears the invitation and tells the
    // member who declined.
    if (Int(0) == 1) return 0;
    session_.Host().ClearInvitation();
    session_.Host().ShowMessageBox(FillIn(text::kInvitationDeclined, Text(0)), "",
                                   BoxStyle{BoxButtons::Ok, BoxIcon::Exclamation});
    return 0;
}

int32_t RoomServerHandler::On409(const uint8_t*) {
    const std::string asker = Text(1);
    // The question is settled first, then 609 is sent with its result, so the asker gets an answer
    // even when a rule refused him.
    connection_.AnswerJoinRequest(asker, AskOrRefuse(false, Text(0), asker));
    return 0;
}

int32_t RoomServerHandler::On410(const uint8_t*) {
    const int32_t status = Int(0);
    ClientHost& host = session_.Host();
    if (status == -1) {
        host.OnGameJoinFailed(-1);
        host.ShowMessageBox(text::kJoinDenied, "", BoxStyle{BoxButtons::Ok, BoxIcon::Exclamation});
        return 0;
    }
    // Only -1 and 0 have an effect; any other status is passed over silently.
    if (status != 0) return 0;
    // RequestJoinGame put this connection into the session, with the address when the tree had
    // one.
    std::shared_ptr<GameServerConnection> g = session_.GameServer();
    if (!g) {
        host.OnGameJoinFailed(-1);
        host.ShowMessageBox(text::kGameConnectionFailed, "", BoxStyle{});
        return 0;
    }
    if (!g->Connect()) {
        host.OnGameJoinFailed(-1);  // its connect has shown the box
        return 0;
    }
    host.SetStatusMessage(text::kRequestApproved, true);
    if (!g->StartReceiveThread()) {
        const bool replaced = g->GivenUp();  // the session let it go meanwhile
        g->Disconnect();
        host.OnGameJoinFailed(-1);
        if (!replaced) host.ShowMessageBox(text::kNoGameThread, "", BoxStyle{});
    }
    return 0;
}

int32_t RoomServerHandler::SetPlayerNumber(const std::string& member, const std::string& game,
                                           int32_t a, int32_t b) {
    GameRoster& roster = session_.Roster();
    // The lock is held from the lookup to the last write, because On412 unlinks records under the
    // same lock and p has to stay valid until then. It also keeps the test and raise of the bound
    // below together.
    std::lock_guard<std::recursive_mutex> g(roster.Lock());
    GamePlayer* p = roster.Find(member);
    if (!p) return -1;
    int32_t numbers[4];
    session_.Tree().GetGameNumbers(game, numbers);
    // Worked out in 64 bits so that a product too large for 32 is seen and not wrapped: 70000 *
    // 70000 is 4900000000 and is refused below. With a multiplier of 8, a = 2 and b = 3 the number
    // is 19.
    const int64_t number = static_cast<int64_t>(numbers[3]) * a + b;
    if (number < 0) return -1;  // numbers not given yet
    if (number > 0x7FFFFFFF) {
        session_.Host().Log("room server: a player number out of range was not given");
        return -1;
    }
    p->playerNumber = static_cast<int32_t>(number);
    p->firstNumber = a;
    p->secondNumber = b;
    const int32_t n = static_cast<int32_t>(number);
    // The bound is kept above the numbers given: 19 raises a bound of 19 or less to 20 and leaves
    // a higher one alone. At the largest 32-bit number it stays there, as adding 1 would overflow.
    if (n >= session_.playerNumberBound.load())
        session_.playerNumberBound = n == 0x7FFFFFFF ? n : n + 1;
    return n;
}

// Separates the member's own join, which fills the roster with those already in the game, from
// another's, which adds one record if the member is in that game. Joins to other games change only
// the tree.
int32_t RoomServerHandler::On411(const uint8_t*) {
    const std::string game = Text(0);
    const std::string member = Text(1);
    const int32_t a = Int(0), b = Int(1);
    UserProfile& profile = session_.Profile();
    const bool himself = member == profile.MemberName();
    if (himself) profile.Update([](LobbyState& s) { s.busy = 0; });
    bool inGame = false, running = false;
    const bool ours = profile.Read([&](const LobbyState& s) {
        inGame = s.inGame != 0;
        running = s.gameRunning != 0;
        return !s.currentGameName.empty() && s.currentGameName == game;
    });
    LobbyTreeModel& tree = session_.Tree();
    ClientHost& host = session_.Host();
    GameRoster& roster = session_.Roster();
    // A member the roster holds already (the server said so twice) is not added again.
    const bool listed = !himself && roster.Contains(member);
    if (ours) {
        // Until the member is in the game himself no record is made for others; his own join
        // collects them from the tree.
        if (!himself && inGame && !listed) {
            auto* p = new GamePlayer;
            p->name = member;
            tree.GetMemberAddress(member, &p->address, &p->udpPort);
            // Someone who joins while the game runs starts out not activated.
            p->activated = !running;
            if (!roster.Append(p)) host.ShowMessageBox(text::kEmptyPlayerList, "", BoxStyle{});
        }
        // SetPlayerNumber looks the player up in the roster, so it has to follow the Append.
        SetPlayerNumber(member, game, a, b);
        if (himself) {
            // The players who were there before him. Those the roster holds already are skipped,
            // so nobody gets two records.
            for (const TreePlayer& tp : tree.GamePlayers(game)) {
                if (roster.Contains(tp.name)) continue;
                auto* p = new GamePlayer;
                p->name = tp.name;
                p->address = tp.address;
                p->udpPort = tp.udpPort;
                p->activated = true;
                roster.Append(p);
                SetPlayerNumber(tp.name, game, tp.firstNumber, tp.secondNumber);
            }
            // The server's start message for this game may have come before he joined, so the
            // steps of On405 are made up for here, in the same order: gameRunning is set before
            // the game is told.
            if (tree.GameStarted(game)) {
                profile.Update([](LobbyState& s) { s.joinedRunningGame = 1; });
                tree.OnGameStarted(0);
                tree.MarkGameStarted(game);
                profile.Update([](LobbyState& s) { s.gameRunning = 1; });
                session_.SetGameStatus(1);
            } else {
                profile.Update([](LobbyState& s) { s.joinedRunningGame = 0; });
            }
        } else if (running && session_.GameStatus() > 0 && !listed) {
            // Only for a player new to the roster, so a repeated 411 doesn't raise the status or
            // tell the game twice.
            session_.IncrementGameStatus();
            session_.Game().PlayerJoined();
        }
    }
    // The tree learns of this join only now, after the loop over its players has run.
    tree.PlayerJoinedGame(game, a, b, member);
    // The game chat's thread is started once he is in the game himself, and only if the room has
    // options 9 and 10 set and the game doesn't do its own chat.
    if (himself && !game.empty() && tree.CurrentRoomOption(9) && tree.CurrentRoomOption(10) &&
        !session_.Game().HandlesOwnChat()) {
        if (std::shared_ptr<GameServerConnection> g = session_.GameServer())
            g->StartGameChatThread();
    }
    if (ours && !himself && host.GameChatExists()) {
        host.AddGameChatLine(
            ChatLine{"", FillIn(text::kWelcome, member), ChatColour::Notice, ChatColour::Notice});
        host.AddGameChatPlayer(member);
    }
    return 0;
}

int32_t RoomServerHandler::On412(const uint8_t*) {
    const std::string game = Text(0);
    const std::string member = Text(1);
    UserProfile& profile = session_.Profile();
    const bool himself = member == profile.MemberName();
    const bool ours = profile.Read([&](const LobbyState& s) {
        return !s.currentGameName.empty() && s.currentGameName == game;
    });
    ClientHost& host = session_.Host();
    if (ours) {
        if (!himself && host.GameChatExists()) host.RemoveGameChatPlayer(member);
        GameRoster& roster = session_.Roster();
        GamePlayer* p = nullptr;
        int32_t ownNumber = -1;
        {
            // Unlinking and copying the member's own number happen under the roster's lock, since
            // SetPlayerNumber writes that number under it.
            std::lock_guard<std::recursive_mutex> g(roster.Lock());
            p = roster.Unlink(member);
            if (p) p->ResetActivation();
            ownNumber = profile.playerNumber;
        }
        // The profile is itself the member's roster record, so it is only unlinked; records of
        // others are destroyed.
        if (p && p != &profile) {
            roster.Destroy(p, session_.GameStatus(), session_.LeftNotice());
        } else if (p == &profile) {
            // The notice is shown only for a game under way that didn't deal with the disconnect
            // itself.
            if (session_.GameStatus() > 0 && !session_.Game().UserDisconnected(ownNumber))
                host.ShowMessageBox(text::kDisconnectNotice, text::kDisconnectNoticeCaption,
                                    BoxStyle{BoxButtons::Ok, BoxIcon::Stop});
            // While the client closes, the connection is disconnected but stays in the session;
            // otherwise the session lets go of it.
            if (session_.closing.load()) {
                if (auto g = session_.GameServer()) g->Disconnect();
            } else {
                session_.ReplaceGameServer(nullptr);
            }
            session_.Tree().OnPlayerLeftGame(member);
        }
    }
    // Whichever game he left, the member goes back to the room's own list in the tree.
    const int32_t room = profile.Read([](const LobbyState& s) { return s.currentRoomId; });
    session_.Tree().MemberEnteredRoom(room, member);
    return 0;
}

// The message is accepted and changes nothing.
int32_t RoomServerHandler::On413(const uint8_t*) { return 0; }

int32_t RoomServerHandler::On415(const uint8_t*) {
    session_.Tree().SetGameOption(Text(0), Int(0), Int(1));
    return 0;
}

int32_t RoomServerHandler::On416(const uint8_t*) {
    // With 1023 options held one more is added; at 1024 the message is dropped, until entering a
    // room or disconnecting clears them.
    if (session_.GameOptionCount() >= kMaxGameOptions) return Drop("too many game options");
    session_.AddGameOption(Text(0), Text(1));
    return 0;
}

int32_t RoomServerHandler::On420(const uint8_t*) {
    const std::string game = Text(0);
    const std::string member = Text(1);
    const int32_t a = Int(0), b = Int(1);
    LobbyTreeModel& tree = session_.Tree();
    // A result of Root ends the handling: neither the roster nor the order of the players is
    // touched.
    if (tree.SetMemberNumbers(member, game, a, b) == TreeKind::Root) return 0;
    const bool ours = session_.Profile().Read([&](const LobbyState& s) {
        return !s.currentGameName.empty() && s.currentGameName == game;
    });
    if (ours) SetPlayerNumber(member, game, a, b);
    // Sorted last, after the new numbers are in the tree.
    tree.SortGamePlayers(game);
    return 0;
}

int32_t RoomServerHandler::On701(const uint8_t*) {
    const std::string sender = Text(0);
    if (Muted(sender)) return 0;
    // The member's own lines come back from the server too and differ only in the sender's colour.
    const bool own = sender == session_.Profile().MemberName();
    session_.Host().AddChatLine(ChatLine{
        sender, Text(1), own ? ChatColour::SenderB : ChatColour::SenderA, ChatColour::Text});
    return 0;
}

int32_t RoomServerHandler::On702(const uint8_t*) {
    const std::string sender = Text(1);
    // Checked before the beep, so a muted sender isn't noticed at all.
    if (Muted(sender)) return 0;
    const std::string text = Text(2);
    ClientHost& host = session_.Host();
    const ChatLine line{FillIn(text::kPrivateFrom, sender), text, ChatColour::PrivateSender,
                        ChatColour::PrivateText};
    host.Beep();
    host.AddChatLine(line);
    const bool chatWindow = host.GameChatExists();
    if (chatWindow) {
        host.AddGameChatLine(line);
        host.ShowGameChatInFront();
    }
    // SpecialChat is tried before the chat window is considered, so a running game gets the text
    // even with the window open. The lobby comes to the front only when the game didn't take the
    // text and no chat window could show it.
    if (session_.Profile().Read([](const LobbyState& s) { return s.gameRunning; }) &&
        !session_.Game().SpecialChat(text, sender, 2) && !chatWindow)
        host.BringLobbyToFront();
    return 0;
}
