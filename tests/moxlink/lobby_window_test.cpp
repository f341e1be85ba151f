// The lobby window over the tree's model: rooms, games and members shown in their order
// with their labels and pictures, the status texts of the selected entry, the room chat,
// the private chat list, the keys and the closing question.
#include <gtest/gtest.h>

#include "lobby/treetexts.h"
#include "lobby_window_fixture.h"

namespace {

using host::ui::Form;
using lobby::lw::kTree;
using moxtest::LobbyWindowFixture;

TEST(LobbyWindow, ShowsRoomsMembersAndGames) {
    LobbyWindowFixture w;
    ASSERT_TRUE(w.created);
    w.Tree().SetInitialJoin(2);
    const TreeItemId root = w.Tree().RootId();
    EXPECT_EQ(w.Labels(0), std::vector<std::string>{"Gaming Rooms"});
    w.AddRoom("Lounge", 1, 3);
    w.AddRoom("Back Room", 2, 0, "secret");
    w.AddRoom("Casino", 3, 5);
    EXPECT_EQ(w.Labels(root),
              (std::vector<std::string>{"Ann", "Lounge  (3)", "Back Room", "Casino  (5)"}));
    EXPECT_EQ(w.Labels(0), std::vector<std::string>{"Gaming Rooms  (8)"});
    w.Tree().MemberEnteredRoom(1, "Ann");
    for (const char* m : {"zed", "Bob", "alice"}) w.Tree().MemberEnteredRoom(1, m);
    const int32_t numbers[4] = {0, 4, 0, 1};
    w.Tree().AddGame("Zeta", "127.0.0.1", numbers, 5000);
    w.Tree().AddGame("alpha", "127.0.0.1", numbers, 5001);
    w.Tree().PlayerJoinedGame("alpha", 0, 1, "Bob");
    TreeItem lounge;
    ASSERT_TRUE(w.Tree().FindItem("Lounge", TreeKind::Room, &lounge));
    EXPECT_EQ(w.Labels(lounge.id),
              (std::vector<std::string>{"Ann", "alice", "zed", "alpha", "Zeta"}));
    w.window->AddChatLine(
        ChatLine{"Bob", "Hello <b>all</b> %s", ChatColour::SenderA, ChatColour::Text});
    w.window->AddChatLine(ChatLine{"", " ------ Start \"Lounge\" Room Chat ------",
                                   ChatColour::Notice, ChatColour::Notice});
    w.window->SetChatCaption("\"Lounge\" Room Chat");
    w.window->SelectTreeItem(lounge.id);
    w.With([&](Form& f) { f.TreeExpand(kTree, lounge.id, true); });
    w.Shot("room");
    EXPECT_EQ(w.Status(), (std::vector<std::string>{"chat", "\"A room\"", "3 Players"}));
}

}  // namespace
