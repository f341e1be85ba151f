// What the blackjack tests of hands and the deal share: the pieces' test table (its
// pictures of cards and chips) with a stand-in blackjack table around the hands, a
// player's bankroll and pile, and players of a set amount of money.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/hand.h"
#include "tablegames/blackjack/shoe.h"
#include "tests/tablegames_pieces/pieces_fixture.h"

namespace bjtest {

class TestPlayer : public SeatPlayer {
public:
    explicit TestPlayer(double money = 1000) : money(money) {}
    double SeatMoney() const override { return money; }
    void SetSeatMoney(double amount) override { money = amount; }
    bool IsHighCounter() const override { return highCounter; }
    double money;
    bool highCounter = false;
};

// The hands of a table with its shoe; what a room would do is recorded.
class TestTable : public BlackjackTable {
public:
    const blackjack::TableRules& Rules() const override { return rules; }
    bool InTournament() const override { return tournament; }
    qorPlane* TablePlane() const override { return plane; }
    BetBankroll* Bankroll() const override { return bankroll; }
    BettingPile* Pile() const override { return pile; }
    double TableMaximum() const override { return 500; }
    Hand* DealerHand() const override { return dealer.get(); }
    Hand* SeatHand(int32_t seat) const override {
        return seat >= 0 && seat < kTableSeats ? seats[seat].get() : nullptr;
    }
    Hand* CurrentHand() const override { return current; }
    void SetCurrentHand(Hand* hand) override { current = hand; }
    void ShowTurnMarker(Hand* hand, bool show) override { markerAt = show ? hand : nullptr; }
    BJDeckHolder* Shoe() const override { return shoe.get(); }
    void AddToCash(double amount) override { cash += amount; }
    void EndTurnSoon() override { ++turnsEnded; }
    int32_t TrueCount() const override { return shoe ? shoe->Counts().trueCount : 0; }
    int32_t GameSpeed() const override { return 0; }

    blackjack::TableRules rules;
    bool tournament = false;
    qorPlane* plane = nullptr;
    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;
    std::unique_ptr<BJDeckHolder> shoe;
    std::unique_ptr<Hand> dealer;
    std::array<std::unique_ptr<Hand>, kTableSeats> seats;
    Hand* current = nullptr;
    Hand* markerAt = nullptr;
    double cash = 0;
    int32_t turnsEnded = 0;
};

class BlackjackTest : public piecestest::PiecesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The table in a new room (with a script that counts its cues): a shoe of the decks, the local player's chips with the
    // money, the dealer's hand at (42, 266) and five empty seats.
    void StartBlackjack(int32_t decks = 4, double bankroll = 1000);
    // A card of the shoe's (each one only once) of a value, face up or not, dealt
    // straight into the hand without a flight.
    Card* Give(Hand& hand, int32_t value, bool faceUp = true);
    // The seat's hand with a player of the kind and money and a base bet.
    Hand& Seat(int32_t seat, int32_t kind, TestPlayer& player, double bet);

    TestTable table;
    std::vector<Card*> used;
    scenetest::Waiter* script = nullptr;  // the room's script: it counts its cues
};

}  // namespace bjtest
