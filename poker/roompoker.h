// Room 400, the poker table. After the announcer's introduction the room builds the
// table: the felt, the player's bankroll and pile, the five seats with their panels, the
// pot, the dealer button and the table's limits; its script then loops over hands: the
// low-bankroll check, a tournament's start on its first hand, the Deal button, and one
// hand of the variant (pokerhandscript.h) as its sub-script. The computer players sit
// in seats 0 to 3 and speak through the talking heads above them; the human sits in
// seat 4 and plays through the play dialog, which offers only what the betting allows.
//
// At an on-line table (in a session) every seat is a member: my seat is at the foot of
// the table, the others' heads above theirs, and the game is five-card draw at the
// table line of the game's "gametype". The game is made as the room starts, so that the
// table messages of the others are kept from the first; the table script then loops
// over the deal state's wait, the bankroll exchange until the seats agree, the ante
// question (the ante dialog for me, 9001 from the others) and the hand, which starts
// by itself once every seat waited for has answered.
//
// The game itself (poker/game.h, poker/hand.h) holds the table and runs the hand's
// steps; the room draws what the game holds and paces the steps for a player to follow.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/random.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "online/netroom.h"
#include "poker/game.h"
#include "poker/pokerdialogs.h"
#include "poker/pokerseatdisplay.h"

class BetBankroll;
class BettingPile;
class BetOnTable;
class qorActor;
class qorFeature;
class qorText;
class qorView;
class RoomPoker;

class RoomPokerScript : public qorScript {
public:
    // The states the table passes through (the tests wait for them).
    static constexpr int32_t kIntroduction = 0;
    static constexpr int32_t kTableBuilt = 2;
    static constexpr int32_t kAnteRound = 3;
    static constexpr int32_t kWaitForDeal = 4;
    static constexpr int32_t kHand = 5;
    static constexpr int32_t kAfterHand = 6;
    // On line: the deal state awaited, the bankroll exchange, the seats' agreement, the
    // ante question and its poll.
    static constexpr int32_t kSync = 7;
    static constexpr int32_t kExchange = 8;
    static constexpr int32_t kAgree = 9;
    static constexpr int32_t kOnlineAnte = 10;
    static constexpr int32_t kAntePoll = 11;

    ~RoomPokerScript() override;
    void ChangeState(int32_t newState) override;

private:
    void DeleteIntroduction();

    qorSound loop_;
    int32_t syncWaits_ = 0;  // passes of the wait for the deal state
    qorView* introViews_[3] = {};
    qorActor* announcer_ = nullptr;
    MessageKey line_;
};

class RoomPoker : public netHeadRoom {
public:
    static constexpr int32_t kRoomNumber = 400;
    static constexpr int32_t kPicture = 40006;
    static constexpr int32_t kTableView = 40000;
    static constexpr int32_t kMusic = 31000;
    static constexpr int32_t kTournamentHands = 16;

    RoomPoker();
    ~RoomPoker() override;

    void Init() override;
    // netHeadRoom's handling first; then the table messages and the session's notices
    // for the game (a seat that left: its cards leave the table).
    bool HandleNetMsg(NetMsg& message) override;

    // The room being played (null when there is none).
    static RoomPoker* Current();
    // The table script's state, -1 without one.
    int32_t ScriptState() const;

    // The table after the introduction: the game, the chips, the seats' panels, the
    // dialogs, the pot and the limits.
    void BuildTable();
    // The variant from the "pokerGameType" setting (1 to 5; anything else Texas).
    static int32_t OfflineVariant();
    // The seats' money as the table shows it: the human's chips, the heads' amounts.
    void ShowBankrolls();
    void ShowPot(double pot);
    void HidePot();
    void PlaceDealerButton();
    void ShowTournamentHands();
    // The check before each hand off a tournament table: a human short of the table
    // minimum gets the low-bankroll box, and every seat 5000 more.
    void LowBankrollCheck();
    // The first hand of a tournament table: the tournament starts; the buy-in is taken
    // from the cash when the human is in it.
    void StartTournament();
    // Every card's view on the table hidden, the panels and markers hidden, the pot gone.
    void ClearTableDisplay();
    // The speaker of a seat: its character's head says the line and cues the caller, or
    // the caller is cued at once (no head, or the attitude setting keeps it quiet).
    void SeatSays(int seat, int32_t line, qorScript* caller);
    // The name the table gives a seat: the player's for the human, else its head's
    // ("ran off." when the head is gone).
    std::string SeatName(int seat) const;
    // The generator of the game's own draws (the seats' characters, the computer
    // players' decisions and remarks), apart from the scene's: seeded with the time.
    R250Random& GameRandom() { return gameRandom_; }

    // The game of the table: off line made with the table, on line as the room starts.
    void MakeGame();

    std::unique_ptr<PokerGame> game;
    PokerSeatDisplay seats[PokerGame::kSeats];
    PokerDealDialog dealDialog;
    PokerPlayDialog playDialog;
    PokerAnteDialog anteDialog;
    PokerDiscardDialog discardDialog;
    qorText* waitingText = nullptr;
    bool networkMode = false;
    PokerTournamentDialog tournamentDialog;
    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;
    BetOnTable* potStack = nullptr;
    qorText* potText = nullptr;
    qorText* tournamentText = nullptr;
    qorView* tableOverlay = nullptr;
    qorView* dealerButton = nullptr;
    qorFeature* exitArea = nullptr;
    qorFeature* potTip = nullptr;
    qorActor* ambient[4] = {};
    PokerTableLine line;
    bool lowBoxShown = false;
    bool firstHand = true;
    int32_t variant = 1;

private:
    void MakeCharacters();

    std::unique_ptr<class PokerCharacter> characters_[PokerGame::kSeats];
    R250Random gameRandom_;
    std::unique_ptr<PokerRandom> rng_;
    std::unique_ptr<PokerCashAccount> cash_;
    std::unique_ptr<PokerTableLink> link_;
};

// Registers room 400's maker with the casino's room factory (at program start).
void RegisterPokerRoom();
