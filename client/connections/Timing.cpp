#include "client/connections/Timing.h"

const ConnectionTiming& RealTiming() {
    static const ConnectionTiming real{
        5,      // receiveWaitSeconds
        6000,   // stopWaitMs: longer than a receive wait
        2000,   // leaveLostMs
        20000,  // readyWaitMs
        1000,   // udpProbeMs
        10000,  // udpGiveUpMs
        100,    // retryDelayMs
        2,      // retryAttempts: at most 200 ms for a partly sent request
        60000,  // loginAnswerMs: a server that accepts and never answers
        45000,  // recordAnswerMs
    };
    return real;
}

ConnectionTiming ScaledTiming(double factor) {
    const ConnectionTiming& r = RealTiming();
    auto ms = [factor](uint32_t v) {
        const double d = v * factor;
        return d < 1 ? 1u : static_cast<uint32_t>(d);
    };
    ConnectionTiming t = r;
    const double wait = r.receiveWaitSeconds * factor;
    t.receiveWaitSeconds = wait < 1 ? 1 : static_cast<int32_t>(wait);
    t.stopWaitMs = ms(r.stopWaitMs);
    t.leaveLostMs = ms(r.leaveLostMs);
    t.readyWaitMs = ms(r.readyWaitMs);
    t.udpProbeMs = ms(r.udpProbeMs);
    t.udpGiveUpMs = ms(r.udpGiveUpMs);
    t.retryDelayMs = ms(r.retryDelayMs);
    t.loginAnswerMs = ms(r.loginAnswerMs);
    t.recordAnswerMs = ms(r.recordAnswerMs);
    return t;
}
