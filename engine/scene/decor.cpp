/*
 * Builds room decoration on the standard cyclers and motions by changing the end cel, direction or
 * cycle speed while they run. A WarpToIn drops copies of its actor along the way; each copy fades
 * in its own Doit, hides and enters the FadedViews list, from which TakeCopy hands it to a later
 * warp. MakeAmbientActor puts an actor and its random-delay cycle together in one call.
 */
#include "engine/scene/decor.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"

// ---------------------------------------------------------------------------------------
// Cyclers

void cycleUpDown::Doit() {
    if (!Active()) return;
    const int32_t n = NextCel();
    view_->SetCel(n);
    // endCel also tells the phase: it is the last cel on the way up and 0 on the way down. From
    // cel 0 with last cel 2 the prop shows 1, 2, 1, 0 and only then is done.
    if (n != endCel) return;
    if (endCel != 0) {
        direction = -1;
        endCel = 0;
    } else {
        CycleDone();
    }
}

void BetterCycleTo::Init(qorProp* view) {
    qorCycleTo::Init(view);
    if (!view) return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; an end
    // cel of 9 with last cel 4 becomes 4.
    endCel = std::clamp(endCel, 0, std::max(0, lastCel));
    if (endCel == view->Cel())
        CycleDone();
    else
        direction = endCel > view->Cel() ? 1 : -1;
}

BlinkCycle::BlinkCycle(int32_t minPause, int32_t maxPause)
    : minPause(minPause), maxPause(maxPause) {}

void BlinkCycle::Doit() {
    if (!Active()) return;
    if (view_->Cel() != 0) {
        pausing = false;
    } else if (!pausing) {
        // Drawn once on each arrival at cel 0; pausing then stays set until the cel leaves 0, so
        // later passes do not extend the pause.
        pauseEnd = GameTime() + static_cast<uint32_t>(SceneRandom().Range(minPause, maxPause));
        pausing = true;
    }
    qorOscillate::Doit();
}

int32_t BlinkCycle::NextCel() {
    if (pausing && static_cast<int32_t>(GameTime() - pauseEnd) < 0) return view_->Cel();
    return qorCycle::NextCel();
}

RangedBlinkCycle::RangedBlinkCycle(int32_t lowCel, int32_t highCel)
    : lowCel(lowCel), highCel(highCel) {}

void RangedBlinkCycle::Init(qorProp* view) {
    BlinkCycle::Init(view);
    // lastCel is known only once the base Init has run, so the bounds are resolved after it.
    if (lowCel < 0) lowCel = 0;
    if (highCel < 0 || highCel > lastCel) highCel = lastCel;
}

void RangedBlinkCycle::Doit() { Swing(lowCel, highCel); }

AmbientAnimationCycle::AmbientAnimationCycle(int32_t minCelDelay, int32_t maxCelDelay,
                                             int32_t minPause, int32_t maxPause)
    : minCelDelay(minCelDelay), maxCelDelay(maxCelDelay), minPause(minPause), maxPause(maxPause) {}

void AmbientAnimationCycle::Doit() {
    if (!Active()) return;
    const uint32_t now = GameTime();
    const uint32_t stepBefore = lastTick;
    const int32_t celBefore = view_->Cel();
    qorForward::Doit();
    if (!Active()) return;
    // A single cel cannot step: the view blinks on and off instead.
    if (lastCel == 0 && static_cast<int32_t>(now - stepBefore) >= view_->cycleSpeed) {
        if (view_->IsHidden())
            view_->Show();
        else
            view_->Hide();
    }
    // Cel 0 is left out because CycleDone has already given it a pause, which a cel delay would
    // replace.
    if (view_->Cel() != celBefore && view_->Cel() != 0)
        view_->cycleSpeed = SceneRandom().Range(minCelDelay, maxCelDelay);
}

void AmbientAnimationCycle::CycleDone() {
    if (!view_) return;
    view_->cycleSpeed = SceneRandom().Range(minPause, maxPause);
    view_->SetCel(0);
}

// ---------------------------------------------------------------------------------------
// Motions

MoveToIn::MoveToIn(qorScript* caller, int32_t x, int32_t y, int32_t steps)
    : qorMoveTo(caller, x, y), steps(steps) {}

int32_t MoveToIn::StepCount(float, float) { return std::max(steps, 1); }

WarpToIn::WarpToIn(qorScript* caller, int32_t x, int32_t y, int32_t steps, int32_t fadeInterval,
                   int32_t fadeStep, int32_t trailInterval)
    : MoveToIn(caller, x, y, steps),
      fadeInterval(fadeInterval),
      fadeStep(fadeStep),
      trailInterval(trailInterval) {}

namespace {

// A faded copy to use again (moved to the plane, whichever plane it faded in), or a new
// one.
AutoFadingView* TakeCopy(qorPlane* plane) {
    List<AutoFadingView>& faded = FadedViews();
    if (AutoFadingView* copy = faded.First()) {
        // Off the list before it is used, so that two warps cannot get the same copy.
        faded.Remove(copy);
        if (qorFeature::IsAlive(copy)) {
            copy->SetPlane(plane);
            return copy;
        }
        delete copy;  // out of every cast: of no more use
    }
    auto* copy = new AutoFadingView();
    copy->SetPlane(plane);
    return copy;
}

}  // namespace

void WarpToIn::Doit() {
    if (!actor_) return;
    qorActor* actor = actor_;
    const int32_t oldX = actor->GetX(), oldY = actor->GetY();
    RunGuard guard(*this);
    qorMotion::Doit();
    // The step may finish the move, so the guard and the actor are checked before members are used
    // again.
    if (!guard.Alive() || !actor_) return;
    const int32_t opacity = actor->Opacity() - fadeStep;
    if (opacity < 0 || (actor->GetX() == oldX && actor->GetY() == oldY)) return;
    // With a trail interval of 2, one moving step leaves a copy and the next two only count down.
    if (trailCountdown > 0) {
        --trailCountdown;
        return;
    }
    trailCountdown = trailInterval;
    if (!actor->Plane()) return;
    AutoFadingView* copy = TakeCopy(actor->Plane());
    copy->SetView(actor->ViewNumber());
    copy->SetLoop(actor->Loop());
    copy->SetCel(actor->Cel());
    copy->Init();
    copy->MoveTo(oldX, oldY);
    copy->SetPriority(actor->Priority() - 1);
    copy->SetOpacity(opacity);
    copy->fadeStep = fadeStep;
    copy->fadeInterval = fadeInterval;
    // A reused copy still has its old tick; starting from now gives it a full interval before its
    // first fade.
    copy->lastTick = GameTime();
    copy->Show();
}

// ---------------------------------------------------------------------------------------
// Fading copies

List<AutoFadingView>& FadedViews() {
    static List<AutoFadingView> faded;
    return faded;
}

AutoFadingView::~AutoFadingView() { FadedViews().Remove(this); }

void AutoFadingView::Doit() {
    const uint32_t now = GameTime();
    if (static_cast<int32_t>(now - lastTick) < fadeInterval) return;
    lastTick = now;
    // Opacity 50 with step 20 goes to 30 and 10; the next fade hides the copy, since 20 is not
    // below 10.
    if (fadeStep < opacity_) {
        SetOpacity(opacity_ - fadeStep);
        return;
    }
    Hide();
    // Keeps a copy from being listed twice if further passes reach it while it is hidden.
    if (!FadedViews().Contains(this)) FadedViews().Add(this);
}

// ---------------------------------------------------------------------------------------

qorActor* MakeAmbientActor(int32_t view, int32_t x, int32_t y, int32_t priority,
                           int32_t minCelDelay, int32_t maxCelDelay, int32_t minPause,
                           int32_t maxPause) {
    if (minPause == -1) minPause = minCelDelay;
    if (maxPause == -1) maxPause = maxCelDelay;
    auto* actor = new qorActor();
    actor->cursorType = kCursorNone;
    actor->SetView(view);
    actor->Init();
    actor->SetPriority(priority);
    actor->MoveTo(x, y);
    actor->Show();
    actor->SetCycle(new AmbientAnimationCycle(minCelDelay, maxCelDelay, minPause, maxPause));
    return actor;
}
