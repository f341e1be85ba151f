/*
 * Builds the casino entrance, cashier and elevator rooms, and runs the state scripts of the
 * entrance's sign and of a walking figure with footsteps. The rooms choose their picture in the
 * constructor and make exits and props in Init; the busy state ends after that, for the cashier
 * through a script. The sign and the figure steer by setting a state through the base class, which
 * does not run it: the next cue, from a timer or a finished cycle, then enters the state one
 * higher.
 */
#include "world/rooms/entrance.h"

#include "engine/platform/application.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "world/rooms/layout.h"

namespace {

constexpr int32_t kEntrancePicture = 3201;
constexpr int32_t kSignView = 32010;

void CasinoMusic() {
    if (qorGame* game = qorGame::Instance())
        if (game->musicSound) game->musicSound->PlayMusic(kCasinoMusic30001, 1.0f, 32000);
}

void EndBusy() {
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

}  // namespace

// ---------------------------------------------------------------------------------------

RoomCEntrance::RoomCEntrance() {
    SetPic(kEntrancePicture);
    CasinoMusic();
}

void RoomCEntrance::Init() {
    qorRoom::Init();
    MakeExits(101);
    for (const RoomFigureRow* row : FiguresOf(101)) MakeFigure(*row);
    auto* sign = new qorProp();
    sign->SetView(kSignView);
    sign->MoveTo(0, 0);
    sign->Init();
    sign->SetPriority(0);
    sign->Show();
    sign->SetScript(new SignScript());
    MakeWalkingFigure(1);
    EndBusy();
}

RoomCashier::RoomCashier(int32_t) { SetPic(335); }

void RoomCashier::Init() {
    qorRoom::Init();
    SetScript(new RoomCashierScript());
    // Room 650 gets the exits of 335 too, since the constructor drops its number.
    MakeExits(335);
}

void RoomCashierScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    // State 0 only asks for a cue; state 1 sets no further timer, so the script rests there.
    if (State() == 0) SetTicks(0);
    if (State() == 1) EndBusy();
}

RoomElevator::RoomElevator() { SetPic(340); }

void RoomElevator::Init() {
    qorRoom::Init();
    qorGame* game = qorGame::Instance();
    MakeExits(340, game ? game->previousRoom : -1);
    EndBusy();
}

// ---------------------------------------------------------------------------------------
// SignScript

void SignScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* sign = dynamic_cast<qorProp*>(Client());
    if (!sign) return;
    const auto forward = [&] {
        sign->cycleSpeed = speed;
        sign->SetCel(0);
        sign->SetCycle(new qorEndLoop(this));
    };
    const auto backward = [&] {
        sign->cycleSpeed = speed;
        sign->SetCel(sign->LastCel());
        sign->SetCycle(new qorBegLoop(this));
    };
    // Steps back one state, so the next cue enters the present state again. Calling this class's
    // own ChangeState would run the earlier state's code at once.
    const auto again = [&] { qorScript::ChangeState(State() - 1); };
    const int32_t state = State();
    switch (state) {
    case 0:
        sign->Show();
        speed = 6;
        repeat = 8;
        SetTicks(0);
        // A draw of 11 sets state 10, so the sign starts in state 11. The loop never returns to
        // state 0, as state 15 leads to 1.
        qorScript::ChangeState(SceneRandom().Range(1, 15) - 1);
        break;
    case 1:
    case 7:
        // State 15 leaves the sign hidden.
        if (state == 1) sign->Show();
        speed = 12;
        state == 1 ? forward() : backward();
        if (--repeat > 0) again();
        break;
    case 2:
    case 8:
        --speed;
        state == 2 ? forward() : backward();
        // Coming from 12 ticks, the passes run at 11, 10 and so on; the one at 1 sets 20 passes
        // for the next state.
        if (speed >= 2)
            again();
        else
            repeat = 20;
        break;
    case 3:
    case 9:
        speed = 1;
        state == 3 ? forward() : backward();
        if (--repeat > 0) again();
        break;
    case 4:
    case 10:
        ++speed;
        state == 4 ? forward() : backward();
        if (speed < 12)
            again();
        else
            repeat = 8;
        break;
    case 5:
    case 6:
        state == 5 ? forward() : backward();
        // Single passes are counted, so 8 gives four forward and four backward.
        if (--repeat < 1) {
            repeat = 8;
            qorScript::ChangeState(6);  // the next state is 7
        } else {
            qorScript::ChangeState(state == 5 ? 5 : 4);  // the next is the other one
        }
        break;
    case 11:
    case 12:
    case 13:
    case 14:
        sign->SetCel(sign->LastCel());
        if (sign->IsHidden())
            sign->Show();
        else
            sign->Hide();
        if (--repeat < 1)
            repeat = state == 13 ? 20 : 8;
        else
            again();
        SetTicks(speed);
        break;
    case 15:
        sign->Hide();
        SetTicks(60);
        qorScript::ChangeState(0);
        break;
    default: break;
    }
    // In the blink states the rate first speeds up, then slows down.
    if (State() == 12) {
        // State 13 also gets here when it steps back to 12 to run again, so each of its blinks
        // shortens the wait by a tick. At speed 1, repeat becomes 1 and the next run ends the
        // state.
        --speed;
        repeat = speed > 1 ? 8 : 1;
    } else if (State() == 14) {
        ++speed;
        repeat = speed < 12 ? 10 : 1;
    }
}

// ---------------------------------------------------------------------------------------
// GorvinAnimation

GorvinAnimation::~GorvinAnimation() { footsteps_.Stop(false); }

void GorvinAnimation::StartFootsteps(float volume) {
    footsteps_.PlayLoop(kFootsteps, volume, 32000);
}

void GorvinAnimation::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* figure = dynamic_cast<qorProp*>(Client());
    if (!figure) return;
    switch (State()) {
    case 0: {
        figure->Hide();
        figure->MoveTo(0, 53);
        figure->cycleSpeed = 12;
        qorGame* game = qorGame::Instance();
        const uint32_t now = game ? game->gameTime : 0;
        const int32_t last = figure->LastCel();
        const uint32_t walk = static_cast<uint32_t>(last + 1) * 12;  // L
        // Folds the clock into one round of twelve walks. With ten cels a walk takes 120 ticks and
        // a round 1440: at tick 5000, t is 680, which gives slot 5 (680 / 120) and cel 6 (80 /
        // 12).
        const uint32_t t = now % (12 * walk);
        const int32_t at = static_cast<int32_t>(t / walk);          // f
        const int32_t cel = static_cast<int32_t>((t % walk) / 12);  // c
        if (at == slot_) {
            // He is already here, so he enters mid-walk with full footsteps. The next state is 2,
            // which keeps the cel set here.
            StartFootsteps(1.0f);
            figure->SetCel(cel);
            qorScript::ChangeState(1);
            SetTicks(0);
            break;
        }
        const int32_t d = slot_ - at + (slot_ < at ? 12 : 0);
        const int32_t wait = d * static_cast<int32_t>(walk) + (last - cel) * 12;
        if (wait <= 120) {
            StartFootsteps(0.01f);
            footsteps_.FadeTo(wait, 1.0f);
            figure->SetCel(0);
            SetTicks(wait);
            qorScript::ChangeState(1);
        } else {
            // The state stays 0, so state 1 follows and fades the steps in during the last 120
            // ticks: a wait of 276 is split into 156 and 120.
            SetTicks(wait - 120);
        }
        break;
    }
    case 1:
        StartFootsteps(0.01f);
        footsteps_.FadeTo(90, 1.0f);
        SetTicks(120);
        figure->SetCel(0);
        break;
    case 2:
        if (!footsteps_.IsPlaying()) StartFootsteps(1.0f);
        figure->Show();
        figure->SetCycle(new qorEndLoop(this));
        break;
    case 3:
        figure->Hide();
        footsteps_.FadeTo(180, 0.0f);
        SetTicks(240);
        break;
    case 4:
        footsteps_.Stop(false);
        // The next cue enters state 0, which works out his place from the clock again, so delays
        // don't add up over the rounds.
        qorScript::ChangeState(-1);
        SetTicks(0);
        break;
    default: break;
    }
}

qorProp* MakeWalkingFigure(int32_t slot) {
    auto* figure = new qorProp();
    figure->SetView(kWalkerView);
    figure->Hide();
    figure->SetPriority(2);
    // Position and speed hold only until the script's state 0 sets (0, 53) and 12 ticks per cel.
    figure->MoveTo(0, 5);
    figure->cycleSpeed = 9;
    figure->Init();
    figure->SetScript(new GorvinAnimation(slot));
    return figure;
}
