// Millisecond clock of the host: monotonic, starts near 0 at process start.
#pragma once
#include <cstdint>

namespace host {

// Milliseconds since the process started (monotonic, wraps after ~49 days like the
// multimedia clock it stands in for).
uint32_t NowMs();

// Wall-clock seconds since 1970 (used for seeding).
int64_t NowSeconds();

// Sleeps the calling thread for ms milliseconds (0 yields).
void SleepMs(uint32_t ms);

}  // namespace host
