// GamePlayer, one player of the member's current game, and GameRoster, the game's
// players under the roster lock.
//
// The roster holds the member's own profile (a GamePlayer too, not owned by the
// roster) first once the game server connection is up, then the other players, which
// the roster owns. A record that is destroyed while the game runs tells the game that
// its player left; the notices are delivered after the roster lock is released.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class GamePlayer {
public:
    GamePlayer() = default;
    virtual ~GamePlayer() = default;
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // Clears the activated flag; 0 here, 1 for the member's own profile.
    virtual int32_t ResetActivation() {
        activated = false;
        return 0;
    }

    // Read and written under the roster lock (the own profile's name is set at login,
    // before any roster exists).
    std::string name;
    uint32_t address = 0;  // IPv4, network order
    int32_t udpPort = 0;
    int32_t playerNumber = -1;
    int32_t firstNumber = -1;
    int32_t secondNumber = -1;
    bool activated = false;
};

class GameRoster {
public:
    // Called (outside the lock) for each other player's record destroyed while the game
    // status word is above 0 and its number is not the member's own.
    using LeftNotice = std::function<void(int32_t playerNumber)>;

    GameRoster() = default;
    ~GameRoster();
    GameRoster(const GameRoster&) = delete;
    GameRoster& operator=(const GameRoster&) = delete;

    std::recursive_mutex& Lock() { return lock_; }

    // Under the lock: true while a roster exists (from Reset until Empty).
    bool Exists() const { return exists_; }
    const std::vector<GamePlayer*>& Players() const { return players_; }
    GamePlayer* Find(const std::string& name) const;
    GamePlayer* FindNumber(int32_t number) const;
    // Takes the lock: true when a record of that name is in the roster.
    bool Contains(const std::string& name);
    // Takes the record; false (and the record is freed) when no roster exists.
    bool Append(GamePlayer* player);
    // Unlinks and returns the record of that name (null when absent).
    GamePlayer* Unlink(const std::string& name);

    // A new roster holding only the member (the old one emptied as by Empty).
    void Reset(GamePlayer* own, int32_t status, const LeftNotice& left);
    // Every record is marked not activated and unlinked; the others are destroyed; the
    // roster no longer exists. status: the game status word now.
    void Empty(int32_t status, const LeftNotice& left);
    // Destroys another player's record (a departure), telling the game as above.
    void Destroy(GamePlayer* player, int32_t status, const LeftNotice& left);

private:
    // Under the lock: the numbers whose departure the game must hear of.
    std::vector<int32_t> UnlinkAll(int32_t status);

    std::recursive_mutex lock_;
    bool exists_ = false;
    GamePlayer* own_ = nullptr;
    std::vector<GamePlayer*> players_;
};
