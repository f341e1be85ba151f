// The close-up of the wheel when the player plays alone with the wheel shown: the wheel
// turns frame by frame over the felt, the ball (wheelmodel.h) runs round the rim, falls
// among the pockets, bounces and rests in the pocket under it; the pocket is the result,
// which goes to the room's send-result operation at the end.
#pragma once
#include <cstdint>

#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "tablegames/roulette/wheelmodel.h"

class qorProp;
class qorView;

class SpinRoulWheel_Script : public qorScript {
public:
    static constexpr int32_t kBackdropView = 5502;
    static constexpr int32_t kBallView = 5545;
    static constexpr int32_t kRollingSound = 31346;
    static constexpr int32_t kBounceSound = 31347;
    static constexpr int32_t kStepTicks = 4;

    SpinRoulWheel_Script();
    ~SpinRoulWheel_Script() override;
    void ChangeState(int32_t newState) override;

    const roulette::WheelModel& Model() const { return model_; }
    qorProp* Wheel() const { return wheel_; }
    qorView* Ball() const { return ball_; }
    qorView* Backdrop() const { return backdrop_; }

private:
    roulette::WheelModel model_;
    qorProp* wheel_ = nullptr;
    qorView* ball_ = nullptr;
    qorView* backdrop_ = nullptr;
    int32_t wheelSerial_ = 0, ballSerial_ = 0, backdropSerial_ = 0;
    qorSound sound_;
};
