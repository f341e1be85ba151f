// UserProfile: the member who is logged in. His name and the password of this run,
// his membership profile as the lobby server knows it, his gaming profile, and the
// lobby state that the tree, the lobby window and the server handlers share: current
// room and game, pending requests, the game's progress flags.
//
// It is also the member's own record of the game roster (a GamePlayer): the roster
// reads and writes its name and player numbers under the roster lock. Everything else
// is read and written under the profile's one lock, through Read and Update:
//     profile.Update([](LobbyState& s) { s.busy = 0; });
//     bool inGame = profile.Read([](const LobbyState& s) { return s.inGame != 0; });
// The functions given must not call out of the library (no boxes, no game calls).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "client/connections/GamePlayer.h"

// The membership profile; codes as the membership dialog makes them.
struct MembershipProfile {
    std::string realName, memberName, password, address1, address2, city, state, country,
        postalCode, email, otherService;
    int32_t cdRom = 0, microphone = 0;  // 1 yes, 0 no
    int32_t processor = 0, memory = 0, monitor = 0, serviceFlags = 0, speed = 0, age = 0, sex = 0;
};

// Ids of the lobby tree's items (LobbyTreeModel.h); 0 is none.
using TreeItemId = uint32_t;

struct LobbyState {
    int32_t busy = 0;           // a create or join request or the UDP test is under way
    int32_t fixedUdpPort = 0;   // the game gave its own UDP port
    int32_t udpPort = 0;        // the UDP port reported to the servers (host order)
    uint32_t localAddress = 0;  // the lobby connection's local IPv4 address, network order
    TreeItemId currentRoomItem = 0;
    TreeItemId currentGameItem = 0;
    TreeItemId ownItem = 0;
    std::string pendingRoomName, pendingGameName, invitedMember;
    std::string pendingPassword;  // a membership change's new password, not yet confirmed
    std::string searchedMember, viewRoomName;
    int32_t viewRequest = 0;   // 0 none, 1 View Players, 2 View Games
    int32_t startingGame = 0;  // the member's game is about to start
    int32_t moderator = 0;
    int32_t currentRoomId = 0;
    std::string loginKey;
    std::string currentRoomName, currentGameName;
    int32_t inGame = 0;        // joined or created a game
    int32_t gameStarting = 0;  // the game has been reported started
    int32_t gameRunning = 0;   // the game has been told that it is connected
    int32_t joinedRunningGame = 0;
    MembershipProfile membership;
    int32_t skill = 0;  // 1 Novice, 2 Intermediate, 3 Advanced, 4 Guru
    std::string location, information;
    int32_t udpWorks = 0;
};

class UserProfile : public GamePlayer {
public:
    UserProfile() = default;
    ~UserProfile() override;

    int32_t ResetActivation() override {
        activated = false;
        return 1;
    }

    template <typename F>
    auto Read(F&& f) const {
        std::lock_guard<std::mutex> g(lock_);
        return f(static_cast<const LobbyState&>(state_));
    }
    template <typename F>
    auto Update(F&& f) {
        std::lock_guard<std::mutex> g(lock_);
        return f(state_);
    }

    std::string MemberName() const;
    // Set at login, before any connection or roster uses the profile.
    void SetMemberName(const std::string& name);
    // A copy of this run's password: the caller wipes it after use.
    std::string Password() const;
    void SetPassword(std::string_view password);  // the old one is wiped

    void SetMembershipProfile(const MembershipProfile& profile);
    void GetGamingProfile(int32_t* skill, std::string* location, std::string* information) const;
    void SetGamingProfile(int32_t skill, const std::string& location,
                          const std::string& information);

private:
    mutable std::mutex lock_;
    LobbyState state_;
    std::string password_;
};
