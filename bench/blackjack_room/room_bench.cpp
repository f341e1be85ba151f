// The blackjack table (room 450) as the game runs it, a tick at a time, while the cards
// are dealt: five seats with their bets, the cards flying from the shoe to the hands and
// turning over, the changed areas painted into the frame buffer and presented. The
// player's bet, insurance answer and stand come in as its messages would. The game runs on the null back
// end's manual clock, so a pass costs only its own work; the passes of the deals of
// several rounds are timed until 600 have been. Target: a pass within 20 times the
// baseline.
//
// The baseline in the same run: one full-frame copy (640 x 480 16-bit pixels into the
// frame buffer), the least a repaint of the whole window can cost.
#include <string>

#include "bench/support/null_game.h"
#include "engine/scene/script.h"
#include "host/machine.h"
#include "host/nullbackend.h"
#include "tablegames/blackjack/dealscript.h"
#include "tablegames/blackjack/roombj.h"
#include "world/casino.h"
#include "world/playercash.h"
#include "world/rooms/firstrooms.h"

namespace {

const std::string kData = TROMBLE_DATA_DIR;
constexpr int kTimedPasses = 600;
constexpr int kPassLimit = 200000;  // the most passes the run may take
constexpr int32_t kLocalSeat = 4;

double g_copySeconds = 0;
double g_passSeconds = 0;

// Plays the player's part (a bet of the minimum, no insurance, a stand on every turn) and
// times the passes in which a deal runs.
class TimedScript : public qorScript {
public:
    void Doit() override {
        const double now = host::SteadySeconds();
        if (dealing_) {
            spent_ += now - last_;
            ++timed_;
        }
        qorScript::Doit();
        // The null back end's audio device plays a tick's worth, so that lines end.
        if (auto device = host::null::Audio()) device->Render(22050 / 60);
        qorGame* game = qorGame::Instance();
        if (++passes_ > kPassLimit) game->Quit(true);
        RoomBJ* room = RoomBJ::Current();
        if (!room || game->currentRoomNumber != RoomBJ::kRoomNumber) return;
        // The bet spot is shown while the round waits for the player's bet.
        if (room->BetSpot() && !room->BetSpot()->IsHidden() && room->pendingBets[kLocalSeat] == 0) {
            room->BetSpot()->Hide();
            room->pendingBets[kLocalSeat] = room->TableMinimum();
        }
        if (blackjack::InsuranceDialog* question = room->Insurance()) question->OnNo();
        if (room->ActionDialog() && room->ActionDialog()->IsEnabled() &&
            room->actions[kLocalSeat].empty())
            room->actions[kLocalSeat].push_back(2);
        RoomBJScript* round = room->RoundScript();
        dealing_ = round && dynamic_cast<DealScript*>(round->SubScript()) != nullptr;
        if (timed_ >= kTimedPasses) {
            g_passSeconds = spent_ / timed_;
            game->Quit(true);
        }
        last_ = host::SteadySeconds();
    }

private:
    int passes_ = 0;
    int timed_ = 0;
    bool dealing_ = false;
    double last_ = 0;
    double spent_ = 0;
};

class BenchCasino : public Casino {
public:
    BenchCasino() {
        SetScript(new TimedScript());
        PlayerCash::SetAmount(100000);
        roomParams[3] = 1;  // the 25 to 2500 table
        pendingRoom = RoomBJ::kRoomNumber;
    }
};

AppGame* MakeGame() { return new BenchCasino(); }

void BM_FullFrameCopy(benchmark::State& state) {
    g_copySeconds = benchsupport::FullFrameCopySeconds(state);
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_BlackjackDealPerTick(benchmark::State& state) {
    benchsupport::UsePrivateHome("tromble-bench-blackjack");
    RegisterCasino();
    RegisterFirstRooms();
    RegisterBlackjackRoom();
    benchsupport::TimeRuns(state, kData, &MakeGame, g_passSeconds, g_copySeconds,
                           "no deal was timed", {{"AttitudeMeter", "0"}, {"GameSpeed", "1"}});
}
BENCHMARK(BM_BlackjackDealPerTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
