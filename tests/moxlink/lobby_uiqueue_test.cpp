// The lobby windows' queue of work for the UI thread: work runs in the order it came, a
// slice at a time; work that stops part way stays first in line until it is done.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/ui.h"
#include "lobby/uiqueue.h"

namespace {

using lobby::UiQueue;

struct Log {
    std::mutex lock;
    std::vector<std::string> seen;
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> g(lock);
        seen.push_back(s);
    }
    std::vector<std::string> Copy() {
        std::lock_guard<std::mutex> g(lock);
        return seen;
    }
};

// Work that needs three turns; each turn it is told when its slice ends.
UiQueue::Part ThreeTurns(Log& log, int* turns, bool* timeGiven) {
    return [&log, turns, timeGiven](UiQueue::Clock::time_point until) {
        *timeGiven = *timeGiven && until != UiQueue::Clock::time_point{};
        log.Add("part " + std::to_string(++*turns));
        return *turns == 3;
    };
}

TEST(LobbyUiQueue, WorkThatStopsPartWayStaysFirstInLineSliceAfterSlice) {
    ASSERT_TRUE(host::ui::Start());
    Log log;
    int slices = 0, turns = 0;
    bool timeGiven = true;
    UiQueue queue([&] { log.Add("slice " + std::to_string(++slices)); },
                  std::chrono::microseconds(0));
    // Held on the UI thread while the work is queued, so that it all waits together.
    ASSERT_TRUE(host::ui::Call([&] {
        queue.Push([&] { log.Add("a"); });
        queue.PushPart(ThreeTurns(log, &turns, &timeGiven));
        queue.Push([&] { log.Add("b"); });
    }));
    for (int i = 0; i < 2000 && queue.Waiting() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(host::ui::Call([] {}));
    // Each slice is over at once: one piece of work, or one turn, per slice.
    EXPECT_EQ(log.Copy(),
              (std::vector<std::string>{"a", "slice 1", "part 1", "slice 2", "part 2", "slice 3",
                                        "part 3", "slice 4", "b", "slice 5"}));
    EXPECT_TRUE(timeGiven);
}

TEST(LobbyUiQueue, RunAllFinishesWorkInOrderAndStopDropsWhatWaits) {
    ASSERT_TRUE(host::ui::Start());
    Log log;
    int turns = 0;
    bool timeGiven = true;
    UiQueue queue([&] { log.Add("slice"); });
    ASSERT_TRUE(host::ui::Call([&] {
        queue.PushPart(ThreeTurns(log, &turns, &timeGiven));
        queue.Push([&] { log.Add("b"); });
        queue.RunAll();
        queue.Push([&] { log.Add("dropped"); });
        queue.Stop();
        queue.Push([&] { log.Add("after stop"); });
        EXPECT_EQ(queue.Waiting(), 0u);
    }));
    ASSERT_TRUE(host::ui::Call([] {}));
    EXPECT_EQ(log.Copy(), (std::vector<std::string>{"part 1", "part 2", "part 3", "b", "slice"}));
}

}  // namespace
