// What the round and turn scripts of a blackjack table need beyond the hands': the
// players of the seats, the dealer's voice, the seats' pending bets, insurance answers and
// action queues (filled by the local player's buttons and spot, or by messages on line),
// and the table's dialogs. The blackjack room is such a table; tests use a stand-in.
#pragma once
#include <cstdint>

#include "tablegames/blackjack/hand.h"
#include "tablegames/blackjack/messages.h"
#include "tablegames/blackjack/strategy.h"

class qorScript;

// A seat's player as the scripts see it.
class BlackjackPlayer : public SeatPlayer {
public:
    // Says a line (a message cond) and cues the script when done, or at the next tick
    // when nothing is said.
    virtual void Say(qorScript* cue, int32_t line) = 0;
    // The table of its kind (1 to 3): the kind-1 player's own bold or timid one.
    const blackjack::StrategyTable& Table() const;
    bool IsHighCounter() const override { return strategyKind == 3 && countsCards; }

    int32_t bettingStyle = 0;  // 0 to 7
    int32_t strategyKind = 1;  // 1 to 3
    bool timid = false;        // a kind-1 player's table
    bool countsCards = true;
};

class BlackjackRoundTable : public BlackjackTable, public blackjack::TableMailbox {
public:
    virtual BlackjackPlayer* Player(int32_t seat) const = 0;
    virtual int32_t TableMinimum() const = 0;
    virtual bool InSession() const = 0;
    // The number of seats of the local player (0 or 1).
    virtual int32_t LocalPlayersSeated() const = 0;
    // The dealer's line; its replies to a taken or declined insurance.
    virtual void DealerSay(qorScript* cue, int32_t line) = 0;
    virtual void DealerInsuranceReply(qorScript* cue, bool taken) = 0;

    // The mailbox holds what the seats sent: bets (0 none), insurance answers (-1 none,
    // 0 no, 1 yes) and actions (1 hit ... 5 surrender).

    // The local player's bet spot; the insurance question; the play dialog with the
    // buttons allowed (hit, stand, split, double, surrender) for a hand index, and
    // closing it; the stand and the insurance answer sent for the local player.
    virtual void AskLocalBet() = 0;
    virtual void OfferInsurance(Hand* hand) = 0;
    virtual void OpenActionDialog(const bool buttons[5], int32_t handIndex) = 0;
    virtual void CloseActionDialog() = 0;
    virtual void SendStand(int32_t handIndex) = 0;
    virtual void SendInsuranceAnswer(bool yes) = 0;
    // The play dialog's buttons off.
    virtual void DisableActions() = 0;
    // Off line outside tournaments the rules are copied again at every round start
    // (a changed deck count rebuilds the shoe).
    virtual void CopyRules() = 0;
    // The low-money box for a local player below the minimum (its text as for a session
    // or not); false when another box is open and this one is not shown.
    virtual bool ShowLowMoneyBox(bool inSession) = 0;
    // Seats the players who joined, then checks the seats' money with every player's
    // table; cues the script when all agree (at once off line), else sets it back to
    // run the check again.
    virtual void CheckMoney(qorScript* script) = 0;
    // A seat's money text with its winnings, hidden.
    virtual void ShowWinnings(int32_t seat, double amount) = 0;
    virtual void HideWinnings(int32_t seat) = 0;

    // A tournament's table (an ordinary table has none of it): the round number (1 to
    // 25, beyond in a tie for the lead); the round text updated (while the round number
    // is within the rounds) or shown; the first round's entry, which returns the number
    // of entrants; the local player's entry paid from the cash; the box of a tournament
    // that cannot go on (message 446 or 447), unless another box is open; the next
    // round after clearing (false after the last); one more round after a tie; the
    // result screen for the winner's seat; the end (an ordinary table from now on, the
    // local player's money paid into the cash); whether the result screen is shown.
    virtual int32_t TournamentRound() const { return 0; }
    virtual void UpdateRoundText() {}
    virtual void ShowRoundText() {}
    virtual int32_t EnterTournament() { return 0; }
    virtual void PayTournamentEntry() {}
    virtual void ShowTournamentBox(int32_t message) {}
    virtual bool NextTournamentRound() { return false; }
    virtual void PlayTieRound() {}
    virtual void ShowTournamentResult(int32_t winner) {}
    virtual void FinishTournament() {}
    virtual bool TournamentResultShown() const { return false; }
};
