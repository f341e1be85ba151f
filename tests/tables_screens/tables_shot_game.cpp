// The game program as the table screenshots run it: the real start-up (GameMain) with the
// casino and the table rooms, entering the table room named by TABLES_ROOM (550 roulette,
// 500 craps) with limits of 5 and 500, and a player who plays: at the roulette table a
// chip on red, 17 and the first dozen and Spin whenever betting opens; at the craps table
// a pass line bet and the field at the come-out, a place bet on 6 once the point is on,
// and a roll whenever none is under way. It says on standard output when the table is at
// a moment worth a picture ("SHOT <name>"), at most once for each name.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/main/program.h"
#include "engine/scene/game.h"
#include "engine/scene/script.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/roulette/roomroulette.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

namespace {

int32_t g_room = RoomRoulette::kRoomNumber;
std::set<std::string> g_said;

void Shot(const std::string& name) {
    if (!g_said.insert(name).second) return;
    std::printf("SHOT %s\n", name.c_str());
    std::fflush(stdout);
}

void PlayRoulette() {
    RoomRoulette* room = RoomRoulette::Current();
    if (!room || !room->game || !room->wheelPicture) return;
    if (room->ScriptState() == 4 && !room->game->AnyBet()) {
        room->game->Spots()[153].bet->AddValue(25);
        room->game->Spots()[17].bet->AddValue(5);
        room->game->Spots()[148].bet->AddValue(10);
        room->PressSpin();
    }
    if (room->wheelPicture->Script() && room->ScriptState() >= 5) Shot("roulette_wheel");
    if (room->ScriptState() >= 10) Shot("roulette_result");
}

void PlayCraps() {
    RoomCraps* room = RoomCraps::Current();
    if (!room || !room->table || !room->inGame || !room->TableScript()) return;
    Craps_Game* table = room->table;
    auto* roll = dynamic_cast<RollDice_Script*>(table->throwProp->Script());
    const int32_t state = roll ? roll->State() : RollDice_Script::kDone;
    if (roll && roll->Frame() == 10 && table->rules.phase == 2) Shot("craps_throw");
    // The roll paid with the point on: a while on the table before the next throw.
    if (state >= RollDice_Script::kDone - 1 && state <= RollDice_Script::kDone &&
        table->rules.phase == 2 && g_said.count("craps_throw")) {
        Shot("craps_point");
        if (state < RollDice_Script::kDone) return;
    }
    if (table->rolling) return;
    if (table->rules.phase == 1 && table->SpotBet(craps::kPassLine)->GetValue() == 0) {
        table->SpotBet(craps::kPassLine)->AddValue(25);
        table->SpotBet(craps::kField)->AddValue(10);
    }
    if (table->rules.phase == 2 && table->SpotBet(craps::kPlace + 2)->GetValue() == 0)
        table->SpotBet(craps::kPlace + 2)->AddValue(12);
    table->StartRoll();
}

class PlayScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        qorGame* game = qorGame::Instance();
        if (!game || game->currentRoomNumber != g_room) return;
        if (g_room == RoomCraps::kRoomNumber)
            PlayCraps();
        else
            PlayRoulette();
    }
};

class TableCasino : public Casino {
public:
    TableCasino() {
        SetScript(new PlayScript());
        pendingRoom = g_room;
        roomParams[0] = 5;
        roomParams[1] = 500;
    }
};

AppGame* MakeGame() { return new TableCasino(); }

}  // namespace

int main(int argc, char** argv) {
    if (const char* room = std::getenv("TABLES_ROOM")) g_room = std::atoi(room);
    OnlineReminderFlags::onlineAlso = false;
    RegisterCasino();
    RegisterFirstRooms();
    RegisterRouletteRoom();
    RegisterCrapsRoom();
    return GameMain("tromble", argc, argv, &MakeGame);
}
