// The room server handler and the game server handler, with the member logged in,
// connected to a scripted room server and in its room: entering and listing, games
// created, joined and started, the roster and its player numbers, departures, join
// requests and invitations with their refusals, chat, and the game server's answers.
// What the client sends in answer is asserted on the servers' side.
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "Deliver.h"
#include "ServiceHarness.h"
#include "client/connections/GameServerConnection.h"
#include "client/connections/RoomServerHandler.h"

namespace {

constexpr int32_t kRoom = 2;

class RoomTest : public ::testing::Test {
protected:
    RoomTest()
        : service_({{"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]]])"},
                    {"room", R"([["expect", 111]])"},
                    {"game", R"([["expect", 102]])"}}),
          client_("bob", "pw") {}

    void SetUp() override {
        ASSERT_TRUE(service_.Ok());
        lobby_ = LoginWithRedirects(session(), "127.0.0.1", service_.Port("lobby")).connection;
        ASSERT_NE(lobby_, nullptr);
        session().Tree().InitTree();
        session().Tree().AddRoom("Lounge", kRoom, "poker", "", "", "127.0.0.1", 3,
                                 service_.Port("room"));
        room_ = std::make_shared<RoomServerConnection>(session());
        room_->SetServerAddress("127.0.0.1", service_.Port("room"));
        ASSERT_EQ(room_->Connect(), 1);
        session().roomConnected = 1;
        session().ReplaceRoom(room_);
        handler_ = std::make_unique<RoomServerHandler>(session(), *room_);
        ASSERT_TRUE(service_.WaitFor("room", 111));
    }
    void TearDown() override {
        handler_.reset();
        room_.reset();
        lobby_.reset();
        client_.EndSession();
    }

    ClientSession& session() { return client_.Session(); }
    RecordingHost& host() { return client_.Host(); }
    LobbyState State() {
        return session().Profile().Read([](const LobbyState& s) { return s; });
    }
    int32_t Send(const Msg& m) { return Deliver(*handler_, m); }
    // The room entered, with its UDP mode (option 13) and game chat options (9, 10).
    void Enter(int32_t udpMode = 0, int32_t chat = 0) {
        Send(Msg(401).I(kRoom).I(2).I(4).I(1).I(1).I(0).I(0).I(1).I(1).I(chat).I(chat).I(1).I(1).I(
            udpMode));
    }
    // A game of the room with the test's game server.
    void Game403(const std::string& name, int32_t multiplier = 3, int32_t max = 4) {
        Send(Msg(403)
                 .S(name)
                 .I(0)
                 .I(max)
                 .I(0)
                 .I(multiplier)
                 .S("127.0.0.1")
                 .I(service_.Port("game")));
    }
    // The member's game created and its server connected.
    std::shared_ptr<GameServerConnection> CreateGame(const std::string& name) {
        const int32_t numbers[6] = {4, 4, 1, 1, -1, -1};
        EXPECT_EQ(room_->CreateGame(name, numbers), 1);
        EXPECT_TRUE(service_.WaitFor("room", 605));
        Game403(name);
        Send(Msg(404).I(0).S("127.0.0.1").I(service_.Port("game")));
        EXPECT_TRUE(service_.WaitFor("game", 102));
        return session().GameServer();
    }
    std::vector<std::string> Roster() {
        std::lock_guard<std::recursive_mutex> g(session().Roster().Lock());
        std::vector<std::string> out;
        for (GamePlayer* p : session().Roster().Players())
            out.push_back(p->name + "=" + std::to_string(p->playerNumber) +
                          (p->activated ? "+" : ""));
        return out;
    }

    svc::Service service_;
    ClientFixture client_;
    std::shared_ptr<LobbyServerConnection> lobby_;
    std::shared_ptr<RoomServerConnection> room_;
    std::unique_ptr<RoomServerHandler> handler_;
};

}  // namespace

TEST_F(RoomTest, EnteringTheRoomEndsTheStartUpWaitAndTheListing) {
    session().ArmFirstRoomWait();
    Enter();
    EXPECT_TRUE(session().WaitFirstRoom(0));
    EXPECT_TRUE(host().Has("chat-caption|\"Lounge\" Room Chat"));
    EXPECT_TRUE(host().Has("chat|| ------ Start \"Lounge\" Room Chat ------|notice|notice"));
    EXPECT_EQ(State().currentRoomName, "Lounge");
    session().ArmFirstRoomWait();  // a later entry does not end another wait
    session().WaitFirstRoom(1);
    Enter();
    EXPECT_FALSE(session().WaitFirstRoom(0));

    host().Clear();
    session().Profile().Update([](LobbyState& s) { s.busy = 1; });
    Send(Msg(402).I(0).I(2));
    Send(Msg(201).S("bob"));  // the member himself: no longer busy
    EXPECT_EQ(State().busy, 0);
    Send(Msg(201).S("carl"));
    EXPECT_EQ(host().Count("status-restored"), 0u);
    Send(Msg(201).S("dora"));
    EXPECT_EQ(host().Count("status-restored"), 1u);
    EXPECT_TRUE(host().Has("wait-end"));
    Send(Msg(201).S("late"));  // after the listing: just a member entering
    EXPECT_EQ(host().Count("status-restored"), 1u);
    TreeItem late;
    EXPECT_TRUE(session().Tree().FindItem("late", TreeKind::Member, &late));
    Send(Msg(402).I(0).I(0));
    EXPECT_EQ(host().Count("status-restored"), 2u);
    Send(Msg(202).S("carl"));
    EXPECT_TRUE(host().Has("private-remove|carl"));
    EXPECT_FALSE(session().Tree().FindItem("carl", TreeKind::Member, &late));
}

TEST_F(RoomTest, TheUdpTestAddressAndMembersAddresses) {
    Enter();
    Send(Msg(110).S("127.0.0.1").I(7500));
    EXPECT_TRUE(host().Has("udp-test|127.0.0.1|7500"));
    host().udpTestStarts = false;
    Send(Msg(110).S("127.0.0.1").I(7501));
    EXPECT_TRUE(host().Has(
        "box|We were unable to open or connect to a UDP Port.\nYou will not be able to play a game "
        "with your current Internet connection.||question"));
    EXPECT_EQ(Send(Msg(110).S("127.0.0.1").I(0)), -1);
    EXPECT_EQ(host().Count("udp-test|"), 2u);

    Send(Msg(201).S("carl"));
    Send(Msg(111).S("x").S("carl").C(2).S("info").S("Rome").S("10.0.0.9").I(4321));
    TreeItem carl;
    ASSERT_TRUE(session().Tree().FindItem("carl", TreeKind::Member, &carl));
    EXPECT_EQ(carl.address, 0x0900000Au);
    EXPECT_EQ(carl.udpPort, 4321);
    EXPECT_EQ(carl.location, "Rome");
    // A name is never looked up: the member gets no address.
    Send(Msg(111).S("x").S("carl").C(2).S("info").S("Rome").S("attacker.example").I(99999));
    ASSERT_TRUE(session().Tree().FindItem("carl", TreeKind::Member, &carl));
    EXPECT_EQ(carl.address, 0u);
    EXPECT_EQ(carl.udpPort, 0);
}

// The member creates a game: 605 goes to the room, the answer connects the game server
// (102) with the roster holding him; the players' numbers follow from 411 and 420, the
// start from 405; departures tell the game.
TEST_F(RoomTest, AGameIsCreatedNumberedStartedAndLeft) {
    Enter();
    auto game = CreateGame("g1");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(service_.Received("room").back().fields,
              (std::vector<std::string>{"g1", "4", "4", "1", "1", "-1", "-1"}));
    const int32_t udp = State().udpPort;
    EXPECT_EQ(service_.Received("game")[0].fields,
              (std::vector<std::string>{"bob", "127.0.0.1", std::to_string(udp)}));
    EXPECT_EQ(session().gameServerConnected.load(), 1);
    EXPECT_EQ(Roster(), std::vector<std::string>{"bob=-1"});

    Send(Msg(411).S("g1").I(1).I(2).S("bob"));  // the multiplier is 3: 3 x 1 + 2
    EXPECT_EQ(Roster(), std::vector<std::string>{"bob=5"});
    EXPECT_EQ(State().inGame, 1);
    EXPECT_EQ(State().joinedRunningGame, 0);
    Send(Msg(411).S("g1").I(2).I(1).S("carl"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=5", "carl=7+"}));
    Send(Msg(420).S("g1").I(2).I(2).S("carl"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=5", "carl=8+"}));
    EXPECT_EQ(session().playerNumberBound.load(), 9);

    Send(Msg(405).S("g1"));
    EXPECT_EQ(session().GameStatus(), 1);
    EXPECT_EQ(State().gameRunning, 1);
    Send(Msg(405).S("g1"));
    EXPECT_EQ(host().Count("connected|1"), 1u);

    // A player joining the running game waits to be activated.
    Send(Msg(411).S("g1").I(3).I(0).S("dora"));
    EXPECT_EQ(session().GameStatus(), 2);
    EXPECT_TRUE(host().Has("player-joined"));
    EXPECT_EQ(Roster().back(), "dora=9");

    Send(Msg(412).S("g1").I(2).I(2).S("carl"));
    EXPECT_TRUE(host().Has("player-left|8"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=5", "dora=9"}));

    // The member himself leaves: with no registration for it, the notice box; the game
    // server connection goes (its leave reaches the game server).
    Send(Msg(412).S("g1").I(1).I(2).S("bob"));
    EXPECT_TRUE(host().Has("user-disconnected|5"));
    EXPECT_TRUE(
        host().Has("box|The Internet connection between you and the Game Server has experienced an "
                   "error.\nPlease reconnect and try again.|Disconnect Notice|stop"));
    EXPECT_EQ(session().GameServer(), nullptr);
    ASSERT_TRUE(service_.WaitFor("game", 106));
    EXPECT_EQ(session().gameServerConnected.load(), 0);
    EXPECT_TRUE(host().Has("player-left|9"));
    EXPECT_EQ(State().currentGameName, "");
    std::lock_guard<std::recursive_mutex> g(session().Roster().Lock());
    EXPECT_FALSE(session().Roster().Exists());
}

TEST_F(RoomTest, JoiningAGameAlreadyRunningConnectsTheGameAtOnce) {
    Enter();
    Game403("g2", 1);
    Send(Msg(411).S("g2").I(0).I(0).S("carl"));  // carl's game, before the member joins
    Send(Msg(405).S("g2"));
    ASSERT_EQ(room_->RequestJoinGame("g2", "BOGUS", -1, -1), 1);
    ASSERT_TRUE(service_.WaitFor("room", 608));
    EXPECT_EQ(service_.Received("room").back().fields,
              (std::vector<std::string>{"g2", "BOGUS", "-1", "-1"}));
    Send(Msg(410).I(0));
    EXPECT_TRUE(host().Has("status|Request approved...|contrast"));
    ASSERT_TRUE(service_.WaitFor("game", 102));
    Send(Msg(411).S("g2").I(0).I(1).S("bob"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=1", "carl=0+"}));
    EXPECT_EQ(State().joinedRunningGame, 1);
    EXPECT_EQ(session().GameStatus(), 1);
    EXPECT_TRUE(host().Has("connected|1"));
    // Without a game chat registration and with the room's chat options on, the game
    // chat would start; here they are off.
    EXPECT_EQ(host().Count("game-chat-started"), 0u);
}

TEST_F(RoomTest, CreateAndJoinAnswersThatFail) {
    Enter();
    const struct {
        Msg msg;
        const char* box;
        const char* reported;
    } rows[] = {
        {Msg(404).I(-2).S("").I(0), "box|Room is full.||exclamation", "game-create-failed|-2"},
        {Msg(404).I(120).S("").I(0),
         "box|Our filter detected a possible obscenity.\n\nIf you believe this message was "
         "received in error, please send email to support@moxnet.test.||exclamation",
         "game-create-failed|120"},
        {Msg(404).I(3).S("").I(0),
         "box|ERROR: Game creation failed.\n\nPlease try again.||exclamation",
         "game-create-failed|-1"},
        {Msg(404).I(0).S("127.0.0.1").I(1),
         "box|ERROR: Connection to game server failed.\nGame will not be started.||none",
         "game-create-failed|-1"},
        {Msg(410).I(-1), "box|Request to join game denied||exclamation", "game-join-failed|-1"},
        {Msg(410).I(0),
         "box|ERROR: Connection to game server failed.\nGame will not be started.||none",
         "game-join-failed|-1"},
    };
    for (const auto& r : rows) {
        host().Clear();
        session().Profile().Update([](LobbyState& s) {
            s.currentGameName = "g1";
            s.busy = 1;
        });
        Send(r.msg);
        EXPECT_TRUE(host().Has(r.box)) << r.box;
        EXPECT_TRUE(host().Has(r.reported)) << r.reported;
    }
    EXPECT_EQ(State().busy, 1);  // 410 does not clear it; the 404s did
    host().Clear();
    Send(Msg(410).I(5));
    EXPECT_TRUE(host().Events().empty());

    // A game server that cannot be reached: its connect box, and the failure reported.
    nettest::FakeService refusing({"refuse"});
    const int32_t numbers[6] = {};
    room_->CreateGame("g3", numbers);
    Send(Msg(404).I(0).S("127.0.0.1").I(refusing.Port("refuse")));
    EXPECT_TRUE(host().Has("connerror|ERROR CONNECTING TO GAME SERVER|10061"));
    EXPECT_TRUE(host().Has("game-create-failed|-1"));
    EXPECT_EQ(State().currentGameName, "");
}

// Join requests (409) and invitations (407) are refused without a dialog under the
// rules, in their order; otherwise the member is asked. The answer reaches the room.
TEST_F(RoomTest, RequestsAreRefusedByTheRulesOrAsked) {
    Enter();
    Game403("g1");
    MemberSettings& settings = session().Settings();
    auto reset = [&] {
        settings.WriteInt("bob", member_setting::kRefuseJoins, 0);
        settings.WriteInt("bob", member_setting::kRefuseInvites, 0);
        settings.WriteInt("bob", member_setting::kNoJoinDuringGame, 0);
        session().Profile().Update([](LobbyState& s) {
            s.busy = 0;
            s.gameRunning = 0;
            s.udpWorks = 0;
        });
        host().muted.clear();
        host().preferred.clear();
        host().gameTypeSupported = true;
        host().gameRequestAnswer = 1;
        host().Clear();
    };
    const struct {
        const char* name;
        std::function<void()> set;
        bool asked;
        int32_t answer;
    } rows[] = {
        {"busy", [&] { session().Profile().Update([](LobbyState& s) { s.busy = 1; }); }, false, 0},
        {"refuse all", [&] { settings.WriteInt("bob", member_setting::kRefuseJoins, 1); }, false,
         0},
        {"preferred only, not preferred",
         [&] { settings.WriteInt("bob", member_setting::kRefuseJoins, 2); }, false, 0},
        {"preferred only, preferred",
         [&] {
             settings.WriteInt("bob", member_setting::kRefuseJoins, 2);
             host().preferred = {"carl"};
         },
         true, 1},
        {"no joins while running",
         [&] {
             settings.WriteInt("bob", member_setting::kNoJoinDuringGame, 1);
             session().Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
         },
         false, 0},
        {"muted", [&] { host().muted = {"carl"}; }, false, 0},
        {"asked, refused", [&] { host().gameRequestAnswer = 0; }, true, 0},
        {"asked, let in", [] {}, true, 1},
    };
    size_t answers = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset();
        r.set();
        Send(Msg(409).S("g1").I(0).I(0).S("carl"));
        EXPECT_EQ(host().Count("game-request|"), r.asked ? 1u : 0u);
        ASSERT_TRUE(service_.WaitFor("room", 609, ++answers));
        EXPECT_EQ(service_.Received("room").back().fields,
                  (std::vector<std::string>{"carl", std::to_string(r.answer)}));
    }
    reset();
    session().Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    Send(Msg(409).S("g1").I(0).I(0).S("carl"));
    EXPECT_TRUE(
        host().Has("game-request|carl would like to join Game g1.\nDo you choose to let "
                   "them?|top"));

    // A room that needs UDP refuses while UDP does not work; an invitation to a game
    // type the game cannot play is refused.
    reset();
    Enter(3);
    Send(Msg(409).S("g1").I(0).I(0).S("carl"));
    EXPECT_EQ(host().Count("game-request|"), 0u);
    reset();
    session().Profile().Update([](LobbyState& s) { s.udpWorks = 1; });
    host().gameTypeSupported = false;
    Send(Msg(407).S("g1").I(0).I(0).S("dora"));
    EXPECT_EQ(host().Count("game-request|"), 0u);
    EXPECT_TRUE(host().Has("game-type-asked|poker"));
    ASSERT_TRUE(service_.WaitFor("room", 607));
    EXPECT_EQ(service_.Received("room").back().fields, (std::vector<std::string>{"dora", "0"}));
}

TEST_F(RoomTest, AnAcceptedInvitationConnectsTheGameServerFirst) {
    Enter();
    Game403("g1");
    Send(Msg(407).S("g1").I(0).I(0).S("dora"));
    EXPECT_TRUE(
        host().Has("game-request|dora invites you to join Game g1.\nDo you choose to join?|lobby"));
    ASSERT_TRUE(service_.WaitFor("game", 102));
    ASSERT_TRUE(service_.WaitFor("room", 607));
    EXPECT_EQ(service_.Received("room").back().fields, (std::vector<std::string>{"dora", "1"}));
    EXPECT_EQ(State().currentGameName, "g1");
    EXPECT_TRUE(host().Has("status|Connecting to game server...|contrast"));

    // A game the tree does not know: the member cannot join it; the answer is no.
    host().Clear();
    Send(Msg(407).S("unknown").I(0).I(0).S("eve"));
    EXPECT_TRUE(
        host().Has("box|ERROR: Problem getting game data. \nGame will not be started.||none"));
    EXPECT_TRUE(host().Has("game-join-failed|-1"));
    ASSERT_TRUE(service_.WaitFor("room", 607, 2));
    EXPECT_EQ(service_.Received("room").back().fields, (std::vector<std::string>{"eve", "0"}));

    Send(Msg(408).I(1).S("eve"));
    EXPECT_EQ(host().Count("invitation-cleared"), 0u);
    Send(Msg(408).I(0).S("eve"));
    EXPECT_TRUE(host().Has("invitation-cleared"));
    EXPECT_TRUE(host().Has("box|Your invitation to eve was declined.||exclamation"));
}

TEST_F(RoomTest, RoomChatHonoursTheMuteSetting) {
    Enter();
    host().muted = {"carl"};
    const struct {
        int32_t muteAll;
        const char* sender;
        bool shown;
    } rows[] = {
        {0, "carl", true},  {1, "carl", false}, {1, "bob", true},
        {2, "carl", false}, {2, "dora", true},
    };
    for (const auto& r : rows) {
        host().Clear();
        session().Settings().WriteInt("bob", member_setting::kMuteAll, r.muteAll);
        Send(Msg(701).S(r.sender).S("hi"));
        Send(Msg(702).S("bob").S(r.sender).S("psst"));
        EXPECT_EQ(host().Count("chat|"), r.shown ? 2u : 0u) << r.muteAll << " " << r.sender;
    }
    session().Settings().WriteInt("bob", member_setting::kMuteAll, 0);
    host().Clear();
    Send(Msg(701).S("bob").S("mine"));
    Send(Msg(701).S("dora").S("hers"));
    EXPECT_TRUE(host().Has("chat|bob|mine|B|text"));
    EXPECT_TRUE(host().Has("chat|dora|hers|A|text"));
    session().Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    Send(Msg(702).S("bob").S("dora").S("psst"));
    EXPECT_TRUE(host().Has("chat|Private from dora|psst|psender|ptext"));
    EXPECT_TRUE(host().Has("special-chat|psst|dora|2"));
    EXPECT_TRUE(host().Has("lobby-front"));  // no registration and no game chat window
}

TEST_F(RoomTest, GameOptionsAndSettings) {
    Enter();
    Game403("g1");
    Send(Msg(416).S("roomnumber").S("400"));
    Send(Msg(416).S("gametype").S("3 1"));
    std::string v;
    EXPECT_TRUE(session().GetGameOption("roomnumber", &v));
    EXPECT_EQ(v, "400");
    EXPECT_FALSE(session().GetGameOption("RoomNumber", &v));
    Send(Msg(415).S("g1").I(1).I(1));
    TreeItem g;
    ASSERT_TRUE(session().Tree().FindItem("g1", TreeKind::Game, &g));
    EXPECT_EQ(g.prohibited, 1);
    Enter();  // entering a room empties the options
    EXPECT_FALSE(session().GetGameOption("roomnumber", &v));
    Send(Msg(406).S("g1"));
    EXPECT_FALSE(session().Tree().FindItem("g1", TreeKind::Game, &g));
    EXPECT_EQ(Send(Msg(403).S("g9").I(0).I(2).I(0).I(1).S("h").I(0)), -1);  // a bad port
}

// The game server's answers on its connection, fed to its handler.
TEST_F(RoomTest, TheGameServersAnswers) {
    Enter();
    auto game = CreateGame("g1");
    ASSERT_NE(game, nullptr);
    GameServerHandler g(session(), *game);
    Deliver(g, Msg(103).S("").S("127.0.0.1").I(7003).I(7004));
    EXPECT_TRUE(host().Has("game-link|127.0.0.1|7003"));
    EXPECT_EQ(host().Count("udp-link|"), 0u);  // the room does not use UDP
    Enter(3);
    Deliver(g, Msg(103).S("").S("127.0.0.1").I(7003).I(7004));
    EXPECT_TRUE(host().Has("udp-link|127.0.0.1|7004"));
    session().Profile().Update([](LobbyState& s) { s.fixedUdpPort = 1; });
    host().Clear();
    Deliver(g, Msg(103).S("").S("127.0.0.1").I(7003).I(7004));
    EXPECT_EQ(host().Count("udp-link|"), 0u);  // the game has a UDP port of its own
    EXPECT_TRUE(host().Has("udp-link-closed"));

    Deliver(g, Msg(501));
    EXPECT_TRUE(host().Has("status|Connecting to game server...|contrast"));
    Deliver(g, Msg(201).S("ok"));
    EXPECT_TRUE(host().Has("status-restored"));
    EXPECT_EQ(Deliver(g, Msg(505).B("\x01\x02")), -1);  // no window for it: dropped
    host().customServerRegistered = true;
    Deliver(g, Msg(505).B("\x01\x02"));
    EXPECT_TRUE(host().Has("custom-reply|0102"));
    Deliver(g, Msg(507).D(0).B("buf"));
    uint8_t buf[8] = {};
    EXPECT_TRUE(game->TakeBufferReply(buf, sizeof buf));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "buf");
    EXPECT_FALSE(game->TakeBufferReply(buf, sizeof buf));

    Deliver(g, Msg(701).S("carl").S("no window"));
    EXPECT_EQ(host().Count("game-chat|"), 0u);
    ASSERT_TRUE(host().StartGameChat());
    Deliver(g, Msg(701).S("bob").S("mine"));
    Deliver(g, Msg(701).S("carl").S("his"));
    Deliver(g, Msg(702).S("x").S("carl").S("quiet"));
    EXPECT_TRUE(host().Has("game-chat|bob|mine|A|text"));  // the other way round from the room
    EXPECT_TRUE(host().Has("game-chat|carl|his|B|text"));
    EXPECT_TRUE(host().Has("game-chat|Private from carl|quiet|psender|ptext"));

    // The game-message link cannot be made: the game is given up and its server left.
    host().gameMessageLink = GameLinks::Result::NotConnected;
    Deliver(g, Msg(103).S("").S("127.0.0.1").I(7003).I(7004));
    EXPECT_TRUE(host().Has(
        "box|ERROR: Client connections not successful.\nGame server connection broken.\nGame will "
        "not be started.||none"));
    EXPECT_TRUE(host().Has("game-create-failed|-1"));
    EXPECT_EQ(session().gameServerConnected.load(), 0);
    EXPECT_TRUE(host().Has("game-chat-closed"));
    ASSERT_TRUE(service_.WaitFor("game", 106));
}

TEST_F(RoomTest, ChatOutsideARoomIsRefusedAndAGameServerNeverConnectedHasNothingToLeave) {
    EXPECT_EQ(room_->SendChat("hello?"), 0);  // the member has not entered the room yet
    EXPECT_TRUE(host().Has(
        "box|You must enter a room to chat.\n\nClick on a room name and use the Join button to "
        "join a room.||none"));
    Enter();
    EXPECT_EQ(room_->SendChat("hello"), 1);
    EXPECT_EQ(room_->SendPrivateChat("carl,dora", "psst"), 1);
    ASSERT_TRUE(service_.WaitFor("room", 702));
    const auto got = service_.Received("room");
    EXPECT_EQ(got[got.size() - 2].fields, (std::vector<std::string>{"bob", "hello"}));
    EXPECT_EQ(got.back().fields, (std::vector<std::string>{"carl,dora", "bob", "psst"}));

    GameServerConnection never(session());
    EXPECT_EQ(never.Disconnect(), 1);
    EXPECT_EQ(host().Count("game-link-closed"), 0u);
}

// Joining another room replaces the room server connection: the old one leaves its
// server first, and only one room connection exists at a time.
TEST_F(RoomTest, JoiningAnotherRoomReplacesTheRoomConnection) {
    Enter();
    session().Tree().AddRoom("Hall", 3, "poker", "", "", "127.0.0.1", 0, service_.Port("room"));
    ASSERT_EQ(lobby_->JoinRoom(3), 1);
    ASSERT_TRUE(service_.WaitFor("room", 106));
    EXPECT_EQ(service_.Received("room").back().fields, std::vector<std::string>{"bob"});
    EXPECT_EQ(session().roomConnected.load(), 0);
    std::shared_ptr<RoomServerConnection> next = session().Room();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, room_);
    EXPECT_EQ(next->GetPort(), service_.Port("room"));
    EXPECT_EQ(lobby_->CurrentRoomId(), 3);
    ASSERT_TRUE(service_.WaitFor("lobby", 602));
}

// A player the server reports twice (411 again) stays one record of the roster, and a
// repeated report during the game is not taken for another joining player.
TEST_F(RoomTest, APlayerReportedTwiceIsOneRecord) {
    Enter();
    ASSERT_NE(CreateGame("g1"), nullptr);
    Send(Msg(411).S("g1").I(0).I(0).S("bob"));
    for (int i = 0; i < 2; ++i) Send(Msg(411).S("g1").I(0).I(1).S("carl"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=0", "carl=1+"}));
    Send(Msg(405).S("g1"));
    ASSERT_EQ(session().GameStatus(), 1);
    for (int i = 0; i < 2; ++i) Send(Msg(411).S("g1").I(0).I(2).S("dora"));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"bob=0", "carl=1+", "dora=2"}));
    EXPECT_EQ(session().GameStatus(), 2);
    EXPECT_EQ(host().Count("player-joined"), 1u);
    // The member's own report again adds none of the others a second time.
    Send(Msg(411).S("g1").I(0).I(0).S("bob"));
    EXPECT_EQ(Roster().size(), 3u);
}
