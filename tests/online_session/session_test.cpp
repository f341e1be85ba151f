// The game object's on-line services over a fake session: off-line answers, sends and
// local copies, the host rule, the session player list and its rebuild, the library's
// notices, failures of the library, and going on and off line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "online/sessionevents.h"
#include "tests/online_session/session_fixture.h"

namespace onlinetest {
namespace {

using Sent = FakeSession::Sent;

// Copies the list into a vector, so that a comparison covers the order of the players as well as
// their numbers.
std::vector<int32_t> Players(qorGame& game) {
    const GrowableArray<int32_t> list = game.GetSessionPlayers();
    return std::vector<int32_t>(list.Items(), list.Items() + list.Count());
}

TEST_F(SessionTest, OffLineEveryServiceAnswersAsThePlayerAlone) {
    const std::vector<uint8_t> hit = Record({8003, 1});
    // Off line there is no player 5, so this send leaves no trace. The single message recorded
    // below comes from SendToAll.
    game->SendToPlayer(5, hit.data(), 8);
    game->SendToAll(hit.data(), 8, false);  // a copy although no loop-back was asked
    Dispatch();
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].sender, 0);
    EXPECT_FALSE(recorder.seen[0].fromNetwork);

    EXPECT_FALSE(game->IsOnline());
    EXPECT_EQ(game->GetMyPlayerNumber(), 0);
    EXPECT_EQ(Players(*game), std::vector<int32_t>{0});
    EXPECT_TRUE(game->IsSessionPlayer(0));
    EXPECT_FALSE(game->IsSessionPlayer(1));
    EXPECT_TRUE(game->AmIHeadPlayer());
    std::string name;
    // Off line the number asked for doesn't matter: 4 belongs to nobody, yet the name is still
    // "Player".
    game->GetPlayerName(name, 4);
    EXPECT_EQ(name, "Player");
    double cash = 1.0;
    EXPECT_FALSE(game->LoadOnlineBankroll(cash, true));
    EXPECT_EQ(cash, 1.0);
}

TEST_F(SessionTest, SendsGoToTheServiceWithALocalCopyOnlyWhenAsked) {
    FakeSession& s = GoOnline();
    const std::vector<uint8_t> hit = Record({8003, 1});
    game->SendToAll(hit.data(), 8, true);
    game->SendToAll(hit.data(), 8, false);
    game->SendToPlayer(5, hit.data(), 8);
    game->SendToPlayer(3, hit.data(), 8);  // the local player: a copy, nothing sent
    Dispatch();
    const std::vector<Sent> sent = s.SentMessages();
    // Four sends give three messages to the service, where -1 as the receiver stands for everyone.
    // The send to 3 stays local.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].to, -1);
    EXPECT_EQ(sent[1].to, -1);
    EXPECT_EQ(sent[2].to, 5);
    EXPECT_EQ(sent[0].bytes, hit);
    // The two copies come from the send that asked for one and from the send to the local player.
    // Both carry the local number 3 as sender and are marked as not from the network.
    ASSERT_EQ(recorder.seen.size(), 2u);
    for (const Recorder::Seen& copy : recorder.seen) {
        EXPECT_EQ(copy.sender, 3);
        EXPECT_FALSE(copy.fromNetwork);
        EXPECT_EQ(copy.bytes, hit);
    }
}

TEST_F(SessionTest, AFailedSendQueuesTheFailureAndNoCopy) {
    FakeSession& s = GoOnline();
    s.FailCall("SendTCPMessage");
    const std::vector<uint8_t> hit = Record({8003, 1});
    game->SendToAll(hit.data(), 8, true);
    EXPECT_TRUE(recorder.OfType(8003).empty());
    // This call dispatches the queued failure, and that is what ends the session. The check for a
    // null session has to follow it, and `s` must not be used any more.
    EXPECT_TRUE(FailureQueued());
    EXPECT_EQ(game->Session(), nullptr);  // the failure also ends the session
}

// Each library call answering -1 queues a connection failure; the operation then gives
// its off-line answer.
TEST_F(SessionTest, EveryMinusOneOfTheLibraryQueuesAFailure) {
    struct Case {
        const char* call;
        std::function<void(qorGame&)> operation;
    };
    // Operations that return a value are checked for their off-line answer or for an untouched
    // argument; for the others only the queued failure counts. Waiting is turned off where it can
    // be chosen, so no row depends on a time limit.
    const std::vector<Case> cases = {
        {"GetMyPlayerNumber", [](qorGame& g) { EXPECT_EQ(g.GetMyPlayerNumber(), 0); }},
        {"GetNumberOfPlayers", [](qorGame& g) { EXPECT_EQ(g.GetNumberOfPlayers(), 0); }},
        {"GetPlayerXName",
         [](qorGame& g) {
             std::string name = "kept";
             g.GetPlayerName(name, 5);
             EXPECT_EQ(name, "kept");
         }},
        {"SendTCPPointMessage",
         [](qorGame& g) {
             const std::vector<uint8_t> r = Record({7000});
             g.SendToPlayer(5, r.data(), 4);
         }},
        {"SetGameServerBufferData",
         [](qorGame& g) {
             const char data[4] = {1, 2, 3, 4};
             g.SetServerBuffer(data, 4, false);
         }},
        {"GetGameServerBufferData",
         [](qorGame& g) {
             char data[4];
             EXPECT_FALSE(g.GetServerBuffer(data, 4, false));
         }},
        {"GetUserGameData",
         [](qorGame& g) {
             double cash = 2.0;
             EXPECT_FALSE(g.LoadOnlineBankroll(cash, false));
             EXPECT_EQ(cash, 2.0);
         }},
        {"SaveUserGameData", [](qorGame& g) { g.SaveOnlineBankroll(10.0, false); }},
        {"MoxLobbyWindowCommand", [](qorGame& g) { g.LobbyWindowCommand(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        game->pendingRoom = -1;
        // The failure in the row before ended its session, so each row needs a new one, with just
        // one call set to fail.
        GoOnline().FailCall(c.call);
        c.operation(*game);
        EXPECT_TRUE(FailureQueued());
    }
}

TEST_F(SessionTest, NothingAnsweringZeroIsAFailure) {
    FakeSession& s = GoOnline();
    std::string name = "kept";
    // An unknown number clears the name, while a failed call leaves it as it was ("kept" in the
    // test above). Callers can tell the two apart by this.
    game->GetPlayerName(name, 11);  // no player 11
    EXPECT_EQ(name, "");
    s.HaveLobbyWindow(false);
    game->LobbyWindowCommand(OnlineSession::kLobbyRaise);
    // Clearing the room here hides no failure: one still in the queue would set the crash room
    // again during the dispatch in FailureQueued.
    game->pendingRoom = -1;
    EXPECT_FALSE(FailureQueued());
}

TEST_F(SessionTest, TheLowestNumberOfTheListIsTheHost) {
    FakeSession& s = GoOnline();
    for (int32_t n : {7, 3, 5}) game->AddSessionPlayer(n);
    EXPECT_TRUE(game->AmIHeadPlayer());
    // The list is now 7, 5. The local number 3 is still lower than both, but being lowest counts
    // only for a number in the list.
    game->RemoveSessionPlayer(3);
    EXPECT_FALSE(game->AmIHeadPlayer());
    // The local number changes without touching the list, so the host is worked out at each call
    // and not remembered.
    s.SetMe(5, "Bob");
    EXPECT_TRUE(game->AmIHeadPlayer());
    s.SetMe(6, "Dee");  // not in the list: not the host, although 6 < 7
    EXPECT_FALSE(game->AmIHeadPlayer());
}

TEST_F(SessionTest, AddingRaisesTheWindowOnlyForANewPlayerWhileTheLocalPlayerIsHost) {
    GoOnline();
    game->AddSessionPlayer(3);  // an empty list: the local player is the host
    EXPECT_TRUE(game->WindowRaiseRequested());
    Pass();  // the main loop takes the request
    EXPECT_FALSE(game->WindowRaiseRequested());
    game->AddSessionPlayer(3);  // already listed: nothing
    EXPECT_FALSE(game->WindowRaiseRequested());
    EXPECT_EQ(Players(*game), std::vector<int32_t>{3});
    // The host is judged before the insertion: with the list {3} the local player 3 is host, so
    // the window is raised although 1 takes over as the lowest number.
    game->AddSessionPlayer(1);  // 3 is the host before 1 comes
    EXPECT_TRUE(game->WindowRaiseRequested());
    Pass();
    game->AddSessionPlayer(9);  // now 1 is the host
    EXPECT_FALSE(game->WindowRaiseRequested());
    // The list keeps the order of arrival and is not sorted, so the host can't be read from its
    // first entry.
    EXPECT_EQ(Players(*game), (std::vector<int32_t>{3, 1, 9}));
}

TEST_F(SessionTest, RebuildAsksNumbersUntilEveryPlayerHasAnsweredAndAtMostTo101) {
    FakeSession& s = GoOnline();
    // The roster becomes 0, 4 and 9, three players with gaps between them. The rebuild has to ask
    // for 0 to 9 before it has three answers, which makes ten calls.
    s.SetMe(0, "Ann");
    s.Leave(5);
    s.Leave(7);
    s.AddPlayer(4, "Bob");
    s.AddPlayer(9, "Cy");
    // Only the difference is checked, so names asked for during the set-up don't count.
    const int32_t before = s.CallCount("GetPlayerXName");
    game->RebuildSessionPlayers();
    EXPECT_EQ(s.CallCount("GetPlayerXName") - before, 10);  // 0 to 9
    EXPECT_EQ(Players(*game), (std::vector<int32_t>{0, 4, 9}));

    // A count the roster never reaches: 0 to 101 are asked, the list holds who answered.
    s.AddPlayer(200, "Far");
    const int32_t again = s.CallCount("GetPlayerXName");
    game->RebuildSessionPlayers();
    EXPECT_EQ(s.CallCount("GetPlayerXName") - again, 102);
    EXPECT_EQ(Players(*game), (std::vector<int32_t>{0, 4, 9}));
}

TEST_F(SessionTest, MyNameIsThePersonasUntilTheGameSessionStarts) {
    FakeSession& s = GoOnline();
    std::string name;
    game->GetMyName(name);
    EXPECT_EQ(name, "Guest");  // no persona chosen (no application settings here)
    // Once the game session runs, the name comes from the library's roster, where the local player
    // is "Ann".
    s.StartGame(400, "3 1");
    game->GetMyName(name);
    EXPECT_EQ(name, "Ann");
}

TEST_F(SessionTest, TheGameStartedNoticeSetsTheRoomAndItsParameters) {
    FakeSession& s = GoOnline();
    s.SetMe(0, "Ann");
    s.AddPlayer(1, "Bob");
    // A leftover value in a place that "3 1" doesn't fill. It must be 0 after the dispatch, or
    // parameters of an earlier room would reach the new one.
    game->roomParams[3] = 9;
    s.StartGame(400, "3 1");
    EXPECT_TRUE(game->IsSessionConnected());
    // The player list is already rebuilt when the notice returns, while the room and its
    // parameters wait for the dispatch.
    EXPECT_EQ(Players(*game), (std::vector<int32_t>{0, 1, 5, 7}));
    // Taken over on the main thread with the type-2 message.
    EXPECT_EQ(game->roomParams[0], 5);
    Dispatch();
    EXPECT_EQ(game->pendingRoom, 400);
    // The text is split at the space into 3 and 1, and the remaining parameters become 0. The
    // whole text is kept as well, in gameTypeText.
    EXPECT_EQ(game->roomParams[0], 3);
    EXPECT_EQ(game->roomParams[1], 1);
    EXPECT_EQ(game->roomParams[2], 0);
    EXPECT_EQ(game->roomParams[3], 0);
    EXPECT_STREQ(game->gameTypeText, "3 1");
}

TEST_F(SessionTest, ARoomOptionThatIsNoRoomNumberGoesToTheMap) {
    // The whole option has to be a number: "400x" starts with a good one and is still turned down.
    // "-3" is below any room, and 99999999999 doesn't fit into 32 bits.
    for (const char* option : {"", "abc", "400x", "-3", "99999999999"}) {
        SCOPED_TRACE(option);
        FakeSession& s = GoOnline();
        s.SetOption("roomnumber", option);
        s.SetOption("gametype", "");
        sessionevents::OnGameConnected(1);
        Dispatch();
        EXPECT_EQ(game->pendingRoom, sessionevents::kFallbackRoom);
    }
}

TEST_F(SessionTest, TheLostLinkNoticeAfterTheCloseChangesNothing) {
    FakeSession& s = GoOnline();
    s.Close();
    // The notices are free functions that name no session, so they can still be called after the
    // close. None of the three may leave a message behind for a session that is gone.
    sessionevents::OnGameConnected(0);
    sessionevents::OnPlayerJoined();
    sessionevents::OnPlayerLeft(5);
    EXPECT_EQ(game->QueuedNetMsgCount(), 0);
}

TEST_F(SessionTest, TheLostLinkNoticeEndsTheSession) {
    FakeSession& s = GoOnline();
    game->pendingRoom = -1;
    s.LoseLink();
    Dispatch();
    EXPECT_EQ(game->Session(), nullptr);
    // The dispatch deleted the session. FailureQueued, which normally clears this pointer, isn't
    // called here, so the test does it to avoid a dangling pointer.
    fake = nullptr;
    // A lost link ends the session but isn't treated as a library failure, so the crash room must
    // not be chosen.
    EXPECT_NE(game->pendingRoom, kRoomZolkCrashed);
}

TEST_F(SessionTest, EachJoinedNoticeActivatesOneNewPlayerInRosterOrder) {
    FakeSession& s = GoOnline();
    s.StartGame(400, "");
    Dispatch();
    // Player 8 enters the roster without a notice and so isn't activated. Only the two joins below
    // count towards the two activation calls.
    s.AddPlayer(8, "Dee");
    s.Join(12, "Eve");
    EXPECT_TRUE(s.IsActivated(12));
    s.Join(10, "Fay");
    EXPECT_TRUE(s.IsActivated(10));
    EXPECT_EQ(s.CallCount("ActivateNewPlayerX"), 2);
    Dispatch();
    const std::vector<Recorder::Seen> joined = recorder.OfType(kNetMsgPlayerJoined);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].sender, 12);
    // The message holds its type, 4, and then the player's number. The sender field names the same
    // player, although the game itself queued the message.
    EXPECT_EQ(joined[0].bytes, Record({4, 12}));
    EXPECT_EQ(joined[1].sender, 10);
    EXPECT_TRUE(game->IsSessionPlayer(12));
    EXPECT_TRUE(game->IsSessionPlayer(10));
}

TEST_F(SessionTest, AJoinedNoticeWithNoNewPlayerActivatesAndAddsNobody) {
    FakeSession& s = GoOnline();
    sessionevents::OnPlayerJoined();  // the library has no new player (-1)
    // The library is asked once and answers -1. Here that means nobody is waiting, not a failure,
    // so nothing is queued and -1 must not enter the list as a player.
    EXPECT_EQ(s.CallCount("ActivateNewPlayerX"), 1);
    EXPECT_EQ(game->QueuedNetMsgCount(), 0);
    EXPECT_FALSE(game->IsSessionPlayer(-1));
}

TEST_F(SessionTest, APlayerLeavingTwiceIsHarmless) {
    FakeSession& s = GoOnline();
    s.StartGame(400, "");
    Dispatch();
    ASSERT_TRUE(game->IsSessionPlayer(5));
    s.Leave(5);
    sessionevents::OnPlayerLeft(5);  // left the game, then disconnected
    // The notice takes the player off the list at once, before the dispatch. Removing 5 a second
    // time changes nothing, and 7 stays.
    EXPECT_FALSE(game->IsSessionPlayer(5));
    EXPECT_TRUE(game->IsSessionPlayer(7));
    Dispatch();
    // Each notice queues its own message, even for a player already gone, so receivers must cope
    // with hearing of the same departure twice.
    ASSERT_EQ(recorder.OfType(kNetMsgPlayerLeft).size(), 2u);
    EXPECT_EQ(recorder.OfType(kNetMsgPlayerLeft)[0].bytes, Record({3, 5}));
}

TEST_F(SessionTest, TheGamesOwnNoticesFromTheNetworkAreDropped) {
    FakeSession& s = GoOnline();
    // With -1 in place, a type 1 or type 2 message that got through would show as a changed room
    // below.
    game->pendingRoom = -1;
    s.Deliver(5, Record({1, 1}));    // would send everyone to the crash room
    s.Deliver(5, Record({2, 600}));  // would send everyone to room 600
    s.Deliver(5, Record({3, 7}));
    s.Deliver(5, Record({4, 7}));
    s.Deliver(5, {1, 2});  // shorter than a type
    // An ordinary type sent last shows that the dispatch carries on after the dropped messages and
    // that other network messages still reach the receivers.
    s.Deliver(5, Record({7000}));
    Dispatch();
    EXPECT_EQ(game->pendingRoom, -1);
    ASSERT_NE(game->Session(), nullptr);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, 7000);
    EXPECT_TRUE(recorder.seen[0].fromNetwork);
    EXPECT_EQ(recorder.seen[0].sender, 5);
}

TEST_F(SessionTest, TheGameNeverCallsTheLibraryWhileHoldingItsLock) {
    FakeSession& s = GoOnline();
    s.StartGame(400, "3 1");
    s.Join(12, "Eve");
    s.Leave(7);
    game->AddSessionPlayer(20);
    game->RebuildSessionPlayers();
    s.Deliver(5, Record({7000}));
    Dispatch();
    const std::vector<uint8_t> r = Record({7000});
    game->SendToAll(r.data(), 4, true);
    // Makes the zero below mean something: with hardly any calls recorded, a count of none under
    // the lock would prove little.
    EXPECT_GT(s.Calls().size(), 10u);
    EXPECT_EQ(s.CallsUnderLock(), 0);
}

// ---- going on and off line ---------------------------------------------------------------

FakeSession* g_made = nullptr;
// MakeFake takes no arguments, so a test steers it with this flag and finds the session it made in
// g_made. The flag has to go back to false, or later sessions from MakeFake would fail to start.
bool g_failStart = false;
// The game takes over the session returned here and deletes it, so g_made is valid only until that
// session ends.
OnlineSession* MakeFake() {
    g_made = new FakeSession;
    if (g_failStart) g_made->FailCall("InitializeZOLK");
    return g_made;
}

TEST_F(SessionTest, GoingOnLineStartsTheSessionAndGoesToTheMap) {
    // The maker is set on the class and not on one game object, so it outlives this test's game.
    // The test puts it back to null at the end.
    qorGame::SetSessionMaker(&MakeFake);
    g_failStart = false;
    game->pendingRoom = -1;
    game->StartOnline();
    ASSERT_NE(game->Session(), nullptr);
    EXPECT_EQ(game->Session(), g_made);
    EXPECT_TRUE(game->IsOnline());
    EXPECT_EQ(game->pendingRoom, kRoomMap);

    // Already on line: the lobby window comes forward, nothing else.
    game->pendingRoom = -1;
    // A second start must not build another session: the pointer stays the same and the room isn't
    // changed to the map again.
    game->StartOnline();
    EXPECT_EQ(game->Session(), g_made);
    EXPECT_EQ(g_made->LobbyCommands(), std::vector<int32_t>{OnlineSession::kLobbyRaise});
    EXPECT_EQ(game->pendingRoom, -1);

    // Puts an entry into the list, so the check after EndOnline shows that it doesn't remain: off
    // line the list is again the single player 0.
    game->AddSessionPlayer(3);
    game->EndOnline();
    EXPECT_EQ(game->Session(), nullptr);
    EXPECT_EQ(Players(*game), std::vector<int32_t>{0});  // off line again
    qorGame::SetSessionMaker(nullptr);
}

TEST_F(SessionTest, ASessionThatFailsToStartIsDeleted) {
    qorGame::SetSessionMaker(&MakeFake);
    g_failStart = true;
    game->pendingRoom = -1;
    game->StartOnline();
    EXPECT_EQ(game->Session(), nullptr);
    // A failed start still leads to the map, not to the crash room, and leaves no current session
    // behind.
    EXPECT_EQ(game->pendingRoom, kRoomMap);
    EXPECT_EQ(OnlineSession::Current(), nullptr);
    g_failStart = false;
    qorGame::SetSessionMaker(nullptr);
}

TEST_F(SessionTest, ClosingStopsTheNoticesAndShutsTheLibraryDown) {
    FakeSession& s = GoOnline();
    EXPECT_EQ(OnlineSession::Current(), &s);
    EXPECT_TRUE(s.IsOpen());
    // Close is called on the session directly, so the game still owns the object and `s` can be
    // asked about its state afterwards.
    s.Close();
    EXPECT_TRUE(s.ShutDown());
    EXPECT_EQ(OnlineSession::Current(), nullptr);
    EXPECT_FALSE(s.InSession());
}

TEST_F(SessionTest, LeavingTheGameClearsTheInSessionFlag) {
    FakeSession& s = GoOnline();
    s.StartGame(400, "");
    EXPECT_TRUE(game->IsSessionConnected());
    // This leaves only the game session and doesn't go off line: the fake is still alive and is
    // asked for its calls below.
    game->CloseGameSession();
    EXPECT_FALSE(game->IsSessionConnected());
    EXPECT_EQ(s.CallCount("GameClose"), 1);
}

}  // namespace
}  // namespace onlinetest
