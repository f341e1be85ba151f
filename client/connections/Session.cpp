/*
 * Holds the session's server connections and takes them down without freeing one whose thread
 * still runs. A connection leaves its slot under connLock_, is disconnected with the lock
 * released, and waits among the retired ones until its thread has gone. Closing the session does
 * this for lobby, room and game server before it closes the game links. If threads remain even
 * then, ReleaseSession moves the whole session to a process-wide list that later releases sweep.
 */
#include "client/connections/Session.h"

#include <algorithm>

#include "client/connections/Formats.h"
#include "client/connections/GameServerConnection.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/SessionGame.h"
#include "host/clock.h"

// game_ and links_ bind to the object ownGame_ owns, so ownGame_ must be declared before them in
// the class. SessionGame receives a session whose other members are not built yet.
ClientSession::ClientSession(ClientHost& host, MemberSettings& settings,
                             const ConnectionTiming& timing)
    : ownGame_(std::make_unique<SessionGame>(*this)),
      host_(host),
      game_(*ownGame_),
      links_(*ownGame_),
      settings_(settings),
      timing_(timing),
      formats_(CreateMessageFormatList()),
      tree_(*this) {}

// Here game and links belong to the caller and must outlive the session, whose destructor still
// calls them through CloseConnections.
ClientSession::ClientSession(ClientHost& host, GameEvents& game, GameLinks& links,
                             MemberSettings& settings, const ConnectionTiming& timing)
    : host_(host),
      game_(game),
      links_(links),
      settings_(settings),
      timing_(timing),
      formats_(CreateMessageFormatList()),
      tree_(*this) {}

ClientSession::~ClientSession() {
    CloseConnections();
    // Connections whose threads still have not left are not freed under them.
    std::lock_guard<std::mutex> g(connLock_);
    // Each heap-allocated pointer is never deleted, which keeps one reference for good, so the
    // connection's destructor cannot run while its thread uses it.
    for (auto& c : retired_) new std::shared_ptr<ServerConnection>(std::move(c));
    retired_.clear();
    if (commsStarted_) comms_.Cleanup();
}

bool ClientSession::StartComms() {
    if (commsStarted_) return true;
    // A failed startup leaves the flag false, so the next call tries again and the destructor
    // skips the cleanup.
    commsStarted_ = comms_.Startup() == 0;
    return commsStarted_;
}

void ClientSession::SetGameStatus(int32_t value) {
    // The game hears of changes only: setting -1 twice calls Connected(0) once. Values other than
    // 1 and -1 are stored without a call.
    if (status_.exchange(value) == value) return;
    if (value == 1) game_.Connected(1);
    if (value == -1) game_.Connected(0);
}

std::shared_ptr<LobbyServerConnection> ClientSession::Lobby() const {
    std::lock_guard<std::mutex> g(connLock_);
    return lobby_;
}

std::shared_ptr<RoomServerConnection> ClientSession::Room() const {
    std::lock_guard<std::mutex> g(connLock_);
    return room_;
}

std::shared_ptr<GameServerConnection> ClientSession::GameServer() const {
    std::lock_guard<std::mutex> g(connLock_);
    return gameServer_;
}

void ClientSession::SetLobby(std::shared_ptr<LobbyServerConnection> c) {
    std::lock_guard<std::mutex> g(connLock_);
    lobby_ = std::move(c);
}

std::shared_ptr<LobbyServerConnection> ClientSession::TakeLobby() {
    std::lock_guard<std::mutex> g(connLock_);
    // Moving out empties the slot under the lock, so of two callers only one gets the connection
    // to disconnect.
    return std::move(lobby_);
}

// connLock_ is released around Disconnect and Retire, since Retire takes the same non-recursive
// lock and a thread being stopped may still ask for a connection. Until the new one is stored, the
// getters return null for this slot.
template <typename C>
void ClientSession::Replace(std::shared_ptr<C>& slot, std::shared_ptr<C> c) {
    std::shared_ptr<C> old;
    {
        std::lock_guard<std::mutex> g(connLock_);
        old = std::move(slot);
    }
    if (old) {
        old->Disconnect();
        Retire(old);
    }
    std::lock_guard<std::mutex> g(connLock_);
    slot = std::move(c);
}

void ClientSession::ReplaceRoom(std::shared_ptr<RoomServerConnection> c) {
    Replace(room_, std::move(c));
}

void ClientSession::ReplaceGameServer(std::shared_ptr<GameServerConnection> c) {
    Replace(gameServer_, std::move(c));
}

// Sweeps out connections whose threads have ended, then keeps c only if its thread still runs. A
// null c just sweeps.
void ClientSession::Retire(std::shared_ptr<ServerConnection> c) {
    std::lock_guard<std::mutex> g(connLock_);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [](const auto& r) { return r->ThreadEnded(); }),
                   retired_.end());
    if (c && !c->ThreadEnded()) retired_.push_back(std::move(c));
}

void ClientSession::DrainRetired(uint32_t waitMs) {
    const uint32_t start = host::NowMs();
    for (;;) {
        // Filled under the lock and emptied after it, because a connection's destructor closes its
        // socket and joins its thread, which must not hold up users of connLock_.
        std::vector<std::shared_ptr<ServerConnection>> done;
        bool left;
        {
            std::lock_guard<std::mutex> g(connLock_);
            // Running connections move to the front, ended ones to the back: with A and C running
            // and B ended, only B goes into done.
            auto keep = std::partition(retired_.begin(), retired_.end(),
                                       [](const auto& r) { return !r->ThreadEnded(); });
            done.assign(std::make_move_iterator(keep), std::make_move_iterator(retired_.end()));
            retired_.erase(keep, retired_.end());
            left = !retired_.empty();
        }
        done.clear();  // deleted outside the lock
        // Tested after a full pass, so a wait of 0 still sweeps once.
        if (!left || host::NowMs() - start >= waitMs) return;
        host::SleepMs(5);
    }
}

size_t ClientSession::RetiredCount() const {
    std::lock_guard<std::mutex> g(connLock_);
    return retired_.size();
}

// True when the threads have left, not when some are left over; it sweeps first, so the count
// covers running threads only.
bool ClientSession::ThreadsLeft() {
    DrainRetired(0);
    return RetiredCount() == 0;
}

namespace {
std::mutex g_keptLock;
std::vector<std::unique_ptr<ClientSession>>& Kept() {
    // Allocated and never freed, so that the end of the process does not destroy kept sessions
    // while their threads still run.
    static auto* kept = new std::vector<std::unique_ptr<ClientSession>>();  // never freed
    return *kept;
}
}  // namespace

void DeleteLeftSessions() {
    std::vector<std::unique_ptr<ClientSession>> done;
    {
        std::lock_guard<std::mutex> g(g_keptLock);
        auto& kept = Kept();
        // ThreadsLeft takes a session's connLock_ while g_keptLock is held; code holding connLock_
        // must therefore not take g_keptLock.
        auto left = std::partition(kept.begin(), kept.end(),
                                   [](const auto& s) { return !s->ThreadsLeft(); });
        done.assign(std::make_move_iterator(left), std::make_move_iterator(kept.end()));
        kept.erase(left, kept.end());
    }
    done.clear();  // deleted outside the lock
}

void ReleaseSession(std::unique_ptr<ClientSession> session) {
    if (session) {
        session->CloseConnections();
        if (session->ThreadsLeft()) {
            session.reset();
        } else {
            session->Host().Log("a receive thread is still on its way out: its session is kept");
            // The guard ends with this branch, before DeleteLeftSessions takes the same
            // non-recursive lock.
            std::lock_guard<std::mutex> g(g_keptLock);
            Kept().push_back(std::move(session));
        }
    }
    DeleteLeftSessions();
}

size_t KeptSessionCount() {
    std::lock_guard<std::mutex> g(g_keptLock);
    return Kept().size();
}

void ClientSession::CloseConnections() {
    // Set before anything is closed: the receive loops test it, so the socket errors that the
    // closing causes bring up no error box.
    closing = 1;
    if (std::shared_ptr<LobbyServerConnection> lobby = TakeLobby()) {
        lobby->Disconnect(false);
        Retire(lobby);
    }
    ReplaceRoom(nullptr);  // when no lobby took it with it
    ReplaceGameServer(nullptr);
    // The game server's connection closes the game-message link on its way out only
    // while it is up; a link it left open (the connection already down) goes here,
    // while the communications manager its socket is closed with still stands.
    links_.CloseGameMessageLink();
    links_.CloseUdpGameLink();
    links_.StopUdpTest();
    roster_.Empty(GameStatus(), LeftNotice());
    // Bounded by the stop wait; connections still running afterwards stay in retired_ for
    // ReleaseSession or the destructor to deal with.
    DrainRetired(timing_.stopWaitMs);
}

bool ClientSession::WaitLobbyWindowReady(host::Event& stop) {
    const int which = host::WaitAny({&lobbyWindowReady_, &stop});
    // With both events set the index may be 0, so the second test makes a stop win over a ready
    // window.
    return which == 0 && !stop.IsSet();
}

void ClientSession::ArmFirstRoomWait() {
    // Reset before arming: the other way round, a room entered in between would set the event and
    // then have it erased.
    firstRoom_.Reset();
    firstRoomArmed_ = true;
}

bool ClientSession::WaitFirstRoom(uint32_t timeoutMs) {
    const bool entered = firstRoom_.Wait(timeoutMs);
    // Disarmed after a timeout too, so a late entry does not set the event.
    firstRoomArmed_ = false;
    return entered;
}

void ClientSession::FirstRoomEntered() {
    // The exchange lets only the first entry after arming set the event; later rooms pass without
    // effect.
    if (firstRoomArmed_.exchange(false)) firstRoom_.Set();
}

void ClientSession::ClearGameOptions() {
    std::lock_guard<std::mutex> g(optionLock_);
    options_.clear();
}

void ClientSession::AddGameOption(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> g(optionLock_);
    // Duplicate keys are kept, and GetGameOption returns the earliest: after adding k=1 and k=2 it
    // gives 1, while the count is 2.
    options_.emplace_back(key, value);
}

bool ClientSession::GetGameOption(const std::string& key, std::string* value) const {
    std::lock_guard<std::mutex> g(optionLock_);
    for (const auto& [k, v] : options_) {
        if (k == key) {
            *value = v;
            return true;
        }
    }
    // value is left untouched when the key is absent, so a default the caller put there survives.
    return false;
}

size_t ClientSession::GameOptionCount() const {
    std::lock_guard<std::mutex> g(optionLock_);
    return options_.size();
}

GameRoster::LeftNotice ClientSession::LeftNotice() {
    // Captures the session itself, so the notice must not be called after the session is gone.
    return [this](int32_t number) { game_.PlayerLeft(number); };
}

void ClientSession::SetSupportAddress(const std::string& address) {
    std::lock_guard<std::mutex> g(supportLock_);
    supportAddress_ = address;
}

std::string ClientSession::SupportAddress() const {
    std::lock_guard<std::mutex> g(supportLock_);
    return supportAddress_;
}
