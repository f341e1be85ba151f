/*
 * Replaces the global new and delete so that live and peak bytes are counted and a cache can be
 * trimmed when memory is short. Each form of new goes through Allocate, which trims if the budget
 * is exceeded, takes a block from the C heap and counts it. A header just before the caller's
 * address records the size and the way back to the block's start, and each form of delete uses it
 * through Release. The totals are atomics shared by the threads.
 */
#include "engine/base/memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "host/thread.h"

namespace {

constexpr size_t kHeader = 16;
// malloc aligns its result for max_align_t, and stepping 16 bytes on keeps that alignment for the
// caller.
static_assert(kHeader >= alignof(std::max_align_t), "the header keeps the alignment");

struct alignas(16) BlockHeader {
    uint64_t size;    // the size the caller asked for
    uint64_t offset;  // from the start of the C heap block to the caller's address
};
static_assert(sizeof(BlockHeader) == kHeader);

std::atomic<int64_t> g_allocated{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_budget{kInitialMemoryBudget};
std::atomic<CacheTrimHook> g_trimHook{nullptr};
// The hook may itself allocate, which leads back into Trim; this flag stops the recursion.
thread_local bool t_inTrim = false;

// Trims the cache to target, only on the main thread and never from inside a trim.
void Trim(int64_t target) {
    // The acquire pairs with the release in SetCacheTrimHook, so whatever was written before the
    // hook was set is visible when it runs.
    CacheTrimHook hook = g_trimHook.load(std::memory_order_acquire);
    if (!hook || t_inTrim || !host::IsMainThread()) return;
    if (g_allocated.load(std::memory_order_relaxed) <= target) return;
    t_inTrim = true;
    hook(target);
    t_inTrim = false;
}

void Count(uint64_t size) {
    const int64_t total =
        g_allocated.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
        static_cast<int64_t>(size);
    // Raises the peak without a lock. With total 150 and peak 100, if another thread stores 120
    // first, the failed exchange reloads peak as 120 and tries again; if it stores 200, the loop
    // ends.
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (total > peak && !g_peak.compare_exchange_weak(peak, total, std::memory_order_relaxed)) {
    }
}

// One try at the C heap; the caller's address behind the header.
void* TryAllocate(size_t size, size_t alignment) {
    // Plain new passes alignment 0 and lands here. A request for 100 bytes takes 116, and one for
    // 0 bytes still gets a block and an address of its own.
    if (alignment <= kHeader) {
        if (size > SIZE_MAX - kHeader) return nullptr;
        void* base = std::malloc(size + kHeader);
        if (!base) return nullptr;
        auto* header = static_cast<BlockHeader*>(base);
        header->size = size;
        header->offset = kHeader;
        return static_cast<unsigned char*>(base) + kHeader;
    }
    // Over-aligned: the caller's address is one alignment step into the block, and
    // the header sits just before it.
    if (size > SIZE_MAX - 2 * alignment) return nullptr;
    // The size is rounded up to a multiple of the alignment, as C11's aligned_alloc asks. For 100
    // bytes aligned to 64, 164 becomes 192; the caller gets base + 64 and the header lies at base
    // + 48.
    size_t total = size + alignment;
    total = (total + alignment - 1) / alignment * alignment;
    void* base = std::aligned_alloc(alignment, total);
    if (!base) return nullptr;
    unsigned char* user = static_cast<unsigned char*>(base) + alignment;
    auto* header = reinterpret_cast<BlockHeader*>(user - kHeader);
    header->size = size;
    header->offset = alignment;
    return user;
}

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    // Compares what is allocated before this request, so the request itself may still take the
    // total over the budget.
    Trim(g_budget.load(std::memory_order_relaxed));
    for (;;) {
        void* p = TryAllocate(size, alignment);
        if (!p) {
            // A target of 0 asks the hook to give up what it can before the second try. Off the
            // main thread or inside a trim this does nothing, and the second try is a plain
            // repeat.
            Trim(0);
            p = TryAllocate(size, alignment);
        }
        if (p) {
            // Counts the caller's size without the header or padding, the same figure Release
            // subtracts.
            Count(size);
            return p;
        }
        // Follows the standard new-handler protocol: a handler that returns earns another round,
        // and the loop ends when memory is found, the handler throws or none is installed.
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        if (nothrow) {
            // The nothrow forms are noexcept, so an exception escaping from the handler would end
            // the program; it becomes a null result instead.
            try {
                handler();
            } catch (...) {
                return nullptr;
            }
        } else {
            handler();
        }
    }
}

void Release(void* p) noexcept {
    if (!p) return;
    // p must come from Allocate, since the header is read from the 16 bytes before it. The stored
    // offset leads back to the block's start, 16 bytes for ordinary blocks and the alignment for
    // over-aligned ones.
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(p) - kHeader);
    g_allocated.fetch_sub(static_cast<int64_t>(header->size), std::memory_order_relaxed);
    std::free(static_cast<unsigned char*>(p) - header->offset);
}

}  // namespace

int64_t AllocatedBytes() { return g_allocated.load(std::memory_order_relaxed); }
int64_t PeakAllocatedBytes() { return g_peak.load(std::memory_order_relaxed); }
// The peak reads 0 until the next allocation lifts it to the current total.
void ResetPeakAllocatedBytes() { g_peak.store(0, std::memory_order_relaxed); }
int64_t MemoryBudget() { return g_budget.load(std::memory_order_relaxed); }
void SetMemoryBudget(int64_t bytes) { g_budget.store(bytes, std::memory_order_relaxed); }

int64_t ComputeMemoryBudget(uint64_t physicalBytes) {
    uint64_t larger = physicalBytes > static_cast<uint64_t>(kMinimumPhysicalMemory)
                          ? physicalBytes
                          : static_cast<uint64_t>(kMinimumPhysicalMemory);
    // Capped at half of INT64_MAX so the doubling below can't overflow. The result is twice the
    // larger of the two sizes: 8 GiB, if above the minimum, gives 16 GiB.
    if (larger > static_cast<uint64_t>(INT64_MAX / 2)) larger = INT64_MAX / 2;
    return static_cast<int64_t>(larger) * 2;
}

void SetCacheTrimHook(CacheTrimHook hook) { g_trimHook.store(hook, std::memory_order_release); }

// The replaceable global allocation functions. They keep the default visibility though
// the program is built with hidden symbols: the shared libraries the program links and
// loads (the host, the C++ library) must allocate and free through these same ones.
#define TROMBLE_ALLOCATION __attribute__((visibility("default")))
TROMBLE_ALLOCATION void* operator new(size_t size) { return Allocate(size, 0, false); }
TROMBLE_ALLOCATION void* operator new[](size_t size) { return Allocate(size, 0, false); }
TROMBLE_ALLOCATION void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
TROMBLE_ALLOCATION void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
// Alignments up to 16 are already met by the ordinary path; larger ones use aligned_alloc.
TROMBLE_ALLOCATION void* operator new(size_t size, std::align_val_t al) {
    return Allocate(size, static_cast<size_t>(al), false);
}
TROMBLE_ALLOCATION void* operator new[](size_t size, std::align_val_t al) {
    return Allocate(size, static_cast<size_t>(al), false);
}
TROMBLE_ALLOCATION void* operator new(size_t size, std::align_val_t al,
                                      const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(al), true);
}
TROMBLE_ALLOCATION void* operator new[](size_t size, std::align_val_t al,
                                        const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<size_t>(al), true);
}

// The size and alignment passed to the other forms go unused, because the header holds what
// Release needs.
TROMBLE_ALLOCATION void operator delete(void* p) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete[](void* p) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete(void* p, size_t) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete[](void* p, size_t) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
TROMBLE_ALLOCATION void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
TROMBLE_ALLOCATION void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
TROMBLE_ALLOCATION void operator delete[](void* p, std::align_val_t,
                                          const std::nothrow_t&) noexcept {
    Release(p);
}
