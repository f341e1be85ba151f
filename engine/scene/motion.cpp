/*
 * Walks an actor to a target by adding a fixed step to a float position. The target must be set
 * before Init, which derives the step from it; Doit then advances once enough game ticks have
 * passed, and MoveDone finishes the move.
 */
#include "engine/scene/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/game.h"
#include "engine/scene/view.h"

namespace {

constexpr int32_t kPixelsPerStep = 50;
constexpr int32_t kArrivalSlack = 4;

}  // namespace

qorMotion::qorMotion(qorScript* caller) : caller_(caller) {}

void qorMotion::SetTarget(int32_t newX, int32_t newY) {
    targetX = newX;
    targetY = newY;
}

// For dx 120 and dy -30, 120 / 50 gives 2 steps of 60 and -15; the minimum of 1 keeps Init from
// dividing by zero.
int32_t qorMotion::StepCount(float dx, float dy) {
    const auto larger = static_cast<int64_t>(std::max(std::fabs(dx), std::fabs(dy)));
    return static_cast<int32_t>(std::clamp<int64_t>(larger / kPixelsPerStep, 1, INT32_MAX));
}

void qorMotion::Init(qorActor* actor) {
    actor_ = actor;
    moving = true;
    lastTick = GameTime();
    if (!actor) return;
    x = static_cast<float>(actor->GetX());
    y = static_cast<float>(actor->GetY());
    const float dx = static_cast<float>(targetX) - x;
    const float dy = static_cast<float>(targetY) - y;
    // An actor whose move speed is 0 gets there in one step, whatever the motion.
    const int32_t steps = actor->moveSpeed == 0 ? 1 : StepCount(dx, dy);
    stepX = dx / static_cast<float>(steps);
    stepY = dy / static_cast<float>(steps);
}

void qorMotion::Doit() {
    if (!moving || !actor_) return;
    const uint32_t now = GameTime();
    if (static_cast<int32_t>(now - lastTick) < actor_->moveSpeed) return;
    lastTick = now;
    x += stepX;
    y += stepY;
    // Moving the actor may get this motion deleted or retired. The guard is asked first, as actor_
    // cannot be read after a deletion.
    RunGuard guard(*this);
    actor_->MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (!guard.Alive() || !actor_) return;
    if (std::abs(actor_->GetX() - targetX) <= kArrivalSlack &&
        std::abs(actor_->GetY() - targetY) <= kArrivalSlack)
        MoveDone();
}

void qorMotion::MoveDone() {
    caller_.CueAtNextDoit();
    moving = false;
    // Comes last, so nothing of the motion is touched after the call.
    if (actor_) actor_->MoveTo(targetX, targetY);
}

void qorMotion::Retire() {
    actor_ = nullptr;
    moving = false;
}

qorMoveTo::qorMoveTo(qorScript* caller, int32_t toX, int32_t toY) : qorMotion(caller) {
    SetTarget(toX, toY);
}
