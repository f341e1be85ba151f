// The login dialog: the members who logged in on this machine in the last 180 days,
// newest first, with a remembered password filled in and locked; it ends with log in
// (1), create a member (1024) or leave (2).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

constexpr int kLoginResultEnter = 1;
constexpr int kLoginResultCreate = 1024;
constexpr int kLoginResultExit = 2;

// The members known on this machine and the values the login loop keeps for them, as
// the library's settings hold them.
class MemberStore {
public:
    struct Member {
        std::string name;
        int64_t timeStamp = 0;  // last login, seconds since 1970
    };
    virtual ~MemberStore() = default;
    // In the order of their keys.
    virtual std::vector<Member> Members() = 0;
    virtual void DeleteMember(const std::string& name) = 0;
    // The remembered password, unsealed (at most 20 characters); "" when none.
    virtual std::string RememberedPassword(const std::string& name) = 0;
    // Stores the password sealed, or an empty value for "" (none remembered).
    virtual void StorePassword(const std::string& name, const std::string& password) = 0;
    virtual void StoreTimeStamp(const std::string& name, int64_t now) = 0;
    virtual void StoreFirstTimeUser(const std::string& name) = 0;
};

// Drops the members whose last login is more than 180 whole days before now (their keys
// are deleted) and returns the names of the 10 newest of the others, newest first.
std::vector<std::string> RecentMembers(MemberStore& store, int64_t now);

class LoginDialog : public host::ui::FormHandler {
public:
    LoginDialog(MemberStore& store, int64_t now) : store_(store), now_(now) {}
    // Runs the dialog; returns 1, 1024 or 2.
    int DoModal();
    static host::ui::FormSpec Spec();

    // The fields after the dialog closed.
    std::string memberName;
    std::string password;
    bool savePassword = false;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    void LoadPassword(host::ui::Form& f, const std::string& name);
    void TakeFields(host::ui::Form& f);
    void Enter(host::ui::Form& f);

    MemberStore& store_;
    int64_t now_;
};

}  // namespace lobby
