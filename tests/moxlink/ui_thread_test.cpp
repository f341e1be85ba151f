// The UI thread: started once on first use, work handed to it runs there and in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/ui.h"

namespace {

TEST(UiThread, StartsOnceAndRunsHandedWorkOnItself) {
    ASSERT_TRUE(host::ui::Start());
    EXPECT_FALSE(host::ui::OnUiThread());
    std::thread::id first, second;
    bool onUi = false;
    ASSERT_TRUE(host::ui::Call([&]() {
        first = std::this_thread::get_id();
        onUi = host::ui::OnUiThread();
    }));
    ASSERT_TRUE(host::ui::Call([&]() { second = std::this_thread::get_id(); }));
    EXPECT_TRUE(onUi);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST(UiThread, CallsFromManyThreadsAndPostsKeepTheirOrder) {
    // Posts of one thread run in order; a Call made after them runs after them.
    std::vector<int> seen;
    for (int i = 0; i < 50; ++i) host::ui::Post([&seen, i]() { seen.push_back(i); });
    size_t atCall = 0;
    ASSERT_TRUE(host::ui::Call([&]() { atCall = seen.size(); }));
    EXPECT_EQ(atCall, 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);

    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&]() {
            for (int i = 0; i < 20; ++i) host::ui::Call([&]() { ++count; });
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(count.load(), 160);
}

TEST(UiThread, ACallMadeOnTheUiThreadRunsAtOnce) {
    int depth = 0;
    ASSERT_TRUE(host::ui::Call([&]() {
        host::ui::Call([&]() { depth = 2; });  // a queued call here would never run
    }));
    EXPECT_EQ(depth, 2);
}

}  // namespace
