// The lobby server handler: each message's effect on the library, its boxes and the
// tree, with the member logged in to a scripted lobby server (what the client sends
// in answer is asserted on the server's side).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "ClientFixture.h"
#include "Deliver.h"
#include "ServiceHarness.h"
#include "client/connections/LobbyServerHandler.h"
#include "host/atomicfile.h"

namespace {

// Each test calls the handler directly through Send, while the connection behind it is a real one
// to the scripted lobby. The script sends nothing after the login answer, so every later lobby
// message is one the test built, and what the client sends in reply is read back from service_.
class LobbyHandlerTest : public ::testing::Test {
protected:
    // The lobby script accepts the 601 login with status 0 and the key "KEY", which the news key
    // test expects to find still in place. The room script only takes the 111 announcement.
    LobbyHandlerTest()
        : service_({{"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]]])"},
                    {"room", R"([["expect", 111]])"}}),
          client_("bob", "pw") {}
    // A failed ASSERT here skips the test body but still runs TearDown, so lobby_ must be checked
    // before it is dereferenced for the handler.
    void SetUp() override {
        ASSERT_TRUE(service_.Ok());
        lobby_ = LoginWithRedirects(session(), "127.0.0.1", service_.Port("lobby")).connection;
        ASSERT_NE(lobby_, nullptr);
        handler_ = std::make_unique<LobbyServerHandler>(session(), *lobby_);
        session().Tree().InitTree();
    }
    // The handler was built on *lobby_, so it goes before the test's reference to the connection,
    // and both go before the session ends. Resetting an empty pointer does nothing, which covers a
    // SetUp that stopped early.
    void TearDown() override {
        handler_.reset();
        lobby_.reset();
        client_.EndSession();
    }
    ClientSession& session() { return client_.Session(); }
    RecordingHost& host() { return client_.Host(); }
    // Returns the result of the delivery; a dropped message gives -1, as the bad port test checks.
    int32_t Send(const Msg& m) { return Deliver(*handler_, m); }
    // A room listed by the lobby (306) with the test's room server.
    Msg Room306(const std::string& name, int32_t id, const std::string& password = "") {
        // The last two fields are the room server's host and port. The port is that of the
        // scripted room, so that an accepted join has something to connect to.
        return Msg(306)
            .S(name)
            .S("poker")
            .I(id)
            .I(3)
            .I(0)
            .I(0)
            .C(0)
            .S(password)
            .S("desc")
            .S("127.0.0.1")
            .I(service_.Port("room"));
    }

    // Members are destroyed in reverse order, so the service outlives the client that talks to it.
    svc::Service service_;
    ClientFixture client_;
    std::shared_ptr<LobbyServerConnection> lobby_;
    std::unique_ptr<LobbyServerHandler> handler_;
};

}  // namespace

// 306 lists the room and the first one is joined (602); 303 answers the join: a
// refusal leaves the member without a room, an acceptance connects the room server,
// which hears the member's announcement (111).
TEST_F(LobbyHandlerTest, RoomsAreListedJoinedAndConnected) {
    // The join goes through the host: the 306 raises this request with the room's id, and the test
    // answers it by calling JoinRoom, which sends the 602.
    host().onJoinRoomRequest = [this](int32_t id) { lobby_->JoinRoom(id); };
    Send(Room306("Lounge", 7));
    ASSERT_TRUE(service_.WaitFor("lobby", 602));
    EXPECT_EQ(service_.Received("lobby").back().fields, std::vector<std::string>{"7"});
    // The id is set when the join is asked for, before any 303 arrives, so the repeated JoinRoom
    // below can tell that it has nothing to send.
    EXPECT_EQ(lobby_->CurrentRoomId(), 7);
    EXPECT_EQ(lobby_->JoinRoom(7), 1);  // the room asked for already: nothing sent
    EXPECT_EQ(service_.Ids("lobby"), (std::vector<int>{601, 602}));

    // A refusal puts the id back to 0. Without that, the next JoinRoom(7) would count as a repeat
    // and send nothing.
    Send(Msg(303).I(-2));
    EXPECT_TRUE(host().Has("room-join-failed|-2"));
    EXPECT_EQ(lobby_->CurrentRoomId(), 0);

    lobby_->JoinRoom(7);
    Send(Msg(303).I(0));
    // No wait is needed here: the room server is connected while the 303 is handled, so the flag
    // is set when Send returns. The 111 still has to reach the other side.
    EXPECT_EQ(session().roomConnected.load(), 1);
    ASSERT_TRUE(service_.WaitFor("room", 111));
    // The UDP port is probed at login and can differ from run to run, so the expected text is
    // taken from the profile.
    EXPECT_EQ(service_.Received("room")[0].fields,
              (std::vector<std::string>{"bob", "bob", "0", "", "", "127.0.0.1",
                                        std::to_string(session().Profile().Read(
                                            [](const LobbyState& s) { return s.udpPort; }))}));
    std::shared_ptr<RoomServerConnection> room = session().Room();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->ThreadEnded());
}

TEST_F(LobbyHandlerTest, AJoinToARoomServerThatCannotBeReachedLeavesTheRoomUnconnected) {
    nettest::FakeService refusing({"refuse"});
    session().Tree().AddRoom("Dead", 3, "poker", "", "", "127.0.0.1", 0, refusing.Port("refuse"));
    ASSERT_EQ(lobby_->JoinRoom(3), 1);
    // 303 carries only a status, so the address to connect to has to come from the tree entry of
    // room 3. The lobby's acceptance alone does not set roomConnected; the refused connection
    // (Winsock error 10061) leaves it at 0.
    Send(Msg(303).I(0));
    EXPECT_EQ(session().roomConnected.load(), 0);
    EXPECT_TRUE(host().Has("connerror|ERROR CONNECTING TO ROOM SERVER|10061"));
}

TEST_F(LobbyHandlerTest, BadMessagesAreDroppedAndLoggedWithoutTheirContents) {
    // 70000 is above 65535, the largest TCP port, so the whole message is refused and no room
    // entry is left behind.
    Msg badPort = Msg(306)
                      .S("Secretroom")
                      .S("poker")
                      .I(4)
                      .I(0)
                      .I(0)
                      .I(0)
                      .C(0)
                      .S("")
                      .S("")
                      .S("127.0.0.1")
                      .I(70000);
    EXPECT_EQ(Send(badPort), -1);
    TreeItem none;
    EXPECT_FALSE(session().Tree().FindItem("Secretroom", TreeKind::Room, &none));
    ASSERT_EQ(host().Count("log|lobby server: message 306 dropped: room server port out of range"),
              1u);
    // The log gives the message number and the reason only; a name sent by the server must not
    // turn up in any log entry.
    for (const auto& e : host().Matching("log|"))
        EXPECT_EQ(e.find("Secretroom"), std::string::npos);
    // The port 7000 is valid here, so the empty name is what causes the drop.
    Send(Msg(306).S("").S("poker").I(5).I(0).I(0).I(0).C(0).S("").S("").S("h").I(7000));
    EXPECT_EQ(host().Count("log|lobby server: message 306 dropped: a room without a name"), 1u);
}

TEST_F(LobbyHandlerTest, ARoomThatGoesAwayIsTheMembersOwnOrAnothers) {
    session().Tree().AddRoom("Lounge", 2, "poker", "", "", "h", 0, 7000);
    session().Tree().AddRoom("Hall", 3, "poker", "", "", "h", 0, 7000);
    // The current room name in the profile is what makes Lounge the member's own room and Hall
    // another's.
    session().Profile().Update([](LobbyState& s) { s.currentRoomName = "Lounge"; });
    session().SetGameStatus(1);
    Send(Msg(309).S("Hall"));
    TreeItem none;
    EXPECT_FALSE(session().Tree().FindItem("Hall", TreeKind::Room, &none));
    EXPECT_EQ(session().GameStatus(), 1);
    Send(Msg(309).S("Lounge"));
    EXPECT_EQ(session().GameStatus(), -1);  // the member's own room: the game is lost
    EXPECT_TRUE(host().Has("connected|0"));
    // The member's own room stays in the tree, unlike Hall, which was removed.
    EXPECT_TRUE(session().Tree().FindItem("Lounge", TreeKind::Room, &none));
}

TEST_F(LobbyHandlerTest, UserRecordAnswersWithAnOldSerialChangeNothing) {
    // Loads and saves number their requests separately, each from 1, so both messages carry serial
    // 1 in their first field. The later loads in this test get 2, 3 and 4, and an answer counts
    // only when it repeats the serial of the request it belongs to.
    ASSERT_EQ(lobby_->RequestUserData("TrombleGoodies", 1), 1);
    ASSERT_EQ(lobby_->SaveUserData("TrombleGoodies", reinterpret_cast<const uint8_t*>("xyz"), 3, 2),
              1);
    // The 637 was sent first on the same connection, so once the 638 has arrived both are there.
    // Entry 0 is the login's 601.
    ASSERT_TRUE(service_.WaitFor("lobby", 638));
    const auto got = service_.Received("lobby");
    EXPECT_EQ(got[1].id, 637);
    EXPECT_EQ(got[1].fields, (std::vector<std::string>{"1", "TrombleGoodies", "bob", "1"}));
    EXPECT_EQ(got[2].fields,
              (std::vector<std::string>{"1", "TrombleGoodies", "bob", "hex:78797a", "2"}));
    // -2 means that the answer is still awaited.
    EXPECT_EQ(lobby_->LoadStatus(), -2);
    EXPECT_EQ(lobby_->SaveStatus(), -2);

    // Both answers report success, but their serials 0 and 7 differ from the outstanding 1, so
    // neither may change a status.
    Send(Msg(318).I(0).I(0).B("old"));
    Send(Msg(319).I(7).I(0));
    EXPECT_EQ(lobby_->LoadStatus(), -2);
    EXPECT_EQ(lobby_->SaveStatus(), -2);
    Send(Msg(318).I(1).I(0).B("abcde"));
    Send(Msg(319).I(1).I(0));
    // A finished load reports the length of the record, 5 for "abcde", while a finished save
    // reports 1.
    EXPECT_EQ(lobby_->LoadStatus(), 5);
    EXPECT_EQ(lobby_->SaveStatus(), 1);
    uint8_t buf[3];
    // A buffer smaller than the record gets what fits, here "abc", and the rest is given up: the
    // record counts as taken, the status falls to 0 and a second take returns -1.
    EXPECT_EQ(lobby_->TakeReceivedRecord(buf, sizeof buf), 3);
    EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);
    EXPECT_EQ(lobby_->LoadStatus(), 0);
    EXPECT_EQ(lobby_->TakeReceivedRecord(buf, sizeof buf), -1);
    ASSERT_EQ(lobby_->RequestUserData("k", 1), 1);
    Send(Msg(318).I(2).I(5).B(""));  // refused by the server
    EXPECT_EQ(lobby_->LoadStatus(), -1);
    // The server's "no such record" is a status of its own, apart from every refusal.
    ASSERT_EQ(lobby_->RequestUserData("k", 1), 1);
    Send(Msg(318).I(3).I(kRecordMissing).B(""));
    EXPECT_EQ(lobby_->LoadStatus(), kLoadNoSuchRecord);
    ASSERT_EQ(lobby_->RequestUserData("k", 1), 1);
    // A negative status from the server ends up as the same -1 as the refusal with 5 above.
    Send(Msg(318).I(4).I(-1).B(""));
    EXPECT_EQ(lobby_->LoadStatus(), -1);
}

TEST_F(LobbyHandlerTest, PublicInformationIsDeliveredAsItsRecordWhileAGameRuns) {
    const std::string longCity(80, 'c');
    Msg m =
        Msg(316).S("carl").S(longCity).S("Texas").S("Land").W(1).W(0).C(3).C(1).C(5).C(2).C(3).C(4);
    Send(m);
    EXPECT_EQ(host().Count("public-info|"), 0u);  // no game running
    session().SetGameStatus(1);
    Send(m);
    const auto e = host().Matching("public-info|");
    ASSERT_EQ(e.size(), 1u);
    // The prefix "public-info|" is 12 characters long. What follows is the record in hex, 240
    // digits for 120 bytes.
    const std::string hex = e[0].substr(12);
    ASSERT_EQ(hex.size(), 240u);
    // Offset and length count record bytes, two hex digits each: at(25, 50) takes 100 digits from
    // position 50.
    auto at = [&](size_t offset, size_t n) { return hex.substr(offset * 2, n * 2); };
    EXPECT_EQ(at(0, 5), "6361726c00");  // "carl"
    std::string city;
    // 'c' is 0x63. With its closing zero the cut city fills bytes 25 to 74, so the state starts at
    // 75.
    for (int k = 0; k < 49; ++k) city += "63";
    EXPECT_EQ(at(25, 50), city + "00");     // the city cut to 49 characters
    EXPECT_EQ(at(75, 4), "54657800");       // "Tex": the state holds 3
    EXPECT_EQ(at(79, 5), "4c616e6400");     // "Land"
    // The two 16-bit values are stored low byte first, so 1 and 0 become 0100 and 0000.
    EXPECT_EQ(at(110, 4), "01000000");      // CD-ROM 1, microphone 0
    EXPECT_EQ(at(114, 6), "030105020304");  // age, sex, speed, monitor, memory, processor
}

TEST_F(LobbyHandlerTest, ViewListsAreCollectedAndShown) {
    // Request 1 asks for the players of the room and 2 for its games. The room name goes into the
    // text of the boxes.
    auto view = [&](int32_t kind) {
        session().Profile().Update([kind](LobbyState& s) {
            s.viewRequest = kind;
            s.viewRoomName = "Hall";
        });
    };
    view(1);
    // 402 announces how many entries follow, games first and members second. With 0 games and 2
    // members the list is complete, and shown, at the second 411.
    Send(Msg(402).I(0).I(2));
    Send(Msg(411).S("g1").I(0).I(0).S("carl"));
    EXPECT_EQ(host().Count("view-list"), 0u);
    Send(Msg(411).S("").I(0).I(0).S("dora"));
    EXPECT_TRUE(host().Has("view-list|carl (Currently in Game g1)|dora"));
    Send(Msg(411).S("").I(0).I(0).S("late"));  // nothing is being collected any more
    EXPECT_EQ(host().Count("view-list"), 1u);

    view(1);
    // For a players request only the member count matters: 3 games and no members still give the
    // box, and the request is cleared.
    Send(Msg(402).I(3).I(0));
    EXPECT_TRUE(host().Has("box|There are currently no Players in Room Hall!||exclamation"));
    EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.viewRequest; }), 0);

    view(2);
    Send(Msg(402).I(0).I(4));
    EXPECT_TRUE(
        host().Has("box|There are currently no Games in Room Hall!|View Games|exclamation"));
    // Games but no members: the list is collected but never shown.
    view(2);
    Send(Msg(402).I(2).I(0));
    Send(Msg(403).S("g1").I(0).I(0).I(0).I(0).S("h").I(1));
    Send(Msg(403).S("g1").I(0).I(0).I(0).I(0).S("h").I(1));
    // Both announced games have arrived, yet the count stays at the 1 left by the players' list.
    EXPECT_EQ(host().Count("view-list"), 1u);
}

// News: shown every time when the member wants every message, else only when newer
// than the last one shown under the same key, whose time is then stored.
TEST_F(LobbyHandlerTest, NewsIsShownWhenNewerThanTheLastUnderItsKey) {
    auto news = [&](int32_t time, const char* key) {
        Send(Msg(803).I(time).S(key).S(std::string("news ") + key));
    };
    // The first message is shown and stamps A with 100. The second is not newer and 90 is older,
    // so both are held back; 50 is shown because B has a stamp of its own. That makes two.
    news(100, "A");
    news(100, "A");
    news(90, "A");
    news(50, "B");
    EXPECT_EQ(host().Count("news|"), 2u);
    EXPECT_EQ(host().Matching("news|")[1], "news|news B|1");
    EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.loginKey; }), "B");
    EXPECT_EQ(session().Settings().GetSubInt("bob", "A", member_setting::kMessageTimeStamp), 100);
    // With this setting at 0 both messages with time 10 are shown, taking the count from 2 to 4,
    // and the stored time of A is not lowered to 10.
    session().Settings().WriteInt("bob", member_setting::kJustNewMessages, 0);
    news(10, "A");
    news(10, "A");
    EXPECT_EQ(host().Count("news|"), 4u);
    EXPECT_EQ(session().Settings().GetSubInt("bob", "A", member_setting::kMessageTimeStamp), 100);
    // When the window does not start, the member gets a box instead and C is left without a stored
    // time.
    host().newsStarts = false;
    news(200, "C");
    EXPECT_TRUE(host().Has(
        "box|Unable to display MOX News & Info window.\nYou may need to free up memory by closing "
        "some applications.||none"));
    EXPECT_EQ(session().Settings().GetSubInt("bob", "C", member_setting::kMessageTimeStamp), 0);
}

TEST_F(LobbyHandlerTest, ModeratorTextsGoToTheChatsOrTheGame) {
    Send(Msg(801).S("hello all"));
    EXPECT_TRUE(host().Has("chat|MOX Moderator|hello all|moderator|moderator"));
    EXPECT_TRUE(host().Has("beep"));
    EXPECT_EQ(host().Count("special-chat"), 0u);  // no game running
    // This is the game flag in the profile, not the session's game status that the public
    // information test sets. With it on, the text goes to the special chat as well as the ordinary
    // one.
    session().Profile().Update([](LobbyState& s) { s.gameRunning = 1; });
    Send(Msg(802).S("behave").S("ignored"));
    EXPECT_TRUE(host().Has("chat|Private from SysOp|behave|moderator|moderator"));
    EXPECT_TRUE(host().Has("special-chat|behave|MOX Moderator|3"));
    EXPECT_TRUE(host().Has("box|behave|Moderator Message|information"));  // no registration
    // Once a special chat is registered it takes the text, and the box that stood in for it is no
    // longer shown.
    host().specialChatRegistered = true;
    Send(Msg(801).S("again"));
    EXPECT_TRUE(host().Has("special-chat|again|MOX Moderator|1"));
    EXPECT_FALSE(host().Has("box|again|Moderator Message|information"));
    // An open game chat comes before the special chat, even though that is still registered.
    ASSERT_TRUE(host().StartGameChat());
    Send(Msg(801).S("in chat"));
    EXPECT_TRUE(host().Has("game-chat|MOX Moderator|in chat|moderator|moderator"));
    EXPECT_FALSE(host().Has("special-chat|in chat|MOX Moderator|1"));

    // The page is longer than the 400 characters that are passed on, so the cut shows.
    const std::string page(450, 'p');
    Send(Msg(705).S("carl").S("Hall").S(page));
    EXPECT_EQ(host().Count("moderator-page"), 0u);
    // The same page was ignored while this flag was unset: pages are shown to moderators only.
    session().Profile().Update([](LobbyState& s) { s.moderator = 1; });
    Send(Msg(705).S("carl").S("Hall").S(page));
    EXPECT_TRUE(host().Has("moderator-page|carl|Hall|" + page.substr(0, 400)));
}

TEST_F(LobbyHandlerTest, AnswersToRoomCreationAndProfileChanges) {
    // Each row pairs a message with the event it must raise; nullptr means that no box may appear.
    const struct {
        Msg msg;
        const char* event;
    } rows[] = {
        {Msg(101).S("East").I(0), nullptr},
        {Msg(101).S("East").I(-1),
         "box|The East room server was unable to connect to your machine.\n\nThis is most often "
         "caused by an active firewall.\nIf you have an active firewall, you cannot use the MOX "
         "system.||none"},
        {Msg(304).I(120),
         "box|Our filter detected a possible obscenity.\n\nIf you believe this message was "
         "received in error, please send email to support@moxnet.test.||exclamation"},
        {Msg(304).I(-2),
         "box|Room creation failed.\n\nPlease try again.|Communications Error|none"},
        {Msg(313).I(2),
         "box|The nickname you chose was already used.  Please try again.||exclamation"},
        {Msg(313).I(9), "box|Unable to change your Gaming Profile -- an error has occured||none"},
        {Msg(315).I(2).S(""),
         "box|The nickname you chose was already used.  Please try again.|Change Membership "
         "Profile Failed|none"},
        {Msg(315).I(7).S(""),
         "box|A communications error has occurred.  Please try again.|Change Membership Profile "
         "Failed|none"},
        {Msg(308).I(5), "find-reply|5"},
        {Msg(312).I(1).I(0), "view-cancelled|1"},
    };
    for (const auto& r : rows) {
        // Without this, an event left by an earlier row could satisfy the check of a later one.
        host().Clear();
        Send(r.msg);
        if (r.event)
            EXPECT_TRUE(host().Has(r.event)) << r.event;
        else
            EXPECT_EQ(host().Count("box|"), 0u);
    }
    host().Clear();
    // Besides its box, a failed creation tells the host the status. The 304 with status 0 that
    // follows must not add a second event.
    Send(Msg(304).I(120));
    EXPECT_TRUE(host().Has("room-create-failed|120"));
    Send(Msg(304).I(0));
    EXPECT_EQ(host().Count("room-create-failed"), 1u);
    // A refused change has to forget the pending password, or the next 314 would take it as
    // confirmed.
    session().Profile().Update([](LobbyState& s) { s.pendingPassword = "newpw"; });
    Send(Msg(315).I(2).S(""));
    EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.pendingPassword; }), "");
}

// The member's own profile (314): a password change the server confirms becomes the
// password of the run, and the remembered one when he asked for it, sealed.
TEST_F(LobbyHandlerTest, TheOwnProfileConfirmsAPendingPassword) {
    // The password is a parameter so that the server's copy can be told from the pending one.
    auto profile314 = [](const char* password) {
        return Msg(314)
            .S("bob")
            .S("Bob B")
            .S(password)
            .S("a1")
            .S("a2")
            .S("City")
            .S("ST")
            .S("Land")
            .S("123")
            .S("b@x.test")
            .S("other")
            .W(1)
            .W(0)
            .I(6)
            .C(4)
            .C(1)
            .C(5)
            .C(3)
            .C(2)
            .C(3);
    };
    // A password already stored is what marks that the member wants it remembered. The second half
    // of the test removes it by writing an empty one.
    ASSERT_TRUE(session().Settings().WritePassword("bob", "pw"));
    session().Profile().Update([](LobbyState& s) { s.pendingPassword = "brand-new"; });
    Send(profile314("server-copy"));
    const MembershipProfile m =
        session().Profile().Read([](const LobbyState& s) { return s.membership; });
    EXPECT_EQ(m.password, "brand-new");
    EXPECT_EQ(m.realName, "Bob B");
    EXPECT_EQ(m.email, "b@x.test");
    EXPECT_EQ(m.cdRom, 1);
    EXPECT_EQ(m.serviceFlags, 6);
    EXPECT_EQ(m.age, 4);
    EXPECT_EQ(m.processor, 3);
    EXPECT_EQ(session().Profile().Password(), "brand-new");
    std::string remembered;
    ASSERT_TRUE(session().Settings().ReadPassword("bob", &remembered));
    EXPECT_EQ(remembered, "brand-new");
    std::string file;
    // The settings file is read raw: ReadPassword gives the new password back, but its plain text
    // must not be found on disk.
    host::ReadFile(client_.UserRegistry().FilePath(), file);
    EXPECT_EQ(file.find("brand-new"), std::string::npos);
    EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.pendingPassword; }), "");

    // Without a change pending, the server's copy is kept and nothing is remembered anew.
    session().Settings().WritePassword("bob", "");
    Send(profile314("server-copy"));
    EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.membership.password; }),
              "server-copy");
    EXPECT_FALSE(session().Settings().HasPassword("bob"));
    // The server's copy goes into the membership record only; the password of the run stays the
    // confirmed one.
    EXPECT_EQ(session().Profile().Password(), "brand-new");
}

TEST_F(LobbyHandlerTest, MemberInfoKeepAliveAndLeave) {
    session().Tree().AddRoom("Lounge", 2, "poker", "", "", "h", 0, 7000);
    int32_t options[kRoomOptionCount] = {};
    session().Tree().SetRoomOptions(2, options);
    session().Tree().MemberEnteredRoom(2, "bob");
    session().Tree().MemberEnteredRoom(2, "carl");
    // 109 gives the location in its fourth text and the information in its third.
    Send(Msg(109).S("unused").S("carl").C(3).S("info text").S("Paris"));
    TreeItem carl;
    ASSERT_TRUE(session().Tree().FindItem("carl", TreeKind::Member, &carl));
    EXPECT_EQ(carl.location, "Paris");
    EXPECT_EQ(carl.information, "info text");
    EXPECT_EQ(carl.skill, 3);

    Send(Msg(207));
    ASSERT_TRUE(service_.WaitFor("lobby", 107));

    session().SetGameStatus(1);
    // The handler waits leaveLostMs before it gives the game up, and it does so inside Send, so
    // the caller is held for that long. The 5 ms allow for timer rounding.
    const auto start = std::chrono::steady_clock::now();
    Send(Msg(106).S("x"));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(TestTiming().leaveLostMs - 5));
    EXPECT_EQ(session().GameStatus(), -1);
}

// News keys come from the server and name subkeys of the member's settings: a key they
// cannot hold (empty, longer than a key name, a list's name) is refused before use and
// leaves the login key alone, and however many keys come, the member keeps a bounded
// number of them (the oldest go) with his other settings intact.
TEST_F(LobbyHandlerTest, NewsKeysAreCheckedAndBounded) {
    // This neighbouring setting is a witness: dropping old news keys must leave it at 2.
    session().Settings().WriteInt("bob", member_setting::kMuteAll, 2);
    for (const std::string& key : {std::string(), std::string(256, 'k'), std::string("MuteList")}) {
        SCOPED_TRACE(key.size());
        Send(Msg(803).I(500).S(key).S("news"));
        EXPECT_EQ(session().Profile().Read([](const LobbyState& s) { return s.loginKey; }), "KEY");
    }
    EXPECT_EQ(host().Count("news|"), 0u);
    EXPECT_EQ(host().Count("log|lobby server: message 803 dropped"), 3u);
    Send(Msg(803).I(1000).S(std::string(255, 'k')).S("news"));  // the longest name there is
    EXPECT_EQ(host().Count("news|"), 1u);

    const size_t cap = MemberSettings::kMaxNewsKeys;
    // The stamps rise from 100 to cap + 107, so key0 is the oldest of these and the last key the
    // newest. With the long key above, cap + 9 names have come, and at least 9 of them must go.
    for (size_t i = 0; i < cap + 8; ++i)
        Send(Msg(803).I(100 + int32_t(i)).S("key" + std::to_string(i)).S("n"));
    const std::vector<std::string> keys = session().Settings().NewsKeys("bob");
    EXPECT_EQ(keys.size(), cap);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key0"), 0);  // the oldest stamps went
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key" + std::to_string(cap + 7)), 1);
    EXPECT_EQ(session().Settings().GetInt("bob", member_setting::kMuteAll), 2);
    // The refused key "MuteList" must not have left an entry in the real mute list.
    EXPECT_EQ(session().Settings().ReadList("bob", MemberList::Mute).size(), 0u);
}
