// Fuzz target: the table messages 9000 to 9009 of an on-line poker table, and the deck
// state they carry, as peers send them.
//
// Input: a run of messages, each byte 0 the sender's player number (taken as a signed
// byte, so that senders outside the table come too), bytes 1 and 2 the length
// (little-endian), then that many bytes of message.
//
// Checks: a record is taken only when its fields are in range (decoding it gives the
// same answer as the game's handling); whatever arrives, every seat keeps a bankroll
// that is -1 or finite and not negative, a play 0 to 3, a raise amount finite and not
// negative, a player count 0 to 5; the deck stays the 52 cards once each, its
// generator's position inside its table, the dealer a seat; a message from a sender
// that is no seat of the session changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "poker/game.h"
#include "poker/tablemessages.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class Rng : public PokerRandom {
public:
    uint32_t Next(uint32_t n) override {
        return n == 0 ? 0 : (state_ = state_ * 1103515245u + 12345u) % n;
    }

private:
    uint32_t state_ = 1;
};

class Session : public PokerTableLink {
public:
    int32_t MyPlayerNumber() override { return 1; }
    bool IsSessionPlayer(int32_t player) override { return player >= 0 && player <= 3; }
    void SendToAll(const void*, uint32_t, bool) override {}
    void SendToPlayer(int32_t player, const void* data, uint32_t length) override {
        Check(player >= 0 && player < 5 && data != nullptr && length == 640);
    }
};

void CheckTable(PokerGame& game) {
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        const PokerPlayer& p = game.Seat(s);
        Check(p.bankroll == -1 || (std::isfinite(p.bankroll) && p.bankroll >= 0));
        Check(p.play >= 0 && p.play <= 3);
        Check(std::isfinite(p.raiseAmount) && p.raiseAmount >= 0);
        Check(p.players >= 0 && p.players <= 5);
        Check(p.status >= PokerSeatStatus::kOut && p.status <= PokerSeatStatus::kFolded);
    }
    Deck& deck = game.GetDeck();
    Check(deck.Count() == Deck::kCards);
    Deck::Record records[Deck::kCards];
    deck.WriteState(records);
    Check(Deck::IsValidState(records));
    const int32_t position = deck.GetRandom().GetPosition();
    Check(position >= 0 && position < PokerTableMsg::kDeckPositions);
    Check(game.Dealer() >= 0 && game.Dealer() < PokerGame::kSeats);
    for (int32_t j : game.Joiners()) Check(j >= 0 && j < PokerGame::kSeats);
    const std::set<int32_t> unique(game.Joiners().begin(), game.Joiners().end());
    Check(unique.size() == game.Joiners().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Rng rng;
    Session session;
    PokerTableLine line;
    PokerGame game(line, nullptr, rng);
    game.SetUpSeats(&session);
    while (size >= 3) {
        const auto sender = static_cast<int32_t>(static_cast<int8_t>(data[0]));
        size_t length = data[1] | size_t(data[2]) << 8;
        data += 3;
        size -= 3;
        if (length > size) length = size;
        PokerTableMessage decoded;
        const PokerMsgCheck check = DecodePokerTableMessage(data, length, decoded);
        const bool heard = sender >= 0 && sender <= 3;
        const bool wasWaiting = game.WaitingForDealState();
        PokerPlayer before[PokerGame::kSeats];
        for (int s = 0; s < PokerGame::kSeats; ++s) before[s] = game.Seat(s);
        const PokerGame::MsgResult result = game.HandleTableMessage(sender, data, length, true);
        if (result == PokerGame::MsgResult::kTaken && check != PokerMsgCheck::kOk) {
            // Only the session's notices (types 3 and 4) pass without being records, and
            // those never from the network.
            Check(false);
        }
        if (check == PokerMsgCheck::kOk && heard) Check(result == PokerGame::MsgResult::kTaken);
        if (!heard || result == PokerGame::MsgResult::kRefused) {
            Check(game.WaitingForDealState() == wasWaiting);
            for (int s = 0; s < PokerGame::kSeats; ++s) {
                Check(game.Seat(s).bankroll == before[s].bankroll ||
                      (std::isnan(before[s].bankroll) && std::isnan(game.Seat(s).bankroll)));
                Check(game.Seat(s).play == before[s].play);
                Check(game.Seat(s).status == before[s].status);
            }
        }
        CheckTable(game);
        if (game.Joiners().size() > 2) game.AddJoiners();
        data += length;
        size -= length;
    }
    return 0;
}
