// The login loop of the library's start: the login dialog, the lobby server login (with
// the servers' redirects), or the creation of a new member, until the member is logged
// in, gives up or leaves. A failed or cancelled loop leaves no connection behind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "lobby/logindlg.h"
#include "lobby/profiledlg.h"

namespace lobby {

// The lobby servers as the login loop meets them. A login or creation that succeeds
// keeps its connection (the session's lobby connection); any other answer leaves none.
class LobbyLogin {
public:
    struct Answer {
        bool made = true;  // false: no connection object could be made
        int status = -1;
        std::string reply;  // the answer's text (the member of a restriction)
        int number = 0;     // its second number (the restore time of a restriction)
    };
    virtual ~LobbyLogin() = default;
    virtual Answer Login(const std::string& host, int port, const std::string& member,
                         const std::string& password) = 0;
    virtual Answer CreateMember(const std::string& host, int port, const ProfileFields& p) = 0;
};

// Status answers of login and member creation.
constexpr int kStatusOk = 0, kStatusObscene = 120, kStatusRestricted = 122, kStatusBadLogin = -4,
              kStatusNameInUse = -3, kStatusFailed = -1;

// The box for a status and what follows: 0 logged in, 1 try again, 2 give up.
int DecideLoginStatus(int status, const std::string& reply, int number);

class LoginLoop {
public:
    LoginLoop(MemberStore& members, LobbyLogin& servers, std::function<int64_t()> now)
        : members_(members), servers_(servers), now_(std::move(now)) {}

    // True when the member is logged in.
    bool Run(const std::string& host, int port);

    // The member who logged in, and the password of this run.
    std::string memberName;
    std::string password;

private:
    // 0 logged in, 1 try again, 2 give up (after its box).
    int Decide(const LobbyLogin::Answer& a);
    // True when the member was created and is logged in.
    bool CreateMember(const std::string& host, int port);

    MemberStore& members_;
    LobbyLogin& servers_;
    std::function<int64_t()> now_;
};

}  // namespace lobby
