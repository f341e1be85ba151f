// The game clock: 60 ticks per second. Script delays, animation speeds and tooltip
// delays all count these ticks.
#pragma once
#include <cstdint>

#include "engine/base/object.h"

class VTimer : public Object {
public:
    VTimer() = default;
    ~VTimer() override = default;
    // The current tick.
    virtual uint32_t Now() = 0;
};

// The ticks of the back end's millisecond clock: the nearest sixtieth of a second, so
// two reads within the same sixtieth give the same tick. The game reads its time only
// through here (NowMs), and the tick formula is written only here.
class Timer : public VTimer {
public:
    Timer() = default;
    ~Timer() override = default;
    uint32_t Now() override;

    // The clock's milliseconds (the back end's clock) and the current tick.
    static uint32_t NowMs();
    static uint32_t Ticks() { return TicksFromMs(NowMs()); }
    // The tick of a millisecond reading: ms times 0.06 plus 0.5, truncated.
    static uint32_t TicksFromMs(uint32_t ms);
    // The first millisecond reading of a tick (TicksFromMs(MsOfTick(t)) == t).
    static uint32_t MsOfTick(uint32_t tick);
};
