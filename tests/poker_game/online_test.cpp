// Several players' tables kept in step by their table messages alone, over an
// in-memory bus that delivers every message in the order it was sent: the host's seed,
// the bankroll exchange, a latecomer handed the deal state by the oldest seat, and a
// latecomer alone at its table.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "poker/game.h"
#include "poker_game/game_test_util.h"

using namespace poker_game_test;

namespace {

class Bus;

class Peer : public PokerTableLink {
public:
    Peer(Bus& bus, int32_t me) : bus_(bus), me_(me) {}
    int32_t MyPlayerNumber() override { return me_; }
    bool IsSessionPlayer(int32_t player) override;
    void SendToAll(const void* data, uint32_t length, bool loopBack) override;
    void SendToPlayer(int32_t player, const void* data, uint32_t length) override;

private:
    Bus& bus_;
    int32_t me_;
};

struct Player {
    int32_t number;
    SeededRandom rng;
    TestCash cash;
    std::unique_ptr<Peer> peer;
    std::unique_ptr<PokerGame> game;
    Player(Bus& bus, int32_t n, double money)
        : number(n), rng(n + 1), cash(money), peer(new Peer(bus, n)) {
        game = std::make_unique<PokerGame>(LineOf(1), &cash, rng);
        game->SetUpSeats(peer.get());
    }
};

class Bus {
public:
    struct Message {
        int32_t from, to;
        std::vector<uint8_t> bytes;
    };
    std::vector<std::unique_ptr<Player>> players;
    std::deque<Message> queue;

    Player& Add(int32_t number, double money) {
        players.push_back(std::make_unique<Player>(*this, number, money));
        return *players.back();
    }
    bool InSession(int32_t n) const {
        for (const auto& p : players)
            if (p->number == n) return true;
        return false;
    }
    // Delivers everything queued, and what the deliveries send in turn.
    void Run() {
        while (!queue.empty()) {
            const Message m = queue.front();
            queue.pop_front();
            for (const auto& p : players)
                if (p->number == m.to)
                    p->game->HandleTableMessage(m.from, m.bytes.data(), m.bytes.size(), true);
        }
    }
};

bool Peer::IsSessionPlayer(int32_t player) { return bus_.InSession(player); }

void Peer::SendToAll(const void* data, uint32_t length, bool loopBack) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (const auto& p : bus_.players)
        if (p->number != me_ || loopBack) bus_.queue.push_back({me_, p->number, {b, b + length}});
}

void Peer::SendToPlayer(int32_t player, const void* data, uint32_t length) {
    const auto* b = static_cast<const uint8_t*>(data);
    bus_.queue.push_back({me_, player, {b, b + length}});
}

std::vector<Deck::Record> Order(PokerGame& game) {
    Deck::Record records[Deck::kCards];
    game.GetDeck().WriteState(records);
    return {std::begin(records), std::end(records)};
}

}  // namespace

TEST(PokerOnlineTable, ThreePlayersAndALatecomerShuffleAlike) {
    Bus bus;
    for (int32_t n : {0, 1, 2}) bus.Add(n, 1000 + 100 * n);
    for (auto& p : bus.players) p->game->StartOnline(false, p->number == 0, {0, 1, 2}, 4711);
    bus.Run();
    for (auto& p : bus.players) {
        EXPECT_FALSE(p->game->WaitingForDealState()) << p->number;
        EXPECT_EQ(p->game->GetDeck().GetRandom().GetSeed(), 4711);
        EXPECT_EQ(p->game->Seat(p->number).kind, PokerSeatKind::kHuman);
        EXPECT_FALSE(p->game->SeatsAgree());  // no bankrolls yet
    }
    for (auto& p : bus.players) p->game->SendBankroll(false);
    bus.Run();
    for (auto& p : bus.players) {
        EXPECT_TRUE(p->game->SeatsAgree()) << p->number;
        for (int32_t n : {0, 1, 2}) {
            EXPECT_EQ(p->game->Seat(n).bankroll, 1000 + 100 * n);
            EXPECT_EQ(p->game->Seat(n).players, 3);
        }
        EXPECT_TRUE(p->game->Seat(3).IsEmpty());
    }
    for (int shuffle = 0; shuffle < 2; ++shuffle)
        for (auto& p : bus.players) p->game->GetDeck().Shuffle();
    for (auto& p : bus.players) EXPECT_EQ(Order(*p->game), Order(*bus.players[0]->game));

    // Player 3 joins the running game: it asks, waits, and the oldest seat (player 0)
    // alone hands it the deal state.
    Player& late = bus.Add(3, 500);
    late.game->StartOnline(true, false, {0, 1, 2, 3}, 99);
    EXPECT_TRUE(late.game->WaitingForDealState());
    bus.Run();
    for (int n = 0; n < 3; ++n) EXPECT_EQ(bus.players[n]->game->Joiners(), std::vector<int32_t>{3});
    for (int n = 0; n < 3; ++n) bus.players[n]->game->AddJoiners();
    ASSERT_EQ(bus.queue.size(), 1u);
    EXPECT_EQ(bus.queue.front().from, 0);
    EXPECT_EQ(bus.queue.front().to, 3);
    bus.Run();
    EXPECT_FALSE(late.game->WaitingForDealState());
    for (auto& p : bus.players) p->game->GetDeck().Shuffle();
    for (auto& p : bus.players) EXPECT_EQ(Order(*p->game), Order(*bus.players[0]->game));
    EXPECT_FALSE(late.game->SeedIfAlone(true, 5));  // it is not alone

    // A disagreement on the number of players is found, and mended by a new exchange.
    for (auto& p : bus.players) p->game->SendBankroll(false);
    bus.Run();
    for (auto& p : bus.players) {
        EXPECT_EQ(p->game->Seat(3).bankroll, 500) << p->number;
        EXPECT_TRUE(p->game->SeatsAgree()) << p->number;
    }
    bus.players[1]->game->Seat(2).players = 2;
    EXPECT_FALSE(bus.players[1]->game->SeatsAgree());
}

TEST(PokerOnlineTable, ALatecomerAloneSeedsItself) {
    Bus bus;
    Player& late = bus.Add(2, 800);
    late.game->StartOnline(true, false, {2}, 1234);
    bus.Run();  // its 9000 reaches nobody
    EXPECT_TRUE(late.game->WaitingForDealState());
    EXPECT_TRUE(late.game->SeedIfAlone(true, 1234));
    bus.Run();
    EXPECT_FALSE(late.game->WaitingForDealState());
    EXPECT_EQ(late.game->GetDeck().GetRandom().GetSeed(), 1234);
    EXPECT_FALSE(late.game->SeedIfAlone(true, 1234));  // no longer waiting
}

// A tournament table after its first hand keeps the chips as the bankroll.
TEST(PokerOnlineTable, TheBankrollExchangeKeepsTournamentChips) {
    Bus bus;
    Player& p = bus.Add(0, 900);
    p.game->StartOnline(false, true, {0}, 1);
    bus.Run();
    p.game->Seat(0).bankroll = 250;
    p.game->SendBankroll(true);
    EXPECT_EQ(p.game->Seat(0).bankroll, 250);
    p.game->SendBankroll(false);
    EXPECT_EQ(p.game->Seat(0).bankroll, 900);
}

// The ante round: every program asks its own player and waits for the others' answers;
// a seat short of the table minimum is not waited for.
TEST(PokerOnlineTable, TheAnteRound) {
    Bus bus;
    for (int32_t n : {0, 1, 2}) bus.Add(n, n == 2 ? 5 : 1000);  // table 1: minimum 10
    for (auto& p : bus.players) p->game->StartOnline(false, p->number == 0, {0, 1, 2}, 1);
    bus.Run();
    for (auto& p : bus.players) p->game->SendBankroll(false);
    bus.Run();
    // Player 1 answers before player 0 has asked.
    Player& early = *bus.players[1];
    const PokerGame::AnteQuestion q1 = early.game->AskAntes();
    EXPECT_EQ(q1.dialogSeat, 1);
    EXPECT_EQ(q1.cues, 2);  // the two empty seats
    EXPECT_EQ(early.game->CurrentSeat(), 1);
    EXPECT_EQ(early.game->Seat(1).status, PokerSeatStatus::kOut);
    early.game->AnswerAnte(true);
    bus.Run();
    EXPECT_EQ(early.game->Seat(1).status, PokerSeatStatus::kIn);

    Player& first = *bus.players[0];
    EXPECT_EQ(first.game->AskAntes().dialogSeat, 0);
    EXPECT_EQ(first.game->Seat(1).status, PokerSeatStatus::kIn);   // its answer stands
    EXPECT_EQ(first.game->Seat(2).status, PokerSeatStatus::kOut);  // cannot afford the table
    PokerGame::AntePoll poll = first.game->PollAntes();
    EXPECT_EQ(poll.notWaitedFor, 3);
    EXPECT_EQ(poll.polled, 1);
    EXPECT_FALSE(poll.ready);
    first.game->AnswerAnte(false);
    bus.Run();
    EXPECT_EQ(early.game->Seat(0).status, PokerSeatStatus::kOut);
    poll = first.game->PollAntes();
    EXPECT_TRUE(poll.ready);
    EXPECT_FALSE(first.game->Seat(1).anteAnswered);  // cleared for the next hand
    // The short player's own program asks nothing of it and waits for nobody else.
    Player& poor = *bus.players[2];
    EXPECT_EQ(poor.game->AskAntes().dialogSeat, -1);
    EXPECT_EQ(poor.game->Seat(2).status, PokerSeatStatus::kOut);
    EXPECT_TRUE(poor.game->PollAntes().ready);
    // A table with nobody to wait for goes back to the bankroll exchange.
    for (int s = 0; s < 5; ++s) poor.game->Seat(s).Empty();
    EXPECT_TRUE(poor.game->PollAntes().nobody);
}
