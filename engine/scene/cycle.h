// Cel cyclers: a qorCycle steps a prop's view through its cels, one step each time the
// prop's cycle speed (ticks per cel) has passed, and cues its caller script when it is
// done. Each is initialised by qorProp::SetCycle; one that is done removes itself from
// its prop (and is deleted after the pass).
//
//   qorForward    +1, wraps from the last cel to cel 0, never done
//   qorCycleTo    runs to the end cel (its creator sets the end cel and the direction)
//   qorBegLoop    down to cel 0 (done at once when already there)
//   qorEndLoop    up to the last cel (done at once when already there)
//   qorOscillate  up and down between cel 0 and the last cel, never done
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/script.h"

class qorProp;

class qorCycle : public qorObject, public Guarded {
public:
    // The caller (or null) is cued when the cycle is done.
    explicit qorCycle(qorScript* caller = nullptr);
    ~qorCycle() override = default;

    // Stores the prop and its last cel, and starts running.
    virtual void Init(qorProp* view);
    // The current cel while fewer ticks than the cycle speed have passed since the last
    // step; else the step is taken and the result is the current cel plus the direction.
    virtual int32_t NextCel();
    // Cues the caller at its next doit, stops, and removes itself from the prop.
    virtual void CycleDone();
    // One pass; the base does nothing.
    virtual void Doit() {}
    // Forgets the prop: a cycler waiting for deletion touches nothing.
    void Retire() override;

    qorProp* View() const { return view_; }
    qorScript* Caller() const { return caller_.Get(); }

    int32_t direction = 0;  // +1, -1 or 0
    uint32_t lastTick = 0;  // game time of the last step
    int32_t lastCel = 0;    // the view's last cel when the cycle started
    bool running = false;

protected:
    // Whether the cycle can step (running and still on a prop).
    bool Active() const { return running && view_ != nullptr; }

    qorProp* view_ = nullptr;
    ScriptRef caller_;
};

class qorForward : public qorCycle {
public:
    explicit qorForward(qorScript* caller = nullptr);
    void Doit() override;
    // Back to cel 0: it loops for ever.
    void CycleDone() override;
};

class qorCycleTo : public qorCycle {
public:
    explicit qorCycleTo(qorScript* caller = nullptr);
    // Sets each new cel; at the end cel it is done.
    void Doit() override;

    int32_t endCel = 0;
};

class qorBegLoop : public qorCycleTo {
public:
    explicit qorBegLoop(qorScript* caller = nullptr);
    void Init(qorProp* view) override;
};

class qorEndLoop : public qorCycleTo {
public:
    explicit qorEndLoop(qorScript* caller = nullptr);
    void Init(qorProp* view) override;
};

class qorOscillate : public qorCycle {
public:
    qorOscillate();
    // Past either end the direction turns and the cel stays for that step.
    void Doit() override;

protected:
    // One step between the low and the high cel (either end turns it).
    void Swing(int32_t lowCel, int32_t highCel);
};
