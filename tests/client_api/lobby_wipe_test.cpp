// The login dialog and the login loop leave no copy of a password behind: every heap
// block freed on the test's thread while a test runs is searched for the password, so a
// copy that was freed without being wiped first is found. (This program replaces the
// global allocation functions for that; the dialogs' own form runs on the UI thread and
// is not watched, nor is the test's own fake form, which wipes what it holds.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "host/seal.h"
#include "host/ui_form.h"
#include "lobby/logindlg.h"
#include "lobby/loginloop.h"
#include "lobby/profiledlg.h"
#include "tests/moxlink/moxlink_test_util.h"

namespace {

// Longer than a string keeps in itself, so every copy is a heap block.
constexpr char kSecret[] = "Zq7-Secret-Pw-042";

std::atomic<bool> g_armed{false};
std::atomic<int> g_found{0};
thread_local bool t_watched = false;

void Inspect(void* p) {
    if (!p || !g_armed.load() || !t_watched) return;
    const size_t n = malloc_usable_size(p);
    if (memmem(p, n, kSecret, sizeof kSecret - 1)) ++g_found;
}

// Watches the freed blocks of this thread while it lives.
struct Watch {
    Watch() {
        g_found = 0;
        t_watched = true;
        g_armed = true;
    }
    ~Watch() {
        g_armed = false;
        t_watched = false;
    }
    int Found() const { return g_found.load(); }
};

}  // namespace

void* operator new(size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p) noexcept {
    Inspect(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

// A member store that keeps the password it remembers and wipes what it drops.
struct Store : lobby::MemberStore {
    std::string remembered;
    std::string storedFor;
    ~Store() override { host::WipeString(remembered); }
    std::vector<Member> Members() override { return {{"Ann", 1700000000}}; }
    void DeleteMember(const std::string&) override {}
    std::string RememberedPassword(const std::string& name) override {
        return name == "Ann" ? remembered : std::string();
    }
    void StorePassword(const std::string& name, const std::string& password) override {
        host::WipeString(remembered);
        remembered = password;
        storedFor = name;
    }
    void StoreTimeStamp(const std::string&, int64_t) override {}
    void StoreFirstTimeUser(const std::string&) override {}
};

// Servers that let everyone in.
struct Servers : lobby::LobbyLogin {
    Answer Login(const std::string&, int, const std::string&, const std::string&) override {
        return Answer{true, 0, "", 0};
    }
    Answer CreateMember(const std::string&, int, const lobby::ProfileFields&) override {
        return Answer{true, 0, "", 0};
    }
};

// A dialog form in memory, on the test's thread; it wipes every text it drops.
class FakeForm : public host::ui::Form {
public:
    ~FakeForm() override {
        for (auto& [id, t] : texts_) host::WipeString(t);
        for (auto& [id, items] : items_)
            for (auto& t : items) host::WipeString(t);
    }
    host::ui::WindowId Id() const override { return 1; }
    int Width() const override { return 300; }
    std::string Text(int id) const override {
        auto it = texts_.find(id);
        return it == texts_.end() ? std::string() : it->second;
    }
    void SetText(int id, const std::string& text) override {
        host::WipeString(texts_[id]);
        texts_[id] = text;
    }
    bool Checked(int id) const override { return checked_.count(id) && checked_.at(id); }
    void SetChecked(int id, bool c) override { checked_[id] = c; }
    void AddItem(int id, const std::string& text) override { items_[id].push_back(text); }
    int ItemCount(int id) const override {
        return items_.count(id) ? static_cast<int>(items_.at(id).size()) : 0;
    }
    std::string Item(int id, int index) const override { return items_.at(id).at(index); }
    void Select(int id, int index) override { SetText(id, Item(id, index)); }
    int Selected(int) const override { return 0; }
    int Code(int) const override { return 0; }
    void SetCode(int, int) override {}
    void SetReadOnly(int, bool) override {}
    bool ReadOnly(int) const override { return false; }
    void SetEnabled(int, bool) override {}
    bool Enabled(int) const override { return true; }
    void SetVisible(int, bool) override {}
    bool Visible(int) const override { return true; }
    void Move(int, host::ui::Area) override {}
    host::ui::Area Place(int) const override { return {}; }
    void Focus(int, bool) override {}
    int Focused() const override { return 0; }
    int Page() const override { return 0; }
    void SetPage(int) override {}
    void Raise() override {}
    void End(int result) override { ended = result; }
    std::shared_ptr<host::ui::Picture> Grab() const override { return nullptr; }
    // Compares a text where it is kept (a copy would be freed under the watch).
    bool Holds(int id, const char* text) const {
        auto it = texts_.find(id);
        return it != texts_.end() && it->second == text;
    }
    int ended = 0;

private:
    std::map<int, std::string> texts_;
    std::map<int, std::vector<std::string>> items_;
    std::map<int, bool> checked_;
};

constexpr int kNameList = 1028, kPasswordBox = 1027, kSaveBox = 1161, kEnter = 1;

}  // namespace

// The dialog's steps: a remembered password loaded into the form (on opening and when
// the member is chosen again), typed fields taken, and the remembered one taken on Enter.
TEST(PasswordWipe, TheLoginDialogLeavesNoCopy) {
    Store members;
    members.remembered = kSecret;
    FakeForm form;
    {
        lobby::LoginDialog dialog(members, 1700000000);
        Watch watch;
        dialog.OnOpen(form);
        EXPECT_TRUE(form.Holds(kPasswordBox, kSecret));
        dialog.OnEvent(form, kNameList, host::ui::Event::kSelected);
        form.SetChecked(kSaveBox, true);
        dialog.OnEvent(form, kEnter, host::ui::Event::kClicked);
        EXPECT_EQ(form.ended, lobby::kLoginResultEnter);
        EXPECT_EQ(dialog.password, kSecret);
        host::WipeString(dialog.password);  // as the login loop does
        EXPECT_EQ(watch.Found(), 0) << "a password copy was freed without being wiped";
    }
}

// A login with the password remembered, and the creation of a member who asks for his
// to be remembered: the store is given the password itself, never a copy.
TEST(PasswordWipe, TheLoginLoopLeavesNoCopy) {
    const std::string secret = kSecret;
    // The scripts (the test's own copies) are made and handed over before the watch.
    const std::string login = "login: name=Bob, password=" + secret + ", remember=1, press=enter";
    const std::string create =
        "login: press=create; policy: press=accept; profile: member=Neo, realname=Neo One, "
        "password=" +
        secret + ", verify=" + secret +
        ", page=1, email=neo@moxnet.example, "
        "press=ok";
    const struct {
        const std::string* script;
        const char* boxes;
    } rows[] = {{&login, ""}, {&create, "yes"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.boxes);
        Store members;
        Servers servers;
        lobby::LoginLoop loop(members, servers, [] { return int64_t(1700000000); });
        bool in = false;
        host::ui::SetScript(*row.script);
        host::null::SetAnswers(row.boxes);
        testing::internal::CaptureStderr();
        int found = 0;
        {
            Watch watch;
            in = loop.Run("lobby.test", 7000);
            host::WipeString(loop.password);
            found = watch.Found();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, 0) << "a password copy was freed without being wiped";
        EXPECT_TRUE(in) << log;
        EXPECT_TRUE(members.remembered == secret);
    }
    host::ui::SetScript("");
}
