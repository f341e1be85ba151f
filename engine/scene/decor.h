// The room decorations: cyclers and motions beyond the standard ones, and the fading
// trail a warping actor leaves. They plug into props and actors like the standard ones
// (qorProp::SetCycle, qorActor::SetMotion) and cue their callers the same way; their
// creators set the extra fields before handing them over.
//
//   cycleUpDown            up to the last cel and back down to 0, then done
//   BetterCycleTo          to the end cel (clamped to the view) from either side
//   BlinkCycle             up and down, resting on cel 0 for a random pause each time
//   RangedBlinkCycle       up and down between a low and a high cel, no pauses
//   AmbientAnimationCycle  forward, each cel for a random delay, cel 0 for a random pause
//   MoveToIn               a straight move in a given number of steps
//   WarpToIn               a MoveToIn that leaves fading copies of the actor behind
//   AutoFadingView         a copy that fades out and then waits to be used again
#pragma once
#include <cstdint>

#include "engine/base/list.h"
#include "engine/platform/application.h"
#include "engine/scene/cycle.h"
#include "engine/scene/motion.h"
#include "engine/scene/view.h"

class cycleUpDown : public qorEndLoop {
public:
    using qorEndLoop::qorEndLoop;
    void Doit() override;
};

class BetterCycleTo : public qorCycleTo {
public:
    using qorCycleTo::qorCycleTo;
    void Init(qorProp* view) override;
};

class BlinkCycle : public qorOscillate {
public:
    BlinkCycle(int32_t minPause = 0, int32_t maxPause = 0);
    void Doit() override;
    // Keeps the cel while a pause lasts.
    int32_t NextCel() override;

    int32_t minPause;
    int32_t maxPause;
    uint32_t pauseEnd = 0;
    bool pausing = false;
};

class RangedBlinkCycle : public BlinkCycle {
public:
    RangedBlinkCycle(int32_t lowCel = -1, int32_t highCel = -1);
    // Resolves the bounds: -1 or below 0 is cel 0, -1 or past the last cel the last cel.
    void Init(qorProp* view) override;
    // Past either bound the direction turns and the cel stays for that step.
    void Doit() override;
    int32_t NextCel() override { return qorCycle::NextCel(); }

    int32_t lowCel;
    int32_t highCel;
};

class AmbientAnimationCycle : public qorForward {
public:
    AmbientAnimationCycle(int32_t minCelDelay, int32_t maxCelDelay, int32_t minPause,
                          int32_t maxPause);
    void Doit() override;
    // Back at cel 0: the prop's cycle speed becomes a pause.
    void CycleDone() override;

    int32_t minCelDelay;
    int32_t maxCelDelay;
    int32_t minPause;
    int32_t maxPause;
};

class MoveToIn : public qorMoveTo {
public:
    MoveToIn(qorScript* caller, int32_t x, int32_t y, int32_t steps);

    int32_t steps;

protected:
    // The creator's number (0 or less counts as 1).
    int32_t StepCount(float dx, float dy) override;
};

class WarpToIn : public MoveToIn {
public:
    WarpToIn(qorScript* caller, int32_t x, int32_t y, int32_t steps, int32_t fadeInterval,
             int32_t fadeStep, int32_t trailInterval);
    // The move's step, then (every trail interval moves) a fading copy where the actor was.
    void Doit() override;

    int32_t fadeInterval;
    int32_t fadeStep;
    int32_t trailInterval;
    int32_t trailCountdown = 0;
};

class AutoFadingView : public qorProp {
public:
    AutoFadingView() = default;
    ~AutoFadingView() override;  // leaves the reuse list

    // Every fade interval the opacity drops by the fade step; when it cannot, the view
    // hides and waits on the reuse list.
    void Doit() override;

    int32_t fadeInterval = 0;
    int32_t fadeStep = 0;
    uint32_t lastTick = 0;
};

// The faded-out copies waiting to be used again.
List<AutoFadingView>& FadedViews();

// An actor that decorates a room: it leaves the cursor alone, shows view number `view`
// at (x, y) with the priority and runs an AmbientAnimationCycle with the delays (a pause
// bound of -1 takes the matching cel-delay bound).
qorActor* MakeAmbientActor(int32_t view, int32_t x, int32_t y, int32_t priority,
                           int32_t minCelDelay, int32_t maxCelDelay, int32_t minPause,
                           int32_t maxPause);
