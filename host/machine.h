// Facts of the machine that the start-up checks ask for.
#pragma once
#include <cstdint>

#include "host/api.h"

namespace host {

// The machine's physical memory in bytes; 0 when unknown.
HOST_API uint64_t PhysicalMemoryBytes();

// What the process has used so far: processor time (user and system) and how often its
// threads gave up the processor to wait (each sleep or wait that blocked is one).
struct ProcessUsage {
    double cpuSeconds = 0;
    uint64_t waits = 0;
};
HOST_API ProcessUsage CurrentProcessUsage();
// A monotonic clock in seconds that no back end moves (for measuring).
HOST_API double SteadySeconds();

}  // namespace host
