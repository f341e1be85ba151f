// The game chat window on the UI thread (off screen) beside a lobby window: its players
// listed once each, its lines, the Enter rule and the private lines, a player leaving,
// hiding and showing, its place kept when it closes, and its one owner.
#include <gtest/gtest.h>

#include "client/connections/GamePlayer.h"
#include "host/nullbackend.h"
#include "lobby/gamechat.h"
#include "lobby/obscenity.h"
#include "lobby_window_fixture.h"

namespace {

using host::ui::Form;
using host::ui::KeyPress;
using moxtest::Eventually;
using moxtest::LobbyWindowFixture;
namespace gc = lobby::gc;
namespace ms = member_setting;

class GameChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's players as the room's handler leaves them: the member first.
        GameRoster& roster = w.session->Roster();
        roster.Reset(&w.session->Profile(), 0, {});
        for (const char* name : {"zed", "Bob", "alice"}) {
            auto* p = new GamePlayer;
            p->name = name;
            roster.Append(p);
        }
    }
    void TearDown() override { w.host.CloseGameChat(); }

    lobby::GameChat& Chat() { return w.host.Chat(); }
    void With(const std::function<void(Form&)>& work) {
        ASSERT_TRUE(host::ui::With(Chat().Id(), work));
    }
    std::string Text() {
        std::string t;
        With([&](Form& f) { t = f.ChatText(gc::kDisplay); });
        return t;
    }
    std::vector<std::string> Players() {
        std::vector<std::string> names;
        With([&](Form& f) {
            for (int i = 0; i < f.ListCount(gc::kPlayers); ++i)
                names.push_back(f.ListText(gc::kPlayers, i));
        });
        return names;
    }
    void Type(const std::string& text) {
        With([&](Form& f) { f.SetText(gc::kEntry, text); });
    }
    void Enter() {
        KeyPress k;
        k.code = KeyPress::kEnter;
        host::ui::SendKey(Chat().Id(), gc::kEntry, k);
    }
    void Select(const std::vector<int>& rows) {
        With([&](Form& f) {
            for (int row : rows) f.ListSelect(gc::kPlayers, row, true);
        });
    }

    LobbyWindowFixture w;
};

TEST_F(GameChatTest, OpensTitledWithTheOtherPlayersEachListedOnce) {
    ASSERT_TRUE(w.created);
    w.window->AddToPrivateList("Bob", kPrivateListModerator);
    w.window->RunQueued();
    ASSERT_TRUE(w.host.StartGameChat());
    ASSERT_TRUE(w.host.GameChatExists());
    EXPECT_TRUE(w.host.StartGameChat());  // the open window is kept
    std::string title;
    With([&](Form& f) { title = f.Title(); });
    EXPECT_EQ(title, "Game Chat - Ann");
    EXPECT_EQ(Players(), (std::vector<std::string>{"alice", "Bob", "zed"}));
    // The room tells of Bob again, and of a newcomer: Bob stays listed once.
    w.host.AddGameChatPlayer("Bob");
    w.host.AddGameChatPlayer("BOB");
    w.host.AddGameChatPlayer("Carl");
    EXPECT_EQ(Players(), (std::vector<std::string>{"alice", "Bob", "Carl", "zed"}));
    // Bob's picture is the lobby list's; the others have the member picture.
    EXPECT_EQ(w.window->GetPrivateListPicture("Bob"), kPrivateListModerator);
    EXPECT_NE(w.window->LobbyHandle(), nullptr);
    EXPECT_EQ(w.window->GameChatHandle(), &Chat());
}

TEST_F(GameChatTest, LinesArePlainTextWithTheirLabelsAndMaskedWhenAsked) {
    ASSERT_TRUE(w.host.StartGameChat());
    lobby::ObscenityFilter::LoadWords({{"darn", "gosh"}});
    w.settings.WriteInt("Ann", ms::kMaskObscenities, 1);
    w.host.AddGameChatLine(
        ChatLine{"Bob", "Hi <b>Ann</b> %s darn", ChatColour::SenderB, ChatColour::Text});
    Text();  // shown while masking is on
    w.settings.WriteInt("Ann", ms::kMaskObscenities, 0);
    w.host.AddGameChatLine(ChatLine{"", " Welcome Carl!", ChatColour::Notice, ChatColour::Notice});
    w.host.AddGameChatLine(ChatLine{"Bob", "darn", ChatColour::SenderB, ChatColour::Text});
    EXPECT_EQ(Text(), " <Bob> Hi <b>Ann</b> %s gosh\r\n Welcome Carl!\r\n <Bob> darn\r\n");
    lobby::ObscenityFilter::Release();
}

TEST_F(GameChatTest, EnterFollowsTheMembersSettingAndPrivateLinesAreShownHere) {
    ASSERT_TRUE(w.host.StartGameChat());
    testing::internal::CaptureStderr();
    host::null::SetAnswers("ok");
    // ChatEnter 1: private; nobody selected: the box, and the text stays.
    w.settings.WriteInt("Ann", ms::kChatEnter, 1);
    Type("psst");
    Enter();
    std::string entry;
    With([&](Form& f) { entry = f.Text(gc::kEntry); });
    EXPECT_EQ(entry, "psst");
    // An empty entry sends nothing and shows no box.
    Type("");
    Enter();
    // Two selected: to the group; one: to him.
    Select({0, 1});
    Type("to you both");
    Enter();
    With([&](Form& f) {
        f.ListSelect(gc::kPlayers, 1, false);
        entry = f.Text(gc::kEntry);
    });
    EXPECT_EQ(entry, "");
    Type("only alice");
    Enter();
    // ChatEnter 2 after a private line: private again; 7: nothing.
    w.settings.WriteInt("Ann", ms::kChatEnter, 2);
    Type("again");
    Enter();
    w.settings.WriteInt("Ann", ms::kChatEnter, 7);
    Type("never");
    Enter();
    // Public lines are not shown here (the game server sends them back).
    w.settings.WriteInt("Ann", ms::kChatEnter, 0);
    Type("to all");
    Enter();
    With([&](Form& f) { entry = f.Text(gc::kEntry); });
    EXPECT_EQ(entry, "");
    EXPECT_EQ(Text(),
              " <Private to Group> to you both\r\n <Private to alice> only alice\r\n"
              " <Private to alice> again\r\n");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string box = "box: Send Private: Please select one or more players from the list.";
    ASSERT_NE(log.find(box), std::string::npos) << log;
    EXPECT_EQ(log.find(box), log.rfind(box)) << log;
}

TEST_F(GameChatTest, APlayerLeavingIsToldAndASelectedOneIsNoLongerAvailable) {
    ASSERT_TRUE(w.host.StartGameChat());
    testing::internal::CaptureStderr();
    host::null::SetAnswers("ok");
    Select({1});  // Bob
    w.host.RemoveGameChatPlayer("Bob");
    w.host.RemoveGameChatPlayer("zed");  // not selected: no box
    EXPECT_EQ(Players(), std::vector<std::string>{"alice"});
    EXPECT_EQ(Text(), " Bob has left the game.\r\n zed has left the game.\r\n");
    // While the game runs nobody is told.
    w.session->Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    Select({0});
    w.host.RemoveGameChatPlayer("alice");
    EXPECT_TRUE(Players().empty());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Player Bob is no longer available for private chat."), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Player zed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Player alice"), std::string::npos) << log;
}

TEST_F(GameChatTest, EscapeAndMinimisingHideItTheLobbyCommandAndTheExportsShowIt) {
    ASSERT_TRUE(w.host.StartGameChat());
    EXPECT_TRUE(Chat().Shown());
    KeyPress escape;
    escape.code = KeyPress::kEscape;
    host::ui::SendKey(Chat().Id(), gc::kEntry, escape);
    EXPECT_FALSE(Chat().Shown());
    EXPECT_TRUE(w.host.GameChatExists());
    // The lobby's command shows it (its menu says which it will do) and hides it.
    auto menuText = [&] {
        std::string text;
        w.With([&](Form& f) {
            host::ui::EventInfo e;
            e.event = host::ui::Event::kMenuOpening;
            w.window->OnWindowEvent(f, e);
            text = f.CommandText(lobby::cmd::kShowGameChat);
        });
        return text;
    };
    // Without a room connection the command is off.
    EXPECT_EQ(menuText(), "Show &MOX Game Chat");
    w.window->PostCommand(lobby::cmd::kShowGameChat);
    w.window->RunQueued();
    EXPECT_TRUE(Chat().Shown());
    w.window->PostCommand(lobby::cmd::kShowGameChat);
    w.window->RunQueued();
    EXPECT_FALSE(Chat().Shown());
    host::ui::Call([&] { w.window->ShowGameChat(); });
    EXPECT_TRUE(Chat().Shown());
    With([](Form& f) { f.ShowWindow(host::ui::Show::kMinimised); });
    ASSERT_TRUE(Eventually([&] { return !Chat().Shown(); }));
    host::ui::Call([&] { w.window->ShowGameChat(); });
    EXPECT_TRUE(Chat().Shown());
    host::ui::Call([&] { w.window->HideGameChat(); });
    EXPECT_FALSE(Chat().Shown());
}

TEST_F(GameChatTest, ClosingKeepsItsPlaceAndTheMembersCloseLeavesNoWindowBehind) {
    ASSERT_TRUE(w.host.StartGameChat());
    const host::ui::Area desk = host::ui::DesktopArea();
    const host::ui::Area moved{desk.x + 40, desk.y + 30, 500, 220};
    With([&](Form& f) { f.SetFrame(moved); });
    host::ui::Area was;
    With([&](Form& f) { was = f.Frame(); });
    w.host.CloseGameChat();
    EXPECT_FALSE(w.host.GameChatExists());
    EXPECT_EQ(w.window->GameChatHandle(), nullptr);
    EXPECT_EQ(w.settings.GetInt("Ann", ms::kChatLeft), was.x);
    EXPECT_EQ(w.settings.GetInt("Ann", ms::kChatTop), was.y);
    EXPECT_EQ(w.settings.GetInt("Ann", ms::kChatRight), was.x + was.width);
    EXPECT_EQ(w.settings.GetInt("Ann", ms::kChatBottom), was.y + was.height);
    // Lines for a window that is gone are dropped.
    w.host.AddGameChatLine(ChatLine{"Bob", "late", ChatColour::SenderB, ChatColour::Text});

    // It opens where it was; the member closes it with the close box, lines already
    // queued for it are dropped, and the next start makes another.
    ASSERT_TRUE(w.host.StartGameChat());
    host::ui::Area now;
    With([&](Form& f) { now = f.Frame(); });
    EXPECT_EQ(now.x, was.x);
    EXPECT_EQ(now.width, was.width);
    const host::ui::WindowId first = Chat().Id();
    w.host.AddGameChatLine(ChatLine{"Bob", "queued", ChatColour::SenderB, ChatColour::Text});
    With([](Form& f) { f.SetFrame({10, 10, 600, 300}); });
    Chat().PostCommand(gc::kClose);  // the close box
    ASSERT_TRUE(Eventually([&] { return !w.host.GameChatExists(); }));
    w.host.AddGameChatLine(ChatLine{"Bob", "dropped", ChatColour::SenderB, ChatColour::Text});
    ASSERT_TRUE(w.host.StartGameChat());
    EXPECT_NE(Chat().Id(), first);
    EXPECT_EQ(Text(), "");
}

TEST_F(GameChatTest, ALineWhileScrolledUpLeavesTheViewWhereItIs) {
    ASSERT_TRUE(w.host.StartGameChat());
    for (int i = 0; i < 200; ++i)
        w.host.AddGameChatLine(
            ChatLine{"Bob", "line " + std::to_string(i), ChatColour::SenderB, ChatColour::Text});
    int bottom = 0, up = 0, after = 0;
    With([&](Form& f) {
        bottom = f.ChatScrollPosition(gc::kDisplay);
        f.ChatSetScrollPosition(gc::kDisplay, bottom / 2);
        up = f.ChatScrollPosition(gc::kDisplay);
    });
    EXPECT_GT(bottom, 0);
    w.host.AddGameChatLine(ChatLine{"Bob", "one more", ChatColour::SenderB, ChatColour::Text});
    With([&](Form& f) { after = f.ChatScrollPosition(gc::kDisplay); });
    EXPECT_EQ(after, up);
    // At the bottom a new line scrolls.
    With([&](Form& f) { f.ChatScrollToEnd(gc::kDisplay); });
    With([&](Form& f) { bottom = f.ChatScrollPosition(gc::kDisplay); });
    w.host.AddGameChatLine(ChatLine{"Bob", "and another", ChatColour::SenderB, ChatColour::Text});
    With([&](Form& f) { after = f.ChatScrollPosition(gc::kDisplay); });
    EXPECT_GT(after, bottom);
}

TEST_F(GameChatTest, MenuCommandsAndTheOnTopBoxChangeTheMembersSettings) {
    ASSERT_TRUE(w.host.StartGameChat());
    auto value = [&](const MemberIntSetting& s) { return w.settings.GetInt("Ann", s); };
    auto command = [&](int id) {
        Chat().PostCommand(id);
        With([](Form&) {});
    };
    // Mute All: on; off again with an empty mute list, else to the list only.
    constexpr int kMuteAll = 57684, kMask = 57763, kClearAll = 57764, kClearSelections = 57755;
    command(kMuteAll);
    EXPECT_EQ(value(ms::kMuteAll), 1);
    command(kMuteAll);
    EXPECT_EQ(value(ms::kMuteAll), 0);
    w.lists.SetMuted({"zed"});
    command(kMuteAll);
    command(kMuteAll);
    EXPECT_EQ(value(ms::kMuteAll), 2);
    command(kMuteAll);
    EXPECT_EQ(value(ms::kMuteAll), 1);
    // Mask Obscenities: 1 unless it was 1 (2 counts as off here).
    w.settings.WriteInt("Ann", ms::kMaskObscenities, 2);
    command(kMask);
    EXPECT_EQ(value(ms::kMaskObscenities), 1);
    command(kMask);
    EXPECT_EQ(value(ms::kMaskObscenities), 0);
    // Clear All empties the display; Clear All Selections the list's selection.
    w.host.AddGameChatLine(ChatLine{"Bob", "hi", ChatColour::SenderB, ChatColour::Text});
    Select({0, 2});
    command(kClearAll);
    command(kClearSelections);
    EXPECT_EQ(Text(), "");
    With([](Form& f) { EXPECT_TRUE(f.ListSelection(gc::kPlayers).empty()); });
    // Chat On Top: the window and the setting follow the box.
    EXPECT_EQ(value(ms::kChatOnTop), 0);
    host::ui::SendClick(Chat().Id(), gc::kOnTop);
    With([](Form& f) { EXPECT_TRUE(f.Topmost()); });
    EXPECT_EQ(value(ms::kChatOnTop), 1);
    w.host.CloseGameChat();
    ASSERT_TRUE(w.host.StartGameChat());
    With([](Form& f) {
        EXPECT_TRUE(f.Checked(gc::kOnTop));
        EXPECT_TRUE(f.Topmost());
    });
}

// A picture of the window with lines of every kind, for people to look at.
TEST_F(GameChatTest, Picture) {
    ASSERT_TRUE(w.host.StartGameChat());
    w.host.AddGameChatLine(ChatLine{"", " Welcome Carl!", ChatColour::Notice, ChatColour::Notice});
    w.host.AddGameChatLine(
        ChatLine{"Bob", "Good luck, everyone <b>!</b>", ChatColour::SenderB, ChatColour::Text});
    w.host.AddGameChatLine(ChatLine{"Ann", "Thanks Bob", ChatColour::SenderA, ChatColour::Text});
    w.host.AddGameChatLine(ChatLine{"Private from alice", "Watch his bluffs",
                                    ChatColour::PrivateSender, ChatColour::PrivateText});
    Select({0});
    Type("psst, alice");
    Chat().PostCommand(gc::kPrivate);
    w.host.AddGameChatPlayer("Carl");
    w.host.RemoveGameChatPlayer("zed");
    Type("Shall we start?");
    const std::string path = moxtest::ArtefactFolder("dialogs") + "/gamechat.png";
    With([&](Form& f) { EXPECT_TRUE(f.Grab()->SavePng(path)) << path; });
}

}  // namespace
