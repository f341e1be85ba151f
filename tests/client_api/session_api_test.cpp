// The library through its exports, as the game uses it, against the test service's game
// world: the member logs in, is invited into a game with the world's echoing member,
// and the game's players, options, messages (queued and by callback), records, the game
// server's buffer, custom messages and the results server's posts work as their
// contracts say; leaving and closing end in order, and nothing reaches the game after
// the close.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "api_test_util.h"
#include "client/api/moxlink.h"

using apitest::Eventually;
using apitest::TheTold;

namespace {

std::string Text(const std::vector<uint8_t>& b, int n) {
    return std::string(reinterpret_cast<const char*>(b.data()), n < 0 ? 0 : n);
}

// A window sink that keeps what is posted to it.
struct Sink {
    std::mutex lock;
    std::vector<std::pair<uintptr_t, intptr_t>> posted;
    MoxWindowSink sink{this, &Post, nullptr};
    static int Post(void* context, uint32_t, uintptr_t w, intptr_t l) {
        auto* self = static_cast<Sink*>(context);
        std::lock_guard<std::mutex> g(self->lock);
        self->posted.emplace_back(w, l);
        return 1;
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return posted.size();
    }
};

class InAGame : public ::testing::Test {
protected:
    InAGame() : world_(svc::Service::World{{"game_size=1", "bot=Echo"}}) {}
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        TheTold().Clear();
        ASSERT_EQ(TellMeGameConnected(1, apitest::OnConnected, nullptr, 0), 0);
        ASSERT_EQ(TellMePlayerLeftGame(1, apitest::OnPlayerLeft, nullptr, 0), 0);
        started_ = std::make_unique<apitest::Started>(world_, "ann");
        ASSERT_EQ(started_->result, 1);
        ASSERT_TRUE(TheTold().WaitFor("connected|1")) << "the game did not start";
    }
    void TearDown() override { started_.reset(); }

    svc::Service world_;
    std::unique_ptr<apitest::Started> started_;
};

}  // namespace

TEST_F(InAGame, PlayersOptionsAndStatus) {
    EXPECT_EQ(CheckGameConnectStatus(), 1);
    EXPECT_EQ(WasGameRunning(), 0);
    EXPECT_EQ(GetMyPlayerNumber(), 0);
    char highest[12] = {};
    EXPECT_EQ(GetNumberOfPlayers(highest), 2);
    EXPECT_STREQ(highest, "1");
    char name[MOX_MAX_NAME] = {};
    EXPECT_EQ(GetPlayerXName(name, 1), 1);
    EXPECT_STREQ(name, "Echo");
    EXPECT_EQ(GetPlayerXName(name, 0x10001), 1) << "numbers compare on their low 16 bits";
    EXPECT_EQ(GetPlayerXName(name, 7), 0);
    EXPECT_EQ(CheckPlayerConnectStatus(1), 0);
    EXPECT_EQ(CheckPlayerConnectStatus(7), -1);
    char value[MOX_MAX_OPTION] = {};
    EXPECT_EQ(GetGameOption("roomnumber", value), 1);
    EXPECT_STREQ(value, "400");
    EXPECT_EQ(GetGameOption("gametype", value), 1);
    EXPECT_STREQ(value, "3 1");
    EXPECT_EQ(GetGameOption("RoomNumber", value), 0) << "keys match exactly";
    EXPECT_EQ(GetNewPlayersIndex(), -1);  // the status word is 1: nobody waits
    EXPECT_EQ(ActivateNewPlayerX(1), 1);
    MoxUdpPlayerData record{};
    EXPECT_EQ(GetUDPPlayerData(1, &record), 1);
    EXPECT_STREQ(record.name, "Echo");
    EXPECT_EQ(record.nameLength, 4);
    EXPECT_EQ(GetUDPPlayerData(9, &record), -1);
    EXPECT_EQ(SetGameState(3, 4), 1);
    ASSERT_TRUE(world_.WaitFor("world-room", 627));
    EXPECT_EQ(world_.Received("world-room").back().fields,
              (std::vector<std::string>{"g1", "3", "4"}));
    EXPECT_EQ(GetServerPopulation(1), 0);
    EXPECT_EQ(PingTime(3), -1);
    EXPECT_EQ(PingTime(9), -1);
}

// Without a game-message registration the messages wait in the queue: peeked, taken
// (cut to the size given), looked for; with one, the callback gets each.
TEST_F(InAGame, GameMessagesQueuedThenByCallback) {
    std::vector<uint8_t> buffer(64, 0);
    EXPECT_EQ(CheckForAnyTCPMessage(), -2);
    // The game-message link comes up on the game server connection's thread, a moment
    // after the game is told it runs: until then a send is refused (-1) and sends nothing.
    ASSERT_TRUE(Eventually([] { return SendTCPMessage("hello", 5) == 1; }));
    ASSERT_EQ(WaitForTCPMessage(1), 0);
    EXPECT_EQ(CheckForAnyTCPMessage(), 0);
    EXPECT_EQ(PeekForTCPMessage(buffer.data(), 64, 1), 5);
    EXPECT_EQ(Text(buffer, 5), "hello");
    EXPECT_EQ(PeekForTCPMessage(buffer.data(), 64, 0), -2);
    EXPECT_EQ(RecvTCPMessage(buffer.data(), 2, 1), 2);  // cut to the size; the message goes
    EXPECT_EQ(Text(buffer, 2), "he");
    EXPECT_EQ(CheckForAnyTCPMessage(), -2);
    ASSERT_EQ(SendTCPPointMessage(1, "point", 5), 1);
    EXPECT_EQ(RecvTCPMessage(buffer.data(), 64 + 65536, 1), 5);  // the size modulo 65536
    EXPECT_EQ(Text(buffer, 5), "point");
    // The relay saw the golden 703 of the five bytes.
    std::vector<std::string> first;
    for (const auto& e : world_.Received("world-gameport"))
        if (e.id == 703 && first.empty()) first = e.fields;
    EXPECT_EQ(first, std::vector<std::string>{"hex:68656c6c6f"});

    ASSERT_EQ(TellMeGameMessReceived(1, apitest::OnGameMessage, nullptr, 0), 0);
    ASSERT_EQ(SendTCPMessage("again", 5), 1);
    EXPECT_TRUE(TheTold().WaitFor("msg|1|again"));
    EXPECT_EQ(CheckForAnyTCPMessage(), -2) << "a delivered message is not queued as well";
    // A message that no frame can carry is refused, and the link stays.
    std::vector<uint8_t> big(MOX_MAX_TCP_MESSAGE + 1, 'x');
    EXPECT_EQ(SendTCPMessage(big.data(), static_cast<int>(big.size())), 0);
    EXPECT_EQ(CheckGameConnectStatus(), 1);
    ASSERT_EQ(TellMeGameMessReceived(0, nullptr, nullptr, 0), 0);
}

// A posted notification carries {sender, length} and the data, valid until the next.
TEST_F(InAGame, GameMessagesPostedToAWindow) {
    Sink sink;
    ASSERT_EQ(TellMeGameMessReceived(2, nullptr, &sink.sink, 1234), 0);
    // The game-message link comes up on the game server connection's thread, a moment
    // after the game is told it runs: until then a send is refused (-1) and sends nothing.
    ASSERT_TRUE(Eventually([] { return SendTCPMessage("posted", 6) == 1; }));
    ASSERT_TRUE(Eventually([&] { return sink.Count() == 1; }));
    {
        std::lock_guard<std::mutex> g(sink.lock);
        const auto* info = reinterpret_cast<const MoxMessageInfo*>(sink.posted[0].first);
        EXPECT_EQ(info->sender, 1);
        EXPECT_EQ(info->length, 6);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sink.posted[0].second), 6), "posted");
    }
    ASSERT_EQ(TellMeGameMessReceived(0, nullptr, nullptr, 0), 0);
}

// The user records: "no such record" apart from every failure; a record saved is loaded
// back; two loads before the answer send one request.
TEST_F(InAGame, UserRecordsSaveAndLoad) {
    std::vector<uint8_t> buffer(32, 0);
    auto load = [&](int size) {
        int r = 0;
        Eventually([&] { return (r = GetUserGameData(buffer.data(), size, "Goodies", 1)) != 0; });
        return r;
    };
    EXPECT_EQ(load(32), MOX_NO_SUCH_RECORD);
    const uint8_t record[9] = {0, 0, 0, 0, 0, 0x88, 0xB3, 0x40, 1};
    EXPECT_EQ(SaveUserGameData(record, 9, "Goodies", 1), -2);
    int saved = -2;
    ASSERT_TRUE(
        Eventually([&] { return (saved = SaveUserGameData(nullptr, 0, "Goodies", 1)) != -2; }));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(load(8), 8) << "the copy stops at the size given";
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8),
              std::vector<uint8_t>(record, record + 8));
    // Record 2 was never saved: the first call asks; polls while its answer is on the way
    // return 0 and ask nothing more, whatever key and record they name, and the poll that
    // finds the answer takes it (on a loaded machine that may be the very next call).
    EXPECT_EQ(GetUserGameData(buffer.data(), 32, "Goodies", 2), 0);
    int polled = GetUserGameData(buffer.data(), 32, "Goodies", 2);
    if (polled == 0) polled = load(32);
    EXPECT_EQ(polled, MOX_NO_SUCH_RECORD);
    size_t asked = 0;
    for (const auto& e : world_.Received("world-lobby")) asked += e.id == 637;
    EXPECT_EQ(asked, 3u);
}

// The game server's buffer: set, then asked for (the first call zero-fills and asks once)
// and copied; custom messages answered through the registered window.
TEST_F(InAGame, TheGameServersBufferAndCustomMessages) {
    ASSERT_EQ(SetGameServerBufferData("shared", 6, 3), 1);
    ASSERT_TRUE(world_.WaitFor("world-game", 636));
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetGameServerBufferData(buffer, 10, 3), 0);
    EXPECT_EQ(std::string(buffer, 10), std::string(10, '\0'));
    int r = 0;
    ASSERT_TRUE(Eventually([&] { return (r = GetGameServerBufferData(buffer, 10, 3)) != 0; }));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(std::string(buffer, 6), "shared");
    size_t asked = 0;
    for (const auto& e : world_.Received("world-game")) asked += e.id == 635;
    EXPECT_EQ(asked, 1u);

    Sink sink;
    ASSERT_EQ(InitializeCustomServer(&sink.sink, 77), 0);
    ASSERT_EQ(SendCustomServerMessage("custom", 6), 1);
    ASSERT_TRUE(Eventually([&] { return sink.Count() == 1; }));
    std::lock_guard<std::mutex> g(sink.lock);
    EXPECT_EQ(sink.posted[0].first, 6u);
    void* copy = reinterpret_cast<void*>(sink.posted[0].second);
    EXPECT_EQ(std::string(static_cast<const char*>(copy), 6), "custom");
    EXPECT_EQ(FreeCustomServerMessage(copy), 0);
}

// The results server: the global data after its marker, the results posted; results the
// post cannot carry are refused before anything is sent.
TEST_F(InAGame, TheResultsServer) {
    char buffer[64] = {};
    EXPECT_EQ(GetGlobalGameData(buffer, sizeof buffer, 5), 6);
    EXPECT_EQ(std::string(buffer, 6), "GLOBAL");
    EXPECT_EQ(GetGlobalGameData(buffer, 3, 5), 3);
    const uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(SaveGameResultData("won", 3, id, 7), 0);
    EXPECT_EQ(SaveGameResultData("", 0, id, 7), -1);
    const std::string many(256, 'r');
    EXPECT_EQ(SaveGameResultData(many.data(), 256, id, 7), -1);
    const auto posts = world_.Received("world-http");
    ASSERT_EQ(posts.size(), 3u) << "the refused results were posted";
    // path, binary body (hex), user agent, accept
    EXPECT_EQ(posts[0].fields[0], "/cgi-bin/GetZOLKGPData.exe");
    EXPECT_EQ(posts[0].fields[1], "hex:05000000050000004b45592d37");  // 5, "KEY-7"
    EXPECT_EQ(posts[0].fields[2], "ZOLK 4.0.0.0");
    EXPECT_EQ(posts[0].fields[3], "text/plain");
    EXPECT_EQ(posts[2].fields[0], "/cgi-bin/PostZOLKResults.exe");
    EXPECT_EQ(posts[2].fields[1],
              "hex:0102030405060708090a0b0c0d0e0f1007000000"
              "02000000"
              "6731"  // the game "g1"
              "05000000"
              "4b45592d37"  // the login key
              "03000000"
              "616e6e"  // the member
              "03000000"
              "776f6e");  // the results
}

// Leaving: the room and the game server are told, the status word is 0 without a word to
// the game; closing stops every notification before it returns.
TEST_F(InAGame, LeaveAndClose) {
    EXPECT_EQ(GameClose(), 1);
    EXPECT_EQ(CheckGameConnectStatus(), 0);
    ASSERT_TRUE(world_.WaitFor("world-room", 615));
    ASSERT_TRUE(world_.WaitFor("world-game", 106));
    EXPECT_EQ(TheTold().Count("connected|0"), 0u);
    started_.reset();  // CloseDLL
    EXPECT_EQ(CheckGameConnectStatus(), -1);
    EXPECT_EQ(SendTCPMessage("x", 1), -1);
    ASSERT_TRUE(world_.WaitFor("world-lobby", 104));
    const size_t told = TheTold().Lines().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(TheTold().Lines().size(), told) << "the game was told something after the close";
}

// A member's public information: another member's asked of the lobby (632) and delivered
// with its answer; the member's own built at once from his profile. Chat goes to the
// game server, a complaint to the lobby.
TEST_F(InAGame, PublicInformationChatAndComplaints) {
    static std::vector<MoxPublicInfo> records;
    static std::mutex lock;
    records.clear();
    auto onRecord = [](void* record) -> int {
        std::lock_guard<std::mutex> g(lock);
        records.push_back(*static_cast<MoxPublicInfo*>(record));
        return 0;
    };
    EXPECT_EQ(TellMeUserPublicInfo(1, onRecord, &records, 0, "Echo"), 0) << "a bad mode";
    EXPECT_EQ(TellMeUserPublicInfo(1, onRecord, nullptr, 0, "Echo"), 1);
    ASSERT_TRUE(Eventually([] {
        std::lock_guard<std::mutex> g(lock);
        return records.size() == 1;
    }));
    EXPECT_EQ(TellMeUserPublicInfo(1, onRecord, nullptr, 0, "ann"), 1);
    {
        std::lock_guard<std::mutex> g(lock);
        ASSERT_EQ(records.size(), 2u) << "the own record is delivered at once";
        EXPECT_STREQ(records[0].name, "Echo");
        EXPECT_STREQ(records[0].city, "Springfield");
        EXPECT_STREQ(records[0].state, "IL");
        EXPECT_EQ(records[0].cdRom, 1);
        EXPECT_EQ(records[0].age, 3);
        EXPECT_EQ(records[0].processor, 1);
        EXPECT_STREQ(records[1].name, "ann");
    }
    EXPECT_EQ(SendChatMessage("good luck"), 1);
    EXPECT_EQ(SendUserComplaint("Echo", "echoes"), 1);
    ASSERT_TRUE(world_.WaitFor("world-game", 701));
    ASSERT_TRUE(world_.WaitFor("world-lobby", 631));
    for (const auto& e : world_.Received("world-game")) {
        if (e.id == 701) {
            EXPECT_EQ(e.fields, (std::vector<std::string>{"ann", "good luck"}));
        }
    }
    for (const auto& e : world_.Received("world-lobby")) {
        if (e.id == 631) {
            EXPECT_EQ(e.fields, (std::vector<std::string>{"Echo", "echoes"}));
        }
    }
    EXPECT_EQ(SuppressMsgBox(), 0);
}

// A player joining the running game waits to be activated: the game is told, finds him
// as the new player, activates him (633 to the game server), and the status word drops.
TEST(LateJoin, ANewPlayerIsFoundAndActivated) {
    svc::Service world(svc::Service::World{{"game_size=1", "bot=Echo", "late_bot=Late"}});
    ASSERT_TRUE(world.Ok());
    TheTold().Clear();
    auto onJoined = []() -> int {
        TheTold().Note("joined");
        return 0;
    };
    ASSERT_EQ(TellMeGameConnected(1, apitest::OnConnected, nullptr, 0), 0);
    ASSERT_EQ(TellMePlayerJoined(1, onJoined, nullptr, 0), 0);
    apitest::Started started(world, "ann");
    ASSERT_EQ(started.result, 1);
    ASSERT_TRUE(TheTold().WaitFor("joined"));
    EXPECT_EQ(CheckGameConnectStatus(), 2);
    EXPECT_EQ(GetNewPlayersIndex(), 2);
    char highest[12] = {};
    EXPECT_EQ(GetNumberOfPlayers(highest), 2) << "only the activated players count";
    EXPECT_EQ(ActivateNewPlayerX(2), 1);
    EXPECT_EQ(GetNewPlayersIndex(), -1);
    EXPECT_EQ(GetNumberOfPlayers(highest), 3);
    EXPECT_STREQ(highest, "2");
    ASSERT_TRUE(world.WaitFor("world-game", 633));
    EXPECT_EQ(world.Received("world-game").back().fields, std::vector<std::string>{"Late"});
    EXPECT_EQ(ActivateNewPlayerX(7), 1) << "nothing waits: the status word stays";
}

// A results server whose reply is larger than the limit, and one that is not http or
// https, give -1.
TEST(ResultsServer, AnOversizedReplyOrAnotherSchemeFails) {
    svc::Service world(
        svc::Service::World{{"game_size=1", "bot=Echo", "global_data_repeat=200000"}});
    ASSERT_TRUE(world.Ok());
    TheTold().Clear();
    ASSERT_EQ(TellMeGameConnected(1, apitest::OnConnected, nullptr, 0), 0);
    apitest::Started started(world, "ann");
    ASSERT_EQ(started.result, 1);
    std::vector<char> buffer(64);
    EXPECT_EQ(GetGlobalGameData(buffer.data(), 64, 1), -1) << "a reply of 1.2 MB was taken";
    apitest::WriteServiceSettings(
        "ResultsServer=ftp://127.0.0.1:" + std::to_string(world.Port("world-http")) + "/\n");
    EXPECT_EQ(GetGlobalGameData(buffer.data(), 64, 1), -1);
    EXPECT_EQ(world.Count("world-http", "msg"), 1u);
}
