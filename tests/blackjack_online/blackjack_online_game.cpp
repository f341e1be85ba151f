// The game program as the on-line blackjack test runs it: the real start-up (GameMain)
// with the client library's binding, the casino and the blackjack room. It goes on line,
// waits for the service to start (or let it join) the members' game at the blackjack
// table, and plays there as a player does: the table minimum on the bet spot, no
// insurance, a split whenever it may split (once a game), a hit below 17, else a stand.
// It says on standard output:
//   "E2E table me=N oldest=M joined=J"  on entering the table (J 1: a running game)
//   "E2E round pos=P cards=..."         at every settlement: the shoe's next card and
//                                       each seat's cards ("-" empty; split hands after
//                                       "+"), then the dealer's
//   "E2E split", "E2E hit"              its own plays
//   "E2E sent wrong"                    a player joined late sends a shoe of its own to
//                                       all, once, after its first round
//   "E2E sent bad"                      the oldest player sends its shoe with a deck
//                                       byte out of range, once, after a round with
//                                       three players
// Any step that takes longer than 120 seconds ends the program with exit code 1.
#include <string>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/messages.h"
#include "tablegames/blackjack/roombj.h"
#include "tablegames/cards/card.h"
#include "tests/support/online_game.h"

namespace {

using blackjack::PlayButton;
using onlinegame::Say;

constexpr uint32_t kStepTicks = 120 * 60;
constexpr int32_t kSettled = 23;

std::string Cards(const Hand* hand) {
    std::string out;
    for (int32_t i = 0; const Card* card = hand->CardAt(i); ++i)
        out += std::to_string(card->Suit()) + ":" + std::to_string(card->FaceIndex()) + ",";
    return out;
}

// Every seat's cards and the dealer's, as every table of the game shows them.
std::string TableCards(const RoomBJ& room) {
    std::string out;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        const Hand* hand = room.SeatHand(s);
        if (!hand || (hand->seatKind == kSeatEmpty && hand->CardCount() == 0)) {
            out += "-/";
            continue;
        }
        out += Cards(hand);
        for (int32_t i = 0; const Hand* split = hand->SplitHandAt(i); ++i)
            out += "+" + Cards(split);
        out += "/";
    }
    return out + "d" + Cards(room.DealerHand());
}

class TablePlayer {
public:
    // One pass at the table; true when it did something.
    bool Play(RoomBJ& room) {
        qorGame* game = qorGame::Instance();
        if (!seen_) {
            seen_ = true;
            Say("table me=" + std::to_string(room.LocalSeat()) +
                " oldest=" + std::to_string(room.OldestSeated()) +
                " joined=" + std::string(room.gameWasRunning ? "1" : "0"));
        }
        const int32_t state = room.ScriptState();
        bool acted = false;
        if (state == kSettled && last_ != kSettled) {
            int32_t seated = 0;
            for (int32_t s = 0; s < kTableSeats; ++s)
                if (room.SeatHand(s)->seatKind != kSeatEmpty) ++seated;
            Say("round pos=" + std::to_string(room.Shoe()->nextCard) +
                " cards=" + TableCards(room));
            ++rounds_;
            acted = true;
            if (game && room.gameWasRunning && !sentWrong_) {
                // Not the oldest: every other table must refuse it.
                sentWrong_ = true;
                SendShoe(room, *game, false);
                Say("sent wrong");
            }
            if (game && !room.gameWasRunning && seated >= 3 && !sentBad_ &&
                room.LocalSeat() == room.OldestSeated()) {
                sentBad_ = true;
                SendShoe(room, *game, true);
                Say("sent bad");
            }
        }
        last_ = state;
        if (!room.BetSpot()->IsHidden() && room.Pile()) {
            room.Pile()->SetValue(room.TableMinimum());
            room.BetSpotTriggered();
            acted = true;
        }
        if (blackjack::InsuranceDialog* box = room.Insurance()) {
            box->OnNo();
            acted = true;
        }
        blackjack::BJActionDialog* dialog = room.ActionDialog();
        auto enabled = [&](int32_t action) {
            PlayButton* b = dialog ? dialog->ButtonOf(action) : nullptr;
            return b && b->IsEnabled() ? b : nullptr;
        };
        PlayButton* hit = enabled(1);
        PlayButton* stand = enabled(2);
        if (stand) {
            Hand* hand = room.CurrentHand() ? room.CurrentHand()->ActiveHand() : nullptr;
            PlayButton* split = enabled(4);
            if (split && !split_) {
                split_ = true;
                Say("split");
                split->ClickLeft();
            } else if (hit && hand && hand->BestTotal() < 17) {
                Say("hit");
                hit->ClickLeft();
            } else {
                stand->ClickLeft();
            }
            acted = true;
        }
        return acted;
    }

private:
    static void SendShoe(RoomBJ& room, qorGame& game, bool badDeck) {
        blackjack::ShoeState state;
        room.Shoe()->SaveState(state);
        uint8_t bytes[blackjack::kShoeMessageBytes];
        blackjack::EncodeShoeMessage(state, bytes);
        if (badDeck) bytes[12] = 9;
        game.SendToAll(bytes, blackjack::kShoeMessageBytes, false);
    }

    bool seen_ = false;
    bool split_ = false;
    bool sentWrong_ = false;
    bool sentBad_ = false;
    int32_t last_ = -1;
    int32_t rounds_ = 0;
};

class PlayScript : public onlinegame::PlayScript {
public:
    PlayScript() : onlinegame::PlayScript(kStepTicks) {}

private:
    void BeforeOnline() override {
        // Quick rounds (the settings are read after the game is made): the shortest
        // waits, and nobody speaks.
        if (VApplication* app = VApplication::Instance()) {
            app->settings.gameSpeed = 1;
            app->settings.attitudeMeter = 0;
        }
    }
    bool Pass(qorGame&, int32_t room) override {
        RoomBJ* table = RoomBJ::Current();
        return table && room == RoomBJ::kRoomNumber && player_.Play(*table);
    }
    std::string TimeoutDetail() const override {
        return " state " +
               std::to_string(RoomBJ::Current() ? RoomBJ::Current()->ScriptState() : -1);
    }

    TablePlayer player_;
};

onlinegame::PlayScript* MakeScript() { return new PlayScript(); }

}  // namespace

int main(int argc, char** argv) {
    return onlinegame::Run("blackjack_online_game", argc, argv, &RegisterBlackjackRoom,
                           &MakeScript);
}
