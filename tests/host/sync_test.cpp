#include "host/sync.h"
#include "host/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "host/clock.h"

TEST(HostEvent, AutoResetReleasesOneWaitAndResets) {
    host::Event e;
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    e.Set();  // setting twice is still one release
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(10));
}

TEST(HostEvent, ManualResetStaysSetUntilReset) {
    host::Event e(true, true);
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(HostEvent, WaitTimesOutAfterRoughlyTheTimeout) {
    host::Event e;
    uint32_t t0 = host::NowMs();
    EXPECT_FALSE(e.Wait(50));
    uint32_t waited = host::NowMs() - t0;
    EXPECT_GE(waited, 49u);
    EXPECT_LT(waited, 5000u);
}

TEST(HostEvent, WaitAnyReportsLowestSetAndResetsOnlyIt) {
    host::Event a, b, c(true);
    std::vector<host::Event*> all{&a, &b, &c};
    EXPECT_EQ(host::WaitAny(all, 0), host::kWaitTimeout);
    c.Set();
    b.Set();
    EXPECT_EQ(host::WaitAny(all, 0), 1);  // b, the lowest set; reset by the wait
    EXPECT_EQ(host::WaitAny(all, 0), 2);  // c is manual: stays set
    EXPECT_EQ(host::WaitAny(all, 0), 2);
    c.Reset();
    EXPECT_EQ(host::WaitAny(all, 20), host::kWaitTimeout);
}

TEST(HostEvent, SetFromAnotherThreadWakesWaitAnyEachTimeExactlyOnce) {
    // Every Set of an auto-reset event releases exactly one wait: none lost, none doubled.
    host::Event work, quit;
    std::atomic<int> seen{0};
    host::Thread worker;
    ASSERT_TRUE(worker.Start([&] {
        for (;;) {
            int i = host::WaitAny({&quit, &work}, host::kInfinite);
            if (i == 0) return;
            ++seen;
        }
    }));
    for (int n = 1; n <= 200; ++n) {
        work.Set();
        while (seen.load() < n) host::SleepMs(0);
    }
    quit.Set();
    EXPECT_TRUE(worker.Join(5000));
    EXPECT_EQ(seen.load(), 200);
}

TEST(HostCriticalSection, IsRecursiveAndExcludesOtherThreads) {
    host::CriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());  // same thread again
    std::atomic<int> other{-1};
    host::Thread t;
    ASSERT_TRUE(t.Start([&] {
        bool got = cs.TryEnter();
        if (got) cs.Leave();
        other = got ? 1 : 0;
    }));
    ASSERT_TRUE(t.Join(5000));
    EXPECT_EQ(other.load(), 0);
    cs.Leave();
    cs.Leave();
    ASSERT_TRUE(t.Start([&] {
        bool got = cs.TryEnter();
        if (got) cs.Leave();
        other = got ? 1 : 0;
    }));
    ASSERT_TRUE(t.Join(5000));
    EXPECT_EQ(other.load(), 1);
}

TEST(HostThread, TimedJoinGivesUpThenSucceeds) {
    host::Event release;
    host::Thread t;
    ASSERT_TRUE(t.Start([&] { release.Wait(); }));
    EXPECT_TRUE(t.Running());
    EXPECT_FALSE(t.Start([] {}));  // one run at a time
    EXPECT_FALSE(t.Join(30));
    EXPECT_TRUE(t.Running());
    release.Set();
    EXPECT_TRUE(t.Join(5000));
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.Join(0));  // nothing left to join
    // The object can run again.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(t.Start([&] { ran = true; }));
    EXPECT_TRUE(t.Join(5000));
    EXPECT_TRUE(ran.load());
}

TEST(HostThread, DetachedThreadEndsOnItsOwn) {
    auto release = std::make_shared<host::Event>(true);
    auto done = std::make_shared<host::Event>(true);
    {
        host::Thread t;
        ASSERT_TRUE(t.Start([release, done] {
            release->Wait();
            done->Set();
        }));
        EXPECT_FALSE(t.Join(10));
        t.Detach();
        EXPECT_FALSE(t.Running());
    }  // destroying a detached thread does not wait
    release->Set();
    EXPECT_TRUE(done->Wait(5000));
    host::SleepMs(20);  // let the detached thread finish before the process checks leaks
}

TEST(HostThread, MainThreadIsTheFirstMarked) {
    host::MarkMainThread();
    EXPECT_TRUE(host::IsMainThread());
    std::atomic<int> onOther{-1};
    host::Thread t;
    ASSERT_TRUE(t.Start([&] {
        host::MarkMainThread();  // too late: the main thread is already known
        onOther = host::IsMainThread() ? 1 : 0;
    }));
    ASSERT_TRUE(t.Join(5000));
    EXPECT_EQ(onOther.load(), 0);
}
