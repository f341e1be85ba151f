// The room decorations: their worked examples, pauses drawn from the scene's generator
// (checked against a second generator seeded alike), and the warp's fading trail.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/decor.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"
#include "tests/engine_scene/scene_fixture.h"

namespace scenetest {
namespace {

// Tests the decorative cyclers, the ambient actors and the warp motion by recording cels,
// visibility or opacity after each pass. SetUp seeds the scene's generator with a fixed number
// before the room starts, so a second generator with the same seed can predict the random pauses.
// A Waiter script counts cues, and Runs condenses a cel history so that tests can check how long a
// cel was held. The warp tests build on the same set-up and look for fading copies in the room's
// cast list.
class EngineSceneDecor : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        SceneRandom().Seed(kSeed);
        StartRoom();
        waiter = new Waiter();
        game->Room()->SetScript(waiter);
        Pass();
    }
    qorProp* Prop(int32_t view, int32_t speed) {
        qorProp* prop = ShownProp(view, 0, 0);
        prop->cycleSpeed = speed;
        return prop;
    }
    std::vector<int32_t> Cels(qorProp* prop, int passes) {
        std::vector<int32_t> out;
        for (int i = 0; i < passes; ++i) {
            Pass();
            out.push_back(prop->Cel());
        }
        return out;
    }
    // Runs of equal cels: (cel, passes).
    static std::vector<std::pair<int32_t, int>> Runs(const std::vector<int32_t>& cels) {
        // For example 0, 0, 1 becomes (0, 2), (1, 1). Neighbouring runs always differ in cel, so a
        // cel that returns later starts a run of its own.
        std::vector<std::pair<int32_t, int>> runs;
        for (int32_t c : cels) {
            if (runs.empty() || runs.back().first != c)
                runs.push_back({c, 1});
            else
                ++runs.back().second;
        }
        return runs;
    }
    static constexpr int32_t kSeed = 4242;
    Waiter* waiter = nullptr;
};

TEST_F(EngineSceneDecor, UpDownRunsUpAndBackThenCues) {
    qorProp* lamp = Prop(kLamp, 1);
    lamp->SetCycle(new cycleUpDown(waiter));
    EXPECT_EQ(Cels(lamp, 6), (std::vector<int32_t>{1, 2, 3, 2, 1, 0}));
    // The cycler is gone as soon as cel 0 is back, and its cue follows one pass later.
    EXPECT_EQ(lamp->Cycle(), nullptr);
    Pass();
    EXPECT_EQ(waiter->cues, 1);
}

TEST_F(EngineSceneDecor, BetterCycleToClampsItsEndAndTakesEitherSide) {
    qorProp* lamp = Prop(kLamp, 1);
    auto* up = new BetterCycleTo(waiter);
    up->endCel = 7;  // past the 4 cels: runs to the last
    lamp->SetCycle(up);
    EXPECT_EQ(Cels(lamp, 4), (std::vector<int32_t>{1, 2, 3, 3}));
    // No direction is given: the cycler starts on cel 3 with its end at 1 and works out for itself
    // that it must run down.
    auto* down = new BetterCycleTo(waiter);
    down->endCel = 1;
    lamp->SetCycle(down);
    EXPECT_EQ(Cels(lamp, 3), (std::vector<int32_t>{2, 1, 1}));
    EXPECT_EQ(waiter->cues, 2);
    auto* same = new BetterCycleTo(waiter);
    same->endCel = 1;
    lamp->SetCycle(same);  // already there: done at once
    EXPECT_EQ(lamp->Cycle(), nullptr);
    Pass();
    EXPECT_EQ(waiter->cues, 3);
}

TEST_F(EngineSceneDecor, BlinksRestOnCelZeroForRandomPauses) {
    const int32_t speed = 5;
    qorProp* eyes = Prop(kEyes, speed);
    eyes->SetCycle(new BlinkCycle(10, 300));
    const auto runs = Runs(Cels(eyes, 3000));
    // Its draws match the scene's only while nothing else draws from that generator after seeding.
    // A new random call in the room's start would shift the sequence and fail this test.
    R250Random reference;
    reference.Seed(kSeed);
    // Between pauses the eyes shut and open once: 1, 2 (held two steps), 1, then 0.
    ASSERT_GT(runs.size(), 12u);
    int pauses = 0;
    // The last run is left out because the recording may have cut it short.
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        // One draw belongs to each run of cel 0, so other runs must be skipped before Range is
        // called, or the two generators would fall out of step.
        if (runs[i].first != 0) continue;
        const int32_t pause = reference.Range(10, 300);
        // The first pause starts with the cycler; later ones one pass after the eyes
        // opened and end with the step that turns the direction.
        const int expected = i == 0 ? pause : pause + speed + 1;
        // With a draw of 40 the first rest lasts 40 passes and a later one 40 + 5 + 1 = 46.
        EXPECT_EQ(runs[i].second, expected) << "pause " << pauses;
        EXPECT_EQ(runs[i + 1], (std::pair<int32_t, int>{1, speed}));
        ++pauses;
    }
    EXPECT_GT(pauses, 5);
    // Runs repeat in fours: 0, 1, 2, 1. Index i is the closing 1, i + 1 the held 2 and i + 2 the
    // opening 1; i + 3 must exist so that none of them is the unfinished last run.
    for (size_t i = 1; i + 3 < runs.size(); i += 4) {
        EXPECT_EQ(runs[i + 1], (std::pair<int32_t, int>{2, 2 * speed}));
        EXPECT_EQ(runs[i + 2], (std::pair<int32_t, int>{1, speed}));
    }
}

TEST_F(EngineSceneDecor, RangedBlinkStaysBetweenItsBounds) {
    qorProp* lamp = Prop(kLamp, 1);
    lamp->SetCel(1);
    lamp->SetCycle(new RangedBlinkCycle(1, 2));
    // Both bounds are held for an extra step, and cels 0 and 3 never appear.
    EXPECT_EQ(Cels(lamp, 9), (std::vector<int32_t>{2, 2, 1, 1, 2, 2, 1, 1, 2}));
    auto* whole = new RangedBlinkCycle(-1, 99);
    lamp->SetCel(0);
    lamp->SetCycle(whole);
    // Bounds outside the view are pulled in to its real cels, 0 and 3, by the time SetCycle
    // returns.
    EXPECT_EQ(whole->lowCel, 0);
    EXPECT_EQ(whole->highCel, 3);
    EXPECT_EQ(Cels(lamp, 4), (std::vector<int32_t>{1, 2, 3, 3}));
}

TEST_F(EngineSceneDecor, AmbientAnimationHoldsCelZeroForAPause) {
    // As the checks below show, 3 is the priority, 5 to 10 the range a cel is held, and 60 to 120
    // the range for cel 0.
    qorActor* lamp = MakeAmbientActor(kLamp, 100, 100, 3, 5, 10, 60, 120);
    EXPECT_EQ(lamp->cursorType, kCursorNone);
    EXPECT_EQ(lamp->Priority(), 3);
    std::vector<int32_t> cels;
    for (int i = 0; i < 4000; ++i) {
        Pass();
        cels.push_back(lamp->Cel());
    }
    const auto runs = Runs(cels);
    // A round of four cels takes at most 120 + 3 * 10 = 150 passes, so 4000 passes give far more
    // runs than this.
    ASSERT_GT(runs.size(), 40u);
    std::vector<int> pauses;
    // The first run holds the prop's own speed; the last may be cut short.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i].first == 0) {
            EXPECT_GE(runs[i].second, 60);
            EXPECT_LE(runs[i].second, 120);
            pauses.push_back(runs[i].second);
        } else {
            EXPECT_GE(runs[i].second, 5);
            EXPECT_LE(runs[i].second, 10);
        }
        // Cels advance by one and wrap from 3 to 0, with none skipped.
        EXPECT_EQ(runs[i].first, (runs[i - 1].first + 1) % 4);
    }
    // A shortest and a longest pause that differ show that the length is drawn anew and not fixed
    // once.
    EXPECT_NE(*std::min_element(pauses.begin(), pauses.end()),
              *std::max_element(pauses.begin(), pauses.end()));
}

TEST_F(EngineSceneDecor, ASingleCelAmbientViewBlinksOnAndOff) {
    // There is no second cel to step to, so each step flips the actor between shown and hidden.
    qorActor* spark = MakeAmbientActor(kSpark, 50, 50, 0, 4, 4, -1, -1);  // pauses 4..4
    std::vector<bool> hidden;
    for (int i = 0; i < 24; ++i) {
        Pass();
        hidden.push_back(spark->IsHidden());
    }
    // The first step waits for the prop's own speed (5), the later ones for the pause.
    for (size_t i = 0; i < hidden.size(); ++i) {
        const int pass = static_cast<int>(i) + 1;
        // Pass 5 hides it (1 flip), pass 9 shows it (2 flips), pass 13 hides it again.
        const int flips = pass >= 5 ? (pass - 5) / 4 + 1 : 0;
        EXPECT_EQ(hidden[i], flips % 2 == 1) << "pass " << pass;
    }
}

class EngineSceneWarp : public EngineSceneDecor {
protected:
    qorActor* Actor(int32_t x, int32_t y) {
        qorActor* actor = ShownActor(kFigure, x, y);
        // The copies are expected one below this, at 9.
        actor->SetPriority(10);
        // One move a pass, so the loops below can count moves by passes.
        actor->moveSpeed = 1;
        return actor;
    }
    std::vector<AutoFadingView*> Copies() {
        // Visibility is not looked at: a faded, hidden copy that is still in the cast list counts
        // too.
        std::vector<AutoFadingView*> out;
        for (qorListNode* n = game->Room()->RoomPlane()->CastList().FirstNode(); n; n = n->next)
            if (auto* copy = dynamic_cast<AutoFadingView*>(n->object)) out.push_back(copy);
        return out;
    }
};

TEST_F(EngineSceneWarp, MoveToInTakesTheGivenSteps) {
    struct Case {
        int32_t steps, speed;
        float stepX;
    } cases[] = {{3, 4, 30.0f}, {0, 4, 90.0f}, {-2, 4, 90.0f}, {9, 0, 90.0f}};
    // 90 pixels in 3 steps is 30 each. A count of 0 or -2 is taken as one step, and a move speed
    // of 0 overrides the 9 steps asked for.
    for (const Case& c : cases) {
        qorActor* actor = Actor(0, 0);
        actor->moveSpeed = c.speed;
        auto* move = new MoveToIn(nullptr, 90, 30, c.steps);
        actor->SetMotion(move);
        EXPECT_FLOAT_EQ(move->stepX, c.stepX) << c.steps;
        Pass(40);
        EXPECT_EQ(actor->GetX(), 90);
        EXPECT_EQ(actor->GetY(), 30);
        delete actor;
    }
}

TEST_F(EngineSceneWarp, CopiesFadeByTheirStepAndVanishAfterFive) {
    qorActor* actor = Actor(100, 200);
    // After the target come 4 steps, 3 ticks between fades, a fade step of 50 and 100 moves to
    // skip between copies. The skip outlasts the move, hence a single copy.
    actor->SetMotion(new WarpToIn(waiter, 300, 200, 4, 3, 50, 100));  // one copy only
    Pass();
    std::vector<AutoFadingView*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    AutoFadingView* copy = copies[0];
    // A new copy is already one fade step down: 255 - 50 = 205.
    EXPECT_EQ(copy->Opacity(), 205);
    EXPECT_EQ(copy->GetX(), 100);
    EXPECT_EQ(copy->Priority(), 9);
    EXPECT_EQ(copy->ViewNumber(), kFigure);
    std::vector<int32_t> opacity;
    for (int i = 0; i < 5; ++i) {
        Pass(3);
        // -1 marks a hidden copy. From 5 another 50 would fall below zero, so the fifth fade hides
        // it.
        opacity.push_back(copy->IsHidden() ? -1 : copy->Opacity());
    }
    EXPECT_EQ(opacity, (std::vector<int32_t>{155, 105, 55, 5, -1}));
    // The faded copy is kept in this list for later use, so the pointer still refers to a live
    // object.
    EXPECT_TRUE(FadedViews().Contains(copy));
}

TEST_F(EngineSceneWarp, ATooLargeFadeStepLeavesNoCopies) {
    qorActor* actor = Actor(100, 200);
    // A copy would have to start at 255 - 300, below zero, so none is made; the move itself still
    // runs to its end.
    actor->SetMotion(new WarpToIn(waiter, 300, 200, 4, 3, 300, 0));
    Pass(10);
    EXPECT_EQ(actor->GetX(), 300);
    EXPECT_TRUE(Copies().empty());
}

TEST_F(EngineSceneWarp, TheTrailSkipsItsIntervalAndReusesFadedCopies) {
    qorActor* actor = Actor(0, 200);
    // 8 moves of 10 pixels; a copy at moves 1, 4 and 7.
    actor->SetMotion(new WarpToIn(waiter, 80, 200, 8, 10, 100, 2));
    std::vector<int32_t> madeAt;
    size_t seen = 0;
    for (int move = 1; move <= 8; ++move) {
        Pass();
        // Only growth of the count marks a new copy, so seen is raised along with it.
        if (Copies().size() > seen) {
            madeAt.push_back(move);
            seen = Copies().size();
        }
    }
    EXPECT_EQ(madeAt, (std::vector<int32_t>{1, 4, 7}));
    Pass(30);  // 155 -> 55 -> hidden, 10 ticks apart: all faded
    EXPECT_EQ(FadedViews().Count(), 3);
    const std::vector<AutoFadingView*> before = Copies();
    // A skip of 0 asks for a copy on both moves. They come from the three faded ones, so the cast
    // does not grow and one is left over.
    actor->SetMotion(new WarpToIn(waiter, 0, 200, 2, 1, 100, 0));
    // Both copies are still fading after two passes: the older goes from 155 to 55 and is not yet
    // back among the faded.
    Pass(2);
    EXPECT_EQ(Copies().size(), before.size()) << "faded copies are used again";
    EXPECT_EQ(FadedViews().Count(), 1);
}

}  // namespace
}  // namespace scenetest
