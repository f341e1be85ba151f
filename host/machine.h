// Facts of the machine that the start-up checks ask for.
#pragma once
#include <cstdint>

#include "host/api.h"

namespace host {

// The machine's physical memory in bytes; 0 when unknown.
HOST_API uint64_t PhysicalMemoryBytes();

}  // namespace host
