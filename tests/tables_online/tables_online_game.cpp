// The game program as the two-table test runs it: the real start-up (GameMain) with the
// client library's binding, the casino and the table rooms. It goes on line, waits for
// the service to start the members' game (whose room is the table the test chose, 550 or
// 500), and plays there as a player does: at the roulette table a chip on red and Spin
// whenever betting opens; at the craps table a roll whenever none is under way. Every
// roulette result and every craps roll its table takes is said on standard output
// ("E2E result N", "E2E roll D1 D2 POINT"), and on entering the table whether it is the
// head player ("E2E table head=1"). It plays twelve rounds, then waits to be ended. Any
// step that takes longer than 120 seconds ends the program with exit code 1.
#include <cstdio>
#include <string>

#include "engine/main/program.h"
#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "online/netroom.h"
#include "online/zolklink.h"
#include "tablegames/bets/chips.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/roulette/roomroulette.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

namespace {

constexpr int kRounds = 12;
constexpr uint32_t kStepTicks = 120 * 60;

void Say(const std::string& line) {
    std::printf("E2E %s\n", line.c_str());
    std::fflush(stdout);
}

void Fail(const std::string& why) {
    Say("FAIL " + why);
    if (VApplication* app = VApplication::Instance()) app->exitCode = 1;
    if (qorGame* game = qorGame::Instance()) game->Quit(true);
}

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

class PlayScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        qorGame* game = qorGame::Instance();
        if (!game) return;
        const int32_t room = game->currentRoomNumber;
        if (room != room_) {
            room_ = room;
            since_ = GameTime();
            if (room == RoomRoulette::kRoomNumber || room == RoomCraps::kRoomNumber)
                Say(std::string("table head=") + (game->AmIHeadPlayer() ? "1" : "0"));
        }
        if (!done_ && GameTime() - since_ > kStepTicks) {
            Fail("timeout in room " + std::to_string(room));
            since_ = GameTime();
            return;
        }
        if (room == kRoomIntro && !online_) {
            online_ = true;
            game->StartOnline();
            if (!dynamic_cast<ZolkLink*>(game->Session())) Fail("not on line");
            Say("online");
            return;
        }
        const int32_t before = player_.Count();
        if (room == RoomRoulette::kRoomNumber) done_ = player_.Roulette();
        if (room == RoomCraps::kRoomNumber) done_ = player_.Craps();
        if (player_.Count() != before) since_ = GameTime();
    }

private:
    TablePlayer player_;
    int32_t room_ = -1;
    uint32_t since_ = 0;
    bool online_ = false;
    bool done_ = false;
};

class TablesGame : public Casino {
public:
    TablesGame() {
        SetScript(new PlayScript());
        pendingRoom = kRoomIntro;
    }
};

AppGame* MakeGame() { return new TablesGame(); }

}  // namespace

int main(int argc, char** argv) {
    OnlineReminderFlags::onlineAlso = false;
    RegisterOnlineSession();
    RegisterCasino();
    RegisterFirstRooms();
    RegisterRouletteRoom();
    RegisterCrapsRoom();
    return GameMain("tables_online_game", argc, argv, &MakeGame);
}
