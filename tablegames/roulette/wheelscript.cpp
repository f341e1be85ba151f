/*
 * Runs the close-up as three states: 0 hides the table and starts the model, 1 repeats once per
 * wheel frame, and 2 restores the table and sends the result. The model decides position, sounds
 * and result, while the script copies them to the views and the sound.
 */
#include "tablegames/roulette/wheelscript.h"

#include "engine/base/random.h"
#include "engine/scene/cycle.h"
#include "engine/scene/feature.h"
#include "engine/scene/view.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/roulette/roomroulette.h"

using roulette::WheelModel;

namespace {

uint32_t Draw(uint32_t n) { return SceneRandom().Next(n); }

}  // namespace

SpinRoulWheel_Script::SpinRoulWheel_Script() {
    backdrop_ = new qorView();
    backdrop_->SetView(kBackdropView);
    backdrop_->MoveTo(0, 160);
    backdrop_->Init();
    backdrop_->SetPriority(500);
    backdrop_->Hide();
    wheel_ = new qorProp();
    wheel_->SetView(WheelModel::kFirstFrame);
    wheel_->MoveTo(WheelModel::kCentreX, WheelModel::kCentreY);
    wheel_->Init();
    wheel_->SetPriority(501);
    wheel_->Hide();
    ball_ = new qorView();
    ball_->SetView(kBallView);
    ball_->MoveTo(320, 240);
    ball_->Init();
    ball_->SetPriority(502);
    ball_->Hide();
    backdropSerial_ = backdrop_->Serial();
    wheelSerial_ = wheel_->Serial();
    ballSerial_ = ball_->Serial();
}

// The serial recorded at construction tells whether each view still exists, so one that has
// already been deleted elsewhere is not deleted twice.
SpinRoulWheel_Script::~SpinRoulWheel_Script() {
    sound_.Stop(false);
    if (qorFeature::IsAlive(ball_, ballSerial_)) delete ball_;
    if (qorFeature::IsAlive(wheel_, wheelSerial_)) delete wheel_;
    if (qorFeature::IsAlive(backdrop_, backdropSerial_)) delete backdrop_;
}

void SpinRoulWheel_Script::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomRoulette* room = RoomRoulette::Current();
    auto* smallWheel = dynamic_cast<qorProp*>(Client());
    switch (newState) {
    case 0:
        SetTicks(0);
        if (room) room->PlanSpinRemarks();
        if (room && room->game && room->game->table) room->game->table->Hide();
        if (smallWheel) smallWheel->Hide();
        backdrop_->Show();
        // Start leaves the frame alone, so the turning goes on from the view the wheel has at this
        // moment.
        model_.frame = wheel_->ViewNumber();
        wheel_->Show();
        model_.Start(tables::Settings().gameSpeed, Draw);
        sound_.PlayLoop(kRollingSound, 1.0f, 32000);
        break;
    case 1: {
        if (room) room->SpinRemarks();
        SetTicks(kStepTicks);
        // One model step is taken per cue, and the view, sounds and ball position below all come
        // from that same step.
        const bool done = model_.Step(Draw);
        wheel_->SetView(model_.frame);
        if (model_.firstBounce) sound_.Play(kBounceSound, 1.0f, 1000);
        if (model_.cameToRest) sound_.Stop(false);
        ball_->MoveTo(model_.ballX, model_.ballY);
        if (ball_->IsHidden()) ball_->Show();
        // Until the ball has ridden its steps, the next cue comes back here.
        if (!done) qorScript::ChangeState(0);
        break;
    }
    case 2:
        if (room) room->FadeHeadSounds();
        ball_->Hide();
        wheel_->Hide();
        backdrop_->Hide();
        if (room && room->game && room->game->table) room->game->table->Show();
        if (smallWheel) {
            smallWheel->Show();
            smallWheel->SetCycle(new qorForward());
        }
        // Sent last, when the table is back on show; the model settled the result 60 steps
        // earlier, as the ball came to rest.
        if (room) room->SendResult(model_.result);
        break;
    default: break;
    }
}
