// The game chat window against the test service (tests/fakeservice/gamechattour.py),
// off screen: the member joins a game in a room that has game chat, the window opens
// with the game's other players and is answered by the dialog script (its steps named
// "gamechat"): his public line, typed and sent with Enter, goes to the game server and
// comes back with Bob's, his private line goes to alice and her answer comes, and the
// window closes (its place kept) when he leaves the game. What he sends is checked at
// the service; a picture of the window with its lines goes to artefacts/moxlink/dialogs/.
#include <gtest/gtest.h>

#include "client/connections/Session.h"
#include "client_connections/ServiceHarness.h"
#include "host/nullbackend.h"
#include "host/ui.h"
#include "host/ui_form.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/gamechat.h"
#include "lobby/lobbyhost.h"
#include "lobby/lobbywindow.h"
#include "moxlink_test_util.h"

namespace {

using host::ui::Form;
using moxtest::Eventually;
namespace gc = lobby::gc;

std::vector<std::string> Fields(const svc::Service& s, const std::string& role, int id) {
    for (const auto& e : s.Received(role))
        if (e.id == id) return e.fields;
    return {};
}

TEST(GameChatTour, JoiningAGameOpensTheChatWhichSendsReceivesAndClosesWithTheGame) {
    svc::Service service(svc::Service::Scenarios{{"lobby=gamechat-lobby", "room=gamechat-room",
                                                  "game=gamechat-game", "port=gamechat-port"}});
    ASSERT_TRUE(service.Ok());
    lobby::MoxlinkApp& app = lobby::TheApp();
    host::ui::SetScript(
        "login: name=Ann, password=pw, press=enter;"
        "gamechat: entry=Hello table, focus=entry, key=enter;"
        "gamechat: players=alice, entry=psst\\, alice, press=private;"
        "gamechat: entry=Good luck!");
    host::null::SetAnswers("ok");
    testing::internal::CaptureStderr();
    ASSERT_EQ(app.Initialize("127.0.0.1", service.Port("lobby")), 1);
    std::shared_ptr<lobby::LobbyWindow> window = app.Window();
    ASSERT_NE(window, nullptr);
    ClientSession& session = *app.Session();
    lobby::GameChat& chat = app.Host().Chat();

    // Bob's game, selected and joined.
    TreeItem game;
    ASSERT_TRUE(Eventually([&] {
        return session.Tree().FindItem("Bob's table", TreeKind::Game, &game) &&
               session.Tree().GamePlayers("Bob's table").size() == 2;
    }));
    window->SelectTreeItem(game.id);
    window->PostCommand(lobby::lw::kJoinGame);
    ASSERT_TRUE(service.WaitFor("room", 608));
    EXPECT_EQ(Fields(service, "room", 608)[0], "Bob's table");
    ASSERT_TRUE(service.WaitFor("game", 102));
    ASSERT_TRUE(Eventually([&] { return app.Host().GameChatExists(); }));
    const host::ui::WindowId id = chat.Id();
    auto with = [&](const std::function<void(Form&)>& work) {
        ASSERT_TRUE(host::ui::With(id, work));
    };
    auto text = [&] {
        std::string t;
        with([&](Form& f) { t = f.ChatText(gc::kDisplay); });
        return t;
    };
    // The game's other players, Bob once although the room told of him twice.
    std::string title;
    std::vector<std::string> players;
    ASSERT_TRUE(Eventually([&] {
        players.clear();
        with([&](Form& f) {
            title = f.Title();
            for (int i = 0; i < f.ListCount(gc::kPlayers); ++i)
                players.push_back(f.ListText(gc::kPlayers, i));
        });
        return text().find("Welcome Bob!") != std::string::npos;
    }));
    EXPECT_EQ(title, "Game Chat - Ann");
    EXPECT_EQ(players, (std::vector<std::string>{"alice", "Bob"}));
    // The lobby's Tools menu hides it while it is shown and shows it while hidden.
    auto menu = [&] {
        std::pair<bool, std::string> state;
        window->WithForm([&](Form& f) {
            host::ui::EventInfo e;
            e.event = host::ui::Event::kMenuOpening;
            window->OnWindowEvent(f, e);
            state = {f.CommandEnabled(lobby::cmd::kShowGameChat),
                     f.CommandText(lobby::cmd::kShowGameChat)};
        });
        return state;
    };
    EXPECT_EQ(menu(), std::make_pair(true, std::string("Hide &MOX Game Chat")));
    window->PostCommand(lobby::cmd::kShowGameChat);
    ASSERT_TRUE(Eventually([&] { return !chat.Shown(); }));
    EXPECT_EQ(menu(), std::make_pair(true, std::string("Show &MOX Game Chat")));
    window->PostCommand(lobby::cmd::kShowGameChat);
    ASSERT_TRUE(Eventually([&] { return chat.Shown(); }));

    // The script's public line, sent with Enter: to the game server, shown when it
    // comes back.
    ASSERT_TRUE(service.WaitFor("game", 701));
    EXPECT_EQ(Fields(service, "game", 701), (std::vector<std::string>{"Ann", "Hello table"}));
    // The room's news of Bob comes on a link of its own and may fall between the two.
    ASSERT_TRUE(Eventually([&] { return text().find("%s") != std::string::npos; }));
    {
        const std::string shown = text();
        const size_t mine = shown.find(" <Ann> Hello table\r\n"),
                     bobs = shown.find(" <Bob> Nice to see you, <b>Ann</b> %s\r\n");
        EXPECT_NE(mine, std::string::npos) << shown;
        EXPECT_NE(bobs, std::string::npos) << shown;
        EXPECT_LT(mine, bobs) << shown;
    }

    // Its private line to alice with the Private button; her answer.
    ASSERT_TRUE(service.WaitFor("game", 702));
    EXPECT_EQ(Fields(service, "game", 702),
              (std::vector<std::string>{"alice", "Ann", "psst, alice"}));
    ASSERT_TRUE(Eventually([&] { return text().find("psst back") != std::string::npos; }));
    // His own private line is shown at once, before the public one comes back.
    const std::string lines = text();
    const size_t to = lines.find(" <Private to alice> psst, alice\r\n"),
                 from = lines.find(" <Private from alice> psst back\r\n");
    EXPECT_NE(to, std::string::npos) << lines;
    EXPECT_NE(from, std::string::npos) << lines;
    EXPECT_LT(to, lines.find(" <Ann> Hello table\r\n")) << lines;
    // Its last step typed a line and left it unsent.
    with([](Form& f) {
        EXPECT_EQ(f.Text(gc::kEntry), "Good luck!");
        EXPECT_EQ(f.ListSelection(gc::kPlayers), std::vector<int>{0});
    });
    const std::string shot = moxtest::ArtefactFolder("dialogs") + "/gamechat-tour.png";
    with([&](Form& f) { EXPECT_TRUE(f.Grab()->SavePng(shot)) << shot; });

    // He leaves the game: the game server hears it and the window closes, its place kept.
    window->PostCommand(lobby::lw::kLeave);
    ASSERT_TRUE(service.WaitFor("room", 615));
    ASSERT_TRUE(Eventually([&] { return !app.Host().GameChatExists(); }));
    ASSERT_TRUE(Eventually([&] { return !host::ui::WindowExists(id); }));
    ASSERT_TRUE(service.WaitFor("game", 106));
    EXPECT_NE(session.Settings().GetInt("Ann", member_setting::kChatRight), -1);

    EXPECT_EQ(app.Close(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("System too low on memory"), std::string::npos) << log;
    EXPECT_NE(log.find("dialog: gamechat: entry=Hello table, focus=entry, key=enter\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("dialog: gamechat: players=alice, entry=psst, alice, press=private\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("(no answer)"), std::string::npos) << log;
}

}  // namespace
