// GameMessageConnection: the member's link to the game port that the game server names
// (103), which carries the game's own messages: 703 from the member to every player of
// the game, 704 to one player, and 704 from the server with another player's message.
// GameMessageHandler, fed by its receive thread, hands each received message to the
// game: through the game's game-message registration (a callback, or a window message
// whose data stays valid until the next one), or, without one, into the queue that the
// Recv exports take from.
//
// The link flag is set before the receive thread starts (a thread that started first
// could see it clear and end at once). The Recv exports wait on the queue's condition,
// which an arriving message and the end of the receive thread both signal: a wait never
// spins, and it ends with -1 once the link is down or the library closes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/connections/ServerConnection.h"

// One received game message.
struct GameMessage {
    int32_t sender = 0;
    int32_t second = 0;  // the second number of 704 (kept, not used)
    std::vector<uint8_t> data;
};

// The queue of received game messages, taken by player number (compared on the low 16
// bits), with the condition that the Recv exports wait on.
class GameMessageQueue {
public:
    void Push(GameMessage message);
    // The first message from player: copies up to size bytes of it into buffer; remove:
    // it leaves the queue. The count, or -1 when none is queued.
    int32_t Take(uint8_t* buffer, uint32_t size, int32_t player, bool remove);
    // Waits until a message from player is queued (true) or alive() turns false (false).
    template <typename Alive>
    bool WaitFor(int32_t player, Alive&& alive) {
        std::unique_lock<std::mutex> g(lock_);
        cv_.wait(g, [&] { return Find(player) != items_.end() || !alive(); });
        return Find(player) != items_.end();
    }
    bool Empty() const;
    size_t Size() const;
    // Wakes every waiter to look at its condition again (call after changing it).
    void Wake();
    void Clear();

private:
    std::deque<GameMessage>::iterator Find(int32_t player);

    mutable std::mutex lock_;
    std::condition_variable cv_;
    std::deque<GameMessage> items_;
};

class GameMessageConnection;

class GameMessageHandler : public ServerHandler {
public:
    GameMessageHandler(ClientSession& session, GameMessageConnection& connection);
    int32_t On704(const uint8_t*) override;
    int32_t On207(const uint8_t*) override;

private:
    GameMessageConnection& connection_;
    // What a posted notification points to, valid until the next one.
    int32_t posted_[2] = {0, 0};  // {sender, length}
    std::vector<uint8_t> postedData_;
};

class GameMessageConnection : public ServerConnection {
public:
    explicit GameMessageConnection(ClientSession& session);
    ~GameMessageConnection() override;

    // Connects to the game port and logs the member in (601 with his name and password);
    // 1, or -1 (after the connection error box when the socket did not connect).
    int32_t Connect(const std::string& host, int32_t port);
    // 703 {data} to every player; 704 {player, second, data} to one. 1 sent, 0 failed (a
    // failure of the link shows its box once and marks the game lost; a message too
    // long for one frame is refused without either).
    int32_t SendToAll(const uint8_t* data, uint32_t length);
    int32_t SendToPlayer(const uint8_t* data, uint32_t length, int32_t player, int32_t second);
    // When the link is up: the flag cleared, the socket closed, the receive thread
    // stopped (and waiters woken). 1.
    int32_t Disconnect();

    bool LinkUp() const { return link_.load(); }
    // True while the receive thread runs its loop.
    bool Receiving() const { return receiving_.load(); }

    // The Recv exports' side. Recv and Wait wait (without a time limit) while the link
    // is up and the receive thread runs; -1 when they end without a message.
    int32_t Recv(uint8_t* buffer, uint32_t size, int32_t player);
    int32_t WaitFor(int32_t player);
    // The count copied, or -2 when none is queued.
    int32_t Peek(uint8_t* buffer, uint32_t size, int32_t player);
    // 0 when any message is queued, -2 when none is or no receive thread runs.
    int32_t CheckAny() const;

    GameMessageQueue& Queue() { return queue_; }

private:
    friend class GameMessageHandler;
    bool StartReceiveThread();
    int32_t SendGame(int32_t id, const char* failureCaption,
                     const std::function<bool(PQMessage&)>& fill, uint32_t length);
    bool Alive() const;

    std::atomic<bool> link_{false};
    std::atomic<bool> receiving_{false};
    GameMessageQueue queue_;
    std::unique_ptr<GameMessageHandler> handler_;
};
