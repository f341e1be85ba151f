#include "engine/platform/timer.h"

#include "host/clock.h"

uint32_t Timer::NowMs() { return host::NowMs(); }

uint32_t Timer::TicksFromMs(uint32_t ms) {
    // ms * 0.06 + 0.5 truncated, in whole numbers so that no rounding of 0.06 can move a
    // reading across a tick.
    return static_cast<uint32_t>((static_cast<uint64_t>(ms) * 6 + 50) / 100);
}

uint32_t Timer::MsOfTick(uint32_t tick) {
    if (tick == 0) return 0;
    // The smallest ms with 6 ms + 50 >= 100 tick; a reading past the clock's range wraps
    // as the clock does.
    return static_cast<uint32_t>((static_cast<uint64_t>(tick) * 100 - 50 + 5) / 6);
}

uint32_t Timer::Now() { return Ticks(); }
