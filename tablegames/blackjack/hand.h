// A blackjack hand: the cards in front of a seat or the dealer, the seat's bets as chip
// stacks, the totals beside the cards, a pointer arrow and a result marker.
//
// The table has six hands, seats 0 to 4 and the dealer's as seat 5; a seat's hand owns
// the split hands made from it (the newest first). The hand's list holds its cards, the
// newest at index 0. The hand works for its table through BlackjackTable (the rules, the
// chips on the table, the player's cash) and for its player through SeatPlayer.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/list.h"
#include "engine/scene/view.h"
#include "tablegames/blackjack/rules.h"
#include "tablegames/blackjack/tablerules.h"

class BJDeckHolder;
class BetBankroll;
class BetOnTable;
class BettingPile;
class Card;
class Hand;
class qorPlane;
class qorText;

// Seat kinds.
enum SeatKind : int32_t {
    kSeatEmpty = 0,
    kSeatLocalHuman = 1,
    kSeatComputer = 2,
    kSeatDealer = 3,
    kSeatRemoteHuman = 4,
};
constexpr int32_t kTableSeats = 5;
constexpr int32_t kDealerSeat = 5;

// Who sits at a seat: its money and, for a computer player, how it plays.
class SeatPlayer {
public:
    virtual ~SeatPlayer() = default;
    virtual double SeatMoney() const = 0;
    virtual void SetSeatMoney(double amount) = 0;
    // A card counter that stands on 12 at a high count (the fourth kind of player).
    virtual bool IsHighCounter() const { return false; }
    // The seat's place and its turn marker's, as the table laid them out.
    int32_t handX = 0, handY = 0, markerX = 0, markerY = 0;
};

// What the hands need of their table.
class BlackjackTable {
public:
    virtual ~BlackjackTable() = default;
    virtual const blackjack::TableRules& Rules() const = 0;
    virtual bool InTournament() const = 0;
    // Where the hands' views and stacks go, and the local player's chips.
    virtual qorPlane* TablePlane() const = 0;
    virtual BetBankroll* Bankroll() const = 0;
    virtual BettingPile* Pile() const = 0;
    virtual double TableMaximum() const = 0;
    virtual Hand* DealerHand() const = 0;
    // The hands of seats 0 to 4 (null outside).
    virtual Hand* SeatHand(int32_t seat) const = 0;
    // The hand being dealt or played (null: none).
    virtual Hand* CurrentHand() const = 0;
    virtual void SetCurrentHand(Hand* hand) = 0;
    // The turn marker at the seat of a hand (shown), or hidden.
    virtual void ShowTurnMarker(Hand* hand, bool show) = 0;
    virtual BJDeckHolder* Shoe() const = 0;
    // The game speed setting (1 to 10; 0 in tests that want no waits).
    virtual int32_t GameSpeed() const = 0;
    // The local player's cash goes up by an amount (not below 0) and is saved.
    virtual void AddToCash(double amount) = 0;
    // The turn of the seat now playing ends at the next tick (a surrender).
    virtual void EndTurnSoon() = 0;
    virtual int32_t TrueCount() const = 0;
};

// The pointer arrow of a hand: showing it highlights the hand.
class HandPointerView : public qorView {
public:
    explicit HandPointerView(Hand* hand) : hand_(hand) {}
    void Show() override;
    void Hide() override;

private:
    Hand* hand_;
};

class Hand : public qorList {
public:
    static constexpr int32_t kPointerView = 45020;
    static constexpr int32_t kMainBet = 0, kPayout = 1, kDoubleBet = 2, kFourthBet = 3,
                             kInsuranceBet = 4, kInsurancePayout = 5, kStacks = 6;

    // A hand of a seat (0 to 5) at a table; split is the seat's hand a split hand comes
    // from (null for a seat's own hand). Its stacks, texts and views are made on the
    // table's plane, hidden.
    Hand(int32_t seatIndex, BlackjackTable* table, Hand* split = nullptr);
    // Deletes its split hands, texts, views and stacks; its cards stay the shoe's.
    ~Hand() override;
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // The split hands gone, bets 0, the round's flags cleared, texts and results hidden.
    void Reset();
    void SetSeatKind(int32_t kind);
    void SetCharacter(SeatPlayer* player);
    SeatPlayer* Character() const { return character_; }
    void SetSeatRect(int32_t handX, int32_t handY, int32_t markerX, int32_t markerY);
    // The hand's place; the pointer and the stacks follow.
    void SetPosition(int32_t x, int32_t y);
    int32_t X() const { return x_; }
    int32_t Y() const { return y_; }

    void AddCard(Card* card);
    // Takes the card out of the hand (it stays the shoe's).
    void TakeCard(Card* card);
    Card* CardAt(int32_t index) const;
    int32_t CardCount() const { return Count(); }
    // The first dealt card (the last in the list).
    Card* FirstCard() const;
    // The card values in list order.
    std::vector<int32_t> Values() const;

    int32_t SoftTotal() const;
    int32_t HardTotal() const;
    int32_t BestTotal() const;
    // On the active hand: the soft total when it differs from the hard total and is at
    // most 20, else 0.
    int32_t ActiveSoftTotal();
    // The first split hand not finished, else this hand.
    Hand* ActiveHand();
    // The dealer's: the first dealt card is an ace.
    bool UpCardIsAce() const;
    bool IsBlackjack() const;
    bool IsDealer() const { return seatKind == kSeatDealer; }
    // The seat's own hand (this one, or the one a split hand came from).
    Hand* SeatHand() { return split_ ? split_ : this; }
    const Hand* SeatHand() const { return split_ ? split_ : this; }
    // The stake this hand plays for: the seat's base bet, twice it when this hand doubled.
    double Stake() const;

    // The totals beside the cards, while the table shows them, the hand has cards and its
    // first card is face up.
    void ShowTotals();
    void HideTotals();
    // -1: 115 for the local human, 100 otherwise, + 10 when highlighted; the cards at p,
    // the stacks and the hard total at p + 1, the soft total and the pointer p + 2, the
    // result p + 3.
    void SetPriorities(int32_t priority = -1);
    void Highlight();
    void Unhighlight();

    // A new split hand of the active hand's newest card, paid with another base bet.
    Hand* Split();
    // Half the stake as insurance, when the money covers it.
    void Insure();
    // Half the stake back, the seat's turn ended.
    void Surrender();
    // Settles the split hands and this one against the dealer's; wins minus losses.
    int32_t Settle();
    // The strategy row of the active hand (the dealer's: the up card's column).
    int32_t StrategyRow();
    // Credits the seat's player (a loss: a negative amount); see hand.cpp.
    void AddMoney(double amount);
    // Turns every card of the seat face up when its first card shows its back.
    void RevealCards();
    // One-deck shoes, at the end of a seat's turn: the first two cards of each hand face
    // down again.
    void HideFirstCards();
    void HideResults();
    void ShowResult(int32_t view);

    BetOnTable* Stack(int32_t which) const;
    qorView* ResultView() const;
    HandPointerView* Pointer() const;
    qorText* SoftText() const;
    qorText* HardText() const;
    const qorList& SplitHands() const { return splitHands_; }
    Hand* SplitHandAt(int32_t index) const { return static_cast<Hand*>(splitHands_.At(index)); }
    void DeleteSplitHands();

    int32_t splitHandsDone = 0;
    uint8_t acted = 0;
    uint8_t finished = 0;
    uint8_t betAsked = 0;
    uint8_t insured = 0;
    int32_t splitCount = 0;
    int32_t lastResult = 0;
    uint8_t surrendered = 0;
    uint8_t splitAces = 0;
    uint8_t doubled = 0;
    double winnings = 0;
    // The seat's player left the game: the seat plays on what he sent until the money
    // check frees it.
    uint8_t playerLeft = 0;
    int32_t bettingUnit = 1;
    int32_t streak = 1;
    uint8_t lost = 0;
    int32_t seatKind = kSeatEmpty;
    double totalBet = 0;
    double baseBet = 0;
    int32_t seatIndex = 0;
    uint8_t highlighted = 0;

private:
    void LayoutBets();
    void RefreshTotals();

    BlackjackTable* table_;
    Hand* split_;
    SeatPlayer* character_ = nullptr;
    qorList splitHands_;
    int32_t x_ = 0, y_ = 0;
    BetOnTable* stacks_[kStacks] = {};
    int32_t stackSerials_[kStacks] = {};
    qorView* result_ = nullptr;
    int32_t resultSerial_ = 0;
    HandPointerView* pointer_ = nullptr;
    int32_t pointerSerial_ = 0;
    qorText* softText_ = nullptr;
    int32_t softSerial_ = 0;
    qorText* hardText_ = nullptr;
    int32_t hardSerial_ = 0;
};
