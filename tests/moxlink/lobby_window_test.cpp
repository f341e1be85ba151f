// The lobby window over the tree's model: rooms, games and members shown in their order
// with their labels and pictures, the status texts of the selected entry, the room chat,
// the private chat list, the keys and the closing question; changes shown together as
// they are shown one by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <future>
#include <random>

#include "lobby/obscenity.h"
#include "lobby/treetexts.h"
#include "lobby_window_fixture.h"

namespace {

using host::ui::Form;
using lobby::lw::kTree;
using moxtest::LobbyWindowFixture;

// Drives a lobby window built by LobbyWindowFixture and compares what its controls hold with
// expected texts. A test changes the tree model, calls the window or sends it keys, clicks and
// commands, then reads the controls inside With, copying values into locals that are checked
// afterwards. RunQueued works off what waits in the window's queue, and Scripted wraps steps that
// may open boxes or dialogs and returns their log. At the end BusyRoom replays one fixed run of
// changes under two ways of queueing, and Shown flattens both results into lines for comparison.
TEST(LobbyWindow, ShowsRoomsMembersAndGames) {
    LobbyWindowFixture w;
    ASSERT_TRUE(w.created);
    w.Tree().SetInitialJoin(2);
    const TreeItemId root = w.Tree().RootId();
    EXPECT_EQ(w.Labels(0), std::vector<std::string>{"Gaming Rooms"});
    w.AddRoom("Lounge", 1, 3);
    w.AddRoom("Back Room", 2, 0, "secret");
    w.AddRoom("Casino", 3, 5);
    // Rooms keep the order in which they were added, and a population of 0 gets no count. Ann
    // stands directly under the root because she has entered no room yet. The root's own label
    // adds the rooms up: 3 + 0 + 5 gives 8.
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
    // Ann comes first, then the other members, then the games. Case is ignored in the order: by
    // character code "Zeta" would come before "alpha". Bob entered the room too, but joining alpha
    // took him out of the room's own children.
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

namespace {

using host::ui::KeyPress;
using lobby::lw::kChatEntry;

KeyPress Char(char c) {
    KeyPress k;
    k.character = static_cast<unsigned char>(c);
    return k;
}
KeyPress Named(KeyPress::Code code, bool shift = false) {
    KeyPress k;
    k.code = code;
    k.shift = shift;
    return k;
}

// SendKey names the control that gets the key, so each case picks its starting control itself,
// wherever the focus was left by the case before.
TEST(LobbyWindowKeys, PrintableKeysGoToTheEntryTabMovesOnEscapeDoesNothing) {
    LobbyWindowFixture w;
    const host::ui::WindowId id = w.window->Id();
    w.With([](Form& f) {
        f.SetText(kChatEntry, "hi");
        f.Focus(kTree);
    });
    // A letter typed in the tree is appended to what the entry already holds, "hi" to "hia", and
    // the focus goes along with it.
    host::ui::SendKey(id, kTree, Char('a'));
    host::ui::SendKey(id, kTree, Char(' '));  // code 32 is not taken to the entry
    std::string text;
    int focused = 0;
    w.With([&](Form& f) {
        text = f.Text(kChatEntry);
        focused = f.Focused();
    });
    EXPECT_EQ(text, "hia");
    EXPECT_EQ(focused, kChatEntry);
    // In the private list and in the entry itself letters stay where they are typed.
    host::ui::SendKey(id, lobby::lw::kPrivateList, Char('b'));
    w.With([&](Form& f) { text = f.Text(kChatEntry); });
    EXPECT_EQ(text, "hia");
    host::ui::SendKey(id, kChatEntry, Named(KeyPress::kTab));
    w.With([&](Form& f) { focused = f.Focused(); });
    EXPECT_NE(focused, kChatEntry);
    // The focus is put back first; otherwise the check after Shift+Tab would hold merely because
    // Tab had already left the entry.
    w.With([](Form& f) { f.Focus(kChatEntry); });
    host::ui::SendKey(id, kChatEntry, Named(KeyPress::kTab, true));
    w.With([&](Form& f) { focused = f.Focused(); });
    EXPECT_NE(focused, kChatEntry);
    // Alt+Y, the key of the list's caption, takes the focus to the list.
    KeyPress altY = Char('y');
    altY.alt = true;
    host::ui::SendKey(id, kChatEntry, altY);
    w.With([&](Form& f) { focused = f.Focused(); });
    EXPECT_EQ(focused, lobby::lw::kPrivateList);
    // Escape in the entry is swallowed: the window stays and asks nothing.
    std::string log = moxtest::Scripted("", "", [&] {
        host::ui::SendKey(id, kChatEntry, Named(KeyPress::kEscape));
        w.window->RunQueued();
    });
    EXPECT_EQ(moxtest::BoxLines(log).size(), 0u);
    EXPECT_TRUE(w.window->Exists());
}

// The click and the key are sent while the wait cursor shows and must leave no trace. The same
// click is then repeated without it, which proves that the first half failed to open the dialog
// because of the cursor and not because the click does nothing.
TEST(LobbyWindowKeys, NothingGetsThroughWhileTheWaitCursorShows) {
    LobbyWindowFixture w;
    w.Tree().SetInitialJoin(2);
    const host::ui::WindowId id = w.window->Id();
    host::ui::SetWaitCursor(true);
    std::string log = moxtest::Scripted("", "", [&] {
        host::ui::SendClick(id, lobby::lw::kCreateRoom);
        host::ui::SendKey(id, kTree, Char('x'));
        w.window->RunQueued();
    });
    // The wait cursor is set through a free function and not through this window, so it has to be
    // switched off again by hand before the second click and before other tests run.
    host::ui::SetWaitCursor(false);
    EXPECT_EQ(log.find("dialog: createroom"), std::string::npos) << log;
    std::string text;
    w.With([&](Form& f) { text = f.Text(kChatEntry); });
    EXPECT_EQ(text.find('x'), std::string::npos);
    // Without the wait cursor the same click opens the Create Room dialog.
    log = moxtest::Scripted("", "", [&] {
        host::ui::SendClick(id, lobby::lw::kCreateRoom);
        w.window->RunQueued();
    });
    // With an empty script the dialog finds no answer and is cancelled, so the log still names it
    // and the test does not hang on it.
    EXPECT_NE(log.find("dialog: createroom: (no answer) cancel"), std::string::npos) << log;
}

// The second argument of Scripted answers the question box. "no" leaves the game status at 0 and
// the window in place; "yes" sets the status to -1. The close box and the Exit command both lead
// to a question, and its wording depends on gameRunning at that moment.
TEST(LobbyWindowClosing, TheCloseBoxAsksAndYesEndsTheGameConnection) {
    LobbyWindowFixture w;
    std::string log = moxtest::Scripted("", "no", [&] {
        w.window->PostCommand(lobby::cmd::kSystemClose);
        w.window->RunQueued();
    });
    // The whole list of boxes is compared, so a second question would fail the test as well as a
    // wrong text.
    EXPECT_EQ(moxtest::BoxLines(log), std::vector<std::string>{moxtest::BoxLine(
                                          "MOX", "Are you sure you want to exit MOX?")});
    EXPECT_EQ(w.session->GameStatus(), 0);
    EXPECT_TRUE(w.window->Exists());
    w.session->Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    log = moxtest::Scripted("", "yes", [&] {
        w.window->PostCommand(lobby::lw::kExit);
        w.window->RunQueued();
    });
    EXPECT_EQ(moxtest::BoxLines(log),
              std::vector<std::string>{moxtest::BoxLine(
                  "MOX",
                  "You are currently playing in a game.  Exiting MOX will end that game.\nDo "
                  "you wish to exit anyway?")});
    EXPECT_EQ(w.session->GameStatus(), -1);
}

// The inner block matters: the first fixture must be destroyed before the stored settings are read
// and a second window is opened. What the second one finds is therefore what the first left
// behind, with A, B, C coming back as C, B, A.
TEST(LobbyWindowClosing, TheMemberListsComeBackReversedAndFirstTimeUserEnds) {
    {
        LobbyWindowFixture w;
        w.lists.SetMuted({"A", "B", "C"});
        w.lists.SetPreferred({"P", "Q"});
    }
    MemberSettings settings;
    EXPECT_EQ(settings.GetInt("Ann", member_setting::kFirstTimeUser), 0);
    LobbyWindowFixture again;
    EXPECT_EQ(again.lists.Muted(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(again.lists.Preferred(), (std::vector<std::string>{"Q", "P"}));
    std::string entry;
    again.With([&](Form& f) { entry = f.Text(kChatEntry); });
    EXPECT_EQ(entry, "");  // the first-time text only for a first-time user
}

TEST(LobbyWindowChat, OutsideTextIsShownAsItCameAndScrollingStaysWhereTheMemberLeftIt) {
    LobbyWindowFixture w;
    // Sixty lines are enough to overflow the display, so that there is a scroll position above 0
    // to check and to move away from.
    for (int i = 0; i < 60; ++i)
        w.window->AddChatLine(
            ChatLine{"Bob", "line " + std::to_string(i), ChatColour::SenderA, ChatColour::Text});
    // The sender and the text both carry markup, and the text also a "%2" that a formatting step
    // would replace. All of it has to appear literally.
    w.window->AddChatLine(
        ChatLine{"<i>x</i>", "<a href='y'>%2</a>", ChatColour::SenderA, ChatColour::Text});
    std::string text;
    int bottom = 0, scrolled = 0;
    w.With([&](Form& f) {
        text = f.ChatText(lobby::lw::kChatDisplay);
        // The position is read before it is set to 0. A value above 0 shows that the view followed
        // the new lines down; after the move to the top, one more line must not pull it down
        // again.
        bottom = f.ChatScrollPosition(lobby::lw::kChatDisplay);
        f.ChatSetScrollPosition(lobby::lw::kChatDisplay, 0);
    });
    EXPECT_NE(text.find(" <<i>x</i>> <a href='y'>%2</a>\r\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the newest line was not put at the top.
    EXPECT_EQ(text.rfind(" <Bob> line 59\r\n", 0), std::string::npos);
    EXPECT_GT(bottom, 0);
    w.window->AddChatLine(ChatLine{"Bob", "one more", ChatColour::SenderA, ChatColour::Text});
    w.With([&](Form& f) { scrolled = f.ChatScrollPosition(lobby::lw::kChatDisplay); });
    EXPECT_EQ(scrolled, 0);
}

TEST(LobbyWindowChat, TheFilterMasksShownLinesWhileMaskObscenitiesIsOn) {
    // Each pair is a word and its replacement. The match ignores case and a capital first letter
    // is kept, so "Darn it" is shown as "Gosh it".
    lobby::ObscenityFilter::LoadWords({{"darn", "gosh"}});
    LobbyWindowFixture w;
    w.window->AddChatLine(ChatLine{"Bob", "Darn it", ChatColour::SenderA, ChatColour::Text});
    // The first line is worked off before the setting changes, so it is handled while masking is
    // still on. The second line comes after the change and keeps its "darn" without the window
    // being reopened.
    w.window->RunQueued();
    w.settings.WriteInt("Ann", member_setting::kMaskObscenities, 0);
    w.window->AddChatLine(ChatLine{"Bob", "darn again", ChatColour::SenderA, ChatColour::Text});
    std::string text;
    w.With([&](Form& f) { text = f.ChatText(lobby::lw::kChatDisplay); });
    EXPECT_NE(text.find("Gosh it"), std::string::npos) << text;
    EXPECT_NE(text.find("darn again"), std::string::npos) << text;
    // The word list belongs to the filter class and not to this window, so it would otherwise
    // outlast the test and mask chat lines in later ones.
    lobby::ObscenityFilter::Release();
}

TEST(LobbyWindowPrivateList, SortedNamesOnceEachAndTheNoticeForASelectedOne) {
    LobbyWindowFixture w;
    // "Bob" differs from "bob" only in case, so it adds no second entry and the first spelling
    // stays. The sorted list is Alice, bob, carl, which puts bob at index 1.
    for (const char* n : {"bob", "Alice", "Bob", "carl"}) w.window->AddToPrivateList(n, 218);
    std::vector<std::string> names;
    w.With([&](Form& f) {
        for (int i = 0; i < f.ListCount(lobby::lw::kPrivateList); ++i)
            names.push_back(f.ListText(lobby::lw::kPrivateList, i));
        f.ListSelect(lobby::lw::kPrivateList, 1, true);  // bob
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "bob", "carl"}));
    EXPECT_EQ(w.window->GetPrivateListPicture("BOB"), 218);
    w.window->SetPrivateListPicture("carl", 395);
    w.window->RunQueued();
    EXPECT_EQ(w.window->GetPrivateListPicture("carl"), 395);
    std::string log = moxtest::Scripted("", "", [&] {
        w.window->RemoveFromPrivateList("carl");  // not selected
        w.window->RemoveFromPrivateList("Bob");   // selected, found with case ignored
        w.window->RunQueued();
    });
    // One box for two removals: carl was not selected and goes silently. The notice spells the
    // name as the caller passed it, "Bob", although the list held "bob".
    EXPECT_EQ(moxtest::BoxLines(log),
              std::vector<std::string>{
                  moxtest::BoxLine("MOX", "Player Bob is no longer available for private chat.")});
    EXPECT_EQ(w.window->GetPrivateListPicture("bob"), -1);
    w.window->AddToPrivateList("dora", 218);
    // The list now holds Alice and dora, so index 1 selects dora. Her removal would bring the
    // notice, were it not for gameRunning.
    w.With([](Form& f) { f.ListSelect(lobby::lw::kPrivateList, 1, true); });
    w.session->Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    log = moxtest::Scripted("", "", [&] {
        w.window->RemoveFromPrivateList("dora");
        w.window->RunQueued();
    });
    EXPECT_TRUE(moxtest::BoxLines(log).empty()) << "no notice during a game";
}

TEST(LobbyWindowPrivateList, ScrollingToEntriesJustAddedReachesThem) {
    // The scroll bars follow a flood of entries late; scrolling brings them up to date.
    LobbyWindowFixture w;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        // The zero padding makes the sorted order equal the numeric one, so the entry at index 250
        // must be "m250".
        std::snprintf(name, sizeof name, "m%03d", i);
        w.window->AddToPrivateList(name, 218);
    }
    int top = -1;
    std::string first;
    w.With([&](Form& f) {
        f.ListSetTop(lobby::lw::kPrivateList, 250);
        top = f.ListTop(lobby::lw::kPrivateList);
        first = f.ListText(lobby::lw::kPrivateList, top);
    });
    EXPECT_EQ(top, 250);
    EXPECT_EQ(first, "m250");
}

TEST(LobbyWindowModerators, APageIsShownCutForTheGameAndFlashesAWindowInTheBackground) {
    LobbyWindowFixture w;
    w.session->Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    w.window->ShowModeratorPage("Mod", "Lounge", "Please read the rules");
    std::string text;
    bool flashing = false, active = true;
    w.With([&](Form& f) {
        text = f.ChatText(lobby::lw::kChatDisplay);
        flashing = f.Flashing();
        active = f.Active();
    });
    EXPECT_NE(text.find(" <Moderator Page from \"Mod\" in room \"Lounge\"> Please read the rules"),
              std::string::npos);
    // The window flashes only when it is in the background, and the test does not decide which
    // state it is in, so either one is accepted.
    EXPECT_TRUE(active || flashing);
    // The chat display shows the full heading, but the game gets only its first 31 characters,
    // which end in the middle of "room" at "ro". The page text itself is passed on whole.
    EXPECT_TRUE(
        w.game.Has("special-chat|Please read the rules|Moderator Page from \"Mod\" in ro|2"))
        << "the sender field holds 31 characters";
}

}  // namespace

namespace {

// The whole tree control, depth first (a line per node: its depth, label, picture and
// overlay), then the private chat list.
std::vector<std::string> Shown(LobbyWindowFixture& w) {
    std::vector<std::string> out;
    w.With([&](Form& f) {
        // The lambda calls itself for each child, which it can do only through a named
        // std::function captured by reference. Node 0 is the parent of the root entry, so the root
        // is written with depth 0 and its rooms with depth 1.
        std::function<void(uint64_t, int)> walk = [&](uint64_t node, int depth) {
            for (uint64_t c : f.TreeChildren(kTree, node)) {
                host::ui::TreeNode n;
                f.TreeGet(kTree, c, &n);
                out.push_back(std::to_string(depth) + " " + n.label + " " +
                              std::to_string(n.picture) + (n.overlay ? "+" : ""));
                walk(c, depth + 1);
            }
        };
        walk(0, 0);
        for (int i = 0; i < f.ListCount(lobby::lw::kPrivateList); ++i)
            out.push_back("list " + f.ListText(lobby::lw::kPrivateList, i));
    });
    return out;
}

// A busy room: members come and go, join games and leave them, games come and go, as
// the room server's messages make the model do it (the handler takes a leaving member
// off the private chat list).
void BusyRoom(LobbyWindowFixture& w, const std::function<void()>& afterEach) {
    w.Tree().SetInitialJoin(2);
    w.AddRoom("Lounge", 1, 0, "", "poker");
    w.AddRoom("Annex", 2, 0, "", "chat");
    w.Tree().MemberEnteredRoom(1, "Ann");
    // The fixed seed makes both runs draw the same steps. Another source of chance in here would
    // make their trees differ for reasons that have nothing to do with batching.
    std::mt19937 rng(11);
    std::vector<std::string> inRoom, inGame, games;
    int next = 0;
    const int32_t numbers[4] = {0, 6, 0, 1};
    for (int i = 0; i < 400; ++i) {
        const unsigned kind = rng() % 12;
        // Removes and returns a random name, filling the gap with the last one, since the order in
        // these lists does not matter. The list must not be empty, or the remainder would divide
        // by zero; the branches below see to that.
        auto take = [&](std::vector<std::string>& from) {
            const size_t k = rng() % from.size();
            std::string n = from[k];
            from[k] = from.back();
            from.pop_back();
            return n;
        };
        // Below five members someone always enters, so the later branches can take from inRoom
        // freely. A kind whose condition fails falls through: with no game yet, kinds 6 to 11 all
        // end up adding one, and kinds 8 and 9 set the Annex population when games exist but
        // nobody plays.
        if (kind < 4 || inRoom.size() < 5) {
            // The running number keeps names unique, and the random case of the first letter makes
            // the sorting deal with mixed case.
            inRoom.push_back((rng() % 2 ? "m" : "M") + std::to_string(next++));
            w.Tree().MemberEnteredRoom(1, inRoom.back());
        } else if (kind < 6) {
            const std::string m = take(inRoom);
            w.Tree().RemoveItem(m, TreeKind::Member);
            w.window->RemoveFromPrivateList(m);
        } else if (kind < 8 && !games.empty()) {
            const std::string m = take(inRoom);
            w.Tree().PlayerJoinedGame(games[rng() % games.size()], 0,
                                      static_cast<int32_t>(rng() % 6), m);
            inGame.push_back(m);
        } else if (kind < 10 && !inGame.empty()) {
            const std::string m = take(inGame);
            w.Tree().OnPlayerLeftGame(m);
            inRoom.push_back(m);
        } else if (kind == 10 || games.empty()) {
            games.push_back((rng() % 2 ? "g" : "G") + std::to_string(next++));
            w.Tree().AddGame(games.back(), "127.0.0.1", numbers, 5000 + next);
        } else {
            w.Tree().SetRoomPopulation(2, static_cast<int32_t>(rng() % 40));
        }
        afterEach();
    }
    w.Tree().ShowRoomListed("Lounge");
    afterEach();
}

TEST(LobbyWindowBatches, ChangesShownTogetherGiveTheTreeOfChangesShownOneByOne) {
    std::vector<std::string> oneByOne, together;
    {
        LobbyWindowFixture w;
        // Running the queue after each step means that no change waits together with the next one.
        BusyRoom(w, [&] { w.window->RunQueued(); });
        oneByOne = Shown(w);
    }
    {
        LobbyWindowFixture w;
        // The UI thread is held while the changes come, so that they wait together.
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        std::promise<void> holding;
        // The posted task first reports that it is running and then blocks the UI thread until
        // release is set. It holds its own copy of the shared future to wait on.
        host::ui::Post([&holding, held] {
            holding.set_value();
            held.wait();
        });
        // Without this wait the first changes could reach the window before the thread is held,
        // and would be shown singly.
        holding.get_future().wait();
        BusyRoom(w, [] {});
        // The count is taken before the release, because afterwards the UI thread starts to empty
        // the queue.
        const size_t waiting = w.window->Waiting();
        release.set_value();
        EXPECT_LT(waiting, 10u) << "the changes wait as a few batches, not one by one";
        together = Shown(w);
    }
    // Two empty or nearly empty trees would also be equal, so the size is checked before the
    // comparison means anything.
    ASSERT_GT(oneByOne.size(), 100u);
    EXPECT_EQ(together, oneByOne);
}

}  // namespace
