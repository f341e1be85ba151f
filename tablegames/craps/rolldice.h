// One roll at the craps table, from the draw to the pay-out; it runs as the throw prop's
// script and is replaced by the next roll's. State 0 draws the dice and says ready, then
// waits 300 ticks for the room's roll message (which puts it into state 1 with the dice
// of the message); without one it draws and says ready again. States 1 to 4 show the
// throw, 5 waits for the heads' yells, 6 settles, 7 pays and moves the point, 8 and 9 end
// the roll.
#pragma once
#include <cstdint>

#include "engine/scene/script.h"

class RollDice_Script : public qorScript {
public:
    static constexpr int32_t kReadyWait = 300;
    static constexpr int32_t kTaken = 1;
    static constexpr int32_t kThrowFrames = 4;
    static constexpr int32_t kSettle = 6;
    static constexpr int32_t kPay = 7;
    static constexpr int32_t kDone = 9;

    void ChangeState(int32_t newState) override;
    // The throw keeps its own time: a cue from outside (the stick man's call ending, a
    // skipped remark) while one of its waits is pending is dropped, so it never cuts a
    // wait short and every frame of the throw is shown.
    void SetTicks(int32_t ticks) override;
    // The state run at the next cue.
    void SetNextState(int32_t state);
    int32_t Frame() const { return frame_; }

private:
    void Wait(int32_t ticks) { qorScript::SetTicks(ticks); }

    int32_t frame_ = 0;
    bool running_ = false;
};
