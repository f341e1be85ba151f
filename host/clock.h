// The game's clock, given by the back end in use: on sdl the system's monotonic clock,
// on null a manual one (host/nullbackend.h). The game reads its time only here.
#pragma once
#include <cstdint>

#include "host/api.h"

namespace host {

// Milliseconds since the back end started (monotonic, wraps after ~49 days like the
// multimedia clock it stands in for).
HOST_API uint32_t NowMs();

// Wall-clock seconds since 1970 (used for seeding).
HOST_API int64_t NowSeconds();

// Sleeps the calling thread for ms milliseconds of the clock (0 yields).
HOST_API void SleepMs(uint32_t ms);

}  // namespace host
