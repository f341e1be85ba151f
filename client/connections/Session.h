// ClientSession: the library-wide state of the server connections, one per loaded
// library (the application object holds it): the run flags of the three receive
// loops, the closing and error-shown flags, the game status word, the current lobby,
// room and game server connections, the member's profile, the lobby tree's model, the
// game roster and options, and the events the start-up and the lobby thread wait on.
//
// Flags are atomic words that any thread may read; a receive loop looks at its flag at
// least once per receive wait. Connections are held by shared ownership: a thread that
// uses one (an export on the game's thread, a command on the lobby's) holds it for the
// call. A connection that is replaced is disconnected first and kept in the session's
// retired list until its receive thread has left; only then is it deleted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/commlib/PQComMgr.h"
#include "client/connections/ClientHost.h"
#include "client/connections/GamePlayer.h"
#include "client/connections/GameSide.h"
#include "client/connections/LobbyTreeModel.h"
#include "client/connections/Timing.h"
#include "client/member/MemberSettings.h"
#include "client/member/UserProfile.h"
#include "host/sync.h"

class MessageFormatList;
class ServerConnection;
class LobbyServerConnection;
class RoomServerConnection;
class GameServerConnection;
class SessionGame;

class ClientSession {
public:
    // A session that tells the game through its registrations and holds the game's
    // links itself (SessionGame.h).
    ClientSession(ClientHost& host, MemberSettings& settings,
                  const ConnectionTiming& timing = RealTiming());
    // A session with the game's side given (tests).
    ClientSession(ClientHost& host, GameEvents& game, GameLinks& links, MemberSettings& settings,
                  const ConnectionTiming& timing = RealTiming());
    // Closes every connection (as CloseConnections) and waits for their threads.
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    ClientHost& Host() { return host_; }
    GameEvents& Game() { return game_; }
    GameLinks& Links() { return links_; }
    // The session's own game side; null when it was given one.
    SessionGame* OwnGame() { return ownGame_.get(); }
    MemberSettings& Settings() { return settings_; }
    const ConnectionTiming& Timing() const { return timing_; }
    const MessageFormatList* Formats() const { return formats_; }
    PQComMgr& Comms() { return comms_; }
    UserProfile& Profile() { return profile_; }
    LobbyTreeModel& Tree() { return tree_; }
    GameRoster& Roster() { return roster_; }

    // Starts the communications manager; false when the socket library does not start.
    bool StartComms();

    // ---- flags --------------------------------------------------------------------
    std::atomic<int32_t> loggedIn{0};
    std::atomic<int32_t> roomConnected{0};
    std::atomic<int32_t> gameServerConnected{0};
    std::atomic<int32_t> closing{0};     // never cleared
    std::atomic<int32_t> errorShown{0};  // one broken connection has been reported
    // One above the highest player number given in the current game.
    std::atomic<int32_t> playerNumberBound{0};

    // ---- the game status word: 0 idle, 1 connected, above 1 joined players waiting
    // for activation, -1 lost. A change to 1 or -1 tells the game (once).
    int32_t GameStatus() const { return status_.load(); }
    void SetGameStatus(int32_t value);
    void IncrementGameStatus() { ++status_; }
    void DecrementGameStatus() { --status_; }

    // ---- connections --------------------------------------------------------------
    std::shared_ptr<LobbyServerConnection> Lobby() const;
    std::shared_ptr<RoomServerConnection> Room() const;
    std::shared_ptr<GameServerConnection> GameServer() const;
    void SetLobby(std::shared_ptr<LobbyServerConnection> c);
    // The old room or game server connection, if any, is disconnected and retired.
    void ReplaceRoom(std::shared_ptr<RoomServerConnection> c);
    void ReplaceGameServer(std::shared_ptr<GameServerConnection> c);
    // Takes the connection out of its slot (when it is the current one) without
    // disconnecting it.
    std::shared_ptr<LobbyServerConnection> TakeLobby();
    // Keeps a disconnected connection until its receive thread has left; deletes the
    // retired connections whose threads have left, waiting at most waitMs for them.
    void Retire(std::shared_ptr<ServerConnection> c);
    void DrainRetired(uint32_t waitMs);
    size_t RetiredCount() const;
    // True when no thread of the session's connections runs any more (none let go is
    // still on its way out).
    bool ThreadsLeft();

    // The end of the session: the closing flag, the lobby connection's logout and
    // disconnect (which takes the UDP test and the room and game server connections
    // with it), the UDP game link, the roster emptied, and every receive thread waited
    // for (at most one stop wait).
    void CloseConnections();

    // ---- events -------------------------------------------------------------------
    // The lobby window exists (or the lobby connection goes): the lobby receive thread
    // may start reading.
    void SignalLobbyWindowReady() { lobbyWindowReady_.Set(); }
    // Waits until the lobby window is ready or stop is set; true for the window.
    bool WaitLobbyWindowReady(host::Event& stop);
    // Start-up: the application arms the wait for the first room, the room server
    // handler ends it when the member has entered a room (later entries do nothing).
    void ArmFirstRoomWait();
    bool WaitFirstRoom(uint32_t timeoutMs);
    void FirstRoomEntered();

    // ---- the game options of the current room (416) --------------------------------
    void ClearGameOptions();
    void AddGameOption(const std::string& key, const std::string& value);
    bool GetGameOption(const std::string& key, std::string* value) const;
    size_t GameOptionCount() const;

    // ---- the View request's collected lines (402, 403, 411) ------------------------
    struct ViewList {
        int32_t countdown = 0;
        std::vector<std::string> lines;
    };
    template <typename F>
    auto UpdateView(F&& f) {
        std::lock_guard<std::mutex> g(viewLock_);
        return f(view_);
    }

    // The game is told of another player's departure (the roster's notice).
    GameRoster::LeftNotice LeftNotice();

    // The service's support mail address (a setting of the library), which completes
    // some of the handlers' texts.
    void SetSupportAddress(const std::string& address);
    std::string SupportAddress() const;

private:
    // The slot's old connection is disconnected and retired, then c takes its place.
    template <typename C>
    void Replace(std::shared_ptr<C>& slot, std::shared_ptr<C> c);

    std::unique_ptr<SessionGame> ownGame_;  // first: the game side outlives the rest
    ClientHost& host_;
    GameEvents& game_;
    GameLinks& links_;
    MemberSettings& settings_;
    const ConnectionTiming timing_;
    const MessageFormatList* formats_;
    PQComMgr comms_;
    bool commsStarted_ = false;
    UserProfile profile_;
    LobbyTreeModel tree_;
    GameRoster roster_;
    std::atomic<int32_t> status_{0};

    mutable std::mutex connLock_;
    std::shared_ptr<LobbyServerConnection> lobby_;
    std::shared_ptr<RoomServerConnection> room_;
    std::shared_ptr<GameServerConnection> gameServer_;
    std::vector<std::shared_ptr<ServerConnection>> retired_;

    host::Event lobbyWindowReady_{false, false};
    host::Event firstRoom_{true, false};
    std::atomic<bool> firstRoomArmed_{false};

    mutable std::mutex optionLock_;
    std::vector<std::pair<std::string, std::string>> options_;

    std::mutex viewLock_;
    ViewList view_;

    mutable std::mutex supportLock_;
    std::string supportAddress_;
};

// Ends a session: its connections are closed (CloseConnections) and it is deleted, or,
// while a receive thread that was let go (held up in a box or a dialog) has still not
// left, kept until that thread has: the threads use the session to their last step.
// Sessions kept earlier whose threads have left by now are deleted here too.
void ReleaseSession(std::unique_ptr<ClientSession> session);
// The sessions kept for their threads; and deleting those whose threads have left.
size_t KeptSessionCount();
void DeleteLeftSessions();
