/*
 * Moves a game's own messages between the game port and the game. The receive thread decodes a
 * 704, and On704 either hands it to the registration or, when the registration's mode is 0, pushes
 * it into the queue, from which Recv and Peek take it on the caller's thread. A waiter stays
 * asleep only while link_, receiving_ and the session's closing flag all allow it, so a change
 * that ends one of these must be followed by a Wake of the queue. Both send calls go through
 * SendGame, which checks the length and reports a lost link.
 */
#include "client/connections/GameMessageConnection.h"

#include <algorithm>
#include <cstring>

#include "client/api/moxlink.h"
#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"

// ---- GameMessageQueue ----------------------------------------------------------------

std::deque<GameMessage>::iterator GameMessageQueue::Find(int32_t player) {
    // Both numbers are cut to 16 bits before they are compared, so player -1 finds a sender stored
    // as 65535. The caller must hold lock_, since the iterator is valid only until the deque
    // changes.
    const uint16_t want = static_cast<uint16_t>(player);
    return std::find_if(items_.begin(), items_.end(), [want](const GameMessage& m) {
        return static_cast<uint16_t>(m.sender) == want;
    });
}

void GameMessageQueue::Push(GameMessage message) {
    {
        std::lock_guard<std::mutex> g(lock_);
        items_.push_back(std::move(message));
    }
    // Waiters may want different players. Waking just one could pick a thread whose player did not
    // match, and the right one would sleep on.
    cv_.notify_all();
}

int32_t GameMessageQueue::Take(uint8_t* buffer, uint32_t size, int32_t player, bool remove) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = Find(player);
    if (it == items_.end()) return -1;
    // The smaller of the two lengths is copied and returned: a 10-byte message taken with size 4
    // gives 4, and with remove set the other 6 bytes go with it. An empty message gives 0, which
    // is why "none queued" has to be -1.
    const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(it->data.size()));
    if (n && buffer) std::memcpy(buffer, it->data.data(), n);
    if (remove) items_.erase(it);
    return static_cast<int32_t>(n);
}

bool GameMessageQueue::Empty() const {
    std::lock_guard<std::mutex> g(lock_);
    return items_.empty();
}

size_t GameMessageQueue::Size() const {
    std::lock_guard<std::mutex> g(lock_);
    return items_.size();
}

// The empty locked block matters. A waiter tests its condition under lock_, so once the lock has
// been held here the waiter has either seen the changed flag or is already asleep and receives the
// signal. Without it the signal could fall between the test and the sleep and be lost.
void GameMessageQueue::Wake() {
    { std::lock_guard<std::mutex> g(lock_); }
    cv_.notify_all();
}

void GameMessageQueue::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    items_.clear();
}

// ---- GameMessageHandler --------------------------------------------------------------

GameMessageHandler::GameMessageHandler(ClientSession& session, GameMessageConnection& connection)
    : ServerHandler(session, "game message"), connection_(connection) {}

int32_t GameMessageHandler::On704(const uint8_t*) {
    const int32_t sender = Int(0);
    const int32_t second = Int(1);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    Blob(0, &data, &length);
    TheRegistrations().Use(Notice::kGameMessage, [&](const Registrations::Target& r) {
        if (r.mode == 0) {
            GameMessage m;
            m.sender = sender;
            m.second = second;
            m.data.assign(data, data + length);
            connection_.queue_.Push(std::move(m));
            return;
        }
        // A posted notification is read after this handler has returned, so its bytes are copied
        // into the member first; the next posted message overwrites them. A callback needs no
        // copy.
        if (!r.callback) postedData_.assign(data, data + length);
        DeliverGameData(r, data, length, sender, posted_, postedData_.data());
    });
    return 0;
}

int32_t GameMessageHandler::On207(const uint8_t*) { return connection_.SendKeepAliveAnswer(); }

// ---- GameMessageConnection -----------------------------------------------------------

GameMessageConnection::GameMessageConnection(ClientSession& session) : ServerConnection(session) {}

GameMessageConnection::~GameMessageConnection() {
    link_ = false;
    queue_.Wake();
    RequestStop();
    CloseSocket();
}

int32_t GameMessageConnection::Connect(const std::string& host, int32_t port) {
    link_ = false;
    SetServerAddress(host, port);
    if (!OpenSocket(text::kConnectGamePort)) return -1;
    const uint8_t none = 0;
    const int32_t sent = SendLogin(&none, 1);
    if (!sent) return -1;
    link_ = true;  // before the thread: its loop runs only while the link is up
    if (!StartReceiveThread()) {
        link_ = false;
        CloseSocket();
        return -1;
    }
    return 1;
}

bool GameMessageConnection::StartReceiveThread() {
    // Set before the thread exists, so that a Recv called straight after Connect does not find it
    // false and give up. It is taken back below when the thread could not be started.
    receiving_ = true;
    const bool started = StartThread([this] {
        // Kept in a member, not on the thread's stack, because the game may still read the posted
        // data after the loop has ended. The next start replaces it.
        handler_ = std::make_unique<GameMessageHandler>(session_, *this);
        const ReceiveProcedure procedure{"game message",
                                         text::kGameMessageThread,
                                         &session_.gameServerConnected,
                                         false,
                                         false,
                                         true};
        RunReceiveLoop(*handler_, procedure);
        // Cleared before the Wake, so that the woken waiters see it and end with -1 if nothing is
        // queued for them.
        receiving_ = false;
        queue_.Wake();
    });
    if (!started) receiving_ = false;
    return started;
}

int32_t GameMessageConnection::Disconnect() {
    GiveUp();
    // The exchange lets one caller do the teardown; a second or concurrent call finds false and
    // merely closes the socket.
    if (!link_.exchange(false)) {
        CloseSocket();  // a connect under way ends, and starts no thread
        return 1;
    }
    RequestStop();
    CloseSocket();
    queue_.Wake();
    StopThread();
    return 1;
}

int32_t GameMessageConnection::SendGame(int32_t id, const char* failureCaption,
                                        const std::function<bool(PQMessage&)>& fill,
                                        uint32_t length) {
    const uint32_t limit = id == 703 ? MOX_MAX_TCP_MESSAGE : MOX_MAX_TCP_POINT_MESSAGE;
    if (length > limit) {
        session_.Host().Log("game message: a message too long for one frame was not sent");
        return 0;
    }
    if (SendMessage(id, fill)) return 1;
    // The status word makes the box appear once: the first failure finds it at 0 or above, shows
    // the box and sets -1, and the next failure finds -1 and just returns 0.
    if (session_.GameStatus() >= 0) {
        const PQSocketRef s = GetSocket();
        session_.Host().ShowConnectionError(failureCaption, s ? s->GetLastError() : 0);
        session_.SetGameStatus(-1);
    }
    return 0;
}

int32_t GameMessageConnection::SendToAll(const uint8_t* data, uint32_t length) {
    return SendGame(
        703, text::kGameMessageSend, [&](PQMessage& m) { return m.SetBlob(0, data, length) != 0; },
        length);
}

int32_t GameMessageConnection::SendToPlayer(const uint8_t* data, uint32_t length, int32_t player,
                                            int32_t second) {
    return SendGame(
        704, text::kGamePointMessageSend,
        [&](PQMessage& m) {
            return m.SetInt(0, player) && m.SetInt(1, second) && m.SetBlob(0, data, length);
        },
        length);
}

// WaitFor calls this with the queue's lock held, so it may only read flags. A call to a locking
// method of queue_ here would lock the same mutex twice.
bool GameMessageConnection::Alive() const {
    return link_.load() && receiving_.load() && session_.closing.load() == 0;
}

int32_t GameMessageConnection::Recv(uint8_t* buffer, uint32_t size, int32_t player) {
    for (;;) {
        // Taking comes before the check of the link, so messages queued before the link went down
        // are still handed out. WaitFor gives up the lock before Take runs, and another thread may
        // get the message in between; Take then returns -1 and the loop waits again.
        const int32_t n = queue_.Take(buffer, size, player, true);
        if (n >= 0) return n;
        if (!queue_.WaitFor(player, [this] { return Alive(); })) return -1;
    }
}

int32_t GameMessageConnection::WaitFor(int32_t player) {
    return queue_.WaitFor(player, [this] { return Alive(); }) ? 0 : -1;
}

int32_t GameMessageConnection::Peek(uint8_t* buffer, uint32_t size, int32_t player) {
    const int32_t n = queue_.Take(buffer, size, player, false);
    return n >= 0 ? n : -2;
}

int32_t GameMessageConnection::CheckAny() const {
    if (!receiving_.load() || queue_.Empty()) return -2;
    return 0;
}
