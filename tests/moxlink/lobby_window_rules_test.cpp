// The lobby window's rules as pure functions: the layout from the lobby font's metrics
// (injected, not the installed fonts) and after a resize, the status bar's panes and the
// contrast colour, the hover tip, the buttons' and menus' enabling rules, the tree's
// labels, pictures, status texts and order.
#include <gtest/gtest.h>

#include "lobby/commandrules.h"
#include "lobby/layout.h"
#include "lobby/lobbywindow.h"
#include "lobby/treetexts.h"

namespace {

using lobby::Rect;

TEST(LobbyLayout, ControlsFollowTheFontHeightAndTheWidthOfPrivate) {
    // The metrics are F = 10 and a width of 35 for the word Private. Both buttons come out 45
    // wide, and the entry fills the space between them with a gap of 2 on either side (164 to 166,
    // 546 to 548). F + 12 would be 22 here, so the cap of 21 puts the status bar's top at 379.
    const lobby::LobbyLayout l = lobby::InitialLayout({10, 35});
    EXPECT_EQ(l.statusBar, (Rect{0, 379, 600, 400}));
    EXPECT_EQ(l.chatDisplay, (Rect{116, 245, 596, 349}));
    EXPECT_EQ(l.privateButton, (Rect{119, 356, 164, 372}));
    EXPECT_EQ(l.entry, (Rect{166, 358, 546, 372}));
    EXPECT_EQ(l.publicButton, (Rect{548, 356, 593, 372}));
    EXPECT_EQ(l.entryFrame, (Rect{116, 353, 596, 375}));
    EXPECT_EQ(l.treeCaption, (Rect{116, 68, 446, 87}));
    EXPECT_EQ(l.chatCaption, (Rect{116, 228, 596, 247}));
    // The status bar is at most 21 high; below the cap it is F + 12.
    EXPECT_EQ(lobby::InitialLayout({30, 40}).statusBar, (Rect{0, 379, 600, 400}));
    // 8 + 12 = 20 stays below the cap, so the bar starts at 380.
    EXPECT_EQ(lobby::InitialLayout({8, 40}).statusBar, (Rect{0, 380, 600, 400}));
}

TEST(LobbyLayout, AResizeScalesTheTreeAndMovesWhatFollowsIt) {
    const lobby::LobbyLayout l0 = lobby::InitialLayout({10, 35});
    // Twice the width at the same height. The tree's caption grows from 330 to 660, so the tree
    // ends at 116 + 660 = 776 and the list starts 4 further on. The Public button keeps its size
    // and moves right by the 600 gained.
    const lobby::LobbyLayout l = lobby::ResizedLayout(l0, 1200, 400);
    EXPECT_EQ(l.treeCaption.Width(), 660);
    EXPECT_EQ(l.tree.right, 776);
    EXPECT_EQ(l.listCaption.left, 780);
    EXPECT_EQ(l.privateList.left, 780);
    EXPECT_EQ(l.listCaption.right, 1196);
    EXPECT_EQ(l.chatDisplay.right, 1196);
    EXPECT_EQ(l.publicButton, (Rect{1148, 356, 1193, 372}));
    EXPECT_EQ(l.banner.right, 1200);
    // Taller: the tree grows by its share; the chat and the entry row move down.
    const lobby::LobbyLayout t = lobby::ResizedLayout(l0, 600, 800);
    EXPECT_EQ(t.tree.top, 84);  // the caption's bottom - 3
    EXPECT_EQ(t.tree.bottom, 85 + 278);
    // The chat caption hangs on the tree's new bottom, 363 + 4 = 367, whereas the chat display's
    // bottom and the entry move by the whole 400 gained. The order of calculation matters: the
    // tree has to be placed before the caption.
    EXPECT_EQ(t.chatCaption.top, t.tree.bottom + 4);
    EXPECT_EQ(t.chatDisplay.bottom, 349 + 400);
    // The bar keeps its height of 21 and sits on the new bottom edge.
    EXPECT_EQ(t.statusBar, (Rect{0, 779, 600, 800}));
    EXPECT_EQ(t.entry.top, 358 + 400);
    // Dividing first: 1 of 49 pixels at 49 wide is 0 (1 / 49 * 49 < 1 in doubles).
    lobby::LobbyLayout narrow = l0;
    // The banner's right edge serves as the old width, so setting it to 49 and resizing to 49
    // keeps the scale at one. A caption 1 wide still shrinks to 0, because the quotient is rounded
    // before it is multiplied and the result is then cut to a whole number. Multiplying first
    // would give 1.
    narrow.banner.right = 49;
    narrow.treeCaption = {116, 68, 117, 87};
    EXPECT_EQ(lobby::ResizedLayout(narrow, 49, 400).treeCaption.Width(), 0);
    // The picture buttons are not in the layout at all: they never move.
    EXPECT_EQ(lobby::PictureButtons()[1].rect, (Rect{16, 124, 56, 152}));
}

TEST(LobbyStatusBar, PaneEdgesAndTheContrastColour) {
    // The inner edges are shares of the width: 33%, then 25% and 80%, then 50%, then 21% and 50%.
    // The closing -1 lets the last pane run to the right border, as in the Windows status bar. An
    // unknown layout number gives no panes.
    EXPECT_EQ(lobby::PaneEdges(0, 600), (std::vector<int>{198, -1}));
    EXPECT_EQ(lobby::PaneEdges(1, 600), (std::vector<int>{150, 480, -1}));
    EXPECT_EQ(lobby::PaneEdges(2, 600), (std::vector<int>{300, -1}));
    EXPECT_EQ(lobby::PaneEdges(3, 600), (std::vector<int>{126, 300, -1}));
    EXPECT_TRUE(lobby::PaneEdges(4, 600).empty());
    EXPECT_EQ(lobby::ContrastColour(0xC0C0C0), 0xFF0000u);
    // Here each channel is taken from 255. That does not hold for every colour: the inverse of the
    // next one, (100,200,100), would be 0x9B379B, yet the answer is the fixed 0xFF0000, the same
    // as for the grey above.
    EXPECT_EQ(lobby::ContrastColour(0xC86464), 0x379B9Bu);  // (200,100,100) -> (55,155,155)
    EXPECT_EQ(lobby::ContrastColour(0x64C864), 0xFF0000u);
}

TEST(LobbyPrivateList, TheTipShowsOnlyANameThatDoesNotFitAndStaysOnTheScreen) {
    const Rect item{900, 100, 1000, 116};
    EXPECT_FALSE(lobby::TipRect(item, 60, 1024));  // 60 + 26 fits in 100
    EXPECT_FALSE(lobby::TipRect(item, 0, 1024));   // an empty name needs nothing
    // The limit itself still fits: 74 + 26 is exactly the item's width of 100. One pixel more
    // gives a tip 101 wide.
    EXPECT_EQ(lobby::TipRect(item, 74, 1024), std::nullopt);
    EXPECT_EQ(*lobby::TipRect(item, 75, 1024), (Rect{900, 100, 1001, 116}));
    // The tip needs 200 + 26 = 226 pixels. From 900 it would end at 1126, so it moves left by 102
    // to end at the screen's edge. In the next check the item starts left of the screen and the
    // tip is moved right to 0 with its width kept.
    EXPECT_EQ(*lobby::TipRect(item, 200, 1024), (Rect{798, 100, 1024, 116}));  // shifted left
    EXPECT_EQ(*lobby::TipRect({-20, 0, 80, 16}, 200, 1024), (Rect{0, 0, 226, 16}));
}

// ---- the buttons' and menus' rules ----

lobby::CommandState InRoom() {
    // The selected entry is the current room itself, so a test that needs another room must change
    // selected.id. What is not set here keeps its default, and the tests rely on that: udpWorks
    // starts false, for example.
    lobby::CommandState s;
    s.member = "Ann";
    s.currentRoom = 10;
    s.hasSelection = true;
    s.selected.id = 10;
    s.selected.kind = TreeKind::Room;
    return s;
}

// In a game of the room, its captain `captain`, with `players` of the room's minimum of two.
void InGame(lobby::CommandState& s, const char* captain, int players = 0) {
    // The selection is left alone: it still points at room 10 while the current game is 20.
    // Whether the member is the captain is decided by comparing this name with "Ann" from InRoom.
    s.inGame = true;
    s.currentGame = 20;
    s.captain = captain;
    s.gamePlayers = players;
    s.roomMinimum = 2;
}

// The buttons go by the member's own room and game and by what the lobby offers him, not by the
// selected entry, which stays the current room in all these cases. The menu entries, tested
// further down, follow the selection.
TEST(LobbyCommands, TheButtonsFollowTheMembersState) {
    struct Case {
        const char* what;
        // Changes a fresh InRoom state, so a case states just what differs from a member sitting
        // in a room.
        std::function<void(lobby::CommandState&)> set;
        int id;
        bool enabled;
    };
    const Case cases[] = {
        {"create room, no game", [](auto&) {}, lobby::lw::kCreateRoom, true},
        {"create room in a game", [](auto& s) { s.inGame = true; }, lobby::lw::kCreateRoom, false},
        {"join room with another room", [](auto& s) { s.anyOtherRoom = true; },
         lobby::lw::kJoinRoom, true},
        {"join room with none other", [](auto&) {}, lobby::lw::kJoinRoom, false},
        {"create game", [](auto&) {}, lobby::lw::kCreateGame, true},
        {"create game, UDP room, test failed", [](auto& s) { s.roomUdpMode = 3; },
         lobby::lw::kCreateGame, false},
        {"create game, UDP room, test passed",
         [](auto& s) {
             // Mode 3 makes creating a game depend on the UDP test. The case before sets the mode
             // alone and is refused, so the passed test is what enables the button.
             s.roomUdpMode = 3;
             s.udpWorks = true;
         },
         lobby::lw::kCreateGame, true},
        {"create game without a room", [](auto& s) { s.currentRoom = 0; }, lobby::lw::kCreateGame,
         false},
        {"join game, a joinable game", [](auto& s) { s.anyJoinableGame = true; },
         lobby::lw::kJoinGame, true},
        {"join game, none joinable", [](auto&) {}, lobby::lw::kJoinGame, false},
        {"invite as captain with a free member",
         [](auto& s) {
             InGame(s, "Ann");
             s.anyFreeMember = true;
         },
         lobby::lw::kInvite, true},
        {"invite, not the captain",
         [](auto& s) {
             // Somebody is free here too, so the captain's name alone makes the difference from
             // the case before.
             InGame(s, "Bob");
             s.anyFreeMember = true;
         },
         lobby::lw::kInvite, false},
        {"invite, nobody free", [](auto& s) { InGame(s, "Ann"); }, lobby::lw::kInvite, false},
        {"start with enough players", [](auto& s) { InGame(s, "Ann", 2); }, lobby::lw::kStart,
         true},
        {"start with too few", [](auto& s) { InGame(s, "Ann", 1); }, lobby::lw::kStart, false},
        {"leave in a game", [](auto& s) { s.inGame = true; }, lobby::lw::kLeave, true},
        {"leave out of a game", [](auto&) {}, lobby::lw::kLeave, false},
        {"leave while the game runs",
         [](auto& s) {
             // Being in a game enables Leave, as an earlier case shows; the running game takes it
             // away again.
             s.inGame = true;
             s.gameRunning = true;
         },
         lobby::lw::kLeave, false},
        {"create room while starting", [](auto& s) { s.gameStarting = true; },
         lobby::lw::kCreateRoom, false},
        {"the exit button is never disabled", [](auto& s) { s.gameRunning = true; },
         lobby::lw::kExit, true},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that no flag set by one reaches the next.
        lobby::CommandState s = InRoom();
        c.set(s);
        EXPECT_EQ(lobby::ButtonEnabled(c.id, s), c.enabled) << c.what;
    }
}

TEST(LobbyCommands, AJoinableGameIsOpenOrLetsPlayersInWhileItRuns) {
    // One item is changed step by step, so the checks depend on their order: each starts from the
    // flags the earlier ones left.
    TreeItem g;
    g.kind = TreeKind::Game;
    EXPECT_TRUE(lobby::JoinableGame(g));
    g.full = 1;  // full but not started: still listed as joinable (the command refuses)
    EXPECT_TRUE(lobby::JoinableGame(g));
    // Once the game has started, being open is no longer enough; it must also let players join
    // while it runs.
    g.started = 1;
    EXPECT_FALSE(lobby::JoinableGame(g));
    g.joinInProgress = 1;
    EXPECT_FALSE(lobby::JoinableGame(g));  // running, but full
    // Now running, open to joining and not full, so the prohibition set next is the one thing that
    // can refuse it.
    g.full = 0;
    EXPECT_TRUE(lobby::JoinableGame(g));
    g.prohibited = 1;
    EXPECT_FALSE(lobby::JoinableGame(g));
}

TEST(LobbyCommands, MenuEntriesWorkOnTheSelectedEntry) {
    lobby::CommandState s = InRoom();
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kJoinRoom, s));  // it is the current room
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kCreateGame, s));
    // Any id other than the current room's 10 will do: Join Room needs a different room, Create
    // Game needs the current one.
    s.selected.id = 11;
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kJoinRoom, s));
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kCreateGame, s));  // not the current room
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kViewPlayers, s));
    // While a view request is pending a second one is not offered, though the same room is still
    // selected.
    s.viewRequest = 1;
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kViewPlayers, s));
    // A game selected: join unless it is full, prohibited or started without joining.
    s.selected.kind = TreeKind::Game;
    s.selected.id = 30;
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kJoinGame, s));
    // Stricter than JoinableGame, which still accepts a full game that has not started: the menu
    // entry looks at the one game selected and refuses it when full.
    s.selected.full = 1;
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kJoinGame, s));
    s.selected.full = 0;
    s.selected.started = 1;
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kJoinGame, s));
    // Start: only the selected game's captain, with enough players.
    s.inGame = true;
    s.selected.started = 0;
    // The captain is the first name in the selected game's player list. The captain field used by
    // the Start button is not set here, so swapping the two names is enough to disable the entry.
    s.selected.players = {"Ann", "Bob"};
    // The count is a field of its own and does not follow from the list of names; it is what has
    // to reach the room's minimum of 2.
    s.selected.playerCount = 2;
    s.roomMinimum = 2;
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kStartGame, s));
    s.selected.players = {"Bob", "Ann"};
    EXPECT_FALSE(lobby::CommandEnabled(lobby::cmd::kStartGame, s));
    // Sorting by hand is offered when the tree does not sort itself, so the entry is off until
    // sortTree is cleared.
    EXPECT_EQ(lobby::CommandEnabled(lobby::cmd::kSortRoom, s), false);  // SortTree 1
    s.sortTree = 0;
    EXPECT_TRUE(lobby::CommandEnabled(lobby::cmd::kSortRoom, s));
}

// ---- the tree's texts ----

TreeItem Game(int32_t players, int32_t max, bool started = false, bool jip = false,
              int32_t prohibited = 0) {
    // The maximum goes into numbers[1]. The full flag is not set from the counts, so a test that
    // needs it has to set it.
    TreeItem g;
    g.kind = TreeKind::Game;
    g.name = "G";
    g.playerCount = players;
    g.numbers[1] = max;
    g.started = started;
    g.joinInProgress = jip;
    g.prohibited = prohibited;
    return g;
}

TEST(LobbyTreeTexts, AGamesStatusTellsWhoMayJoinAndWhatIsNeeded) {
    struct Case {
        TreeItem game;
        lobby::GameContext context;
        const char* first;
        const char* second;
    };
    // The 3 is the number of players needed to start. The first flag marks the member's own
    // current game, the second that he may start it.
    const lobby::GameContext none{false, false, 3};
    // The first text compares players with the maximum, the second with the minimum: 1 of 4 leaves
    // 3 places and needs 3 - 1 = 2 more. Five players of three count as full and give no negative
    // number. The full flag is unset in all rows, so these texts come from the counts. In a
    // running game the first text goes by joining in progress, and a prohibition has the same
    // effect as not allowing it.
    const Case cases[] = {
        {Game(1, 4), none, "3 more Players can join.", "2 Players needed to start game."},
        {Game(2, 3), none, "1 more Player can join.", "1 Player needed to start game."},
        {Game(3, 3), none, "This game is currently full.", "Press \"Join Game\" to participate!"},
        {Game(5, 3), none, "This game is currently full.", "Press \"Join Game\" to participate!"},
        {Game(3, 4),
         {false, true, 3},
         "1 more Player can join.",
         "Press \"Start Game\" to begin playing!"},
        {Game(3, 4), {true, false, 3}, "1 more Player can join.", "Waiting for game start."},
        {Game(2, 4, true), none, "Join in progress is not allowed in this game.",
         "No Players may join at this time."},
        {Game(2, 4, true, true), none, "2 more Players can join.",
         "Press \"Join Game\" to participate!"},
        {Game(4, 4, true, true), none, "This game is currently full.",
         "No Players may join at this time."},
        {Game(2, 4, true, true, 1), none, "Join in progress is not allowed in this game.",
         "No Players may join at this time."},
        {Game(2, 4, true, true),
         {true, false, 3},
         "2 more Players can join.",
         "This is your current game!"},
    };
    for (const Case& c : cases) {
        const lobby::StatusTexts t = lobby::StatusOf(c.game, c.context);
        // Layout 2 has two panes, one for each of the two texts.
        EXPECT_EQ(t.layout, 2);
        EXPECT_EQ(t.texts, (std::vector<std::string>{c.first, c.second}))
            << c.first << " / " << c.second;
    }
}

TEST(LobbyTreeTexts, LabelsPicturesAndTheOtherStatusTexts) {
    TreeItem root;
    root.kind = TreeKind::Root;
    root.name = "Gaming Rooms";
    // The number passed in is used for the root's count, and 0 leaves the brackets out. A room
    // takes its count from its own population, which is why the calls below can pass 0.
    EXPECT_EQ(lobby::TreeLabel(root, 0), "Gaming Rooms");
    EXPECT_EQ(lobby::TreeLabel(root, 7), "Gaming Rooms  (7)");
    EXPECT_EQ(lobby::StatusOf(root, {}).texts,
              (std::vector<std::string>{
                  "Moxnet", "Click on a tree item to display information about it here."}));
    TreeItem room;
    room.kind = TreeKind::Room;
    room.name = "Lounge";
    room.gameType = "poker";
    EXPECT_EQ(lobby::TreeLabel(room, 0), "Lounge");
    room.population = 1;
    EXPECT_EQ(lobby::TreeLabel(room, 0), "Lounge  (1)");
    // A missing description gives an empty text, not a pair of quotes, and so keeps the three
    // texts in their places.
    EXPECT_EQ(lobby::StatusOf(room, {}).texts, (std::vector<std::string>{"poker", "", "1 Player"}));
    room.description = "Cards";
    room.population = 2;
    EXPECT_EQ(lobby::StatusOf(room, {}).texts,
              (std::vector<std::string>{"poker", "\"Cards\"", "2 Players"}));
    // Picture 2 is a room the member is not in, 1 the room he is in.
    EXPECT_EQ(lobby::PictureOf(room).index, 2);
    room.current = true;
    EXPECT_EQ(lobby::PictureOf(room).index, 1);
    TreeItem m;
    m.kind = TreeKind::Member;
    m.skill = 2;
    m.location = "Reno";
    // The information is shown as it stands; markup in it is neither removed nor interpreted.
    m.information = "<b>hi</b>";
    EXPECT_EQ(
        lobby::StatusOf(m, {}).texts,
        (std::vector<std::string>{"Skill Level: Intermediate", "Location: Reno", "<b>hi</b>"}));
    // A skill outside the known levels falls back to Novice, so an odd number from the server
    // still gives a text.
    m.skill = 9;
    EXPECT_EQ(lobby::StatusOf(m, {}).texts[0], "Skill Level: Novice");
    EXPECT_EQ(lobby::PictureOf(m).index, 5);
    m.moderator = true;
    EXPECT_EQ(lobby::PictureOf(m).index, 6);
    // Games: closed with the overlay; open and joining in progress 4; else 3.
    EXPECT_EQ(lobby::PictureOf(Game(1, 4)).index, 3);
    EXPECT_EQ(lobby::PictureOf(Game(1, 4, false, true)).index, 4);
    EXPECT_FALSE(lobby::PictureOf(Game(1, 4, false, true)).overlay);
    // Unlike the status texts, which work from the counts, the picture is tested with the flag set
    // by hand.
    TreeItem full = Game(4, 4);
    full.full = 1;
    EXPECT_TRUE(lobby::PictureOf(full).overlay);
    EXPECT_TRUE(lobby::PictureOf(Game(1, 4, false, false, 1)).overlay);
    EXPECT_TRUE(lobby::PictureOf(Game(1, 4, true)).overlay);
}

TEST(LobbyTreeTexts, TheOwnEntryFirstThenMembersThenTheRestByNameOrByArrival) {
    TreeItem own, bob, alice, zeta, alpha;
    own.kind = TreeKind::Own;
    own.name = "Zed";
    bob.kind = alice.kind = TreeKind::Member;
    bob.name = "bob";
    alice.name = "Alice";
    zeta.kind = alpha.kind = TreeKind::Game;
    zeta.name = "Zeta";
    alpha.name = "alpha";
    // This order stands for the order of arrival, and the expected lists below depend on it.
    std::vector<TreeItem> items = {zeta, bob, alpha, own, alice};
    auto sorted = [&](int param, bool alphabetical) {
        std::vector<TreeItem> v = items;
        // The sort must be stable: items that compare as equal then keep their order of arrival,
        // which is how the unsorted results come about.
        std::stable_sort(v.begin(), v.end(), [&](const TreeItem& a, const TreeItem& b) {
            return lobby::CompareItems(a, b, param, alphabetical) < 0;
        });
        std::vector<std::string> names;
        for (const TreeItem& i : v) names.push_back(i.name);
        return names;
    };
    // Upper and lower case are treated alike: Alice comes before bob and alpha before Zeta, where
    // a plain byte comparison would put Zeta first.
    EXPECT_EQ(sorted(2, true), (std::vector<std::string>{"Zed", "Alice", "bob", "alpha", "Zeta"}));
    // Without the alphabet the groups remain, own entry, members, games, but inside them bob stays
    // before Alice and Zeta before alpha.
    EXPECT_EQ(sorted(3, false), (std::vector<std::string>{"Zed", "bob", "Alice", "Zeta", "alpha"}));
    // With 1 the own entry alone is brought to the front. Members and games stay mixed as they
    // arrived, although the alphabetical flag is set.
    EXPECT_EQ(sorted(1, true), (std::vector<std::string>{"Zed", "Zeta", "bob", "alpha", "Alice"}));
    EXPECT_EQ(lobby::PlayerNumber(2, 1, 4), 9);
}

}  // namespace
