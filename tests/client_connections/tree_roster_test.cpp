// The lobby tree's model as the handlers drive it, and the game roster.
#include <gtest/gtest.h>

#include "ClientFixture.h"

namespace {

class TreeTest : public ::testing::Test {
protected:
    TreeTest() : client_("bob") { tree().InitTree(); }
    LobbyTreeModel& tree() { return client_.Session().Tree(); }
    UserProfile& profile() { return client_.Session().Profile(); }
    RecordingHost& host() { return client_.Host(); }
    LobbyState State() {
        return profile().Read([](const LobbyState& s) { return s; });
    }
    TreeItem Item(const std::string& name, TreeKind kind) {
        TreeItem i;
        EXPECT_TRUE(tree().FindItem(name, kind, &i)) << name;
        return i;
    }
    void AddRoom(const std::string& name, int32_t id, int32_t population = 0,
                 const std::string& password = "") {
        tree().AddRoom(name, id, "poker", password, "a room", "127.0.0.1", population, 7000 + id);
    }
    // The member enters room id after its options came (option 13 is the UDP mode).
    void Enter(int32_t id, int32_t udpMode = 0) {
        int32_t options[kRoomOptionCount] = {2, 4, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, udpMode};
        tree().SetRoomOptions(id, options);
        tree().MemberEnteredRoom(id, "bob");
    }
    void AddGame(const std::string& name, int32_t max, int32_t multiplier = 1) {
        const int32_t numbers[4] = {0, max, 0, multiplier};
        tree().AddGame(name, "127.0.0.1", numbers, 7100);
    }
    ClientFixture client_;
};

}  // namespace

TEST_F(TreeTest, TheFirstRoomWithoutAPasswordIsJoinedByItself) {
    AddRoom("Private", 1, 4, "secret");
    EXPECT_EQ(host().Count("join-room|"), 0u);  // a private room is only entered by its password
    AddRoom("Lounge", 2, 3);
    EXPECT_TRUE(host().Has("join-room|2"));
    EXPECT_EQ(State().pendingRoomName, "Lounge");
    AddRoom("Lounge", 9, 50);  // a name already listed is ignored
    AddRoom("Hall", 3, 2);
    EXPECT_EQ(host().Count("join-room|"), 1u);
    EXPECT_EQ(tree().RoomTotal(), 9);
    EXPECT_EQ(tree().GetRoomName(9), "");
    tree().SetRoomPopulation(2, 0);
    EXPECT_EQ(tree().RoomTotal(), 6);
    tree().RemoveItem("Private", TreeKind::Room);
    EXPECT_EQ(tree().RoomTotal(), 2);
    EXPECT_EQ(host().Matching("game-type|").size(), 3u);  // one per room listed

    // A room the member has just created is selected and joined when it is listed.
    profile().Update([](LobbyState& s) { s.pendingRoomName = "Mine"; });
    AddRoom("Mine", 4);
    EXPECT_TRUE(host().Has("join-room|4"));
    std::string hostName;
    int32_t port = 0;
    ASSERT_TRUE(tree().GetRoomServerAddress(4, &hostName, &port));
    EXPECT_EQ(port, 7004);
}

TEST_F(TreeTest, EnteringRoomsMovesTheMembersEntry) {
    AddRoom("Lounge", 2);
    AddRoom("Hall", 3);
    Enter(2);
    LobbyState s = State();
    EXPECT_EQ(s.currentRoomName, "Lounge");
    EXPECT_EQ(s.currentRoomId, 2);
    const TreeItem lounge = Item("Lounge", TreeKind::Room);
    EXPECT_EQ(s.currentRoomItem, lounge.id);
    EXPECT_EQ(Item("bob", TreeKind::Own).parent, lounge.id);
    EXPECT_EQ(tree().InitialJoin(), 2);
    EXPECT_TRUE(host().Has("private-cleared"));

    profile().Update([](LobbyState& st) { st.invitedMember = "carl"; });
    tree().MemberEnteredRoom(2, "carl");
    EXPECT_TRUE(host().Has("private-add|carl|218"));
    EXPECT_TRUE(host().Has("invitation-cleared"));
    EXPECT_EQ(Item("carl", TreeKind::Member).parent, lounge.id);
    tree().MemberEnteredRoom(99, "dora");  // a room not listed: nothing
    TreeItem none;
    EXPECT_FALSE(tree().FindItem("dora", TreeKind::Member, &none));

    // Into the next room: the old room's entries go with it.
    Enter(3);
    EXPECT_FALSE(tree().FindItem("carl", TreeKind::Member, &none));
    EXPECT_EQ(Item("bob", TreeKind::Own).parent, Item("Hall", TreeKind::Room).id);
    EXPECT_FALSE(Item("Lounge", TreeKind::Room).current);
    EXPECT_TRUE(tree().Children(lounge.id).empty());
    EXPECT_EQ(host().Count("udp-test"), 0u);  // neither room needs UDP
}

TEST_F(TreeTest, TheFirstRoomThatNeedsUdpStartsTheUdpTest) {
    AddRoom("Fast", 5);
    Enter(5, 3);
    EXPECT_TRUE(host().Has("udp-test-made"));
    EXPECT_TRUE(host().Has("status|Testing UDP Message Transfer...|contrast"));
    EXPECT_EQ(State().busy, 1);

    ClientFixture other("ann");
    other.Host().udpTestCreated = false;
    other.Session().Tree().AddRoom("Fast", 5, "poker", "", "", "127.0.0.1", 0, 7005);
    int32_t options[kRoomOptionCount] = {1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 3};
    other.Session().Tree().SetRoomOptions(5, options);
    other.Session().Tree().MemberEnteredRoom(5, "ann");
    EXPECT_TRUE(other.Host().Has(
        "box|ERROR: Can't create UDP connection object.\nTry freeing up some memory||none"));
    EXPECT_EQ(other.Session().Profile().Read([](const LobbyState& s) { return s.busy; }), 0);
}

TEST_F(TreeTest, GamesCountTheirPlayersAndDepartures) {
    AddRoom("Lounge", 2);
    AddGame("early", 2);  // not in a room yet: not added
    TreeItem none;
    EXPECT_FALSE(tree().FindItem("early", TreeKind::Game, &none));
    Enter(2);
    AddGame("g1", 3);
    AddGame("g1", 9);  // the same name again in the room: ignored
    EXPECT_EQ(Item("g1", TreeKind::Game).numbers[1], 3);
    EXPECT_EQ(Item("g1", TreeKind::Game).joinInProgress, 1);  // the room's option 12

    tree().PlayerJoinedGame("g1", 0, 0, "carl");
    tree().PlayerJoinedGame("g1", 0, 1, "bob");
    LobbyState s = State();
    EXPECT_EQ(s.inGame, 1);
    EXPECT_EQ(s.currentGameName, "g1");
    EXPECT_EQ(s.currentGameItem, Item("g1", TreeKind::Game).id);
    EXPECT_TRUE(host().Has("private-add|carl|218"));
    const std::vector<TreePlayer> players = tree().GamePlayers("g1");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].name, "carl");
    EXPECT_EQ(players[0].secondNumber, 0);

    // The third player fills the member's game: it is about to start.
    host().Clear();
    tree().PlayerJoinedGame("g1", 0, 2, "dora");
    TreeItem g = Item("g1", TreeKind::Game);
    EXPECT_EQ(g.playerCount, 3);
    EXPECT_EQ(g.full, 1);
    EXPECT_EQ(State().startingGame, 1);
    EXPECT_TRUE(host().Has("wait-begin"));
    tree().PlayerJoinedGame("g1", 0, 2, "dora");  // already listed: nothing
    EXPECT_EQ(Item("g1", TreeKind::Game).playerCount, 3);

    // A member who leaves takes his name out once; a game not started stays full.
    tree().RemoveItem("dora", TreeKind::Member);
    g = Item("g1", TreeKind::Game);
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_EQ(g.players, (std::vector<std::string>{"carl", "bob"}));
    EXPECT_EQ(g.full, 1);
    tree().MarkGameStarted("g1");
    tree().RemoveItem("carl", TreeKind::Member);
    g = Item("g1", TreeKind::Game);
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_EQ(g.full, 0);  // a started game opens again
    EXPECT_TRUE(tree().GameStarted("g1"));

    EXPECT_EQ(tree().SetMemberNumbers("nobody", "g1", 0, 1), TreeKind::Root);
    EXPECT_EQ(tree().SetMemberNumbers("bob", "g1", 0, 1), TreeKind::Own);
    tree().SetGameOption("g1", 1, 1);
    EXPECT_EQ(Item("g1", TreeKind::Game).prohibited, 1);
    tree().SetGameOption("g1", 4, 0);
    EXPECT_EQ(Item("g1", TreeKind::Game).joinInProgress, 0);
    int32_t numbers[4];
    EXPECT_TRUE(tree().GetGameNumbers("g1", numbers));
    EXPECT_EQ(numbers[3], 1);
    EXPECT_FALSE(tree().GetGameNumbers("nope", numbers));
    EXPECT_EQ(numbers[1], 0);
}

TEST_F(TreeTest, MemberProfilesAndModerators) {
    AddRoom("Lounge", 2);
    Enter(2);
    tree().MemberEnteredRoom(2, "carl");
    tree().UpdateMember("carl", 66, "Paris", "hi", 0x0100007F, 4000);  // 66: moderator, skill 2
    TreeItem carl = Item("carl", TreeKind::Member);
    EXPECT_EQ(carl.skill, 2);
    EXPECT_TRUE(carl.moderator);
    EXPECT_EQ(carl.location, "Paris");
    EXPECT_EQ(carl.udpPort, 4000);
    EXPECT_TRUE(host().Has("private-picture|carl|395"));
    uint32_t address = 0;
    int32_t port = 0;
    EXPECT_TRUE(tree().GetMemberAddress("carl", &address, &port));
    EXPECT_EQ(address, 0x0100007Fu);

    tree().UpdateMember("bob", 64 + 3, "Rome", "me", 0, 0);
    tree().UpdateMember("bob", 64 + 3, "Rome", "me", 0, 0);
    EXPECT_EQ(host().Count("moderator-menu"), 1u);
    int32_t skill;
    std::string loc, info;
    profile().GetGamingProfile(&skill, &loc, &info);
    EXPECT_EQ(skill, 3);
    EXPECT_EQ(loc, "Rome");
    // A refresh (the profile change's answer) keeps the profile as it is.
    tree().UpdateMember("bob", -1, "", "", 0, 0);
    profile().GetGamingProfile(&skill, &loc, &info);
    EXPECT_EQ(loc, "Rome");
    // While the member changes his gaming profile, the dialog gets the values.
    tree().SetGamingProfileChangePending(true);
    tree().UpdateMember("bob", 2, "Oslo", "new", 0, 0);
    EXPECT_TRUE(host().Has("gaming-profile|2|Oslo|new"));
    EXPECT_EQ(Item("bob", TreeKind::Own).location, "Rome");
}

TEST_F(TreeTest, GameStartAndDeparture) {
    tree().OnGameStarted(0);
    LobbyState s = State();
    EXPECT_EQ(s.gameStarting, 1);
    EXPECT_EQ(s.startingGame, 0);
    EXPECT_TRUE(host().Has("status|You have a game in progress!|contrast"));
    profile().Update([](LobbyState& st) {
        st.currentGameName = "g1";
        st.gameRunning = 1;
        st.pendingGameName = "x";
    });
    tree().OnPlayerLeftGame("carl");  // another member: nothing
    EXPECT_EQ(State().currentGameName, "g1");
    tree().OnPlayerLeftGame("bob");
    s = State();
    EXPECT_EQ(s.currentGameName, "");
    EXPECT_EQ(s.gameRunning, 0);
    EXPECT_EQ(s.gameStarting, 0);
    EXPECT_EQ(s.pendingGameName, "");
}

TEST(GameRosterTest, DepartingRecordsTellTheGameWhileItRuns) {
    UserProfile own;
    own.name = "bob";
    std::vector<int32_t> left;
    auto notice = [&](int32_t n) { left.push_back(n); };
    GameRoster roster;
    auto player = [](const char* name, int32_t number) {
        auto* p = new GamePlayer;
        p->name = name;
        p->playerNumber = number;
        p->activated = true;
        return p;
    };
    EXPECT_FALSE(roster.Append(player("early", 9)));  // no roster yet: refused and freed
    roster.Reset(&own, 0, notice);
    own.playerNumber = 0;
    own.activated = true;
    EXPECT_TRUE(roster.Append(player("carl", 1)));
    EXPECT_TRUE(roster.Append(player("dora", 2)));
    EXPECT_EQ(roster.Players().size(), 3u);
    EXPECT_EQ(roster.FindNumber(2)->name, "dora");

    roster.Destroy(roster.Unlink("carl"), 1, notice);
    EXPECT_EQ(left, std::vector<int32_t>{1});
    roster.Empty(1, notice);  // the game runs: dora's departure is told, the own is not
    EXPECT_EQ(left, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(roster.Exists());
    EXPECT_FALSE(own.activated);
    EXPECT_EQ(own.name, "bob");  // the member's own record is not freed with the roster

    roster.Reset(&own, 0, notice);
    roster.Append(player("eve", 3));
    roster.Empty(0, notice);  // no game running: nothing to tell
    EXPECT_EQ(left.size(), 2u);
}
