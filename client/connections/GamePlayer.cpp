/*
 * Keeps the list of a game's players and decides which departures the game hears of. Append gives
 * a record to the roster, Unlink gives it back to the caller, and Destroy frees it. Reset and
 * Empty both clear the list through UnlinkAll, which collects the numbers under the lock so that
 * the notices can be sent after it is released.
 */
#include "client/connections/GamePlayer.h"

#include <algorithm>

GameRoster::~GameRoster() {
    for (GamePlayer* p : players_)
        if (p != own_) delete p;
}

// The caller must hold the lock for as long as it uses the returned record, which another thread
// could otherwise free.
GamePlayer* GameRoster::Find(const std::string& name) const {
    for (GamePlayer* p : players_)
        if (p->name == name) return p;
    return nullptr;
}

GamePlayer* GameRoster::FindNumber(int32_t number) const {
    for (GamePlayer* p : players_)
        if (p->playerNumber == number) return p;
    return nullptr;
}

bool GameRoster::Contains(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    return Find(name) != nullptr;
}

bool GameRoster::Append(GamePlayer* player) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!exists_) {
        delete player;
        return false;
    }
    players_.push_back(player);
    return true;
}

GamePlayer* GameRoster::Unlink(const std::string& name) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto it = std::find_if(players_.begin(), players_.end(),
                           [&](GamePlayer* p) { return p->name == name; });
    if (it == players_.end()) return nullptr;
    GamePlayer* p = *it;
    players_.erase(it);
    return p;
}

std::vector<int32_t> GameRoster::UnlinkAll(int32_t status) {
    std::vector<int32_t> left;
    // With own number 2, status 1 and records 2, 3 and 5, the result is {3, 5}; with status 0 it
    // is empty, though the records are freed all the same.
    const int32_t ownNumber = own_ ? own_->playerNumber : -1;
    for (GamePlayer* p : players_) {
        p->ResetActivation();
        if (p == own_) continue;
        if (status > 0 && p->playerNumber != ownNumber) left.push_back(p->playerNumber);
        delete p;
    }
    players_.clear();
    return left;
}

void GameRoster::Reset(GamePlayer* own, int32_t status, const LeftNotice& left) {
    std::vector<int32_t> gone;
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        gone = UnlinkAll(status);
        // Replaced only after UnlinkAll, which needs the old own_ to know which record it must not
        // free.
        own_ = own;
        exists_ = true;
        players_.push_back(own);
    }
    if (left)
        for (int32_t n : gone) left(n);
}

void GameRoster::Empty(int32_t status, const LeftNotice& left) {
    std::vector<int32_t> gone;
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        gone = UnlinkAll(status);
        exists_ = false;
    }
    if (left)
        for (int32_t n : gone) left(n);
}

void GameRoster::Destroy(GamePlayer* player, int32_t status, const LeftNotice& left) {
    if (!player) return;
    int32_t number;
    bool tell;
    {
        // The record is not erased from players_ here, so it must have been unlinked before. Its
        // number is read first because the notice is sent after the delete.
        std::lock_guard<std::recursive_mutex> g(lock_);
        number = player->playerNumber;
        tell = status > 0 && (!own_ || number != own_->playerNumber);
        if (player == own_) return;
        delete player;
    }
    if (tell && left) left(number);
}
