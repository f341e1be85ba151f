// The standard cyclers and the straight motion, step by step on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/cycle.h"
#include "engine/scene/motion.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "tests/engine_scene/scene_fixture.h"

namespace scenetest {
namespace {

// Drives cyclers and straight moves one pass at a time and compares the cel or position after each
// pass with a worked sequence. SetUp starts a room, shows a lamp prop whose cels run from 0 to 3,
// and installs a Waiter script that counts the cues it receives. The tests attach a cycler or
// motion with the waiter as its client, run passes, then check the sequence, the cue count and
// whether the cycler has gone. The motion tests reuse this set-up with an actor.
class EngineSceneCycle : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        StartRoom();
        lamp = ShownProp(kLamp, 0, 0);
        waiter = new Waiter();
        game->Room()->SetScript(waiter);
        Pass();  // the waiter reaches state 0
    }
    // The cel after each of `passes` passes.
    std::vector<int32_t> Cels(int passes) {
        std::vector<int32_t> out;
        for (int i = 0; i < passes; ++i) {
            Pass();
            out.push_back(lamp->Cel());
        }
        return out;
    }
    // Every `every`-th entry, starting with the first step's.
    static std::vector<int32_t> Steps(const std::vector<int32_t>& cels, int every) {
        std::vector<int32_t> out;
        // Starting at every - 1 picks the pass on which a step falls: for every = 2 the indexes
        // are 1, 3, 5 and so on.
        for (size_t i = every - 1; i < cels.size(); i += every) out.push_back(cels[i]);
        return out;
    }
    qorProp* lamp = nullptr;
    Waiter* waiter = nullptr;
};

TEST_F(EngineSceneCycle, ForwardStepsEveryCycleSpeedAndWrapsWithoutCueing) {
    lamp->cycleSpeed = 5;
    lamp->SetCycle(new qorForward(waiter));
    const std::vector<int32_t> cels = Cels(50);
    // k counts from 0, so pass k + 1 has seen (k + 1) / 5 steps: pass 5 shows cel 1, and pass 20
    // is back at cel 0.
    for (size_t k = 0; k < cels.size(); ++k)
        EXPECT_EQ(cels[k], static_cast<int32_t>(((k + 1) / 5) % 4)) << "pass " << k + 1;
    EXPECT_EQ(waiter->cues, 0);
    EXPECT_NE(lamp->Cycle(), nullptr);
}

TEST_F(EngineSceneCycle, EndLoopRunsUpThenCuesAndLeaves) {
    lamp->cycleSpeed = 2;
    lamp->SetCycle(new qorEndLoop(waiter));
    // Passes 2, 4 and 6 reach cels 1, 2 and 3; pass 8 shows that the last cel stays.
    EXPECT_EQ(Steps(Cels(8), 2), (std::vector<int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(waiter->cues, 1);
    EXPECT_EQ(lamp->Cycle(), nullptr);
}

TEST_F(EngineSceneCycle, EndLoopOnTheLastCelCuesAtOnce) {
    lamp->SetCel(3);
    lamp->SetCycle(new qorEndLoop(waiter));
    EXPECT_EQ(lamp->Cycle(), nullptr);
    // The cycler leaves inside SetCycle, but its cue is delivered only on the next pass. Scripts
    // therefore never see the cue before SetCycle returns.
    EXPECT_EQ(waiter->cues, 0);
    Pass();
    EXPECT_EQ(waiter->cues, 1);
}

TEST_F(EngineSceneCycle, BegLoopRunsDownToZero) {
    lamp->cycleSpeed = 1;
    lamp->SetCel(3);
    lamp->SetCycle(new qorBegLoop(waiter));
    // Cel 0 is reached on the third pass; the fourth confirms that it does not wrap to 3.
    EXPECT_EQ(Cels(4), (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(waiter->cues, 1);
    lamp->SetCycle(new qorBegLoop(waiter));  // already at 0
    Pass();
    EXPECT_EQ(waiter->cues, 2);
}

TEST_F(EngineSceneCycle, CycleToStopsAtItsEndCel) {
    lamp->cycleSpeed = 1;
    auto* to = new qorCycleTo(waiter);
    // End cel and direction are set before SetCycle hands the cycler to the prop.
    to->endCel = 2;
    to->direction = 1;
    lamp->SetCycle(to);
    EXPECT_EQ(Cels(4), (std::vector<int32_t>{1, 2, 2, 2}));
    EXPECT_EQ(waiter->cues, 1);
}

TEST_F(EngineSceneCycle, OscillateHoldsEachEndForOneStep) {
    lamp->cycleSpeed = 3;
    lamp->SetCycle(new qorOscillate());
    // An end cel shows for two steps, its arrival and one more, which makes a round of eight
    // steps. The cycler has no client, so the waiter hears nothing.
    EXPECT_EQ(Steps(Cels(3 * 12), 3), (std::vector<int32_t>{1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(waiter->cues, 0);
}

class EngineSceneMotion : public EngineSceneCycle {
protected:
    qorActor* MakeActor(int32_t x, int32_t y) { return ShownActor(kFigure, x, y); }
};

TEST_F(EngineSceneMotion, AMoveInStepsOfFiftyPixelsEndsOnTheTarget) {
    qorActor* actor = MakeActor(0, 0);
    ASSERT_EQ(actor->moveSpeed, 4);
    auto* move = new qorMoveTo(waiter, 200, 50);
    actor->SetMotion(move);
    // The longer distance decides: 200 / 50 gives 4 steps, and both axes are divided by it, so y
    // moves 50 / 4 = 12.5 a step.
    EXPECT_FLOAT_EQ(move->stepX, 50.0f);
    EXPECT_FLOAT_EQ(move->stepY, 12.5f);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int i = 0; i < 20; ++i) {
        Pass();
        at.push_back({actor->GetX(), actor->GetY()});
    }
    using P = std::pair<int32_t, int32_t>;
    // One step every 4 ticks; the fourth lands on the target.
    for (int i = 0; i < 20; ++i) {
        const int steps = std::min((i + 1) / 4, 4);
        // Positions read back as whole numbers while the fractions add up underneath: y goes 12,
        // 25, 37, 50. Adding truncated steps would end at 48.
        const P expected{50 * steps, static_cast<int32_t>(12.5 * steps)};
        EXPECT_EQ(at[i], expected) << "pass " << i + 1;
    }
    EXPECT_FALSE(move->moving);
    EXPECT_EQ(waiter->cues, 1);
}

TEST_F(EngineSceneMotion, ShortMovesAndStillActorsTakeOneStep) {
    struct Case {
        int32_t speed, fromX, toX, toY;
        // The expected step; the number of steps is the distance divided by 50, rounded down, but
        // at least one.
        float stepX;
    } cases[] = {
        {4, 100, 130, 0, 30.0f},   // 30 pixels: one step
        {4, 100, 199, 0, 99.0f},   // 99 / 50 = 1 step
        {4, 100, 200, 0, 50.0f},   // 100 / 50 = 2 steps
        {0, 100, 400, 0, 300.0f},  // move speed 0: one step
        {4, 100, -50, 0, -50.0f},  // 150 to the left: 3 steps
    };
    for (const Case& c : cases) {
        qorActor* actor = MakeActor(c.fromX, 0);
        actor->moveSpeed = c.speed;
        auto* move = new qorMoveTo(nullptr, c.toX, c.toY);
        actor->SetMotion(move);
        EXPECT_FLOAT_EQ(move->stepX, c.stepX) << c.toX;
        // Enough for the longest case, 3 steps of 4 ticks.
        Pass(20);
        EXPECT_EQ(actor->GetX(), c.toX);
        delete actor;
    }
}

}  // namespace
}  // namespace scenetest
