// The lobby window against the test service (its lobby tour, tests/fakeservice/
// lobbytour.py), off screen, as a member uses it: the login, the tree filled with rooms,
// members and games, public and private chat, an invitation answered, a game of his own
// created and left. After each step the window's contents are checked through the tree's
// model and the window's controls, and a picture of the window is kept in
// artefacts/moxlink/lobby/ (the dialogs' in artefacts/moxlink/dialogs/).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "client/connections/Session.h"
#include "client_connections/ServiceHarness.h"
#include "host/nullbackend.h"
#include "host/ui.h"
#include "host/ui_form.h"
#include "host/ui_picture.h"
#include "lobby/app.h"
#include "lobby/layout.h"
#include "lobby/lobbywindow.h"
#include "moxlink_test_util.h"

namespace {

using host::ui::Form;
using namespace lobby::lw;

using moxtest::Eventually;

class Tour {
public:
    lobby::MoxlinkApp& app = lobby::TheApp();

    std::shared_ptr<lobby::LobbyWindow> Window() { return app.Window(); }
    ClientSession& Session() { return *app.Session(); }

    // The labels of a node's children in the tree control.
    std::vector<std::string> Labels(uint64_t node) {
        std::vector<std::string> out;
        Window()->WithForm([&](Form& f) {
            for (uint64_t c : f.TreeChildren(kTree, node)) {
                host::ui::TreeNode n;
                f.TreeGet(kTree, c, &n);
                out.push_back(n.label);
            }
        });
        return out;
    }
    uint64_t Item(const std::string& name, TreeKind kind) {
        TreeItem i;
        return Session().Tree().FindItem(name, kind, &i) ? i.id : 0;
    }
    std::string Chat() {
        std::string text;
        Window()->WithForm([&](Form& f) { text = f.ChatText(kChatDisplay); });
        return text;
    }
    std::vector<std::string> PrivateList() {
        std::vector<std::string> names;
        Window()->WithForm([&](Form& f) {
            for (int i = 0; i < f.ListCount(kPrivateList); ++i)
                names.push_back(f.ListText(kPrivateList, i));
        });
        return names;
    }
    std::vector<std::string> Status() {
        std::vector<std::string> texts;
        Window()->WithForm([&](Form& f) { texts = f.StatusTexts(kStatusBar); });
        return texts;
    }
    bool Enabled(int id) {
        bool on = false;
        Window()->WithForm([&](Form& f) { on = f.Enabled(id); });
        return on;
    }
    void Shot(const std::string& name) {
        const std::string path = moxtest::ArtefactFolder("lobby") + "/" + name + ".png";
        Window()->WithForm([&](Form& f) { EXPECT_TRUE(f.Grab()->SavePng(path)) << path; });
    }
    void Type(const std::string& text) {
        Window()->WithForm([&](Form& f) { f.SetText(kChatEntry, text); });
    }
};

std::vector<std::string> Fields(const svc::Service& s, const std::string& role, int id) {
    for (const auto& e : s.Received(role))
        if (e.id == id) return e.fields;
    return {};
}

TEST(LobbyTour, LogsInFillsTheTreeChatsAnswersAnInvitationCreatesAGameAndLeaves) {
    svc::Service service(svc::Service::Scenarios{{"lobby=lobbytour-lobby", "room=lobbytour-room",
                                                  "game=lobbytour-game", "port=lobbytour-port"}});
    ASSERT_TRUE(service.Ok());
    setenv("HOST_UI_SHOTS", moxtest::ArtefactFolder("dialogs").c_str(), 1);
    Tour t;
    host::ui::SetScript(
        "login: name=Ann, password=pw, press=enter;"
        "gamerequest: press=no;"
        "creategame: name=Ann's game, press=ok");
    host::null::SetAnswers("yes");
    testing::internal::CaptureStderr();
    ASSERT_EQ(t.app.Initialize("127.0.0.1", service.Port("lobby")), 1);
    ASSERT_NE(t.Window(), nullptr);

    // 1. In the first room: the rooms under the root, the room's members and game.
    const uint64_t root = t.Session().Tree().RootId();
    const uint64_t lounge = t.Item("Lounge", TreeKind::Room);
    ASSERT_TRUE(Eventually([&] { return t.Labels(lounge).size() == 4; }));
    EXPECT_EQ(t.Labels(0), std::vector<std::string>{"Gaming Rooms  (10)"});
    EXPECT_EQ(t.Labels(root), (std::vector<std::string>{"Lounge  (3)", "Poker Room  (5)",
                                                        "Private Club  (2)", "High Rollers"}));
    EXPECT_EQ(t.Labels(lounge),
              (std::vector<std::string>{"Ann", "alice", "Carl <i>the</i> Great", "Bob's table"}));
    EXPECT_EQ(t.Labels(t.Item("Bob's table", TreeKind::Game)), std::vector<std::string>{"Bob"});
    EXPECT_EQ(t.PrivateList(), (std::vector<std::string>{"alice", "Bob", "Carl <i>the</i> Great"}));
    EXPECT_EQ(t.Status(), (std::vector<std::string>{"poker", "\"Cards and talk\"", "3 Players"}));
    EXPECT_NE(t.Chat().find(" ------ Start \"Lounge\" Room Chat ------\r\n"), std::string::npos);
    EXPECT_TRUE(t.Enabled(kCreateGame));
    EXPECT_TRUE(t.Enabled(kJoinGame));
    EXPECT_FALSE(t.Enabled(kLeave));
    EXPECT_EQ(Fields(service, "lobby", 602), std::vector<std::string>{"2"});
    t.Shot("01-entered");

    // 2. A public line: sent, and shown when the room sends it back.
    t.Type("Hello everyone   ");
    t.Window()->PostCommand(kPublic);
    ASSERT_TRUE(Eventually([&] { return t.Chat().find("<b>bold?</b> %s") != std::string::npos; }));
    EXPECT_EQ(Fields(service, "room", 701), (std::vector<std::string>{"Ann", "Hello everyone"}));
    EXPECT_NE(t.Chat().find(" <Ann> Hello everyone\r\n <Bob> Hi Ann! <b>bold?</b> %s\r\n"),
              std::string::npos);
    t.Shot("02-public-chat");

    // 3. A private line to alice, her answer, then Bob's invitation, refused.
    t.Window()->WithForm([](Form& f) { f.ListSelect(kPrivateList, 0, true); });
    t.Type("psst, alice");
    t.Window()->PostCommand(kPrivate);
    ASSERT_TRUE(service.WaitFor("room", 607));
    EXPECT_EQ(Fields(service, "room", 702),
              (std::vector<std::string>{"alice", "Ann", "psst, alice"}));
    EXPECT_EQ(Fields(service, "room", 607), (std::vector<std::string>{"Bob", "0"}));
    ASSERT_TRUE(Eventually([&] { return t.Chat().find("psst back") != std::string::npos; }));
    EXPECT_NE(t.Chat().find(" <Private to alice> psst, alice\r\n"), std::string::npos);
    EXPECT_NE(t.Chat().find(" <Private from alice> psst back\r\n"), std::string::npos);
    t.Shot("03-private-chat");

    // 4. A game of his own: the Create Game dialog, the room's answers, the game server.
    t.Window()->PostCommand(kCreateGame);
    const uint64_t game = [&] {
        uint64_t id = 0;
        Eventually([&] { return (id = t.Item("Ann's game", TreeKind::Game)) != 0; });
        return id;
    }();
    ASSERT_NE(game, 0u);
    ASSERT_TRUE(Eventually([&] { return t.Labels(game) == std::vector<std::string>{"Ann"}; }));
    EXPECT_EQ(Fields(service, "room", 605),
              (std::vector<std::string>{"Ann's game", "4", "4", "1", "1", "-1", "-1"}));
    ASSERT_TRUE(service.WaitFor("game", 102));
    ASSERT_TRUE(Eventually([&] { return t.Enabled(kLeave); }));
    EXPECT_FALSE(t.Enabled(kCreateRoom));
    EXPECT_FALSE(t.Enabled(kJoinGame));
    EXPECT_TRUE(t.Session().Profile().Read([](const LobbyState& s) { return s.inGame != 0; }));
    t.Window()->SelectTreeItem(game);
    ASSERT_TRUE(Eventually([&] {
        return t.Status() == std::vector<std::string>{"3 more Players can join.",
                                                      "1 Player needed to start game."};
    }));
    t.Shot("04-own-game");

    // 5. He leaves it (as its captain he is asked first) and is back in the room.
    t.Window()->PostCommand(kLeave);
    ASSERT_TRUE(service.WaitFor("room", 615));
    ASSERT_TRUE(
        Eventually([&] { return t.Labels(game).empty() && t.Labels(lounge).front() == "Ann"; }));
    ASSERT_TRUE(Eventually([&] { return !t.Enabled(kLeave) && t.Enabled(kCreateGame); }));
    t.Shot("05-left");

    EXPECT_EQ(t.app.Close(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find(
            "box: MOX: You are the captain of this game!\\nAre you sure you want to leave it?"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("dialog: gamerequest: press=no"), std::string::npos) << log;
    ASSERT_TRUE(service.WaitFor("lobby", 104));
    unsetenv("HOST_UI_SHOTS");
}

}  // namespace
