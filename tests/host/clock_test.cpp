/*
 * Checks the host clock against a real 20 ms sleep.
 */
#include "host/clock.h"

#include <gtest/gtest.h>

TEST(HostClock, AdvancesMonotonicallyAcrossSleep) {
    uint32_t a = host::NowMs();
    host::SleepMs(20);
    uint32_t b = host::NowMs();
    // Unsigned subtraction stays right even if the counter wraps between readings.
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 2000u);
    EXPECT_GT(host::NowSeconds(), 1600000000);
}
