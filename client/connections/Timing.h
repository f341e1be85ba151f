// The waits of the server connections, in one place: the receive waits, the thread
// stop, the pause after a lobby leave, the start-up wait, the UDP test's probe and
// give-up times and the send retries. RealTiming() holds the service's values; tests
// use a scaled copy so that a run does not sit through seconds of waiting.
#pragma once

#include <cstdint>

struct ConnectionTiming {
    int32_t receiveWaitSeconds;  // a receive loop's wait for readable data per turn
    uint32_t stopWaitMs;         // StopThread's wait for a receive thread to end
    uint32_t leaveLostMs;        // lobby leave (106): the wait before the game counts as lost
    uint32_t readyWaitMs;        // start-up: the wait for the first room to be entered
    uint32_t udpProbeMs;         // the UDP test: one probe per interval
    uint32_t udpGiveUpMs;        // the UDP test: no reply within this much means no UDP
    uint32_t retryDelayMs;       // RetryPendingSend: the sleep before each flush
    int32_t retryAttempts;       // RetryPendingSend: flushes of a partly sent request
    uint32_t loginAnswerMs;      // the synchronous login's wait for the server's answer
    // A user record's save or load that has had no answer for this long counts as
    // unanswered (longer than the game's own wait, which decides first).
    uint32_t recordAnswerMs;
};

// The service's own values.
const ConnectionTiming& RealTiming();

// The real values multiplied by factor (at least 1 ms, 1 s for the receive wait); the
// retry count is kept.
ConnectionTiming ScaledTiming(double factor);
