// The lobby window's dialogs against the test service (lobbytour.py's dialogs tour), off
// screen, each opened by its command and answered by the dialog script as a member
// would: the news shown on entry, preferences written and read back, a complaint, a
// page to the moderators, a member looked for, the gaming and membership profiles
// changed, a moderator message and a ban; then, in a second lobby, a room's players
// viewed, its password refused and a room created and entered. What each sends is
// checked at the service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/connections/Session.h"
#include "client_connections/ServiceHarness.h"
#include "host/nullbackend.h"
#include "host/ui.h"
#include "host/ui_form.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/lobbyhost.h"
#include "lobby/lobbywindow.h"
#include "moxlink_test_util.h"

namespace {

namespace ms = member_setting;

using moxtest::Eventually;

std::vector<std::string> Fields(const svc::Service& s, const std::string& role, int id) {
    for (const auto& e : s.Received(role))
        if (e.id == id) return e.fields;
    return {};
}

// Ann logs in against the service, the rest of the dialog script answering what she
// opens next; pictures of the dialogs go to the artefacts, and standard error (the
// dialogs' and boxes' log) is captured from here on. The lobby window, or null.
std::shared_ptr<lobby::LobbyWindow> LogIn(const svc::Service& service, const std::string& script) {
    setenv("HOST_UI_SHOTS", moxtest::ArtefactFolder("dialogs").c_str(), 1);
    host::ui::SetScript("login: name=Ann, password=pw, press=enter;" + script);
    host::null::SetAnswers("ok,ok,ok,ok");
    testing::internal::CaptureStderr();
    if (lobby::TheApp().Initialize("127.0.0.1", service.Port("lobby")) != 1) return nullptr;
    return lobby::TheApp().Window();
}

TEST(LobbyDialogsTour, EveryDialogOfTheWindowSendsWhatTheMemberChose) {
    svc::Service service(
        svc::Service::Scenarios{{"lobby=lobbytour-dialogs-lobby", "room=lobbytour-dialogs-room"}});
    ASSERT_TRUE(service.Ok());
    lobby::MoxlinkApp& app = lobby::TheApp();
    std::shared_ptr<lobby::LobbyWindow> window =
        LogIn(service,
              "preferences: sort=0, invites=2, page=1, enter=1, press=ok;"
              "complaint: player=Bob, complaint=He keeps insulting everyone., press=send;"
              "pagemoderator: message=Someone is spamming the Lounge., press=send;"
              "findopponent: member=Bob, press=ok;"
              "gamingprofile: location=Springfield, information=Poker nights, skill=3, press=ok;"
              "profile: page=1, email=ann@valdor.example, press=ok;"
              "moderatormessage: message=The server restarts at noon., press=send;"
              "ban: member=Carl, press=ban15, press=exit;"
              "about: press=ok");
    ASSERT_NE(window, nullptr);
    ClientSession& session = *app.Session();
    // The news of the lobby, in a window of its own, with the member's setting.
    ASSERT_TRUE(Eventually([&] { return app.Host().News().Newest() != 0; }));
    const host::ui::WindowId news = app.Host().News().Newest();
    std::string text;
    host::ui::With(news, [&](host::ui::Form& f) {
        text = f.Text(1187);
        EXPECT_TRUE(f.Checked(1188));  // JustNewMessages: 1 by default
        EXPECT_TRUE(f.Grab()->SavePng(moxtest::ArtefactFolder("dialogs") + "/news.png"));
    });
    // Shown as plain text, its line break kept.
    EXPECT_EQ(text, "Welcome to the Moxnet!\nTonight: the <b>big</b> poker tournament at 9.");
    host::ui::SendClick(news, 1188);
    host::ui::SendClick(news, 1);
    ASSERT_TRUE(Eventually([&] { return !host::ui::WindowExists(news); }));
    EXPECT_EQ(session.Settings().GetInt("Ann", ms::kJustNewMessages), 0);

    // Preferences: written, and read back as the dialog shows them.
    window->PostCommand(lobby::cmd::kPreferences);
    ASSERT_TRUE(Eventually([&] { return session.Settings().GetInt("Ann", ms::kChatEnter) == 1; }));
    EXPECT_EQ(session.Settings().GetInt("Ann", ms::kSortTree), 0);
    EXPECT_EQ(session.Settings().GetInt("Ann", ms::kRefuseInvites), 2);

    // A complaint about Bob with the room's chat, a page, a search.
    window->PostCommand(lobby::cmd::kComplaint);
    ASSERT_TRUE(service.WaitFor("lobby", 631));
    const std::vector<std::string> complaint = Fields(service, "lobby", 631);
    ASSERT_EQ(complaint.size(), 2u);
    EXPECT_EQ(complaint[0], "Bob");
    EXPECT_EQ(complaint[1].rfind("He keeps insulting everyone.\r\n---------------\r\nThe last 20 "
                                 "lines of Room chat at the time this complaint was sent:\r\n\r\n",
                                 0),
              0u)
        << complaint[1];
    EXPECT_NE(complaint[1].find("Room Chat ------\r\n"), std::string::npos) << complaint[1];
    window->PostCommand(lobby::cmd::kPageModerator);
    ASSERT_TRUE(service.WaitFor("lobby", 705));
    EXPECT_EQ(Fields(service, "lobby", 705),
              (std::vector<std::string>{"Ann", "Lounge", "Someone is spamming the Lounge."}));
    window->PostCommand(lobby::cmd::kFindOpponent);
    ASSERT_TRUE(service.WaitFor("lobby", 612));
    EXPECT_EQ(Fields(service, "lobby", 612), std::vector<std::string>{"Bob"});

    // The profiles.
    window->PostCommand(lobby::cmd::kChangeGamingProfile);
    ASSERT_TRUE(service.WaitFor("lobby", 109));
    const std::vector<std::string> info = Fields(service, "lobby", 109);
    ASSERT_GE(info.size(), 5u);
    EXPECT_EQ(info[2], "3");
    EXPECT_EQ(info[3], "Springfield");
    EXPECT_EQ(info[4], "Poker nights");
    window->PostCommand(lobby::cmd::kChangeMembershipProfile);
    ASSERT_TRUE(service.WaitFor("lobby", 622));
    const std::vector<std::string> change = Fields(service, "lobby", 622);
    ASSERT_GE(change.size(), 14u);
    EXPECT_EQ(change[0], "Ann");
    EXPECT_EQ(change[9], "ann@valdor.example");
    EXPECT_EQ(session.Profile().Read([](const LobbyState& s) { return s.pendingPassword; }), "pw");

    // The moderators' tools.
    window->PostCommand(lobby::cmd::kModeratorMessage);
    ASSERT_TRUE(service.WaitFor("lobby", 801));
    EXPECT_EQ(Fields(service, "lobby", 801),
              std::vector<std::string>{"The server restarts at noon."});
    window->PostCommand(lobby::cmd::kBanUnban);
    ASSERT_TRUE(service.WaitFor("lobby", 805));
    EXPECT_EQ(Fields(service, "lobby", 802)[0], "Carl");
    EXPECT_EQ(Fields(service, "lobby", 805), (std::vector<std::string>{"Carl", "900"}));

    window->PostCommand(lobby::cmd::kAbout);
    window->WithForm([](host::ui::Form&) {});  // after the command, on the same thread
    EXPECT_EQ(app.Close(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("dialog: about: press=ok"), std::string::npos) << log;
    EXPECT_EQ(log.find("(no answer)"), std::string::npos) << log;
    unsetenv("HOST_UI_SHOTS");
}

// The rooms' dialogs (lobbytour.py's rooms tour): View Players of the private room and
// its Join Room button, the room password asked and refused (nothing goes to the
// lobby), then a private room of his own created, and entered once the lobby lists it.
TEST(LobbyDialogsTour, ARoomViewedItsPasswordRefusedAndARoomCreatedAndEntered) {
    svc::Service service(svc::Service::Scenarios{
        {"lobby=lobbytour-rooms-lobby", "room=lobbytour-dialogs-room", "den=lobbytour-den-room"}});
    ASSERT_TRUE(service.Ok());
    lobby::MoxlinkApp& app = lobby::TheApp();
    std::shared_ptr<lobby::LobbyWindow> window =
        LogIn(service,
              "view: press=join;"
              "roompassword: password=Secret, press=ok;"
              "roompassword: press=cancel;"
              "createroom: name=Den, description=Ann's own, maximum=6, private=1, password=key, "
              "press=ok");
    ASSERT_NE(window, nullptr);
    ClientSession& session = *app.Session();
    auto currentRoom = [&] {
        return session.Profile().Read([](const LobbyState& s) { return s.currentRoomName; });
    };
    ASSERT_TRUE(Eventually([&] { return currentRoom() == "Lounge"; }));

    // Who is in the private room: the lobby is asked for it, the list shown.
    TreeItem club;
    ASSERT_TRUE(session.Tree().FindItem("Private Club", TreeKind::Room, &club));
    window->SelectTreeItem(club.id);
    window->PostCommand(lobby::cmd::kViewPlayers);
    ASSERT_TRUE(service.WaitFor("lobby", 618));
    EXPECT_EQ(Fields(service, "lobby", 618), std::vector<std::string>{"4"});
    // The list's Join Room asks for the password, which is refused; the room is not
    // asked for.
    ASSERT_TRUE(Eventually([&] {
        return session.Profile().Read([](const LobbyState& s) { return s.viewRequest; }) == 0;
    }));

    // A room of his own: what he chose goes to the lobby, and once the lobby lists the
    // room he is moved into it.
    window->PostCommand(lobby::cmd::kCreateRoom);
    ASSERT_TRUE(service.WaitFor("lobby", 603));
    EXPECT_EQ(Fields(service, "lobby", 603),
              (std::vector<std::string>{"Den", "Ann's own", "poker", "6", "1", "key"}));
    ASSERT_TRUE(service.WaitFor("lobby", 602, 2));
    ASSERT_TRUE(service.WaitFor("den", 111));
    ASSERT_TRUE(Eventually([&] { return currentRoom() == "Den"; }));
    std::vector<std::string> joins;
    for (const auto& e : service.Received("lobby"))
        if (e.id == 602) joins.push_back(e.fields.at(0));
    EXPECT_EQ(joins, (std::vector<std::string>{"2", "6"}));
    EXPECT_EQ(service.Ids("lobby"), (std::vector<int>{601, 602, 618, 603, 602}));

    EXPECT_EQ(app.Close(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("That is not the correct password."), std::string::npos) << log;
    EXPECT_NE(log.find("dialog: view: press=join\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("(no answer)"), std::string::npos) << log;
    unsetenv("HOST_UI_SHOTS");
}

}  // namespace
