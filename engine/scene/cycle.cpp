/*
 * Steps a prop's cel against game time. A pass runs Doit, which asks NextCel for a cel and either
 * sets it on the prop or, when the run ends, calls CycleDone. Init has to come first: until it has
 * stored a prop and set running, Active is false and Doit does nothing.
 */
#include "engine/scene/cycle.h"

#include "engine/scene/game.h"
#include "engine/scene/view.h"

qorCycle::qorCycle(qorScript* caller) : lastTick(GameTime()), caller_(caller) {}

void qorCycle::Init(qorProp* view) {
    view_ = view;
    lastCel = view ? view->LastCel() : 0;
    running = true;
}

int32_t qorCycle::NextCel() {
    const int32_t cel = view_ ? view_->Cel() : 0;
    const uint32_t now = GameTime();
    const int32_t speed = view_ ? view_->cycleSpeed : 0;
    // The signed difference stays right when the 32-bit tick count wraps: from 0xFFFFFFF0 to 0x10
    // it is 32.
    if (static_cast<int32_t>(now - lastTick) < speed) return cel;
    lastTick = now;
    return cel + direction;
}

void qorCycle::CycleDone() {
    RunGuard guard(*this);  // the prop's SetCycle then deletes it after the pass
    caller_.CueAtNextDoit();
    running = false;
    if (view_ && view_->Cycle() == this) view_->SetCycle(nullptr);
}

void qorCycle::Retire() {
    view_ = nullptr;
    running = false;
}

qorForward::qorForward(qorScript* caller) : qorCycle(caller) { direction = 1; }

void qorForward::Doit() {
    if (!Active()) return;
    const int32_t n = NextCel();
    if (n > lastCel)
        CycleDone();
    else
        view_->SetCel(n);
}

// The base version is not called, so running stays set and the caller is never cued.
void qorForward::CycleDone() {
    if (view_) view_->SetCel(0);
}

qorCycleTo::qorCycleTo(qorScript* caller) : qorCycle(caller) {}

void qorCycleTo::Doit() {
    if (!Active()) return;
    const int32_t n = NextCel();
    view_->SetCel(n);
    if (n == endCel) CycleDone();
}

qorBegLoop::qorBegLoop(qorScript* caller) : qorCycleTo(caller) { direction = -1; }

void qorBegLoop::Init(qorProp* view) {
    qorCycleTo::Init(view);
    endCel = 0;
    if (view && view->Cel() == 0) CycleDone();
}

qorEndLoop::qorEndLoop(qorScript* caller) : qorCycleTo(caller) { direction = 1; }

void qorEndLoop::Init(qorProp* view) {
    qorCycleTo::Init(view);
    endCel = lastCel;
    if (view && view->Cel() == endCel) CycleDone();
}

qorOscillate::qorOscillate() { direction = 1; }

void qorOscillate::Doit() { Swing(0, lastCel); }

void qorOscillate::Swing(int32_t lowCel, int32_t highCel) {
    if (!Active()) return;
    const int32_t n = NextCel();
    // With last cel 2 the cels run 0, 1, 2, 2, 1, 0, 0, 1: the step that turns still uses up its
    // time.
    if (n > highCel || n < lowCel)
        direction = -direction;
    else
        view_->SetCel(n);
}
