// The game program as the three-player poker test runs it: the real start-up (GameMain)
// with the client library's binding, the casino and the poker room. It goes on line, waits
// for the service to start the members' game (whose room is the poker table, 400), and
// plays there as a player does: Ante at every ante question, Call or Check at every turn,
// and at the draw it discards its first card (player 0), its first two (player 1), and
// so on. After each hand it says what the hand paid and every seat's bankroll ("E2E hand
// N paid SEAT:MONEY ... bankrolls B0 B1 B2 B3 B4", -1 for an empty seat), and on entering
// the table its player number ("E2E table player=N"). It plays two hands, then waits to
// be ended. Any step that takes longer than 150 seconds ends the program with exit code 1.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "poker/pokerhandscript.h"
#include "poker/roompoker.h"
#include "tests/support/online_game.h"

namespace {

using onlinegame::Say;

constexpr int kHands = 2;
constexpr uint32_t kStepTicks = 150 * 60;

std::string Money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", amount);
    return text;
}

// Plays the table; true once it has played enough hands.
class TablePlayer {
public:
    bool Play(RoomPoker& room) {
        if (!room.game) return false;
        const int32_t finished = PokerHandScript::HandsFinished();
        if (finished != finished_) {
            finished_ = finished;
            SayHand(room);
        }
        if (finished_ >= kHands) return true;
        if (room.anteDialog.IsShown() && room.anteDialog.ante) room.anteDialog.ante->Choose();
        qorScript* table = room.Script();
        auto* hand = table ? dynamic_cast<PokerHandScript*>(table->SubScript()) : nullptr;
        if (!hand) return false;
        paid_ = hand->Paid();
        const int me = room.game->HumanSeat();
        if (hand->SeatToAct() == me && !room.playDialog.buttons[0]->IsHidden())
            room.playDialog.buttons[PokerPlayDialog::kCallCheck - 1]->Choose();
        if (room.discardDialog.IsShown()) {
            for (int k = 0; k <= me && k < 5; ++k) room.discardDialog.cards[k]->Choose();
            room.discardDialog.ok->Choose();
        }
        return false;
    }
    bool Progressed() {
        const bool moved = finished_ != said_;
        said_ = finished_;
        return moved;
    }

private:
    void SayHand(RoomPoker& room) {
        std::string line = "hand " + std::to_string(finished_) + " paid";
        for (const PokerPaid& p : paid_)
            line += " " + std::to_string(p.seat) + ":" + Money(p.money);
        line += " bankrolls";
        for (int s = 0; s < PokerGame::kSeats; ++s) {
            const auto& seat = room.game->Seat(s);
            line += " " + (seat.IsEmpty() ? std::string("-1") : Money(seat.bankroll));
        }
        Say(line);
        paid_.clear();
    }

    int32_t finished_ = 0;
    int32_t said_ = 0;
    std::vector<PokerPaid> paid_;
};

class PlayScript : public onlinegame::PlayScript {
public:
    PlayScript() : onlinegame::PlayScript(kStepTicks) {}

private:
    void Entered(qorGame& game, int32_t room) override {
        if (room == RoomPoker::kRoomNumber)
            Say("table player=" + std::to_string(game.GetMyPlayerNumber()));
    }
    bool Pass(qorGame&, int32_t room) override {
        if (room != RoomPoker::kRoomNumber || !RoomPoker::Current()) return false;
        done = player_.Play(*RoomPoker::Current());
        return player_.Progressed();
    }

    TablePlayer player_;
};

onlinegame::PlayScript* MakeScript() { return new PlayScript(); }

}  // namespace

int main(int argc, char** argv) {
    return onlinegame::Run("poker_online_game", argc, argv, &RegisterPokerRoom, &MakeScript);
}
