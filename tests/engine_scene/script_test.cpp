// Scripts on the fake clock: the first cue at the next doit, waits, cues while quitting,
// callers cued when their callee goes, sub-scripts; a cue never reaches a new script
// made where a deleted one was; objects deleted while they run; base-36 names.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/routines.h"
#include "engine/platform/timer.h"
#include "engine/scene/cycle.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/plane.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "tests/engine_scene/scene_fixture.h"

namespace scenetest {
namespace {

using EngineSceneScript = SceneTest;

// Records (game time, state) at every state change; waits as told by `waits`.
class Timeline : public qorScript {
public:
    explicit Timeline(std::vector<std::pair<uint32_t, int32_t>>* log, qorScript* caller = nullptr)
        : qorScript(caller), log_(log) {}
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        log_->push_back({GameTime(), state});
        if (state < static_cast<int32_t>(waits.size())) SetTicks(waits[state]);
    }
    std::vector<int32_t> waits;

private:
    std::vector<std::pair<uint32_t, int32_t>>* log_;
};

TEST_F(EngineSceneScript, StateZeroAtTheNextDoitThenWaitsInTicks) {
    TestRoom& room = StartRoom();
    std::vector<std::pair<uint32_t, int32_t>> log;
    auto* script = new Timeline(&log);
    script->waits = {60, 1, 0};
    const uint32_t start = Timer::Ticks();  // between passes
    room.SetScript(script);
    EXPECT_EQ(script->State(), -1);
    Pass(70);
    using P = std::pair<uint32_t, int32_t>;
    EXPECT_EQ(log,
              (std::vector<P>{{start + 1, 0}, {start + 61, 1}, {start + 62, 2}, {start + 63, 3}}));
}

TEST_F(EngineSceneScript, CuesAreDroppedWhileTheGameQuits) {
    TestRoom& room = StartRoom();
    std::vector<std::pair<uint32_t, int32_t>> log;
    auto* script = new Timeline(&log);
    room.SetScript(script);
    Pass();
    ASSERT_EQ(script->State(), 0);
    game->quitFlag = 1;
    script->Cue();
    EXPECT_EQ(script->State(), 0);
    game->quitFlag = 0;
    script->Cue();
    EXPECT_EQ(script->State(), 1);
}

TEST_F(EngineSceneScript, ACalleeThatGoesCuesItsCallerAtItsNextDoit) {
    TestRoom& room = StartRoom();
    std::vector<std::pair<uint32_t, int32_t>> log, childLog;
    auto* parent = new Timeline(&log);
    parent->waits = {100000};  // waits for the child
    room.SetScript(parent);
    Pass();
    auto* child = new Timeline(&childLog, parent);
    EXPECT_EQ(parent->Callee(), child);
    EXPECT_EQ(child->Caller(), parent);
    delete child;
    EXPECT_EQ(parent->Callee(), nullptr);
    EXPECT_EQ(parent->State(), 0);
    Pass();
    EXPECT_EQ(parent->State(), 1);
    // A caller that goes first leaves its callee without one.
    auto* orphan = new Timeline(&childLog, parent);
    room.SetScript(nullptr);
    EXPECT_EQ(orphan->Caller(), nullptr);
    delete orphan;
}

TEST_F(EngineSceneScript, ASubScriptRunsAndTakesTheCuesInItsPlace) {
    TestRoom& room = StartRoom();
    std::vector<std::pair<uint32_t, int32_t>> log, subLog;
    auto* outer = new Timeline(&log);
    outer->waits = {100000};
    room.SetScript(outer);
    Pass();
    auto* sub = new Timeline(&subLog);
    sub->waits = {2};
    sub->Init(&room);
    outer->SetSubScript(sub);
    Pass(3);
    EXPECT_EQ(sub->State(), 1);
    outer->Cue();
    EXPECT_EQ(sub->State(), 2);
    EXPECT_EQ(outer->State(), 0);
    outer->SetSubScript(nullptr);
    EXPECT_FALSE(qorScript::IsAlive(sub));
}

// The fault: a pointer alone cannot tell a deleted script from a new one made in its
// memory. The script is built twice in one block of memory.
TEST_F(EngineSceneScript, ACueForADeletedScriptNeverAdvancesAnother) {
    StartRoom();
    alignas(qorScript) unsigned char block[sizeof(qorScript)];
    auto* first = new (block) qorScript();
    first->Init(nullptr);
    first->Doit();  // state 0
    const ScriptRef kept(first);
    ASSERT_EQ(kept.Get(), first);
    first->~qorScript();
    auto* second = new (block) qorScript();
    second->Init(nullptr);
    second->Doit();
    EXPECT_EQ(second->State(), 0);
    EXPECT_TRUE(qorScript::IsAlive(first)) << "the address alone is fooled";
    EXPECT_EQ(kept.Get(), nullptr);
    kept.CueAtNextDoit();
    Pass();
    second->Doit();
    EXPECT_EQ(second->State(), 0);
    second->~qorScript();
}

TEST_F(EngineSceneScript, ACyclerWhoseCallerWentCuesNoOne) {
    StartRoom();
    auto* lamp = new qorProp();
    lamp->SetView(kLamp);
    lamp->Init();
    std::vector<std::pair<uint32_t, int32_t>> log;
    auto* waiting = new Timeline(&log);
    waiting->Init(nullptr);
    lamp->SetCycle(new qorEndLoop(waiting));
    delete waiting;
    lamp->cycleSpeed = 1;
    Pass(10);  // runs to the end, cues a script that is gone
    EXPECT_EQ(lamp->Cycle(), nullptr);
    EXPECT_EQ(lamp->Cel(), 3);
}

// A script that replaces itself on its prop in the middle of its own state change.
class Replacing : public qorScript {
public:
    explicit Replacing(bool* touched) : touched_(touched) {}
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        auto* prop = static_cast<qorProp*>(Client());
        prop->SetScript(new qorScript());
        *touched_ = State() == 0;  // its members are still there
    }

private:
    bool* touched_;
};

// A script that deletes the prop it runs on.
class Deleting : public qorScript {
public:
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        delete static_cast<qorProp*>(Client());
    }
};

class CountingCycle : public qorCycle {
public:
    explicit CountingCycle(int* doits) : doits_(doits) {}
    void Doit() override { ++*doits_; }

private:
    int* doits_;
};

TEST_F(EngineSceneScript, ObjectsDeletedWhileTheyRunGoAfterThePass) {
    StartRoom();
    bool touched = false;
    auto* prop = new qorProp();
    prop->SetView(kLamp);
    prop->Init();
    auto* first = new Replacing(&touched);
    prop->SetScript(first);
    const ScriptRef firstRef(first);
    Pass();
    EXPECT_TRUE(touched);
    EXPECT_EQ(firstRef.Get(), nullptr) << "retired at once";
    EXPECT_NE(prop->Script(), nullptr);
    EXPECT_EQ(DisposedObjectCount(), 0) << "deleted at the end of the pass";

    int cycleDoits = 0;
    auto* doomed = new qorProp();
    doomed->SetView(kLamp);
    doomed->Init();
    doomed->SetCycle(new CountingCycle(&cycleDoits));
    doomed->SetScript(new Deleting());
    const int32_t castBefore = game->Room()->RoomPlane()->CastList().Count();
    Pass();
    EXPECT_EQ(cycleDoits, 0) << "the prop's doit stopped with it";
    EXPECT_EQ(game->Room()->RoomPlane()->CastList().Count(), castBefore - 1);
    Pass(2);  // the plane's walk goes on over the other props
    EXPECT_EQ(DisposedObjectCount(), 0);
}

TEST(EngineSceneBase36, NamesFitTheirWidth) {
    struct Case {
        uint32_t value;
        int32_t width;
        const char* text;
    } cases[] = {
        {36 * 36 * 36 - 1, 3, "zzz"},
        {36, 3, "010"},
        {0, 1, "0"},
        {35, 2, "0z"},
        {1295, 2, "zz"},
        {1296, 2, "00"},  // the width's lowest digits
        {123456789, 0, ""},
        {0xFFFFFFFF, 7, "1z141z3"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, '#', sizeof out);
        FormatBase36(c.value, c.width, out);
        EXPECT_STREQ(out, c.text) << c.value;
        EXPECT_EQ(out[c.width + 1], '#') << "nothing past the width";
    }
}

}  // namespace
}  // namespace scenetest
