// PokerBetting: the betting engine of one poker hand.
//
// The engine knows only betting indexes (0 .. seat count - 1, in table order from the
// seat after the dealer) and whole betting units. It keeps every seat's contribution,
// decides whose turn is next and when a betting round or the whole betting is over,
// returns an uncalled excess, and at the showdown splits the pot into layers (side
// pots) and awards each layer to the best high hand or, in hi-lo games, half to the
// best high hand and half to the best qualifying low.
//
// It draws nothing, moves no chips and talks to nobody: the play scripts call it for
// every action and turn its answers into chips, speech and the next turn.
//
// Amounts can come from other players' programs, so every action is checked against
// the engine's rules before it changes anything: a negative or zero amount, an amount
// beyond the seat's stack (when the stack is known), beyond the table limits, or an
// action the turn does not allow (a check facing a bet, a raise over the cap, ...) is
// refused with kRefused and leaves the engine exactly as it was. The engine never pays
// out more than it holds: the winnings of every layer add up to the layer, and the
// layers and returned excesses add up to the pot, to the unit.
#pragma once

#include <cstdint>
#include <vector>

#include "poker/handvalue.h"

class PokerBetting {
public:
    // Results of the action operations: a value >= 0 is the betting index of the seat
    // to act next.
    static constexpr int kRoundComplete = -1;    // the betting round is over
    static constexpr int kAllOthersFolded = -2;  // one seat is left; no showdown
    static constexpr int kBettingClosed = -3;    // fewer than two seats can act; the
                                                 // uncalled excess has been computed
    static constexpr int kSplit = -4;            // several winners share a layer or half
    static constexpr int kNoWinner = -5;         // a hi-lo half without a winner
    static constexpr int kRefused = -6;          // the action is not allowed; nothing changed

    // A stack that is not tracked: only the engine's own rules limit the amounts.
    static constexpr int32_t kNoStack = -1;
    // The most seats a hand can have (seat indexes are 16-bit).
    static constexpr int kMaxSeats = 32767;

    // Declarations of a hi-lo hand.
    enum Declaration { kDeclareNone = 0, kDeclareHigh = 1, kDeclareLow = 2, kDeclareBoth = 3 };

    PokerBetting() = default;
    ~PokerBetting() = default;
    PokerBetting(const PokerBetting&) = default;
    PokerBetting& operator=(const PokerBetting&) = default;

    // Converts an amount of money into whole betting units. False (and units left
    // alone) for NaN, infinities, negative amounts, amounts that are not a whole
    // number of units, amounts beyond 32 bits, and a unit value that is not positive.
    static bool UnitsFromMoney(double money, double unitValue, int32_t* units);

    // ---- Set-up ----

    // Makes room for a hand of seatCount seats (1 .. kMaxSeats), releasing the last
    // hand first. Every flag, counter and total starts at 0, order numbers at the
    // seat index; no stack is tracked. False (and nothing set up) for a bad count.
    bool Setup(int seatCount);
    // As Setup, with the units every seat holds behind (its stack); a negative
    // entry (kNoStack) leaves that seat untracked.
    bool Setup(const std::vector<int32_t>& stacks);
    void Release();

    // The units the seat still holds (kNoStack: not tracked). Every payment lowers a
    // tracked stack and a returned excess raises it again; an amount beyond it is
    // refused, and an action that puts in its last unit marks the seat all-in, as
    // the all-in form of that action would. False for a bad seat.
    bool SetStack(int seat, int32_t units);
    int32_t Stack(int seat) const;

    // Table limits of a bet or raise, in units (kept from hand to hand). A bet and a
    // raise over the call must lie within [minimum, maximum]; an all-in bet or raise
    // may be smaller than the minimum but not above the maximum. Forced bets (blinds,
    // bring-ins) are not limited. 0, 0 removes the limits. False (nothing changed)
    // for negative limits or a minimum above the maximum.
    bool SetLimits(int32_t minimum, int32_t maximum);
    int32_t MinimumBet() const { return minBet_; }
    int32_t MaximumBet() const { return maxBet_; }

    // ---- Antes ----

    // Opens the ante round: every seat from firstSeat pays the ante in turn. False
    // for a bad seat (or one that cannot act) or a negative ante.
    bool StartAnte(int32_t ante, int firstSeat);
    // The current seat pays the ante. Returns the next seat to pay, kRoundComplete
    // when every seat has paid, kBettingClosed when fewer than two seats can still
    // act afterwards (the excess has been returned), kRefused when no ante round is
    // open or the seat cannot pay it (use PayAnteAllIn).
    int PayAnte();
    // As PayAnte with the given amount (0 means the ante, at most the ante); the seat
    // is also marked all-in.
    int PayAnteAllIn(int32_t amount);

    // ---- Betting rounds ----

    // Opens a betting round at firstSeat, which must be able to act. False for a bad
    // seat or a negative raise count.
    bool StartRound(int firstSeat, int raisesAllowed);

    int32_t AmountToCall() const;
    bool CanCheck() const;
    bool MustCall() const;
    bool CanRaise() const;
    // An opening bet is allowed whenever the round is open and nothing is to be called.
    bool CanBet() const;

    int Check();
    int Bet(int32_t amount);
    int BetAllIn(int32_t amount);
    // A forced bet (a blind, a bring-in): not counted as a bet; with keepTurn the
    // poster still acts in this round.
    int PostBet(int32_t amount, bool keepTurn);
    int Call();
    // Calls all in with amount units (0 means the amount to call, or the whole
    // stack when that is smaller), at most the amount to call.
    int CallAllIn(int32_t amount);
    // Raises by amount over the call.
    int Raise(int32_t amount);
    int RaiseAllIn(int32_t amount);
    // A forced raise (the larger blind over a smaller forced bet); it uses up one of
    // the raises left.
    int PostRaise(int32_t amount, bool keepTurn);
    int Fold();

    // The lowest seat that has not folded, or -1 (the winner after kAllOthersFolded).
    int FirstUnfolded() const;
    // Takes back what the seat with the largest total put in beyond everyone else
    // (and what folded seats put in beyond it); the result is in ReturnedAmount and
    // ReturnedTo. The action operations call it when betting closes.
    void ReturnUncalled();
    int32_t ReturnedAmount() const { return returnedAmount_; }
    int ReturnedTo() const { return returnedTo_; }

    // ---- Showdown ----

    // Starts the next pot layer. False when everything has been paid out (the
    // engine is then no longer set up).
    bool StartShowdown();
    // The next seat that must show for this layer, or -1 when every contender of the
    // layer has shown.
    int NextToShow();
    // Records a seat's hand for this showdown (high and low value alike, no
    // declaration). False for a bad seat or a folded seat.
    bool RecordHand(int seat, const PokerHandValue& value);
    bool RecordHands(int seat, const PokerHandValue& high, const PokerHandValue& low,
                     int declaration);

    // Awards the layer to the best hand (high: the greatest value; otherwise the
    // smallest). Returns the winner, or kSplit, after which NextSplitWinner gives
    // the winners one by one (-1 at the end); Winnings gives each share.
    int AwardPot(bool high);
    int NextSplitWinner();
    int32_t Winnings(int seat) const;

    // Awards the layer half to the best high hand and half to the best low hand
    // strictly below lowQualifier; a layer without a qualifying low goes to the high
    // hand. Returns the layer's amount.
    int32_t AwardHiLoPot(const PokerHandValue& lowQualifier);
    // The only winner of a half, kSplit when several share it, kNoWinner when none.
    int WinnerOf(bool high) const;
    // A winner of that half (its mark is cleared), -1 when none is left.
    int NextWinner(bool high);
    int32_t SplitWinnings(int seat, bool high) const;

    // ---- State ----

    bool IsSetUp() const { return setUp_; }
    bool IsRoundOpen() const { return roundOpen_; }
    bool IsAnteOpen() const { return anteOpen_; }
    int SeatCount() const { return static_cast<int>(seats_.size()); }
    int CurrentSeat() const { return current_; }
    int32_t Pot() const { return pot_; }
    int32_t BetLevel() const { return betLevel_; }
    int32_t Ante() const { return ante_; }
    int RaisesLeft() const { return raisesLeft_; }
    int32_t ShowLevel() const { return showLevel_; }

    int32_t Total(int seat) const;
    bool IsFolded(int seat) const;
    bool IsAllIn(int seat) const;
    bool HasActed(int seat) const;
    bool HasShown(int seat) const;
    int64_t Order(int seat) const;
    int ActiveCount() const;  // seats neither folded nor all-in
    int UnfoldedCount() const;

    int RoundBets(int seat) const;
    int RoundCalls(int seat) const;
    int RoundChecks(int seat) const;
    int HandBets(int seat) const;
    int HandCalls(int seat) const;
    int HandChecks(int seat) const;

private:
    struct Seat {
        bool folded = false;
        bool allIn = false;
        bool acted = false;
        bool shown = false;
        bool settled = false;
        bool highWinner = false;
        bool lowWinner = false;
        int64_t order = 0;
        int roundBets = 0;
        int roundCalls = 0;
        int roundChecks = 0;
        int handBets = 0;
        int handCalls = 0;
        int handChecks = 0;
        int32_t total = 0;
        int32_t stack = kNoStack;
        int32_t winnings = 0;
        int32_t highWinnings = 0;
        int32_t lowWinnings = 0;
        PokerHandValue highValue{};
        PokerHandValue lowValue{};
        int declaration = kDeclareNone;
    };

    bool ValidSeat(int seat) const { return seat >= 0 && seat < SeatCount(); }
    const Seat* SeatAt(int seat) const { return ValidSeat(seat) ? &seats_[seat] : nullptr; }
    bool CanAct(int seat) const { return !seats_[seat].folded && !seats_[seat].allIn; }
    // Whether the current seat can put amount more units in.
    bool CanPay(int64_t amount) const;
    bool WithinLimits(int32_t amount, bool allIn) const;
    bool EmptiesStack(int64_t amount) const;
    void Pay(int32_t amount);

    int NextActiveSeat();
    int NextAnteSeat();
    int AnteImpl(int32_t amount, bool allIn);
    int BetImpl(int32_t amount, bool allIn);
    int CallImpl(int32_t amount);
    int CallAllInImpl(int32_t amount);
    int RaiseImpl(int32_t amount, bool allIn);

    // The seats that contest the current layer: unfolded, at the show level, shown
    // (all unfolded seats at the level when none of them has shown).
    std::vector<int> LayerContenders() const;
    int32_t TakePotLayer();
    int HighestOrder(const std::vector<int>& seats) const;

    std::vector<Seat> seats_;
    bool setUp_ = false;
    bool roundOpen_ = false;
    bool anteOpen_ = false;
    int current_ = 0;
    int32_t pot_ = 0;
    int32_t betLevel_ = 0;
    int32_t ante_ = 0;
    int raisesLeft_ = 0;
    int32_t returnedAmount_ = 0;
    int returnedTo_ = -1;
    int32_t showLevel_ = 0;
    int firstShower_ = -1;
    int64_t nextOrder_ = 0;
    int32_t minBet_ = 0;
    int32_t maxBet_ = 0;
};
