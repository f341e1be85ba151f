// The login loop of the library's start: the login dialog, the lobby server login with
// its redirects, or the creation of a new member, until the member is logged in, gives
// up or leaves. A failed or cancelled loop leaves no connection behind.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lobby/logindlg.h"
#include "lobby/profiledlg.h"

namespace lobby {

// One lobby server connection as the login loop uses it. Deleting it closes it.
class LobbyLink {
public:
    virtual ~LobbyLink() = default;
    // False when the connection failed (it has shown its box).
    virtual bool Connect(const std::string& host, int port) = 0;
    // Log in or create a member and wait for the answer: its status, its text (at most
    // 50 characters) and its number.
    virtual int Login(const std::string& member, const std::string& password, std::string& reply,
                      int& number) = 0;
    virtual int CreateMember(const MembershipProfile& profile, std::string& reply, int& number) = 0;
    // Leaves the server that redirected, without a logout.
    virtual void CloseWithoutLogout() = 0;
};
// Makes a connection object; null when none can be made.
using LinkFactory = std::function<std::unique_ptr<LobbyLink>()>;

// The member values the loop writes, and the members the login dialog lists.
class MemberSettings : public MemberStore {
public:
    // Stores the password sealed, or an empty value ("" : none remembered).
    virtual void StorePassword(const std::string& member, const std::string& password) = 0;
    virtual void StoreTimeStamp(const std::string& member, int64_t now) = 0;
    virtual void StoreFirstTimeUser(const std::string& member) = 0;
};

// Status answers of login and member creation.
constexpr int kStatusOk = 0, kStatusObscene = 120, kStatusRestricted = 122, kStatusBadLogin = -4,
              kStatusNameInUse = -3, kStatusRedirect = -6, kStatusFailed = -1;
// A pair of servers that keep redirecting to each other cannot hold the start for ever.
constexpr int kMaxRedirects = 8;

// The box for a status and what follows: 0 logged in, 1 try again, 2 give up.
int DecideLoginStatus(int status, const std::string& reply, int number);

class LoginLoop {
public:
    LoginLoop(MemberSettings& settings, LinkFactory newLink, std::function<int64_t()> now)
        : settings_(settings), newLink_(std::move(newLink)), now_(std::move(now)) {}

    // True when the member is logged in; the connection is then TakeLink's.
    bool Run(const std::string& host, int port);
    std::unique_ptr<LobbyLink> TakeLink() { return std::move(link_); }

    // The member who logged in, and the password of this run.
    std::string memberName;
    std::string password;

private:
    struct Answer {
        int status = kStatusFailed;
        std::string reply;
        int number = 0;
    };
    using Ask = std::function<int(LobbyLink&, std::string&, int&)>;
    // Makes a connection, connects and asks, following redirects; decides by the final
    // answer (0, 1, 2). The connection is kept only when the decision is 0.
    int Attempt(const std::string& host, int port, const Ask& ask);
    Answer Request(LobbyLink& link, const std::string& host, int port, const Ask& ask);
    // True when the member was created and is logged in.
    bool CreateMember(const std::string& host, int port);

    MemberSettings& settings_;
    LinkFactory newLink_;
    std::function<int64_t()> now_;
    std::unique_ptr<LobbyLink> link_;
};

}  // namespace lobby
