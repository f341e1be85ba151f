// The game's own allocation functions: counting, peak, alignment, the budget and the
// cache trim (main thread only, only while an application exists).
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <thread>
#include <type_traits>

#include "engine/base/memory.h"
#include "engine/platform/application.h"
#include "engine/scene/room.h"
#include "host/thread.h"

namespace {

// A new-expression whose block is never used may be left out by the compiler together
// with its delete (it is allowed to since C++14, and does at -O2 and up): the block's
// address escapes here, so every allocation of these tests reaches the game's own
// operator new at every optimisation level.
template <typename T>
T* Kept(T* block) {
    asm volatile("" : : "g"(block) : "memory");
    return block;
}

TEST(EngineCoreMemory, CountsReturnToTheirFormerValueAndPeakStaysUntilARoom) {
    static_assert(std::is_same_v<decltype(AllocatedBytes()), int64_t>);
    const int64_t before = AllocatedBytes();
    char* block = Kept(new char[100000]);
    const int64_t during = AllocatedBytes();
    int* one = Kept(new int(5));
    const int64_t during2 = AllocatedBytes();
    delete one;
    delete[] block;
    const int64_t after = AllocatedBytes();
    EXPECT_EQ(during - before, 100000);  // the header is not counted
    EXPECT_EQ(during2 - during, static_cast<int64_t>(sizeof(int)));
    EXPECT_EQ(after, before);
    EXPECT_GE(PeakAllocatedBytes(), during2);  // the peak does not go down

    {
        qorRoom room;  // a room's construction starts the peak again from 0
        EXPECT_LT(PeakAllocatedBytes(), during2);
    }
}

TEST(EngineCoreMemory, EveryFormKeepsItsAlignmentAndIsCounted) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    const int64_t before = AllocatedBytes();
    void* p = ::operator new(24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    Wide* w = Kept(new Wide[3]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    void* q = ::operator new (10, std::align_val_t{256}, std::nothrow);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 256, 0u);
    void* r = ::operator new[](7, std::nothrow);
    EXPECT_EQ(AllocatedBytes() - before, 24 + static_cast<int64_t>(3 * sizeof(Wide)) + 10 + 7);
    ::operator delete(p, 24);
    delete[] w;
    ::operator delete (q, std::align_val_t{256}, std::nothrow);
    ::operator delete[](r, std::nothrow);
    ::operator delete(nullptr);  // ignored
    EXPECT_EQ(AllocatedBytes(), before);

    // A request that cannot be met: nothrow gives null, the plain form throws.
    volatile size_t huge = SIZE_MAX - 8;
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_EQ(AllocatedBytes(), before);
}

TEST(EngineCoreMemory, BudgetIsTwiceTheLargerOfPhysicalAnd16MegabytesIn64Bits) {
    struct Case {
        uint64_t physical;
        int64_t budget;
    };
    const Case cases[] = {
        {0, 33554432},
        {8ull << 20, 32ll << 20},
        {16ull << 20, 32ll << 20},
        {64ull << 20, 128ll << 20},
        {1ull << 30, 2ll << 30},  // a 32-bit budget would turn negative here
        {8ull << 30, 16ll << 30},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeMemoryBudget(c.physical), c.budget) << c.physical;
}

int g_trims = 0;
int64_t g_lastTarget = -2;
void CountTrim(int64_t target) {
    ++g_trims;
    g_lastTarget = target;
}

TEST(EngineCoreMemory, OnlyTheMainThreadTrims) {
    host::MarkMainThread();
    ASSERT_TRUE(host::IsMainThread());
    const int64_t savedBudget = MemoryBudget();
    SetMemoryBudget(0);
    SetCacheTrimHook(&CountTrim);
    g_trims = 0;

    int trimsOnOtherThread = -1;
    std::thread worker([&] {
        const int start = g_trims;
        for (int i = 0; i < 20; ++i) delete Kept(new int(i));
        trimsOnOtherThread = g_trims - start;
    });
    worker.join();
    EXPECT_EQ(trimsOnOtherThread, 0);

    g_trims = 0;
    delete Kept(new int(1));
    const int trims = g_trims;
    SetCacheTrimHook(nullptr);
    SetMemoryBudget(savedBudget);
    EXPECT_GE(trims, 1);
    EXPECT_EQ(g_lastTarget, 0);  // the target is the budget
}

int g_allocatingTrims = 0;
void AllocatingTrim(int64_t target) {
    ++g_allocatingTrims;
    g_lastTarget = target;
    delete Kept(new int(3));  // a trim may allocate: that allocation does not trim again
}

TEST(EngineCoreMemory, AFailedAllocationTrimsToZeroAndATrimIsNeverReentered) {
    host::MarkMainThread();
    const int64_t savedBudget = MemoryBudget();

    // Under the budget nothing is trimmed; a failing request trims to 0 once, then
    // gives up.
    SetMemoryBudget(INT64_MAX);
    SetCacheTrimHook(&CountTrim);
    g_trims = 0;
    g_lastTarget = -2;
    volatile size_t huge = SIZE_MAX - 8;
    void* none = ::operator new(huge, std::nothrow);
    const int trimsForFailure = g_trims;
    const int64_t failureTarget = g_lastTarget;

    // Over the budget, with a trim that allocates itself.
    SetMemoryBudget(0);
    SetCacheTrimHook(&AllocatingTrim);
    g_allocatingTrims = 0;
    delete Kept(new int(1));
    const int allocatingTrims = g_allocatingTrims;
    SetCacheTrimHook(nullptr);
    SetMemoryBudget(savedBudget);

    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(trimsForFailure, 1);
    EXPECT_EQ(failureTarget, 0);
    EXPECT_EQ(allocatingTrims, 1);
}

// A resource manager's cache that records each trim.
class FakeCache : public Object, public PurgeableCache {
public:
    void PurgeUnreferenced(int64_t) override { ++purges; }
    int purges = 0;
};

TEST(EngineCoreMemory, TrimsThroughTheApplicationOnlyWhileItExists) {
    host::MarkMainThread();
    const int64_t savedBudget = MemoryBudget();
    SetMemoryBudget(0);       // every allocation finds the program over budget
    delete Kept(new int(0));  // no application yet: nothing to trim, nothing breaks

    auto* app = new Application();
    auto* cache = new FakeCache();
    app->resourceManagers.Add(cache);
    delete Kept(new int(1));
    const int purgesWithApp = cache->purges;
    app->PurgeResources(INT64_MAX);  // under the target: no trim
    EXPECT_EQ(cache->purges, purgesWithApp);
    SetMemoryBudget(savedBudget);
    delete app;
    delete cache;  // the list of managers only refers to them
    EXPECT_GE(purgesWithApp, 1);

    SetMemoryBudget(0);
    delete Kept(new int(2));  // after the application is gone: no trim, no crash
    SetMemoryBudget(savedBudget);
}

}  // namespace
