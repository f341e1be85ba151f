// The rounds of a blackjack table: the round start (rules, shuffle, a low-money refill),
// the money check, the bets seat by seat, the deal, insurance, the dealer's blackjack,
// each seat's turn (with a further turn for each split hand), the dealer's hand,
// settlement with the dealer's remarks, and clearing; then the next round.
//
// States 5 to 24 are the round cycle (state numbers as the table's script has always
// had them). The table's entrance and the wait for the host's shoe (states 0 to 4) are
// the room's. At a tournament's table the bets start with the round check (the entry at
// the first round; a tournament that cannot go on stops the script, one with a single
// player or better left ends), and after the last round state 26 ends the tournament.
#pragma once
#include <cstdint>

#include "engine/scene/script.h"
#include "tablegames/blackjack/tournament.h"

class BlackjackRoundTable;
class Hand;

class RoomBJScript : public qorScript {
public:
    static constexpr int32_t kRoundStart = 5;
    static constexpr int32_t kClear = 24;
    static constexpr int32_t kLowMoneyRefill = 5000;
    static constexpr int32_t kTournamentEnd = 26;
    static constexpr int32_t kStopped = 27;  // past the last state: the table stops

    explicit RoomBJScript(BlackjackRoundTable* table);
    // Starts at the round start: the first cue goes to state 5.
    void Init(Object* client) override;
    void ChangeState(int32_t newState) override;

    int32_t NumberOfPlayers() const;
    // Occupied seats whose player has at least the table minimum.
    int32_t NumberOfBetters() const;
    // Some seat with a bet, not a blackjack, not surrendered, with a hand not bust.
    bool AnyHandLive() const;

    int32_t seatCounter = -1;
    int32_t turnSeat = 0;
    int32_t bustStreak = 0;
    int32_t goodStreak = 0;
    bool dealerStreak = false;
    bool lowMoneyShown = false;  // in a session the box comes once
    int32_t advice = 0;          // the last action advised to a human

private:
    void Go(int32_t n);
    void Wait(int32_t n, int32_t ticks);
    void RoundStart();
    void AskBets();
    void AskBet(Hand* hand);
    void TakeHumanBet();
    void OfferInsurance();
    void InsuranceAnswer();
    void PlayTurn();
    void NextSplitHand();
    void DealerPlays();
    void Settle();
    void EndOfRoundRemark();
    void Clear();
    void RevealDealer();
    // The seats' money for the tournament's standings.
    blackjack::Standings TableStandings() const;
    // False when it sent the script elsewhere (stopped, or to the end).
    bool TournamentRoundCheck();
    void EndTournament();
    void Stop();
    // The next state after the insurance step of the seat counter's seat.
    int32_t AfterInsurance() const { return seatCounter < 4 ? 12 : 14; }

    BlackjackRoundTable* table_;
    bool entered_ = false;  // the first round's entry was made
};
