/*
 * Forwards each call to the back end in use at that moment.
 */
#include "host/clock.h"

#include "host/backend.h"

namespace host {

uint32_t NowMs() { return CurrentBackend().NowMs(); }

int64_t NowSeconds() { return CurrentBackend().NowSeconds(); }

void SleepMs(uint32_t ms) { CurrentBackend().SleepMs(ms); }

}  // namespace host
