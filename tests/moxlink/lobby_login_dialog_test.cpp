// The login dialog: recent members, the remembered password's prefill and lock, the
// name check, the three results, and its picture.
#include <gtest/gtest.h>

#include "fake_members.h"
#include "lobby/logindlg.h"
#include "moxlink_test_util.h"

namespace {

using lobby::LoginDialog;
using moxtest::FakeMembers;

constexpr int64_t kNow = 1700000000, kDay = 86400;

TEST(LoginDialog, ListsTheTenNewestRecentMembersAndDropsTheOldOnes) {
    FakeMembers store;
    for (int k = 0; k < 12; ++k)  // stored oldest-first in key order, one day apart
        store.members.push_back({"m" + std::to_string(k), kNow - (20 - k) * kDay});
    store.members.push_back({"exactly180", kNow - 180 * kDay - 3600});
    store.members.push_back({"past180", kNow - 181 * kDay});
    store.members.push_back({"never", 0});
    auto names = lobby::RecentMembers(store, kNow);
    EXPECT_EQ(names, (std::vector<std::string>{"m11", "m10", "m9", "m8", "m7", "m6", "m5", "m4",
                                               "m3", "m2"}));
    EXPECT_EQ(store.deleted, (std::vector<std::string>{"never", "past180"}));
    ASSERT_EQ(store.members.size(), 13u);  // the member of exactly 180 days stays
}

struct Result {
    int code;
    std::string name, password;
    bool save;
    std::string log;
};

Result RunLogin(FakeMembers& store, const std::string& script, const std::string& boxes = "") {
    LoginDialog dialog(store, kNow);
    Result r;
    r.log = moxtest::Scripted(script, boxes, [&] { r.code = dialog.DoModal(); });
    r.name = dialog.memberName;
    r.password = dialog.password;
    r.save = dialog.savePassword;
    return r;
}

FakeMembers TwoMembers() {
    FakeMembers store;
    store.members = {{"Bob", kNow - 5 * kDay}, {"Alice", kNow - kDay}};
    store.passwords["Alice"] = "pw1";
    return store;
}

TEST(LoginDialog, TheNewestMemberIsChosenWithHisRememberedPassword) {
    FakeMembers store = TwoMembers();
    Result r = RunLogin(store, "login: press=enter");
    EXPECT_EQ(r.code, lobby::kLoginResultEnter);
    EXPECT_EQ(r.name, "Alice");
    EXPECT_EQ(r.password, "pw1");
    EXPECT_TRUE(r.save);
    EXPECT_NE(r.log.find("dialog: login: press=enter"), std::string::npos) << r.log;
}

TEST(LoginDialog, TypingANameLoadsOrClearsItsRememberedPassword) {
    FakeMembers store = TwoMembers();
    // Another name: unticked and editable.
    Result bob = RunLogin(store, "login: name=Bob, password=x, press=enter");
    EXPECT_EQ(bob.name, "Bob");
    EXPECT_EQ(bob.password, "x");
    EXPECT_FALSE(bob.save);
    // Typing on to a name with a password ticks the box and locks the password.
    Result alice = RunLogin(store, "login: name=Bob, name=Alice, password=zzz, press=enter");
    EXPECT_EQ(alice.password, "pw1");
    EXPECT_TRUE(alice.save);
    EXPECT_NE(alice.log.find("password=*** (read-only)"), std::string::npos) << alice.log;
    // Ticking "Save Password" first locks an empty box.
    Result carl = RunLogin(store, "login: name=Carl, remember=1, password=q, press=enter");
    EXPECT_EQ(carl.password, "");
    EXPECT_TRUE(carl.save);
}

TEST(LoginDialog, ANameOfBlanksIsRefusedAndTrailingBlanksAreKept) {
    FakeMembers store;
    Result r = RunLogin(
        store, "login: name=   , press=enter; login: name=Dan  , password=p, press=enter", "ok");
    EXPECT_EQ(moxtest::BoxLines(r.log),
              (std::vector<std::string>{"box: MOX: You must enter a Member name."}));
    EXPECT_EQ(r.code, lobby::kLoginResultEnter);
    EXPECT_EQ(r.name, "Dan  ");
}

TEST(LoginDialog, CreateMemberExitAndNoAnswer) {
    FakeMembers store;
    EXPECT_EQ(RunLogin(store, "login: press=create").code, lobby::kLoginResultCreate);
    EXPECT_EQ(RunLogin(store, "login: press=exit").code, lobby::kLoginResultExit);
    Result none = RunLogin(store, "");
    EXPECT_EQ(none.code, lobby::kLoginResultExit);
    EXPECT_NE(none.log.find("dialog: login: (no answer) cancel"), std::string::npos);
}

TEST(LoginDialog, RendersOffScreenWithNamesShownLiterally) {
    // The picture is kept in the build's artefacts/moxlink/dialogs/login.png.
    const std::string folder = moxtest::ArtefactFolder("dialogs");
    std::remove((folder + "/login.png").c_str());
    setenv("HOST_UI_SHOTS", folder.c_str(), 1);
    FakeMembers store = TwoMembers();
    store.members.push_back({"<b>x</b>%2", kNow});
    Result r = RunLogin(store, "login: press=enter");
    unsetenv("HOST_UI_SHOTS");
    EXPECT_EQ(r.name, "<b>x</b>%2");
    auto picture = host::ui::Picture::FromFile(moxtest::ReadWhole(folder + "/login.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 300);
    EXPECT_EQ(picture->Height(), 292);
    // The logo is drawn centred above the controls, its green left out.
    // logo at (55, 15): the first letter starts 42 across and 23 down in it
    EXPECT_EQ(picture->Pixel(99, 40) & 0xFFFFFF, 0xFFFFFFu) << "white letters of the logo";
    EXPECT_NE(picture->Pixel(56, 16) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
