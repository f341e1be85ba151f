// The login loop's lobby servers and member records on the library's session: logins
// and member creations through the session's lobby connection, and the members kept in
// the current user's registry (the remembered password sealed).
#pragma once
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "lobby/loginloop.h"

namespace lobby {

class SessionLogin : public LobbyLogin {
public:
    explicit SessionLogin(ClientSession& session) : session_(session) {}
    Answer Login(const std::string& host, int port, const std::string& member,
                 const std::string& password) override;
    Answer CreateMember(const std::string& host, int port, const ProfileFields& p) override;

private:
    ClientSession& session_;
};

// The profile dialog's fields as the member creation sends them.
MemberProfileRequest ToRequest(const ProfileFields& p);

class RegistryMembers : public MemberStore {
public:
    explicit RegistryMembers(MemberSettings& settings) : settings_(settings) {}
    std::vector<Member> Members() override;
    void DeleteMember(const std::string& name) override;
    std::string RememberedPassword(const std::string& name) override;
    void StorePassword(const std::string& name, const std::string& password) override;
    void StoreTimeStamp(const std::string& name, int64_t now) override;
    void StoreFirstTimeUser(const std::string& name) override;

private:
    MemberSettings& settings_;
};

}  // namespace lobby
