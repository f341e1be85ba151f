// Motions: a qorMotion moves an actor in a straight line to its target, in equal steps
// (one every move-speed ticks of the actor), and cues its caller script on arrival. Each
// is initialised by qorActor::SetMotion. The position is kept in floats and the actor is
// put at its truncated value; within 4 pixels of the target in both directions the
// actor is put exactly on the target and the motion is done.
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/script.h"

class qorActor;

class qorMotion : public qorObject, public Guarded {
public:
    // The caller (or null) is cued on arrival.
    explicit qorMotion(qorScript* caller = nullptr);
    ~qorMotion() override = default;

    // One step when the actor's move speed in ticks has passed since the last one.
    virtual void Doit();
    // Cues the caller at its next doit, stops, and puts the actor on the target.
    virtual void MoveDone();
    // Starts from the actor's position: the move is split into StepCount steps (one for
    // an actor whose move speed is 0).
    virtual void Init(qorActor* actor);
    // Forgets the actor: a motion waiting for deletion touches nothing.
    void Retire() override;

    void SetTarget(int32_t x, int32_t y);
    qorActor* Actor() const { return actor_; }
    qorScript* Caller() const { return caller_.Get(); }

    bool moving = false;
    int32_t targetX = 0;
    int32_t targetY = 0;
    float x = 0;
    float y = 0;
    float stepX = 0;
    float stepY = 0;
    uint32_t lastTick = 0;

protected:
    // The larger distance (truncated) divided by 50, at least 1.
    virtual int32_t StepCount(float dx, float dy);

    qorActor* actor_ = nullptr;
    ScriptRef caller_;
};

class qorMoveTo : public qorMotion {
public:
    qorMoveTo(qorScript* caller, int32_t x, int32_t y);
};
