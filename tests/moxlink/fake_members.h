// Member settings kept in memory, with a log of what the login loop stored.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "lobby/loginloop.h"

namespace moxtest {

// A test fills the members and passwords, hands the object to the code that logs in, and reads the
// two logs afterwards. Deletions have a log of their own, so their order relative to the stores is
// not recorded.
class FakeMembers : public lobby::MemberStore {
public:
    std::vector<Member> members;
    std::map<std::string, std::string> passwords;
    std::vector<std::string> deleted;
    std::vector<std::string> stored;  // "Password NAME=VALUE", "TimeStamp NAME", ...

    std::vector<Member> Members() override { return members; }
    // Logs the name even if no member has it, and leaves a remembered password in place.
    void DeleteMember(const std::string& name) override {
        deleted.push_back(name);
        std::erase_if(members, [&](const Member& m) { return m.name == name; });
    }
    std::string RememberedPassword(const std::string& name) override {
        auto it = passwords.find(name);
        return it == passwords.end() ? std::string() : it->second;
    }
    void StorePassword(const std::string& name, const std::string& password) override {
        passwords[name] = password;
        stored.push_back("Password " + name + "=" + password);
    }
    // The time itself is dropped, so expected logs do not depend on the clock.
    void StoreTimeStamp(const std::string& name, int64_t) override {
        stored.push_back("TimeStamp " + name);
    }
    void StoreFirstTimeUser(const std::string& name) override {
        stored.push_back("FirstTimeUser " + name);
    }
};

}  // namespace moxtest
