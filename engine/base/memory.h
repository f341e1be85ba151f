// The game's own memory accounting. Every allocation of the program goes through
// its global operator new and operator delete (all the replaceable forms), which
// keep the running total of bytes asked for and its peak. Before each allocation on
// the main thread, while an application exists, the resource cache is trimmed down
// to the memory budget; when an allocation fails, the cache is trimmed to 0 and the
// allocation is tried once more. Other threads only count.
//
// Each block has a 16-byte header in front (so that the block keeps the alignment
// of max_align_t); the header is not counted. The counters are 64-bit and atomic.
#pragma once
#include <cstdint>

constexpr int64_t kInitialMemoryBudget = 33554432;  // 32 MB until the start-up checks
constexpr int64_t kMinimumPhysicalMemory = 16777216;

// Bytes asked of operator new and not yet given back.
int64_t AllocatedBytes();
// The largest total since the last reset (a room's construction resets it).
int64_t PeakAllocatedBytes();
void ResetPeakAllocatedBytes();

int64_t MemoryBudget();
void SetMemoryBudget(int64_t bytes);
// Twice the larger of the physical memory and 16 MB.
int64_t ComputeMemoryBudget(uint64_t physicalBytes);

// The cache trim, set while the application object exists (null otherwise). It is
// called with the target in bytes.
using CacheTrimHook = void (*)(int64_t targetBytes);
void SetCacheTrimHook(CacheTrimHook hook);
