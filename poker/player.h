// PokerPlayer: one seat of the poker table, or the house dealer: who sits there, its
// bankroll, its state in the hand, the cards it holds, its place at the table, the
// fields the table messages set, and its computer-player side.
//
// The cards are the deck's (the deck owns them); the seat holds them in the order
// they were dealt and converts them into poker cards for the evaluator and the
// computer players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "poker/aiplayer.h"
#include "poker/card.h"
#include "poker/handvalue.h"
#include "poker/tableview.h"
#include "tablegames/cards/card.h"

struct PokerPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PokerPoint&) const = default;
};

// The poker card of a card face view 2800 to 2851 (suits 64, 16, 32, 48 in the order
// of the views, the view's first face the ace); "no card" for any other view.
PokerCard PokerCardOfView(int32_t view);

// The point of a seat position 0 to 7, or of the house dealer (-1); others (0, 0).
PokerPoint PokerSeatPoint(int position);

// The personality of a computer character 1 to 7.
int PokerPersonalityOfCharacter(int character);

// What the seat's panels say. A text is a message of the table's texts (module 400,
// noun 33, cond n) or, for the names the texts lack, a literal.
struct PokerSeatText {
    int message = 0;  // the cond of (400, 33, 1, cond, 1); 0: the literal
    const char* literal = "";
    bool showAmount = false;  // an action label followed by its amount
};
// The name of a hand's category (the ace-high straight flush has its own).
PokerSeatText PokerHandName(const PokerHandValue& value);
// A high-card hand's five ranks, "A-K-9-7-2" ('x' for none, '?' for no rank); any other
// hand: its name (empty text here; the caller shows PokerHandName).
std::string PokerHandDetail(const PokerHandValue& value);
// The label of an action code (1 bet, 2 raise, ... 9 all-in, 99 thinking, 100 + n
// draws n, 200 ante, 201 no ante); unlisted codes read as a bet.
PokerSeatText PokerActionLabel(int code);
// An amount as the panels show it: "$999", "$1,000", "$1,234,567".
std::string PokerAmountText(int32_t amount);

class PokerPlayer {
public:
    static constexpr double kUnknownBankroll = -1;
    static constexpr int kHouseCharacter = 9;

    int kind = PokerSeatKind::kHuman;
    int status = PokerSeatStatus::kIn;
    double bankroll = 0;
    int bettingIndex = -1;
    bool dealerMark = false;
    int character = 0;  // 1 to 7 the computer characters, 9 remote or the house
    int hands = 0;      // hands played (hold'em and stud deals)

    // On-line fields, set by the table messages.
    bool anteAnswered = false;
    bool playPending = false;
    int32_t play = 0;
    double raiseAmount = 0;
    double pendingBet = 0;
    bool discardsReceived = false;
    bool discards[5] = {};
    int32_t ready = 0;  // barriers reached (9007) and not yet passed
    // The plays received (9004), oldest first: a raise's amount comes in its own record
    // and completes the raise before it (amount 0 until then).
    struct QueuedPlay {
        int32_t play = 0;
        double amount = 0;
    };
    static constexpr size_t kMaxQueuedPlays = 16;
    std::vector<QueuedPlay> plays;
    int32_t players = 0;
    bool departed = false;

    // The computer-player side (its personality, play mode and statistics).
    PokerAiPlayer ai;

    bool IsEmpty() const { return kind == PokerSeatKind::kEmpty; }
    bool IsHuman() const { return kind == PokerSeatKind::kHuman; }
    bool IsComputer() const { return kind == PokerSeatKind::kComputer; }

    int Position() const { return position_; }
    PokerPoint Point() const { return point_; }
    void SetPosition(int position) {
        position_ = position;
        point_ = PokerSeatPoint(position);
    }

    // Whole betting units of the bankroll (a bankroll below one unit, or unknown,
    // gives 0; one beyond 32 bits the largest).
    int32_t Units(double unitValue) const;
    bool CanAfford(double tableMinimum) const { return bankroll >= tableMinimum; }

    // The cards held, oldest first.
    const std::vector<Card*>& Hand() const { return hand_; }
    void TakeCard(Card* card) { hand_.push_back(card); }
    // Gives the cards back (to the caller, who returns them to the pile).
    std::vector<Card*> ReleaseHand();
    // Every card held, as poker cards, oldest first.
    PokerCardSet HandCards() const;
    // The cards a stud seat shows: the third to sixth dealt.
    PokerCardSet ShowingCards() const;
    // Orders the hand by rank for showing: ten passes, each moving a card that ranks
    // above the one before it (counting from the newest) in front of them all; the
    // oldest card then ranks lowest.
    void SortHand();

    // Clears the fields of a play (9008 and the start of a play).
    void ClearPlay();
    // Empties the seat: kind empty, status out, no character, bankroll unknown.
    void Empty();

private:
    int position_ = -1;
    PokerPoint point_ = PokerSeatPoint(-1);
    std::vector<Card*> hand_;
};
