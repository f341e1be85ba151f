// PokerHand: one hand of hold'em (Texas, Omaha, Omaha Hi-Lo), stud (7 Card Stud, Stud
// Hi-Lo) or five-card draw (the on-line table) at a PokerGame, in the steps the table's play scripts take: the deal,
// the blinds or the antes and the bring-in, every turn with its action carried out
// on the betting engine and the bankrolls, the next board card or street, the
// showdown layer by layer with the winners paid, and the end of the hand.
//
// The steps draw nothing and wait for nothing: the room's scripts run them with
// their pictures, speech and pauses between, and PlayToEnd runs them one after the
// other (the hands of the tests and of the off-screen table).
//
// Betting indexes follow the betting engine's contract in every variant: index 0 is
// the first seat in the hand after the dealer, and the dealer is settled before the
// seats are numbered.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "poker/game.h"
#include "poker/handvalue.h"
#include "poker/holdemai.h"
#include "poker/remarks.h"
#include "poker/studai.h"

// The codes of the seats' action texts.
struct PokerActionText {
    static constexpr int kBet = 1;
    static constexpr int kRaise = 2;
    static constexpr int kCall = 3;
    static constexpr int kFold = 4;
    static constexpr int kCheck = 5;
    static constexpr int kForcedBet = 6;
    static constexpr int kForcedRaise = 7;
    static constexpr int kAllIn = 9;
    static constexpr int kThinking = 99;
    static constexpr int kDraws = 100;  // + the number of cards drawn
    static constexpr int kAnte = 200;
    static constexpr int kNoAnte = 201;
};

// The remark codes after an action and after a pot.
struct PokerRemark {
    static constexpr int kNone = 0;
    static constexpr int kFold = 1;
    static constexpr int kCheck = 2;
    static constexpr int kCall = 3;
    static constexpr int kBet = 4;
    static constexpr int kRaise = 5;
    static constexpr int kAllIn = 6;
};

// What a seat may do on its turn: the play dialog offers only these.
struct PokerChoices {
    bool check = false;
    bool call = false;
    bool bet = false;
    bool raise = false;
    bool fold = true;
    int32_t toCall = 0;
    int32_t betSize = 0;  // what a bet or raise adds over the call
};

// One action as the table shows it.
struct PokerActed {
    int seat = -1;
    int asked = -1;      // the action asked for (PokerAction)
    int taken = -1;      // the action carried out (the nearest legal one when refused)
    int text = 0;        // PokerActionText
    int32_t amount = 0;  // units put in
    int remark = PokerRemark::kNone;
    int result = 0;  // the betting engine's answer
};

// A winner paid at the showdown or uncontested.
struct PokerPaid {
    int seat = -1;
    bool high = true;  // the high half (or the whole layer); false: the low half
    double money = 0;
};

class PokerHand {
public:
    // A seat's decision on its turn (PokerAction); the computer seats decide through
    // the game's decision rules unless a decider is given for them.
    using Decider = std::function<int(int seat, const PokerChoices& choices)>;
    // Five-card draw: the cards a seat discards (flag 0 its first card).
    using Drawer = std::function<void(int seat, bool (&flags)[5])>;

    explicit PokerHand(PokerGame& game);

    bool IsStud() const;
    bool IsHiLo() const;
    bool IsDraw() const;

    // The deal: the seats with a unit take part (the others are out), the button or
    // the stud dealer moves on, the seats are numbered from the seat after it, the
    // deck is shuffled, the betting engine set up; hold'em deals the hole cards, stud
    // collects the antes and deals two face-down cards. False with fewer than two
    // seats: the hand goes straight to its end (never a tournament's end).
    // Five-card draw: the seats that said they ante (status in) take part; the dealer
    // moves on until its seat is one of them, the seats are numbered from the seat
    // after it, every seat pays the ante (the small bet; all it has when that is not
    // more) and five cards are dealt to each.
    bool Deal();
    int SeatsInHand() const { return seatsInHand_; }
    int SeatsHoldingCards() const;
    int BoardCards() const { return boardCards_; }
    int CardsPerSeat() const { return cardsPerSeat_; }
    bool BettingClosed() const { return closed_; }

    // The first betting round: the blinds (hold'em) or the third card and the
    // bring-in (stud). Returns the betting engine's answer: a betting index to act,
    // or the end of the round, of the betting or of the hand.
    int StartFirstRound();
    // The next street: hold'em deals the flop, turn or river; stud one card to every
    // seat in the hand. False when the last street has been dealt.
    bool DealNextStreet();
    // A later round, from its first actor; kRoundComplete when the betting is closed.
    int StartRound();

    // The seat of a betting index, -1 none.
    int SeatOfIndex(int index) const { return game_.SeatOfBettingIndex(index); }
    PokerChoices ChoicesOf(int seat) const;
    // The decision of a computer seat through the decision rules.
    int ComputerDecision(int seat);
    // Five-card draw bets and raises any amount from the small bet to the big bet: the
    // amount (units) of the next bet or raise, clamped to them.
    void SetSpreadAmount(int32_t units) { spread_ = units; }
    // Five-card draw: the cards of the seat's hand whose flags are set (flag 0 the
    // first card it holds) go to the discard pile and as many are dealt to it; the
    // number drawn.
    int DrawCards(int seat, const bool (&flags)[5]);
    // The draw begins: every seat's hand is laid out by rank (so that the flags of every
    // program name the same cards), and bets from now on are bets, not raises.
    void BeginDraw();
    // Carries out an action of the seat to act. An action the betting engine refuses
    // is traced and replaced by the nearest legal one (a refused bet or raise checks or
    // calls, a refused check calls, a refused call checks), so that a turn always ends.
    PokerActed Act(int seat, int action);
    // After the betting engine answered kBettingClosed: no more betting this hand.
    void CloseBetting();

    // The showdown: every layer shown, valued and paid. Omaha Hi-Lo lows must be
    // eight-high or better, stud lows need no qualifier; the raw low of each hand is
    // recorded (never one replaced by the qualifier).
    std::vector<PokerPaid> Showdown();
    // Everybody else folded: the last seat takes the pot.
    PokerPaid Uncontested();
    // The end of the hand: the human's bankroll saved as cash (not during a
    // tournament); the tournament's winner, -1 none yet (-2 a tie, which plays on).
    int Finish();

    // Every step in order with the deciders (the human's; the computers' when
    // given) and, at five-card draw, the drawer (none: every seat stands pat); the
    // actions taken, in order.
    std::vector<PokerActed> PlayToEnd(const Decider& human, const Decider& computers = nullptr,
                                      const Drawer& drawer = nullptr);
    const std::vector<PokerPaid>& Paid() const { return paid_; }

    // The remark after the pot (the last layer's): 7 to 10 by the amount a lone winner
    // takes (the first layer only; later layers 7; 10 an ordinary uncontested pot), 11
    // a computer seat sharing the high pot, 12 one seat taking both halves, 13 a
    // computer seat sharing a hi-lo pot with another; 0 none. The seat that makes it.
    int RemarkCode() const { return remarkCode_; }
    int RemarkSeat() const { return remarkSeat_; }
    // The situation of a seat's remark on its own action (PokerActionRemarkLine).
    PokerRemarkSituation RemarkSituation(const PokerActed& acted) const;

    // The table as the computer players see it.
    PokerTableView View(int seatToAct) const;

private:
    int32_t BetSize() const;
    int32_t UnitsOf(int seat) const;
    int Post(int seat, int32_t amount, int* text);
    int TakeAction(int seat, int action, PokerActed& acted);
    // Brings the bankrolls in line with the betting engine's stacks: what a seat put
    // in is taken from its bankroll, an excess returned to it goes back.
    void SyncStacks();
    int StudFirstSeat(bool bringIn) const;
    bool DealDraw();
    // Once the dealer is settled: the seats in the hand numbered from the seat after the
    // dealer, the betting engine set up with their units, the first of them to act and
    // the deck shuffled from its start.
    void StartBettingFromDealer();
    // The antes from the first seat after the dealer: a seat whose units do not exceed
    // the ante pays all it has and is all in.
    void PayAntes(int32_t ante);
    void StandingOf(int seat, PokerTournamentStanding& standing) const;
    void ChooseWinRemark(int layer, const std::vector<PokerPaid>& won);

    PokerGame& game_;
    int seatsInHand_ = 0;
    int boardCards_ = 0;
    int cardsPerSeat_ = 0;
    bool closed_ = false;
    bool bringIn_ = false;
    int32_t stacks_[kPokerSeats] = {};
    int32_t spread_ = 0;
    bool drawBegun_ = false;
    int remarkCode_ = 0;
    int remarkSeat_ = -1;
    std::vector<PokerPaid> paid_;
};

// The hold'em button and the stud dealer live as long as the program; tests start
// them afresh.
void ResetPokerDealers();
