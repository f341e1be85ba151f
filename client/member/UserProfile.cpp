/*
 * Guards the member's name, passwords and lobby state with one mutex, which the getters and
 * setters here hold for their whole body, handing out copies. std::mutex can't be locked twice by
 * one thread, so a function passed to Read or Update must not call them. Old passwords are wiped
 * before they are replaced or destroyed.
 */
#include "client/member/UserProfile.h"

#include "host/seal.h"

UserProfile::~UserProfile() {
    host::WipeString(password_);
    host::WipeString(state_.pendingPassword);
    host::WipeString(state_.membership.password);
}

std::string UserProfile::MemberName() const {
    std::lock_guard<std::mutex> g(lock_);
    return name;
}

void UserProfile::SetMemberName(const std::string& n) {
    std::lock_guard<std::mutex> g(lock_);
    name = n;
}

std::string UserProfile::Password() const {
    std::lock_guard<std::mutex> g(lock_);
    return password_;
}

void UserProfile::SetPassword(std::string_view password) {
    std::lock_guard<std::mutex> g(lock_);
    // Wiped first, because assign may move to a new buffer and free the old one with its text
    // intact. The view must not point into password_ itself.
    host::WipeString(password_);
    password_.assign(password.data(), password.size());
}

void UserProfile::SetMembershipProfile(const MembershipProfile& profile) {
    std::lock_guard<std::mutex> g(lock_);
    host::WipeString(state_.membership.password);
    state_.membership = profile;
}

void UserProfile::GetGamingProfile(int32_t* skill, std::string* location,
                                   std::string* information) const {
    std::lock_guard<std::mutex> g(lock_);
    *skill = state_.skill;
    *location = state_.location;
    *information = state_.information;
}

void UserProfile::SetGamingProfile(int32_t skill, const std::string& location,
                                   const std::string& information) {
    std::lock_guard<std::mutex> g(lock_);
    state_.skill = skill;
    state_.location = location;
    state_.information = information;
}
