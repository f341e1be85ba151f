// PokerGame: the state of one poker table: its five seats and the house dealer, the
// variant and its rules, the table's money, the deck and the discard pile, the
// betting engine of the hand, the dealer and the seat to act, a tournament when one
// is played, and the table messages that keep an on-line table in step.
//
// The room draws what the game holds (cards in flight, the pot, the markers) and
// runs the hands through it; the game itself draws nothing, so that the hands, the
// tournaments and the messages run and are tested without a room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "poker/airandom.h"
#include "poker/betting.h"
#include "poker/holdemai.h"
#include "poker/personality.h"
#include "poker/player.h"
#include "poker/studai.h"
#include "poker/tablemessages.h"
#include "tablegames/cards/deck.h"

// A variant of the game, by its number (1 Texas Hold'em ... 6 five-card draw).
struct PokerVariant {
    static constexpr int kFamilyDraw = 0;
    static constexpr int kFamilyStud = 1;
    static constexpr int kFamilyTexas = 3;
    static constexpr int kFamilyOmaha = 4;
    static constexpr int kDealDraw = 0;
    static constexpr int kDealStud = 1;
    static constexpr int kDealBoard = 2;
    static constexpr int kDrawVariant = 6;

    int number = 1;
    const char* title = "";
    int family = kFamilyTexas;
    int dealKind = kDealBoard;
    bool hiLo = false;
    int lowQualifier = -1;  // 1 lows must qualify, 0 they need not, -1 left as it was
};
// The variant of a number; any unknown number is Texas Hold'em.
const PokerVariant& PokerVariantOf(int number);

// A table's parameters: "0 small big" or, for a tournament table, "1 small big buy-in"
// and eleven prizes.
struct PokerTableLine {
    static constexpr int kPrizes = 11;
    bool tournament = false;
    int32_t smallBet = 2;
    int32_t bigBet = 4;
    double buyIn = 0;
    double prizes[kPrizes] = {};
};
// The built-in line of a table index 0 to 5 (off line); null for other indexes.
const char* PokerBuiltInTableLine(int index);
// Reads a table line. False for a line that cannot be a table (fields missing or
// unreadable, a bet below one unit or a big bet below the small one, a buy-in or prize
// that is negative or not finite); out is then left alone.
bool ParsePokerTableLine(const char* text, PokerTableLine& out);

// Where the human's cash lives (the casino's player); the game reads it and saves it.
class PokerCashAccount {
public:
    virtual ~PokerCashAccount() = default;
    virtual double Cash() const = 0;
    virtual void SaveCash(double cash) = 0;
};

// What an on-line table needs of the session (the game object's services).
class PokerTableLink {
public:
    virtual ~PokerTableLink() = default;
    virtual int32_t MyPlayerNumber() = 0;
    virtual bool IsSessionPlayer(int32_t player) = 0;
    virtual void SendToAll(const void* data, uint32_t length, bool loopBack) = 0;
    virtual void SendToPlayer(int32_t player, const void* data, uint32_t length) = 0;
};

// What a tournament start asks the room to show.
struct PokerTournamentStart {
    static constexpr int kNoBox = 0;
    static constexpr int kHumanCannotPay = 447;  // also: nobody to bet against
    static constexpr int kTooFewPlayers = 446;

    bool started = false;  // the human takes part and has paid the buy-in
    int box = kNoBox;      // the text of the box to show (title message 437)
    int players = 0;
    int betters = 0;
    int tournamentPlayers = 0;
};

class PokerGame {
public:
    static constexpr int kSeats = kPokerSeats;
    static constexpr int kMaxPotStacks = 50;
    static constexpr int kPrizeSlots = 31;  // tournament players x 5 + place

    PokerGame(const PokerTableLine& line, PokerCashAccount* cash, PokerRandom& rng);
    ~PokerGame();
    PokerGame(const PokerGame&) = delete;
    PokerGame& operator=(const PokerGame&) = delete;

    // ---- Set-up ----

    void SetUpVariant(int number);
    const PokerVariant& Variant() const { return *variant_; }
    // The computer players' family of the variant (five-card draw has none: Texas).
    PokerFamily Family() const;
    // Off line: seats 0 to 3 computers, seat 4 the human, characters drawn without
    // repeats. On line (link given): every seat remote, character 9, at the position
    // that puts my own seat at 4; the room then seats the players (AddJoiners).
    void SetUpSeats(PokerTableLink* link);

    PokerPlayer& Seat(int seat) { return seats_[seat]; }
    const PokerPlayer& Seat(int seat) const { return seats_[seat]; }
    PokerPlayer& HouseDealer() { return house_; }
    PokerBetting& Betting() { return betting_; }
    const PokerBetting& Betting() const { return betting_; }
    Deck& GetDeck() { return *deck_; }
    PokerRandom& Rng() { return rng_; }
    // The computer players' decision states, kept from hand to hand.
    PokerHoldemDecisions& HoldemDecisions() { return holdemAi_; }
    PokerStudDecisions& StudDecisions() { return studAi_; }
    bool IsOnline() const { return link_ != nullptr; }
    // The first human seat, -1 none.
    int HumanSeat() const;

    // Makes a seat a computer seat: its bankroll is the buy-in at a tournament table,
    // otherwise random(cash) + cash x 0.5 of the human's cash; its personality follows
    // its character.
    void MakeComputer(int seat, int character);

    // ---- Money (units; the unit value is 1) ----

    double UnitValue() const { return 1; }
    int32_t Ante() const { return ante_; }
    void SetAnte(int32_t ante) { ante_ = ante < 1 ? 1 : ante; }
    int32_t HalfBet() const { return halfBet_; }
    int32_t SmallBet() const { return line_.smallBet; }
    int32_t BigBet() const { return line_.bigBet; }
    const PokerTableLine& Line() const { return line_; }

    // ---- Dealer and turn ----

    int Dealer() const { return dealer_; }
    void SetDealer(int seat);
    // Moves the dealer to the next seat that is not empty, marking it.
    void NextDealer();
    PokerPoint CardSource() const { return cardSource_; }
    // The dealer marker's point (the dealer's position as this program sees it).
    PokerPoint DealerButtonPoint() const;
    // The position at which this program shows a seat (on line my own seat is at 4).
    int PositionOfSeat(int seat) const;
    int CurrentSeat() const { return current_; }
    void SetCurrentSeat(int seat) { current_ = seat; }
    static int NextSeatAfter(int seat) { return seat >= kSeats - 1 ? 0 : seat + 1; }
    // The next seat after `seat` in the hand (status in or all-in); -1 none.
    int NextSeatInHand(int seat) const;

    // Numbers the seats of the hand (status in) for the betting engine, index 0 the
    // first seat after the dealer, and gives the others none; the number of seats.
    int NumberSeatsFromDealer();
    int SeatOfBettingIndex(int index) const;

    // ---- Cards ----

    // The deck is dealt from its first card again.
    void ResetDeckPosition() { deckPosition_ = 0; }
    // The next card: from the deck, then from the discard pile (reshuffled when its
    // reusable part runs out). Null when no card is left at all (traced).
    Card* NextCard();
    // NextCard into a seat's hand (the house dealer is seat -1); the card or null.
    Card* DealCard(int seat);
    // The seat's cards go to the discard pile.
    void ReturnCards(int seat);
    // One card taken out of a hand goes to the discard pile.
    void DiscardCard(Card* card) { discards_.push_back(card); }
    // Five passes over the reusable part of the pile with the deck's generator; the
    // pile's end becomes the reuse limit. Fewer than two cards to mix: no passes.
    void ReshuffleDiscards();
    void ClearDiscards();
    int DiscardCount() const { return static_cast<int>(discards_.size()); }
    int ReuseIndex() const { return reuseIndex_; }
    int ReuseLimit() const { return reuseLimit_; }
    // Every hand emptied (the house dealer's too), the pile cleared.
    void ClearTable();

    // ---- Bankrolls ----

    // Adds to or takes from a seat's bankroll; outside a tournament the human's cash
    // becomes the bankroll (not below 0) and is saved.
    void AddToBankroll(int seat, double amount);
    void TakeFromBankroll(int seat, double amount);
    // Every human seat's bankroll becomes the cash, outside a tournament only: during
    // one the bankroll is the tournament's chips, not money.
    void SaveBankrollToCash();

    // The human's seat short of the table minimum, -1 none or at a tournament (the
    // room's low-bankroll box). Off line every seat then gets `refill` more (the box says so); on line
    // nothing changes.
    int LowBankrollSeat(double refill);

    // The human dropped its betting pile on the table: the bet is the pile less what is
    // to be called. Accepted between the table minimum and maximum: the current seat's
    // pending bet, and on line 9004 {raise, amount} to the others. Refused: the line to
    // say (a raise below the minimum or above the maximum, a bet below or above).
    struct PileBet {
        bool accepted = false;
        double amount = 0;
        int line = 0;  // 431 / 432 a raise below / above; 309 / 308 a bet below / above
    };
    PileBet BetFromPile(double pile);

    // ---- Tournaments ----

    bool IsTournament() const { return tournament_; }
    PokerTournamentStart StartCasinoTournament(int hands, double buyIn);
    void CountTournamentHand() { ++handsPlayed_; }
    int TournamentHandsPlayed() const { return handsPlayed_; }
    int TournamentHands() const { return handsToPlay_; }
    int TournamentPlayers() const { return tournamentPlayers_; }
    // 1 + the other non-empty seats whose bankroll is above this one's, truncated.
    int TournamentPlace(int seat) const;
    // -1 while two or more seats hold a unit and hands remain; else the seat with the
    // largest bankroll, -2 when that is shared.
    int TournamentWinner() const;
    // The prize of a place for the tournament players counted at the start.
    double Prize(int place) const;
    // The human's prize: that of its place, and nothing for a human who did not pay
    // the buy-in.
    double HumanPrize() const;
    bool HumanBoughtIn() const { return boughtIn_; }
    // The end: the human's prize is added to the cash, once, and its bankroll is its
    // cash again; the table is an ordinary table again.
    void EndTournament();

    // ---- On line ----

    enum class MsgResult { kNotMine, kTaken, kRefused };
    // A table message, or the session's notices 3 (a player left) and 4 (joined) from
    // the game itself. The seat concerned is the sender's: a sender that is not seat
    // 0 to 4 of the session, or a record that fails its checks, is refused and changes
    // nothing. While the deal state is awaited only 9000 and 9005 act.
    MsgResult HandleTableMessage(int32_t sender, const uint8_t* data, size_t length,
                                 bool fromNetwork);
    // The room's start at an on-line table: every seat emptied and the session's
    // players seated. A player who joined a running game asks to join (9000) and waits
    // for the deal state; otherwise the host seeds every player's deck with `seed` (the
    // time): 9005 without a deck order, to everyone, itself included.
    void StartOnline(bool joinedRunning, bool host, const std::vector<int32_t>& players,
                     int32_t seed);
    // A latecomer that is alone at the table seeds itself the same way; true when it did.
    bool SeedIfAlone(bool joinedRunning, int32_t seed);
    // Still waiting for the deal state (the host's may have come before this program's
    // table was up): asks for it as a latecomer does (9000); the oldest seat hands it
    // over at its next bankroll exchange.
    void AskForDealState();
    // The bankroll exchange: my seat's bankroll becomes my cash (unless keepBankroll: a
    // tournament after its first hand), 9002 with my cash goes to the others, 9009 with
    // the number of seats taken to everyone.
    void SendBankroll(bool keepBankroll);
    // After the exchange: departed seats are emptied; false while a seat's bankroll is
    // unknown or the seats disagree on the number of players, else true with the
    // departed marks cleared.
    bool SeatsAgree();
    // The ante question of an on-line table, asked of every seat (departed seats are
    // emptied first) and carried out: a seat that cannot take part is out; the human's
    // seat, when it affords the table, is out until it answers and becomes the current
    // seat; a remote seat that affords the table is left to answer with 9001 (an answer
    // that came early stands). The human's seat whose dialog is to be shown (-1 none),
    // and how many seats cue the table script now.
    struct AnteQuestion {
        int dialogSeat = -1;
        int cues = 0;
    };
    AnteQuestion AskAntes();
    // The human's answer: its seat in or out of the hand, 9001 to the others.
    void AnswerAnte(bool antes);
    // The ante poll (departed seats emptied first): the seats not waited for (empty or
    // short of the table minimum) and those answered among the others. Ready when every
    // waited-for seat has answered (the answered marks are then cleared); `nobody` when
    // no seat is waited for.
    struct AntePoll {
        int polled = 0;
        int notWaitedFor = 0;
        bool ready = false;
        bool nobody = false;
    };
    AntePoll PollAntes();
    // Seats the players waiting to join; the oldest seat sends each new player the
    // deal state (not on the room's first pass).
    void AddJoiners();
    void AddJoiner(int32_t player);
    const std::vector<int32_t>& Joiners() const { return joiners_; }

    // The barriers between the phases of a hand: my seat reaches one and 9007 goes to
    // the others. When every seat that is not empty has reached it (a departed seat
    // counts as there), each passes it and the answer is true. A seat's barriers are
    // counted, so that one reached early (a program ahead of this one) is not lost.
    void SendReady();
    bool AllReady();
    // The plays received are dropped (at the deal: none of the hand can have come yet).
    void ClearPlays();
    // My play: 9004 with the play and its amount (money) to the others, and with
    // loop-back to me when asked.
    void SendPlay(int32_t play, double amount, bool loopBack);
    // My draw: 9006 with the five discard flags to the others.
    void SendDiscards(const bool (&flags)[5]);
    // My player number on line, -1 off line.
    int32_t MyPlayerNumber() const { return link_ ? link_->MyPlayerNumber() : -1; }
    bool WaitingForDealState() const { return waitingForDealState_; }
    void SetWaitingForDealState(bool waiting) { waitingForDealState_ = waiting; }
    // The deal state of this table: seed, position and dealer of the deck, and its
    // order unless withDeck is false.
    PokerWireRecord DealState(bool withDeck) const;

private:
    void SetUpMoney();
    void SaveHumanCash(int seat);
    void ApplyMessage(int seat, const PokerTableMessage& m);

    PokerTableLine line_;
    PokerCashAccount* cash_;
    PokerRandom& rng_;
    PokerTableLink* link_ = nullptr;
    const PokerVariant* variant_;
    PokerPlayer seats_[kSeats];
    PokerPlayer house_;
    PokerBetting betting_;
    PokerHoldemDecisions holdemAi_;
    PokerStudDecisions studAi_;
    std::unique_ptr<Deck> deck_;
    int deckPosition_ = 0;
    std::vector<Card*> discards_;
    int reuseIndex_ = 0;
    int reuseLimit_ = 0;

    int32_t ante_ = 1;
    int32_t halfBet_ = 1;
    int dealer_ = 0;
    int current_ = 0;
    PokerPoint cardSource_;

    bool tournament_ = false;
    int handsPlayed_ = 0;
    int handsToPlay_ = 0;
    double buyIn_ = 0;
    int tournamentPlayers_ = 0;
    bool boughtIn_ = false;
    double prizes_[kPrizeSlots] = {};

    std::vector<int32_t> joiners_;
    bool waitingForDealState_ = true;
    bool firstPass_ = true;
};
