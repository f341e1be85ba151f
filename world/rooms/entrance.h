// The casino entrance (101), the cashier (335 and 650, the same room) and the elevator
// (340); the entrance's neon sign (SignScript) and the walking figure that crosses the
// casino's outer rooms one after the other (GorvinAnimation).
#pragma once
#include <cstdint>

#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

constexpr int32_t kCasinoMusic30001 = 30001;

class RoomCEntrance : public qorRoom {
public:
    // Picture 3201; the casino music.
    RoomCEntrance();
    void Init() override;
};

class RoomCashier : public qorRoom {
public:
    // The number (0 for room 335, 1 for 650) is not used: both rooms are the same.
    explicit RoomCashier(int32_t number);
    void Init() override;
};

// Waits a tick, then ends the busy state (the cashier; the test page uses it too).
class RoomCashierScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

class RoomElevator : public qorRoom {
public:
    RoomElevator();
    // Its way back leads to the room the player came from.
    void Init() override;
};

// The entrance's sign: loops forward and back at speeds that rise and fall, then blinks,
// for ever; the first state is a random one of 1 to 15.
class SignScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;

    int32_t speed = 0;   // s: ticks per cel, or between blinks
    int32_t repeat = 0;  // n
};

// The walking figure's place in its circuit of twelve rooms is worked out from the game
// clock alone, so he shows up in the rooms one after another, and a player who walks
// along sees him again in the next room.
class GorvinAnimation : public qorScript {
public:
    explicit GorvinAnimation(int32_t slot) : slot_(slot) {}
    ~GorvinAnimation() override;  // the footsteps stop with it
    void ChangeState(int32_t newState) override;

    int32_t Slot() const { return slot_; }
    qorSound& Footsteps() { return footsteps_; }

private:
    void StartFootsteps(float volume);

    qorSound footsteps_;
    int32_t slot_;
};

constexpr int32_t kWalkerView = 34011;
constexpr int32_t kFootsteps = 30005;
// Makes the walking figure of a room's slot (0 to 11).
qorProp* MakeWalkingFigure(int32_t slot);
// The room of each slot of the circuit.
constexpr int32_t kCircuit[12] = {702, 101, 722, 452, 453, 552, 602, 603, 604, 402, 403, 502};
