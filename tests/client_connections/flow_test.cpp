// One member's way through the service on loopback, with every receive thread
// running: login, the room list, the room joined, a game created on its game server,
// started, and the session closed in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "ClientFixture.h"
#include "ServiceHarness.h"

TEST(ConnectionFlow, LoginRoomGameAndCloseInOrder) {
    svc::Service service({
        {"lobby", R"([["expect", 601], ["send", 302, [0, "KEY", 0]],
                      ["send", 306, ["Lounge", "poker", 2, 1, 0, 0, 0, "", "d", "127.0.0.1", "$port:room"]],
                      ["expect", 602], ["send", 303, [0]],
                      ["send", 207, []], ["expect", 107]])"},
        {"room", R"([["expect", 111],
                     ["send", 401, [2, 2, 4, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0]],
                     ["send", 402, [0, 1]], ["send", 201, ["carl"]],
                     ["send", 207, []], ["expect", 107],
                     ["expect", 605],
                     ["send", 403, ["g1", 0, 4, 0, 1, "127.0.0.1", "$port:game"]],
                     ["send", 404, [0, "127.0.0.1", "$port:game"]],
                     ["send", 411, ["g1", 0, 0, "bob"]],
                     ["send", 411, ["g1", 0, 1, "carl"]],
                     ["send", 405, ["g1"]]])"},
        {"game", R"([["expect", 102], ["send", 103, ["", "127.0.0.1", 7003, 7004]],
                     ["send", 207, []], ["expect", 107]])"},
    });
    ASSERT_TRUE(service.Ok());
    ClientFixture client("bob", "pw");
    ClientSession& session = client.Session();
    RecordingHost& host = client.Host();
    host.onJoinRoomRequest = [&session](int32_t id) {
        if (auto lobby = session.Lobby()) lobby->JoinRoom(id);
    };
    session.ArmFirstRoomWait();
    LoginResult login = LoginWithRedirects(session, "127.0.0.1", service.Port("lobby"));
    ASSERT_EQ(login.status, 0);
    login.connection.reset();
    // The lobby window is made: its tree, then the signal that lets the lobby thread read.
    session.Tree().InitTree();
    session.SignalLobbyWindowReady();
    ASSERT_TRUE(session.WaitFirstRoom(10000)) << "the first room was not entered";
    EXPECT_EQ(session.Profile().Read([](const LobbyState& s) { return s.currentRoomName; }),
              "Lounge");
    ASSERT_TRUE(host.WaitFor("status-restored"));  // the listing ended with carl
    ASSERT_TRUE(service.WaitFor("room", 107));
    ASSERT_TRUE(service.WaitFor("lobby", 107));

    const int32_t numbers[6] = {4, 4, 1, 1, -1, -1};
    ASSERT_EQ(session.Room()->CreateGame("g1", numbers), 1);
    ASSERT_TRUE(host.WaitFor("connected|1"));
    ASSERT_TRUE(host.WaitFor("game-link|127.0.0.1|7003"));
    ASSERT_TRUE(service.WaitFor("game", 107));
    EXPECT_EQ(session.GameStatus(), 1);
    {
        std::lock_guard<std::recursive_mutex> g(session.Roster().Lock());
        ASSERT_EQ(session.Roster().Players().size(), 2u);
        EXPECT_EQ(session.Roster().Players()[0]->name, "bob");
        EXPECT_EQ(session.Roster().Players()[1]->playerNumber, 1);
    }
    EXPECT_EQ(host.Count("connerror|"), 0u);

    // The end of the session: the game server's leave, then the room's, then logout.
    session.CloseConnections();
    ASSERT_TRUE(service.WaitFor("game", 106));
    ASSERT_TRUE(service.WaitFor("room", 106));
    ASSERT_TRUE(service.WaitFor("lobby", 104));
    std::vector<std::string> order;
    for (const auto& e : service.Received())
        if (e.id == 106 || e.id == 104) order.push_back(e.role + ":" + std::to_string(e.id));
    EXPECT_EQ(order, (std::vector<std::string>{"game:106", "room:106", "lobby:104"}));
    EXPECT_EQ(session.RetiredCount(), 0u);  // every receive thread has left
    EXPECT_EQ(session.Comms().GetOpenCount(), 0);
    EXPECT_EQ(host.Count("connerror|"), 0u);  // closed by the library: no box
    EXPECT_TRUE(host.Has("udp-test-stopped"));
    EXPECT_TRUE(host.Has("game-link-closed"));
}
