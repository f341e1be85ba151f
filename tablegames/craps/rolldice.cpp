/*
 * Plays one roll as a chain of timed states: dice are drawn and offered to the room, the roll that
 * comes back is shown cel by cel, and then bets are settled and money and point moved. A cue runs
 * the state after the stored one, so a state repeats or is redirected through SetNextState. Dice,
 * amounts and outcome live in the room's table, where the room's table script reads them for its
 * spoken calls. Settling must run before paying, which uses the amounts it leaves.
 */
#include "tablegames/craps/rolldice.h"

#include "engine/base/random.h"
#include "engine/scene/game.h"
#include "host/clock.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/roomcraps.h"
#include "world/characters.h"

namespace {

int32_t DrawDie() { return static_cast<int32_t>(SceneRandom().Next(6)) + 1; }

void EndBusy() {
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

}  // namespace

// Stores one below the wanted state, because a cue runs the stored state plus one: SetNextState(4)
// stores 3. The qualified call skips this class's ChangeState, so no state runs here.
void RollDice_Script::SetNextState(int32_t state) { qorScript::ChangeState(state - 1); }

void RollDice_Script::SetTicks(int32_t ticks) {
    if (!running_ && HasDeadline()) return;
    qorScript::SetTicks(ticks);
}

void RollDice_Script::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomCraps* room = RoomCraps::Current();
    Craps_Game* table = room ? room->table : nullptr;
    if (!table) return;
    // Marks a state as running until this call returns, by whatever break, so that a SetTicks made
    // meanwhile passes the guard above.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    const bool voice = tables::Settings().dealerVoice;
    RoomCrapsScript* tableScript = room->TableScript();
    switch (newState) {
    case 0:
        table->HideDice();
        table->HidePanelDice();
        table->ResetWinningPictures();
        frame_ = 0;
        table->die1 = static_cast<int16_t>(DrawDie());
        table->die2 = static_cast<int16_t>(DrawDie());
        room->SendReady();
        // With -1 stored, the cue after the wait runs state 0 again; the room's ThrowRoll ends
        // this loop by running state 1.
        qorScript::ChangeState(-1);
        Wait(kReadyWait);
        break;
    case 1:
        table->ResetWinningPictures();
        table->HideDice();
        table->HidePanelDice();
        DisableAllBets(false);
        room->StartYells();
        room->ClearReady();
        if (qorSound* effect = tables::EffectSound())
            effect->Play(Craps_Game::kShakeSound, 1.0f, 1000);
        Wait(200);
        break;
    case 2:
        Wait(0);
        if (voice && tableScript) {
            tableScript->SetNextState(table->rules.phase == 2 ? RoomCrapsScript::kPointCall
                                                              : RoomCrapsScript::kComeOutCall);
            tableScript->SetTicks(0);
        }
        break;
    case 3:
        table->ShowFaces();
        if (table->throwProp) {
            table->throwProp->SetCel(0);
            table->throwProp->Show();
        }
        table->HideDice();
        table->HidePanelDice();
        Wait(0);
        break;
    case 4:
        if (table->throwProp) table->throwProp->SetCel(frame_);
        ++frame_;
        if (frame_ == 5)
            if (qorSound* effect = tables::EffectSound())
                effect->Play(Craps_Game::kLandSound, 1.0f, 1000);
        // frame_ was zeroed in state 0 and now counts the cels shown, so this state repeats at
        // 3-tick steps until the last cel is up.
        if (frame_ < Craps_Game::kThrowCels) {
            SetNextState(4);
            Wait(3);
            break;
        }
        if (table->throwProp) table->throwProp->Hide();
        table->ShowDice();
        if (table->showDice) {
            if (table->rollingSign) table->rollingSign->Hide();
            table->ShowPanelDice();
        }
        Wait(0);
        break;
    case 5:
        room->StopYells();
        // Polls at 30-tick steps until the yelling scripts have ended, so the settlement does not
        // start over a yell.
        if (room->yells && room->yells->ScriptCount() > 0) SetNextState(5);
        Wait(30);
        break;
    case 6:
        table->ResolveRoll();
        Wait(0);
        break;
    case 7: {
        room->money += table->paid;
        if (room->bankroll) room->bankroll->AddValue(table->paid);
        room->money += table->returned;
        if (room->bankroll) room->bankroll->AddValue(table->returned);
        // The bankroll already has both parts; from here paid is their sum for display, so 10 won
        // and 5 returned give 15.
        table->paid += table->returned;
        if (table->paid != 0) SharedTableRandom().Seed(static_cast<int32_t>(host::NowSeconds()));
        if (table->returned != 0) table->ShowReturnedMarker();
        if (table->paid > 0) table->AddWinnings(table->paid);
        const int32_t total = table->die1 + table->die2;
        if (table->rules.phase == 1) {
            table->SetPoint(total);
            if (total == 7 && table->outcome == 0) table->outcome = Craps_Game::kSevenWinner;
            table->newPoint = 1;
        } else {
            if (total == table->rules.point || total == 7) table->TurnPuckOff();
            if (total == 7 && table->outcome == 0) table->outcome = Craps_Game::kSevenOut;
            // SetPoint(0) comes last because it replaces the point that the tests above compare
            // with the total.
            if (total == table->rules.point || total == 7) table->SetPoint(0);
        }
        room->UpdateMoney();
        // Whatever the dealer voice, a player short of the minimum is refilled here.
        room->RefillCheck();
        if (table->outcome == 0) table->outcome = Craps_Game::kOtherRoll;
        if (!voice) {
            if (table->rules.phase == 2) table->newPoint = 0;
            table->outcome = 0;
            table->announce = 0;
        } else if (tableScript) {
            // Must be set before HeadsReactToRoll, which cues this script directly or through a
            // head's line.
            tableScript->SetNextState(RoomCrapsScript::kOutcome);
        }
        room->HeadsReactToRoll(tableScript);
        Wait(0);
        break;
    }
    case 8:
        EnableAllBets(false);
        table->rolling = 0;
        Wait(300);
        break;
    case 9:
        EndBusy();
        EnableAllBets(false);
        table->rolling = 0;
        table->ResetWinningPictures();
        break;
    default:
        EndBusy();
        EnableAllBets(false);
        table->rolling = 0;
        break;
    }
}
