// The wheel: its pockets and the ball's run round the rim, among the pockets and at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>

#include "engine/base/random.h"
#include "tablegames/roulette/roulettelayout.h"
#include "tablegames/roulette/wheelmodel.h"

using namespace roulette;

namespace {

// Draws that follow a script, then a seeded generator.
struct ScriptedDraws {
    std::deque<uint32_t> script;
    R250Random random;
    explicit ScriptedDraws(int32_t seed = 7) { random.Seed(seed); }
    WheelModel::Draw Fn() {
        return [this](uint32_t n) {
            if (!script.empty()) {
                const uint32_t v = script.front();
                script.pop_front();
                return v % n;
            }
            return random.Next(n);
        };
    }
};

// Runs a spin to its end; the step the ball first fell among the pockets.
int RunSpin(WheelModel& wheel, const WheelModel::Draw& draw, int* enteredAt = nullptr) {
    int steps = 0;
    int entered = 0;
    bool done = false;
    while (!done && steps < 2000) {
        done = wheel.Step(draw);
        ++steps;
        if (!entered && !wheel.Rolling()) entered = steps;
    }
    if (enteredAt) *enteredAt = entered;
    return steps;
}

}  // namespace

TEST(RouletteWheel, PocketsCoverTheWheel) {
    // In order, each pocket ends where the next begins; 26 and 34 are a little wider.
    const auto& order = WheelOrder();
    EXPECT_DOUBLE_EQ(PocketOf(order[0]).start, 0.0);
    for (int i = 0; i + 1 < kResults; ++i)
        EXPECT_DOUBLE_EQ(PocketOf(order[i]).end, PocketOf(order[i + 1]).start) << i;
    EXPECT_GT(PocketOf(order[kResults - 1]).end, kTwoPi);
    std::set<int32_t> results(order.begin(), order.end());
    EXPECT_EQ(results.size(), 38u);
    EXPECT_EQ(order[9], kDoubleZero);  // 00 between 10 and 5
    EXPECT_EQ(order[8], 10);
    EXPECT_EQ(order[10], 5);
    for (int32_t r = 0; r < kResults; ++r) {
        const double width = PocketOf(r).end - PocketOf(r).start;
        const double expected = r == 26 ? 0.1666 : r == 34 ? 0.1658 : 0.1653;
        EXPECT_NEAR(width, expected, 1e-9) << r;
    }
    // Every angle falls in exactly one pocket, the boundaries and whole turns too.
    for (int k = 0; k <= 100000; ++k) {
        const double a = kTwoPi * k / 100000.0;
        const int32_t r = PocketAt(a);
        ASSERT_GE(r, 0);
        const double n = NormaliseAngle(a);
        ASSERT_TRUE(PocketOf(r).start <= n && n < PocketOf(r).end) << a;
    }
    EXPECT_EQ(PocketAt(0.1653), 27);
    EXPECT_EQ(PocketAt(kTwoPi - 1e-12), 34);
    EXPECT_EQ(PocketAt(-0.01), 34);
    EXPECT_EQ(PocketAt(-25.0), PocketAt(-25.0 + 4 * kTwoPi));
    EXPECT_EQ(PocketAt(3 * kTwoPi + 0.2), 27);
}

// The rim phase: the offset grows 2.5 % a step, so the ball falls among the pockets at
// the 133rd step with a starting offset of 1 (game speed 10), at the 39th with 10.
TEST(RouletteWheel, GoldStepCounts) {
    struct Case {
        int32_t gameSpeed;
        int entersAt;
    };
    for (const Case c : {Case{10, 133}, Case{1, 39}}) {
        ScriptedDraws draws;
        draws.script = {8, 0, 90};  // strength 8, start angle 90 degrees
        WheelModel wheel;
        wheel.Start(c.gameSpeed, draws.Fn());
        EXPECT_DOUBLE_EQ(wheel.radiusOffset, 11 - c.gameSpeed);
        int entered = 0;
        RunSpin(wheel, draws.Fn(), &entered);
        EXPECT_EQ(entered, c.entersAt) << "game speed " << c.gameSpeed;
    }
}

// Strength 2 to 14 (bounces 1 to 13) for every draw.
TEST(RouletteWheel, StrengthAndBounces) {
    std::set<int32_t> strengths;
    for (uint32_t first = 0; first < 15; ++first)
        for (uint32_t second = 0; second < 4; ++second) {
            ScriptedDraws draws;
            draws.script = {first, second, 0};
            WheelModel wheel;
            wheel.Start(4, draws.Fn());
            strengths.insert(wheel.strength);
            EXPECT_EQ(wheel.strength, first < 4 ? static_cast<int32_t>(first + second + 2)
                                                : static_cast<int32_t>(first));
        }
    EXPECT_EQ(*strengths.begin(), 2);
    EXPECT_EQ(*strengths.rbegin(), 14);
    // The ball bounces strength - 1 times and then rests.
    ScriptedDraws draws(3);
    draws.script = {5, 0, 200};
    WheelModel wheel;
    wheel.Start(4, draws.Fn());
    int bounces = 0, firstBounces = 0;
    bool done = false;
    while (!done) {
        const int32_t before = wheel.bounceCount;
        done = wheel.Step(draws.Fn());
        if (!wheel.Rolling() && wheel.bounceCount == before + 1 && !wheel.cameToRest) ++bounces;
        firstBounces += wheel.firstBounce;
    }
    EXPECT_EQ(bounces, 4);
    EXPECT_EQ(firstBounces, 1);
}

// Many spins at every game speed: the ball always comes to rest in a pocket, the one
// under it on the turned wheel, and rides 60 steps with the wheel.
TEST(RouletteWheel, AlwaysFindsAPocket) {
    std::set<int32_t> results;
    for (int32_t seed = 1; seed <= 400; ++seed) {
        ScriptedDraws draws(seed);
        WheelModel wheel;
        wheel.frame = WheelModel::kFirstFrame + seed % 81;
        wheel.Start(1 + seed % 10, draws.Fn());
        int restStep = 0, steps = 0;
        double restAngle = 0;
        bool done = false;
        while (!done) {
            done = wheel.Step(draws.Fn());
            ++steps;
            if (wheel.cameToRest) {
                restStep = steps;
                ASSERT_GE(wheel.result, 0);
                ASSERT_LT(wheel.result, kResults);
                const Pocket& p = PocketOf(wheel.result);
                ASSERT_TRUE(p.start <= wheel.angleOnWheel && wheel.angleOnWheel < p.end);
                const int32_t turned = wheel.frame - WheelModel::kFirstFrame;
                ASSERT_NEAR(wheel.angle, p.start + 0.08265 + turned * 0.07773 + 0.07772, 1e-9);
                restAngle = wheel.angle;
            } else if (restStep) {
                // A resting ball rides with the wheel.
                ASSERT_NEAR(wheel.angle - restAngle, 0.07772 * (steps - restStep), 1e-9);
                ASSERT_DOUBLE_EQ(wheel.radius, WheelModel::kRestRadius);
            }
            ASSERT_GE(wheel.speed, WheelModel::kMinSpeed);
        }
        ASSERT_GT(restStep, 0) << "seed " << seed;
        // The settle count starts at the resting step: 60 steps in all.
        EXPECT_EQ(steps - restStep, 59) << "seed " << seed;
        results.insert(wheel.result);
    }
    EXPECT_GT(results.size(), 30u);
}

// With the same draws the result follows the wheel's frame at rest: the angle on the
// wheel, not the ball's screen angle, picks the pocket.
TEST(RouletteWheel, ResultFollowsTheWheelFrame) {
    auto spin = [](int32_t startFrame, double& screenAngle) {
        ScriptedDraws draws(11);
        draws.script = {6, 0, 45};
        WheelModel wheel;
        wheel.frame = startFrame;
        wheel.Start(5, draws.Fn());
        for (int i = 0; i < 2000 && !wheel.cameToRest; ++i) wheel.Step(draws.Fn());
        screenAngle = wheel.angleOnWheel + (wheel.frame - WheelModel::kFirstFrame) * 0.0766;
        return wheel;
    };
    double screenA = 0, screenB = 0;
    const WheelModel a = spin(WheelModel::kFirstFrame, screenA);
    const WheelModel b = spin(WheelModel::kFirstFrame + 20, screenB);
    // The ball stopped at the same place on the screen, over a wheel turned 20 frames.
    EXPECT_NEAR(NormaliseAngle(screenA), NormaliseAngle(screenB), 1e-9);
    EXPECT_NE(a.frame, b.frame);
    EXPECT_NEAR(NormaliseAngle(a.angleOnWheel - b.angleOnWheel),
                NormaliseAngle((b.frame - a.frame) * 0.0766), 1e-9);
    EXPECT_EQ(a.result, PocketAt(a.angleOnWheel));
    EXPECT_EQ(b.result, PocketAt(b.angleOnWheel));
    EXPECT_NE(a.result, b.result);
}

TEST(RouletteWheel, FramesWrapAndSpeedHasAFloor) {
    ScriptedDraws draws;
    WheelModel wheel;
    wheel.frame = WheelModel::kLastFrame;
    wheel.Start(4, draws.Fn());
    wheel.Step(draws.Fn());
    EXPECT_EQ(wheel.frame, WheelModel::kFirstFrame);
    for (int i = 0; i < 500; ++i) wheel.Step(draws.Fn());
    EXPECT_DOUBLE_EQ(wheel.speed, WheelModel::kMinSpeed);
}
