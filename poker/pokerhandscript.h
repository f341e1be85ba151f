// One hand of hold'em (Texas, Omaha, Omaha Hi-Lo), stud (7 Card Stud, Stud Hi-Lo) or, at
// an on-line table, five-card draw at the poker room, as the table script's sub-script: the deal with every card flying
// from the dealer's side to its place, the first round (blinds, or the third card and
// the bring-in), every turn (a computer seat thinks, decides through the decision
// rules and comments on its action through its head; the human answers through the
// play dialog), the streets between the rounds, the showdown with the hands named and
// the winners marked and paid, the winner's remark, the pause, and the table cleared.
// The game's steps (poker/hand.h) do the play; this script paces and draws them.
//
// At an on-line table every program runs this script on the same deck: a remote seat's
// turn waits for its play (9004; a raise for its amount) and its draw for its discard
// flags (9006), a seat that left folds and draws nothing, and the programs meet at a
// barrier (9007) after the deal, after the first round and after the draw.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/scene/script.h"
#include "poker/hand.h"

class RoomPoker;

class PokerHandScript : public qorScript {
public:
    static constexpr int32_t kDeal = 0;
    static constexpr int32_t kFly = 1;
    static constexpr int32_t kFirstRound = 2;
    static constexpr int32_t kTurn = 3;
    static constexpr int32_t kComputerActs = 4;
    static constexpr int32_t kHumanActs = 5;
    static constexpr int32_t kAfterAction = 6;
    static constexpr int32_t kAfterRound = 7;
    static constexpr int32_t kNewRound = 8;
    static constexpr int32_t kShowdown = 9;
    static constexpr int32_t kUncontested = 10;
    static constexpr int32_t kWinnerRemark = 11;
    static constexpr int32_t kPause = 12;
    static constexpr int32_t kClear = 13;
    static constexpr int32_t kTournamentOver = 14;
    // 15: the table stays after a tournament's end.
    static constexpr int32_t kBarrier = 16;
    static constexpr int32_t kDrawStart = 17;
    static constexpr int32_t kDrawTurn = 18;
    static constexpr int32_t kDrawWait = 19;
    static constexpr int32_t kRemoteActs = 20;

    static constexpr int32_t kThinkTicks = 24;
    // The board's cards lie side by side, the human's fanned wide enough to read each,
    // the others' fanned closely.
    static constexpr int32_t kBoardStep = 36;
    static constexpr int32_t kHumanStep = 20;
    static constexpr int32_t kSeatStep = 13;

    PokerHandScript(qorScript* caller, RoomPoker& room);
    ~PokerHandScript() override;
    void ChangeState(int32_t newState) override;

    PokerHand* Hand() const { return hand_.get(); }
    // The seat whose turn it is, -1 none.
    int SeatToAct() const { return seat_; }
    // On line: the seat whose play (9004) or draw (9006, or my discard dialog) is awaited,
    // -1 none.
    int SeatAwaitedToPlay() const { return awaitedPlay_; }
    int SeatToDraw() const { return awaitedDraw_; }
    const std::vector<PokerActed>& Actions() const { return acted_; }
    const std::vector<PokerPaid>& Paid() const { return paid_; }
    // Hands finished at this table since the program started (the tests' count).
    static int32_t HandsFinished();

private:
    // The next state at the next cue (after ticks; -1 waits for a cue from elsewhere).
    void Go(int32_t state, int32_t ticks = 0);
    // Every card dealt since the last flight goes on the flight list, in deal order.
    void QueueNewCards();
    void FlyNext();
    void Act(int action);
    // The human's answer on line: sent to the others; a raise with its amount (money).
    int OnlineAnswer(int32_t answer);
    void TakeRemotePlay();
    void DrawSeat(const bool (&flags)[5]);
    void ShowSeatHands();
    void Finish();
    bool FaceUp(int seat, int cardNumber) const;
    int32_t StepOf(int seat) const;

    RoomPoker& room_;
    std::unique_ptr<PokerHand> hand_;
    int r_ = 0;
    int seat_ = -1;
    int32_t afterFlight_ = kFirstRound;
    size_t shown_[PokerGame::kSeats + 1] = {};  // cards already on the table (the board last)
    std::deque<std::pair<int, size_t>> flights_;
    std::vector<PokerActed> acted_;
    std::vector<PokerPaid> paid_;
    int winner_ = -1;
    int32_t afterBarrier_ = kFirstRound;
    bool barrierSent_ = false;
    bool drawn_ = false;
    int drawSeat_ = -1;
    int drawSteps_ = 0;
    int awaitedPlay_ = -1;
    int awaitedDraw_ = -1;
};
