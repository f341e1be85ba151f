#include "engine/platform/timer.h"

#include "host/clock.h"

uint32_t Timer::TicksFromMs(uint32_t ms) {
    return static_cast<uint32_t>(static_cast<double>(ms) * 0.06 + 0.5);
}

uint32_t Timer::Now() { return TicksFromMs(host::NowMs()); }
