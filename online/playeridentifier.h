// The player a talking head or a persona icon stands for: a player number of the session
// (-1 none) and that player's name.
#pragma once
#include <cstdint>
#include <string>

class ZolkPlayerIdentifier {
public:
    ZolkPlayerIdentifier() = default;
    // When it stands for a player, that player leaves the chat log's ignored players and
    // private recipients.
    virtual ~ZolkPlayerIdentifier();

    // A number of the session player list: stored, with its name from the service;
    // any other: -1 and an empty name.
    void SetPlayer(int32_t player);
    int32_t Player() const { return player_; }
    const std::string& PlayerName() const { return name_; }

private:
    int32_t player_ = -1;
    std::string name_;
};
