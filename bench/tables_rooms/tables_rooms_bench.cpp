// The table rooms as the game runs them, a tick at a time, at their busiest: the
// roulette wheel's close-up spinning, the craps dice in the air, the slot reels turning. Each room is entered
// through the casino's room factory on the null back end's manual clock (so a pass
// costs only its own work: the room's doit, the changed areas painted into the frame
// buffer and presented); a script of the game starts the busy moment again and again
// and times the passes that fall inside it. Target: a pass within 20 times the
// baseline.
//
// The baseline in the same run: one full-frame copy (640 x 480 16-bit pixels into the
// frame buffer), the least a repaint of the whole window can cost.
//
// Another room joins by a row of kRooms: its number, its registration, and a function
// run at every pass in the room that starts the busy moment when it can and says
// whether the room is in it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/null_game.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/sound/soundmanager.h"
#include "host/machine.h"
#include "host/nullbackend.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/craps/crapsgame.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/roulette/roomroulette.h"
#include "tablegames/slots/roomslots.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

namespace {

const std::string kData = TROMBLE_DATA_DIR;
constexpr int kTimedPasses = 300;
constexpr int kMostPasses = 40000;  // a room that never gets busy stops the run here

// Roulette: a chip on 17 and Spin whenever betting is open; busy while the close-up runs.
bool RouletteBusy() {
    RoomRoulette* room = RoomRoulette::Current();
    if (!room || !room->game || !room->wheelPicture) return false;
    if (room->ScriptState() == 4 && !room->game->AnyBet()) {
        room->game->Spots()[17].bet->SetValue(5);
        room->PressSpin();
    }
    return room->wheelPicture->Script() != nullptr;
}

// Craps: a roll whenever none is under way; busy while the throw's cels are shown.
bool CrapsBusy() {
    RoomCraps* room = RoomCraps::Current();
    if (!room || !room->table || !room->inGame || !room->TableScript()) return false;
    Craps_Game* table = room->table;
    if (!table->rolling) table->StartRoll();
    return table->throwProp && !table->throwProp->IsHidden();
}

// Slots (the quarter machine): bet max and spin whenever the machine is idle, with
// credits topped up as a player feeding coins would; busy while the reels turn.
bool SlotsBusy() {
    RoomSlots* room = RoomSlots::Current();
    if (!room || !room->machine || !room->sceneBuilt || !room->spinProp) return false;
    if (!room->Busy()) {
        Slot_Machine& machine = *room->machine;
        if (machine.GetCredits() < machine.GetMaxCoins()) machine.AdjustCredits('+', 100);
        if (room->bet == 0) room->betMaxButton->Choose();
        room->spinButton->Choose();
    }
    const qorScript* spin = room->spinProp->Script();
    return spin && spin->State() >= slots::Spin_Wheels::kSpinUp &&
           spin->State() <= slots::Spin_Wheels::kStopping;
}

struct TableRoom {
    const char* name;
    int32_t number;
    void (*registerRoom)();
    bool (*busy)();
};

const TableRoom kRooms[] = {
    {"RouletteWheelSpinning", RoomRoulette::kRoomNumber, &RegisterRouletteRoom, &RouletteBusy},
    {"CrapsDiceThrown", RoomCraps::kRoomNumber, &RegisterCrapsRoom, &CrapsBusy},
    {"SlotReelsTurning", RoomSlots::kRooms[0], &RegisterSlotRooms, &SlotsBusy},
};

const TableRoom* g_room = nullptr;
double g_copySeconds = 0;
double g_passSeconds = 0;

class TimedScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        qorGame* game = qorGame::Instance();
        if (++passes_ > kMostPasses) {
            game->Quit(true);
            return;
        }
        if (game->currentRoomNumber != g_room->number) {
            PlaySound();
            return;
        }
        const double now = host::SteadySeconds();
        const bool busy = g_room->busy();
        // The pass since the last doit counts when the room was busy at both ends.
        if (busy && wasBusy_) {
            total_ += now - last_;
            if (++timed_ == kTimedPasses) {
                g_passSeconds = total_ / kTimedPasses;
                game->Quit(true);
            }
        }
        wasBusy_ = busy;
        PlaySound();
        last_ = host::SteadySeconds();
    }

private:
    // The manual audio device plays a tick's worth, so that lines end and cue their
    // scripts (a real game's mixer runs on its own thread: this is not timed).
    static void PlaySound() {
        if (auto device = host::null::Audio()) device->Render(22050 / 60);
        if (SoundManager* sounds = qorSound::Manager()) {
            sounds->WaitForWorkers();
            sounds->Idle();
        }
    }

    int passes_ = 0;
    int timed_ = 0;
    bool wasBusy_ = false;
    double last_ = 0;
    double total_ = 0;
};

class BenchCasino : public Casino {
public:
    BenchCasino() {
        SetScript(new TimedScript());
        pendingRoom = g_room->number;
        roomParams[0] = 5;
        roomParams[1] = 500;
    }
};

AppGame* MakeGame() { return new BenchCasino(); }

void BM_FullFrameCopy(benchmark::State& state) {
    g_copySeconds = benchsupport::FullFrameCopySeconds(state);
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_TableRoomPerTick(benchmark::State& state, const TableRoom* room) {
    benchsupport::UsePrivateHome("tromble-bench-tables");
    RegisterCasino();
    RegisterFirstRooms();
    room->registerRoom();
    g_room = room;
    OnlineReminderFlags::onlineAlso = false;  // no offer to go on line over the table
    benchsupport::TimeRuns(state, kData, &MakeGame, g_passSeconds, g_copySeconds,
                           "the room never reached its busy moment");
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const TableRoom& room : kRooms)
        benchmark::RegisterBenchmark((std::string("BM_TableRoomPerTick/") + room.name).c_str(),
                                     &BM_TableRoomPerTick, &room)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
