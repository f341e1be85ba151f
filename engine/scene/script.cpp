/*
 * Runs numbered state machines off game time and keeps the live ones in a registry that references
 * are checked against. Doit turns a reached deadline into a Cue and Cue calls ChangeState with the
 * next state; both pass to the sub-script while there is one. Retire, which the destructor also
 * calls, ends a script's part and arms its caller, so control returns there at the caller's next
 * doit.
 */
#include "engine/scene/script.h"

#include "engine/base/growablearray.h"
#include "engine/scene/game.h"

namespace {

GrowableArray<qorScript*>& Registry() {
    static auto* registry = new GrowableArray<qorScript*>(5);  // lives for the program
    return *registry;
}

}  // namespace

ScriptRef::ScriptRef(qorScript* script) : script_(script), serial_(script ? script->Serial() : 0) {}

qorScript* ScriptRef::Get() const {
    return qorScript::IsAlive(script_, serial_) ? script_ : nullptr;
}

void ScriptRef::CueAtNextDoit() const {
    if (qorScript* script = Get()) script->SetTicks(0);
}

bool qorScript::IsAlive(const qorScript* script) {
    return script && Registry().Contains(const_cast<qorScript*>(script));
}

bool qorScript::IsAlive(const qorScript* script, int32_t serial) {
    // The address is looked up first: a deleted script's memory is never read.
    return IsAlive(script) && script->Serial() == serial;
}

int32_t qorScript::LiveCount() { return Registry().Count(); }

qorScript::qorScript(qorScript* caller) : caller_(caller) {
    if (caller) caller->callee_ = ScriptRef(this);
    Registry().Add(this);
}

qorScript::~qorScript() { Retire(); }

void qorScript::Retire() {
    // An owner may retire a script that is deleted later: the second call must not cue the caller
    // again.
    if (retired_) return;
    retired_ = true;
    Registry().Remove(this);
    DisposeOwned(subScript_);
    if (qorScript* caller = caller_.Get()) {
        caller->SetTicks(0);
        if (caller->callee_.Get() == this) caller->callee_.Reset();
    }
    caller_.Reset();
    if (qorScript* callee = callee_.Get())
        if (callee->caller_.Get() == this) callee->caller_.Reset();
    callee_.Reset();
    armed_ = false;
}

void qorScript::Init(Object* client) {
    client_ = client;
    SetTicks(0);
}

void qorScript::ChangeState(int32_t newState) { state_ = newState; }

void qorScript::Cue() {
    if (retired_) return;
    if (qorGame* game = qorGame::Instance(); game && game->QuitRequested()) return;
    if (subScript_) {
        subScript_->Cue();
        return;
    }
    RunGuard guard(*this);
    ChangeState(state_ + 1);
}

void qorScript::Doit() {
    if (retired_) return;
    if (subScript_) {
        subScript_->Doit();
        return;
    }
    // Unsigned: a deadline reached across the clock's wrap still counts.
    if (armed_ && static_cast<int32_t>(GameTime() - deadline_) >= 0) {
        // Disarmed before the cue, so that a wait which the new state sets stays armed.
        armed_ = false;
        deadline_ = 0;
        RunGuard guard(*this);
        Cue();
    }
}

void qorScript::SetTicks(int32_t ticks) {
    // The sum may wrap: 5 ticks at time 0xFFFFFFFE give deadline 3, which Doit sees as -5 (not
    // yet) and, at time 3, as 0 (due).
    deadline_ = GameTime() + static_cast<uint32_t>(ticks);
    armed_ = true;
}

void qorScript::SoundCue() {
    if (IsAlive(this)) SetTicks(0);
}

void qorScript::SetSubScript(qorScript* script) {
    if (script == subScript_) return;
    qorScript* old = subScript_;
    subScript_ = script;
    DisposeLater(old);
}
