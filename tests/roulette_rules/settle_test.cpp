// Settlement of a spin: every bet kind winning and losing, under the Nevada rule and the
// Atlantic City rule, and a long seeded session in which the money only moves as the
// coverage of each spot and its payout say.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/random.h"
#include "tablegames/roulette/roulettelayout.h"

using namespace roulette;

namespace {

struct Case {
    const char* kind;
    int32_t spot;
    int32_t result;
    bool nevada;
    double back;  // to the bankroll
    double felt;  // left on the spot until the table is cleared
};

}  // namespace

// A stake of 10 on one spot.
TEST(RouletteSettle, EveryBetKindUnderBothRules) {
    const Case cases[] = {
        {"straight", 17, 17, true, 360, 360},
        {"straight", 17, 17, false, 360, 360},
        {"straight 00", 37, 37, false, 360, 360},
        {"straight", 17, 18, true, 0, 0},
        {"split", 40, 2, true, 180, 180},
        {"split 0-00", 157, 0, false, 180, 180},
        {"split 0-00", 157, 37, true, 180, 180},
        {"split", 41, 3, false, 0, 0},
        {"street", 99, 3, true, 120, 120},
        {"street", 99, 4, true, 0, 0},
        {"corner", 111, 5, false, 90, 90},
        {"corner", 111, 3, false, 0, 0},
        {"five numbers", 133, 37, true, 70, 70},
        {"five numbers", 133, 0, false, 70, 70},
        {"five numbers", 133, 4, true, 0, 0},
        {"six line", 134, 6, true, 60, 60},
        {"six line", 134, 7, true, 0, 0},
        {"column", 145, 34, false, 30, 30},
        {"column", 145, 0, false, 0, 0},
        {"dozen", 148, 12, true, 30, 30},
        {"dozen", 148, 0, false, 0, 0},
        {"dozen", 150, 37, true, 0, 0},
        {"1-18", 151, 18, true, 20, 20},
        {"1-18", 151, 19, false, 0, 0},
        {"even", 152, 36, true, 20, 20},
        {"red", 153, 1, false, 20, 20},
        {"black", 154, 2, true, 20, 20},
        {"odd", 155, 35, true, 20, 20},
        {"19-36", 156, 19, false, 20, 20},
        // On 0 and 00 the even-money bets lose all under the Nevada rule, half otherwise.
        {"red on 00", 153, 37, true, 0, 0},
        {"red on 00", 153, 37, false, 5, 5},
        {"even on 0", 152, 0, false, 5, 5},
        {"1-18 on 0", 151, 0, true, 0, 0},
        {"19-36 on 00", 156, 37, false, 5, 5},
    };
    for (const Case& c : cases) {
        Stakes stakes{};
        stakes[c.spot] = 10;
        const Settlement s = Settle(stakes, c.result, c.nevada);
        EXPECT_DOUBLE_EQ(s.paid, c.back) << c.kind << " on " << c.result;
        EXPECT_DOUBLE_EQ(s.felt[c.spot], c.felt) << c.kind << " on " << c.result;
        EXPECT_EQ(s.winning[c.spot], c.felt > 0) << c.kind << " on " << c.result;
    }
}

// Several bets at once: each settles alone, and the half-loss is only for even money.
TEST(RouletteSettle, MixedTable) {
    Stakes stakes{};
    stakes[0] = 10;    // wins 35:1
    stakes[157] = 5;   // wins 17:1
    stakes[153] = 20;  // red: half back on 0 (Atlantic City)
    stakes[148] = 10;  // dozen: lost on 0
    stakes[17] = 10;   // lost
    const Settlement ac = Settle(stakes, 0, false);
    EXPECT_DOUBLE_EQ(ac.paid, 360 + 90 + 10);
    EXPECT_DOUBLE_EQ(ac.felt[153], 10);
    EXPECT_DOUBLE_EQ(ac.felt[148], 0);
    EXPECT_DOUBLE_EQ(ac.felt[17], 0);
    const Settlement nv = Settle(stakes, 0, true);
    EXPECT_DOUBLE_EQ(nv.paid, 360 + 90);
    EXPECT_DOUBLE_EQ(nv.felt[153], 0);
}

// 10,000 spins of random bets: what comes back is what the spots' coverage and payouts
// give (worked out here from Covers, not from the stored winning lists), the felt left
// behind is exactly what was paid, and money is never made or lost along the way.
TEST(RouletteSettle, SeededSessionConservesMoney) {
    R250Random random;
    random.Seed(1234);
    double house = 0;
    for (int spin = 0; spin < 10000; ++spin) {
        Stakes stakes{};
        double staked = 0;
        const int bets = 1 + static_cast<int>(random.Next(6));
        for (int b = 0; b < bets; ++b) {
            const int32_t spot = static_cast<int32_t>(random.Next(kSpots));
            const double amount = 0.5 * (1 + random.Next(200));
            stakes[spot] += amount;
            staked += amount;
        }
        const int32_t result = static_cast<int32_t>(random.Next(kResults));
        const bool nevada = random.Next(2) == 1;
        const Settlement s = Settle(stakes, result, nevada);
        double expected = 0, feltSum = 0;
        for (int32_t spot = 0; spot < kSpots; ++spot) {
            feltSum += s.winning[spot] ? s.felt[spot] : 0;
            if (stakes[spot] == 0) continue;
            if (Covers(spot, result))
                expected += stakes[spot] * (1 + SpotPayout(spot).numerator);
            else if (!nevada && spot >= kFirstEvenMoney && spot <= kLastEvenMoney &&
                     (result == 0 || result == kDoubleZero))
                expected += stakes[spot] / 2;
        }
        ASSERT_NEAR(s.paid, expected, 1e-9) << "spin " << spin;
        // The felt shows what was paid: each half that stayed equals the half paid back.
        ASSERT_NEAR(feltSum, s.paid, 1e-9) << "spin " << spin;
        house += staked - s.paid;
    }
    // The house keeps its edge over a long run: no bet pays more than its odds.
    EXPECT_GT(house, 0);
}
