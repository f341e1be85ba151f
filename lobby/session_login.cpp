/*
 * Connects the login loop to the session and to the stored member settings. Both login paths put
 * the name and password in the session's profile, run LoginWithRedirects and turn its result into
 * an Answer. Member creation also passes a request built from the dialog's fields. The member
 * store reads and writes its records through the settings object it was given, which must outlive
 * it.
 */
#include "lobby/session_login.h"

#include "client/connections/LobbyServerConnection.h"
#include "host/seal.h"

namespace lobby {

namespace {

LobbyLogin::Answer FromResult(const LoginResult& r) {
    LobbyLogin::Answer a;
    a.status = r.status;
    a.reply = r.reply;
    a.number = r.second;
    return a;
}

}  // namespace

LobbyLogin::Answer SessionLogin::Login(const std::string& host, int port, const std::string& member,
                                       const std::string& password) {
    // LoginWithRedirects gets no name or password as arguments, so both go into the profile before
    // the call. They stay there when the login fails.
    session_.Profile().SetMemberName(member);
    session_.Profile().SetPassword(password);
    return FromResult(LoginWithRedirects(session_, host, port));
}

// The code fields are passed on unchanged, without a range check. The result holds its own copy of
// the password, which the caller has to wipe.
MemberProfileRequest ToRequest(const ProfileFields& p) {
    MemberProfileRequest r;
    r.memberName = p.memberName;
    r.realName = p.realName;
    r.password = p.password;
    r.address1 = p.address1;
    r.address2 = p.address2;
    r.city = p.city;
    r.state = p.state;
    r.country = p.country;
    r.postalCode = p.postalCode;
    r.email = p.email;
    r.otherService = p.otherService;
    r.cdRom = p.cdromCode;
    r.microphone = p.microphoneCode;
    r.serviceFlags = p.serviceFlags;
    r.age = p.ageCode;
    r.sex = p.sexCode;
    r.speed = p.speedCode;
    r.monitor = p.monitorCode;
    r.memory = p.memoryCode;
    r.processor = p.processorCode;
    return r;
}

LobbyLogin::Answer SessionLogin::CreateMember(const std::string& host, int port,
                                              const ProfileFields& p) {
    session_.Profile().SetMemberName(p.memberName);
    session_.Profile().SetPassword(p.password);
    MemberProfileRequest request = ToRequest(p);
    LobbyLogin::Answer a = FromResult(LoginWithRedirects(session_, host, port, &request));
    // The request's password copy is wiped once the call is done; the copies in p and in the
    // session's profile are not touched here.
    host::WipeString(request.password);
    return a;
}

std::vector<MemberStore::Member> RegistryMembers::Members() {
    std::vector<Member> out;
    for (const std::string& name : settings_.Members())
        out.push_back({name, settings_.GetInt(name, member_setting::kTimeStamp)});
    return out;
}

void RegistryMembers::DeleteMember(const std::string& name) { settings_.DeleteMember(name); }

// Gives at most the first 20 characters, and an empty string when none can be read. The full
// password is wiped before returning, but the returned copy is the caller's to clear.
std::string RegistryMembers::RememberedPassword(const std::string& name) {
    std::string password;
    if (!settings_.ReadPassword(name, &password)) return std::string();
    std::string shown = password.substr(0, 20);
    host::WipeString(password);
    return shown;
}

void RegistryMembers::StorePassword(const std::string& name, const std::string& password) {
    settings_.WritePassword(name, password);
}

void RegistryMembers::StoreTimeStamp(const std::string& name, int64_t now) {
    settings_.WriteInt(name, member_setting::kTimeStamp, static_cast<int32_t>(now));
}

// Sets the member's flag to 1; nothing in this class clears it.
void RegistryMembers::StoreFirstTimeUser(const std::string& name) {
    settings_.WriteInt(name, member_setting::kFirstTimeUser, 1);
}

}  // namespace lobby
