// The game program as the two-table test runs it: the real start-up (GameMain) with the
// client library's binding, the casino and the table rooms. It goes on line, waits for
// the service to start the members' game (whose room is the table the test chose, 550 or
// 500), and plays there as a player does: at the roulette table a chip on red and Spin
// whenever betting opens; at the craps table a roll whenever none is under way. Every
// roulette result and every craps roll its table takes is said on standard output
// ("E2E result N", "E2E roll D1 D2 POINT"), and on entering the table whether it is the
// head player ("E2E table head=1"). It plays twelve rounds, then waits to be ended. Any
// step that takes longer than 120 seconds ends the program with exit code 1.
#include <string>

#include "engine/scene/game.h"
#include "tablegames/bets/chips.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/roulette/roomroulette.h"
#include "tests/support/online_game.h"

namespace {

using onlinegame::Say;

constexpr int kRounds = 12;
constexpr uint32_t kStepTicks = 120 * 60;

// Plays the table and says what it takes; true once it has taken enough.
class TablePlayer {
public:
    bool Roulette() {
        RoomRoulette* room = RoomRoulette::Current();
        if (!room || !room->game) return false;
        const int32_t state = room->ScriptState();
        if (state == 4 && !room->game->AnyBet() && room->bankroll) {
            if (count_ < kRounds) {
                room->game->Spots()[153].bet->AddValue(5);
                room->PressSpin();
            }
        }
        if (state >= 7 && !taken_) {
            taken_ = true;
            Say("result " + std::to_string(room->result));
            ++count_;
        }
        if (state == 4) taken_ = false;
        return count_ >= kRounds;
    }
    bool Craps() {
        RoomCraps* room = RoomCraps::Current();
        if (!room || !room->table || !room->inGame || !room->TableScript()) return false;
        Craps_Game* table = room->table;
        auto* roll = dynamic_cast<RollDice_Script*>(table->throwProp->Script());
        const int32_t state = roll ? roll->State() : -100;
        // The roll message puts the throw into its state 1 with the message's dice (a
        // roll that came during a throw starts it again as soon as it is paid).
        const bool throwing = state >= RollDice_Script::kTaken && state < RollDice_Script::kSettle;
        const bool wasThrowing =
            last_ >= RollDice_Script::kTaken && last_ < RollDice_Script::kSettle;
        if (throwing && !wasThrowing) {
            Say("roll " + std::to_string(table->die1) + " " + std::to_string(table->die2) + " " +
                std::to_string(table->rules.phase == 2 ? table->rules.point : 0));
            ++count_;
        }
        last_ = state;
        if (!table->rolling && count_ < kRounds) table->StartRoll();
        return count_ >= kRounds && !table->rolling;
    }

    int Count() const { return count_; }

private:
    int count_ = 0;
    bool taken_ = false;   // the roulette result said
    int32_t last_ = -100;  // the craps throw's state at the last pass
};

class PlayScript : public onlinegame::PlayScript {
public:
    PlayScript() : onlinegame::PlayScript(kStepTicks) {}

private:
    void Entered(qorGame& game, int32_t room) override {
        if (room == RoomRoulette::kRoomNumber || room == RoomCraps::kRoomNumber)
            Say(std::string("table head=") + (game.AmIHeadPlayer() ? "1" : "0"));
    }
    bool Pass(qorGame&, int32_t room) override {
        const int32_t before = player_.Count();
        if (room == RoomRoulette::kRoomNumber) done = player_.Roulette();
        if (room == RoomCraps::kRoomNumber) done = player_.Craps();
        return player_.Count() != before;
    }

    TablePlayer player_;
};

onlinegame::PlayScript* MakeScript() { return new PlayScript(); }

void RegisterTables() {
    RegisterRouletteRoom();
    RegisterCrapsRoom();
}

}  // namespace

int main(int argc, char** argv) {
    return onlinegame::Run("tables_online_game", argc, argv, &RegisterTables, &MakeScript);
}
