// Scripts: numbered state machines driven once per pass by their owner's doit (a prop,
// a room, the game object). A script starts at state -1; its Init arms a cue for its
// next doit, and every cue moves it one state on (ChangeState, which each derived
// script overrides: it calls the base first and then acts on the new state). Cues come
// from the script's own waits (SetTicks), from the cyclers, motions and sounds it
// started with itself as their caller, and from a sub-script or dialog that ended.
//
// Every live script is in one program-wide registry. Whoever keeps a script to cue it
// later keeps a ScriptRef: the pointer with the script's serial number, so that a new
// script made at the address of a deleted one is never taken for it.
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/lifetime.h"
#include "engine/sound/soundcue.h"

class qorScript;

// A script kept by another object: alive only while the very script it names is.
class ScriptRef {
public:
    ScriptRef() = default;
    ScriptRef(qorScript* script);  // NOLINT: a script converts to its reference
    // The script, or null once it was deleted (or retired by its owner).
    qorScript* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = ScriptRef(); }
    // Cues the script at its next doit when it is alive.
    void CueAtNextDoit() const;

private:
    qorScript* script_ = nullptr;
    int32_t serial_ = 0;
};

class qorScript : public qorObject, public Guarded, public SoundCueTarget {
public:
    // The caller (or null) is cued when this script is deleted; the caller's callee
    // becomes this script.
    explicit qorScript(qorScript* caller = nullptr);
    ~qorScript() override;

    // Stores the client and arms the first cue (to state 0) for the next doit.
    virtual void Init(Object* client);
    // Stores the state; derived scripts call it first and act on the new state.
    virtual void ChangeState(int32_t newState);
    // Ignored while the game quits; goes to the sub-script when there is one; else the
    // next state.
    virtual void Cue();
    // The sub-script's doit when there is one; else a cue when the deadline is reached.
    virtual void Doit();
    // The next cue comes after this many ticks of game time (0: at the next doit).
    virtual void SetTicks(int32_t ticks);
    // The wait set last is called off: no cue comes from it.
    void ClearTicks() {
        armed_ = false;
        deadline_ = 0;
    }
    // A sound started with this script as its cue target ended: the script is cued at
    // its next doit, unless it was retired meanwhile.
    void SoundCue() override;

    // The script stops taking part: it leaves the registry, its sub-script goes, its
    // caller is cued at its next doit. Its owner calls it through DisposeLater when the
    // script is running.
    void Retire() override;

    // Replaces the sub-script (the old one is deleted or disposed of).
    void SetSubScript(qorScript* script);
    qorScript* SubScript() const { return subScript_; }

    Object* Client() const { return client_; }
    int32_t State() const { return state_; }
    qorScript* Caller() const { return caller_.Get(); }
    qorScript* Callee() const { return callee_.Get(); }
    // Whether a cue is armed, and the game time it fires at.
    bool HasDeadline() const { return armed_; }
    uint32_t Deadline() const { return deadline_; }

    // Whether the pointer is a live script (an address alone: a new script made where a
    // deleted one was also passes; keep a ScriptRef to tell them apart).
    static bool IsAlive(const qorScript* script);
    // Whether the pointer is the live script with that serial number.
    static bool IsAlive(const qorScript* script, int32_t serial);
    static int32_t LiveCount();

private:
    qorScript* subScript_ = nullptr;
    ScriptRef callee_;
    Object* client_ = nullptr;
    ScriptRef caller_;
    int32_t state_ = -1;
    uint32_t deadline_ = 0;
    // Set while a cue is armed: a deadline that falls on game time 0 still fires.
    bool armed_ = false;
    bool retired_ = false;
};
