// The library's threads and the main loop at the same time (these tests also run under
// ThreadSanitizer): messages delivered from two threads while the main loop hands them
// out, and players coming and going while rooms read the session list.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/scene/game.h"
#include "online/sessionevents.h"
#include "tests/online_session/session_fixture.h"

namespace onlinetest {
namespace {

TEST_F(SessionTest, MessagesFromTwoThreadsAllArriveInEachThreadsOrder) {
    FakeSession& s = GoOnline();
    constexpr int kEach = 5000;
    std::atomic<int> running{2};
    auto deliver = [&](int32_t sender) {
        for (int i = 0; i < kEach; ++i) s.Deliver(sender, Record({9000, i}));
        --running;
    };
    std::thread a(deliver, 5);
    std::thread b(deliver, 7);
    while (running.load() > 0) Dispatch();
    a.join();
    b.join();
    Dispatch();
    int next[2] = {0, 0};
    for (const Recorder::Seen& seen : recorder.seen) {
        ASSERT_EQ(seen.type, 9000);
        int32_t value;
        std::memcpy(&value, seen.bytes.data() + 4, 4);
        int& expected = next[seen.sender == 5 ? 0 : 1];
        ASSERT_EQ(value, expected);
        ++expected;
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
}

TEST_F(SessionTest, PlayersComeAndGoWhileTheListIsRead) {
    FakeSession& s = GoOnline();
    s.StartGame(400, "");
    std::atomic<bool> done{false};
    std::thread room([&] {
        for (int round = 0; round < 300; ++round) {
            s.Join(20 + round % 10, "P");
            s.Leave(20 + (round + 5) % 10);
            if (round % 50 == 0) sessionevents::OnGameConnected(1);
        }
        done = true;
    });
    int reads = 0;
    while (!done.load()) {
        game->AmIHeadPlayer();
        game->IsSessionPlayer(25);
        game->GetSessionPlayers();
        Dispatch();
        ++reads;
    }
    room.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(s.CallsUnderLock(), 0);
}

TEST_F(SessionTest, ClosingWhileAThreadDeliversLeavesNoNoticeBehind) {
    FakeSession& s = GoOnline();
    std::atomic<bool> stop{false};
    std::thread library([&] {
        while (!stop.load()) {
            s.Deliver(5, Record({9000, 1}));
            sessionevents::OnPlayerLeft(5);
        }
    });
    while (game->QueuedNetMsgCount() < 100) std::this_thread::yield();
    s.Close();  // the current session is gone: later notices change nothing
    const int32_t queued = game->QueuedNetMsgCount();
    stop = true;
    library.join();
    // Game messages may still come (the library frees its buffer either way), but no
    // notice of the session.
    Dispatch();
    EXPECT_GE(recorder.seen.size(), static_cast<size_t>(queued) / 2);
    const size_t left = recorder.OfType(kNetMsgPlayerLeft).size();
    recorder.seen.clear();
    sessionevents::OnPlayerLeft(5);
    Dispatch();
    EXPECT_TRUE(recorder.OfType(kNetMsgPlayerLeft).empty());
    EXPECT_GT(left, 0u);
}

}  // namespace
}  // namespace onlinetest
