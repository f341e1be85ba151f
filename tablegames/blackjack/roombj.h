// Room 450, the blackjack table: five seats and the dealer, the shoe, the local player's
// bankroll, pile and bet spot, the play dialog and the insurance question, the seats'
// money texts and the turn marker, with the table's rules and limits.
//
// The room is the table the round and turn scripts play on (roundtable.h): everything a
// player does reaches it as a game message, off line too (the local copy), and its
// mailbox keeps what the scripts read. Off line four computer players sit at seats 0 to
// 3 and the player at seat 4; in a game session the session's players sit at the seats
// of their numbers, each table turned so that its own player sits at the bottom.
//
// The room's script runs the entrance (states 0 to 3) and the wait for the host's shoe
// (4), then the rounds (5 to 24).
//
// A table whose limits text is a tournament's is a tournament: at the first round every
// entrant's table money becomes the bankroll (the local player pays it from the cash),
// 25 rounds are played on it without touching the cash, and the seat with the most
// money wins (a tie for the lead plays on). The result screen shows the winner, the
// local player's place and prize; the prize is paid into the cash and the table goes on
// as an ordinary one with the same limits.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "online/netroom.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/characters.h"
#include "tablegames/blackjack/roundscript.h"
#include "tablegames/blackjack/roundtable.h"
#include "tablegames/blackjack/shoe.h"
#include "tablegames/blackjack/tablerules.h"
#include "tablegames/blackjack/tournament.h"

class qorActor;
class qorText;
class qorView;
class RoomBJ;

namespace blackjack {

// The bet spot: the pile dropped on it, or a click on it, lays the pile's value as the
// seat's bet (a value outside the limits gets the dealer's remark instead).
class BJBetTrigger : public BetTrigger {
public:
    BJBetTrigger(RoomBJ* room, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : BetTrigger(left, top, right, bottom), room_(room) {}
    void Triggered() override;

private:
    RoomBJ* room_;
};

class BJActionDialog;

// A play button: HIT (1), STAND (2), DOUBLE (3), SPLIT (4), SURRENDER (5).
class PlayButton : public qorButton {
public:
    PlayButton(BJActionDialog* dialog, int32_t action) : dialog_(dialog), action_(action) {}
    void ClickLeft() override;
    int32_t Action() const { return action_; }

private:
    BJActionDialog* dialog_;
    int32_t action_;
};

// The strip of the five play buttons under the table.
class BJActionDialog : public ViewGroup {
public:
    static constexpr int32_t kButtonView = 45150;
    static constexpr int32_t kButtonStep = 94;

    explicit BJActionDialog(RoomBJ* room);
    void MakeButtons();
    // Enabling hides the pile (no chips move while the player decides); disabling shows it.
    void Enable() override;
    void Disable() override;
    // The buttons allowed: hit, stand, split, double, surrender.
    void Allow(const bool buttons[5]);
    PlayButton* ButtonOf(int32_t action) const;

    int32_t handIndex = -1;

private:
    RoomBJ* room_;
    PlayButton* buttons_[5] = {};
};

// The insurance question (Yes or No), sent as the seat's answer.
class InsuranceDialog : public ViewGroup {
public:
    InsuranceDialog();
    ~InsuranceDialog() override;
    void Setup();
    void OnYes() override;
    void OnNo() override;
};

}  // namespace blackjack

// The result screen's button: a click hides the screen.
class BJ_HideTournament : public qorButton {
public:
    explicit BJ_HideTournament(RoomBJ* room) : room_(room) {}
    void ClickLeft() override;

private:
    RoomBJ* room_;
};

// The room's script: the entrance and the wait for the shoe, then the rounds.
class RoomBJTableScript : public RoomBJScript {
public:
    explicit RoomBJTableScript(RoomBJ* room);
    ~RoomBJTableScript() override;
    // Starts at the entrance, or at state 3 for a player joining a running game.
    void Init(Object* client) override;
    void ChangeState(int32_t newState) override;
    bool skipEntrance = false;

private:
    void DeleteEntrance();
    void PlayWaitingLine();

    RoomBJ* room_;
    MessageKey line_;
    qorSound loop_;
    qorActor* walker_ = nullptr;
    qorView* entranceViews_[3] = {};
    qorText* waitingText_ = nullptr;
    uint32_t lastWaitingLine_ = 0;
    static constexpr uint32_t kShoeRequestTicks = 600;
    bool askedForShoe_ = false;
    uint32_t lastShoeRequest_ = 0;  // when this table last asked for the shoe
};

class RoomBJ : public netHeadRoom, public BlackjackRoundTable {
public:
    static constexpr int32_t kRoomNumber = 450;
    static constexpr int32_t kPicture = 45147;
    static constexpr int32_t kMusic = 31000;
    static constexpr int32_t kTableView = 45005;
    static constexpr int32_t kRailView = 45145;
    static constexpr int32_t kUpperMarker = 45010;
    static constexpr int32_t kLowerMarker = 45012;

    RoomBJ();
    ~RoomBJ() override;

    void Init() override;
    bool HandleNetMsg(NetMsg& message) override;

    void BuildTable();
    void SeatPlayers();
    // Seats the players asking to join. At a money check that is already waiting, only
    // those another player at the table has seated (see roombj.cpp).
    void AddJoiningPlayers(bool checkWaiting = false);
    void ShowAtTable();
    void SendShoe(int32_t player);
    void SetOnlineRules();
    void CopyLimits();
    bool ParseTableLimits();
    int32_t OccupiedSeats() const;
    // The money record of this table: the occupied seats and each one's money.
    blackjack::SeatRecord OwnRecord() const;
    // At the money check: frees the seats whose players left (see roombj.cpp).
    void ReleaseLeftSeats();
    // The bet spot was used with the pile's value.
    void BetSpotTriggered();
    // The local player's seat (4 off line, the player's number in a session).
    int32_t LocalSeat() const { return localSeat_; }
    // The display position of a seat.
    int32_t PositionOf(int32_t seat) const;
    // The player number a message's sender sits for (off line always the local seat).
    int32_t SeatOfSender(int32_t sender) const;
    // The lowest player number among the seated characters whose players are still
    // there (-1 none).
    int32_t OldestSeated() const;

    static RoomBJ* Current();
    int32_t ScriptState() const;

    // The table's state, for the scripts and the tests.
    BlackjackCharacter* SeatCharacter(int32_t seat) const;
    Dealer* TableDealer() const { return dealer_.get(); }
    blackjack::BJActionDialog* ActionDialog() const { return dialog_; }
    blackjack::InsuranceDialog* Insurance() const;
    blackjack::BJBetTrigger* BetSpot() const { return betSpot_; }
    qorText* SeatMoneyText(int32_t seat) const;
    qorView* TurnMarker() const { return turnMarker_; }
    const blackjack::TableLimits& Limits() const { return limits_; }
    blackjack::TableRules& MutableRules() { return rules_; }
    RoomBJScript* RoundScript() const;

    // --- BlackjackTable
    const blackjack::TableRules& Rules() const override { return rules_; }
    bool InTournament() const override { return mode_ == 2; }
    qorPlane* TablePlane() const override;
    BetBankroll* Bankroll() const override { return bankroll_; }
    BettingPile* Pile() const override { return pile_; }
    double TableMaximum() const override { return limits_.maximum; }
    Hand* DealerHand() const override { return dealerHand_.get(); }
    Hand* SeatHand(int32_t seat) const override;
    Hand* CurrentHand() const override { return current_; }
    void SetCurrentHand(Hand* hand) override { current_ = hand; }
    void ShowTurnMarker(Hand* hand, bool show) override;
    BJDeckHolder* Shoe() const override { return shoe_.get(); }
    int32_t GameSpeed() const override;
    void AddToCash(double amount) override;
    void EndTurnSoon() override;
    int32_t TrueCount() const override;

    // --- BlackjackRoundTable
    BlackjackPlayer* Player(int32_t seat) const override { return SeatCharacter(seat); }
    int32_t TableMinimum() const override { return limits_.minimum; }
    bool InSession() const override { return inSession; }
    int32_t LocalPlayersSeated() const override;
    void DealerSay(qorScript* cue, int32_t line) override;
    void DealerInsuranceReply(qorScript* cue, bool taken) override;
    void AskLocalBet() override;
    void OfferInsurance(Hand* hand) override;
    void OpenActionDialog(const bool buttons[5], int32_t handIndex) override;
    void CloseActionDialog() override;
    void SendStand(int32_t handIndex) override;
    void SendInsuranceAnswer(bool yes) override;
    void DisableActions() override;
    void CopyRules() override;
    bool ShowLowMoneyBox(bool inSession) override;
    void CheckMoney(qorScript* script) override;
    void ShowWinnings(int32_t seat, double amount) override;
    void HideWinnings(int32_t seat) override;
    int32_t TournamentRound() const override { return round_; }
    void UpdateRoundText() override;
    void ShowRoundText() override;
    int32_t EnterTournament() override;
    void PayTournamentEntry() override;
    void ShowTournamentBox(int32_t message) override;
    bool NextTournamentRound() override;
    void PlayTieRound() override;
    void ShowTournamentResult(int32_t winner) override;
    void FinishTournament() override;
    bool TournamentResultShown() const override;

    // The tournament's state, for the tests: the entrants counted at the first round,
    // the prizes, the round text and the result screen (its view, the title, the empty
    // line, the winner's name, the local player's place and prize, and the button).
    int32_t TournamentEntrants() const { return entrants_; }
    const blackjack::PrizeTable& Prizes() const { return prizes_; }
    qorText* RoundText() const { return roundText_; }
    qorView* ResultView() const { return resultView_; }
    qorText* ResultText(int32_t i) const { return i >= 0 && i < 5 ? resultTexts_[i] : nullptr; }
    BJ_HideTournament* ResultButton() const { return resultButton_; }
    void HideTournamentResult();
    static constexpr int32_t kRoundView = 45149;
    static constexpr int32_t kResultView = 40062;
    static constexpr int32_t kResultButtonView = 40063;

    qorActor* ambient[5] = {};
    qorFeature* exitArea = nullptr;
    bool gameWasRunning = false;

private:
    void SeatCharacterAt(int32_t seat, int32_t kind, double money, int32_t position);
    // Whether a player at the table other than the local one and the joiner has seated
    // the joiner: his last money record shows the seat.
    bool SeatedByAnother(int32_t joiner) const;
    void Speak(int32_t module, int32_t cond, int32_t seq);
    blackjack::Standings SeatStandings() const;
    void MakeTournamentTexts();
    void SetRoundText();
    std::string WinnerName(int32_t seat) const;
    void SayTournamentRemark(int32_t winner);

    blackjack::TableRules rules_;
    blackjack::TableLimits limits_;
    int32_t mode_ = 0;
    int32_t localSeat_ = 4;
    int32_t localNumber_ = 0;
    // The money check in progress sent its record and waits for the others' to match.
    bool moneyCheckWaiting_ = false;
    std::unique_ptr<BJDeckHolder> shoe_;
    std::unique_ptr<Hand> dealerHand_;
    std::unique_ptr<Hand> seats_[kTableSeats];
    std::unique_ptr<BlackjackCharacter> characters_[kTableSeats];
    std::unique_ptr<Dealer> dealer_;
    Hand* current_ = nullptr;
    BetBankroll* bankroll_ = nullptr;
    BettingPile* pile_ = nullptr;
    blackjack::BJBetTrigger* betSpot_ = nullptr;
    blackjack::BJActionDialog* dialog_ = nullptr;
    int32_t dialogSerial_ = 0;
    qorText* seatMoney_[kTableSeats] = {};
    qorView* tableViews_[2] = {};
    qorView* turnMarker_ = nullptr;
    int32_t lastLine_ = 0;  // the bet spot's and the waiting lines' last draw
    int32_t round_ = 1;
    int32_t entrants_ = 0;
    bool entryPaid_ = false;  // the local player paid the bankroll
    blackjack::PrizeTable prizes_;
    qorView* roundView_ = nullptr;
    qorText* roundText_ = nullptr;
    qorView* resultView_ = nullptr;
    qorText* resultTexts_[5] = {};
    BJ_HideTournament* resultButton_ = nullptr;
    friend class RoomBJTableScript;
};

// Registers room 450's maker with the casino's room factory (at program start).
void RegisterBlackjackRoom();
