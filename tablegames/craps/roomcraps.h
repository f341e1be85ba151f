// Room 500, the craps table. After a short entry scene the table script makes the table
// (crapsgame.h) and runs the rolls with the stick man's calls; the throw itself is the
// roll script's (rolldice.h).
//
// Every roll goes through the table's messages (crapsmsgs.h), off line too: each player
// in the table's game says ready (6000) when a throw begins; when all are ready (or the
// head's patience of 7200 ticks, then 3600 after a roll, runs out) the head (the lowest
// player number at the table) sends the dice and point (6001) to everyone, and every
// table throws them. A roll from anyone but the head is ignored by a player in the game;
// a newcomer takes the first roll from anyone and joins (6002) with it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/resources/messagekey.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "online/netroom.h"
#include "tablegames/craps/crapsmsgs.h"
#include "world/characters.h"

class BetBankroll;
class BettingPile;
class Craps_Game;
class qorActor;
class qorText;
class CrapsStickMan;

// A prop that runs several scripts at once (the heads' yells).
class StupidHackProp : public qorProp {
public:
    ~StupidHackProp() override;
    void Doit() override;
    // With a script: it runs on the prop beside the others. With none: every script goes.
    virtual void AddScript(qorScript* script);
    int32_t ScriptCount() const { return static_cast<int32_t>(scripts_.size()); }

private:
    std::vector<qorScript*> scripts_;
};

// A head yelling while the dice fly, until the room's yell-stop flag is set.
class YellScript : public qorScript {
public:
    explicit YellScript(int32_t head) : head_(head) {}
    void ChangeState(int32_t newState) override;
    int32_t Head() const { return head_; }

private:
    int32_t head_;
};

// The entry scene: the table's edge, the player seen from behind, the host's greeting.
class PreRoomCrapsScript : public qorScript {
public:
    ~PreRoomCrapsScript() override;
    void ChangeState(int32_t newState) override;

private:
    void DeleteScene();

    qorView* edge_ = nullptr;
    qorView* persona_ = nullptr;
    qorActor* walker_ = nullptr;
    qorSound sounds_[3];
    MessageKey greeting_{0, 1, 24, 1, 1};
};

// The table's flow (see roomcraps.cpp); it owns the stick man.
class RoomCrapsScript : public qorScript {
public:
    static constexpr int32_t kRollBegins = 3;
    static constexpr int32_t kComeOutCall = 4;
    static constexpr int32_t kPointCall = 5;
    static constexpr int32_t kOutcome = 6;
    static constexpr int32_t kIdle = 9;

    RoomCrapsScript();
    ~RoomCrapsScript() override;
    void ChangeState(int32_t newState) override;
    // The state run at the next cue.
    void SetNextState(int32_t state);
    CrapsStickMan* StickMan() const { return stickMan_; }

private:
    CrapsStickMan* stickMan_ = nullptr;
};

class RoomCraps : public netHeadRoom {
public:
    static constexpr int32_t kRoomNumber = 500;
    static constexpr int32_t kPicture = 50201;
    static constexpr int32_t kMusic = 31000;
    static constexpr uint32_t kFirstPatience = 7200;
    static constexpr uint32_t kPatience = 3600;

    RoomCraps();
    ~RoomCraps() override;

    void Init() override;
    void Doit() override;
    bool HandleNetMsg(NetMsg& message) override;

    void SendReady();
    void JoinGame();
    // The player's index in the list (added when new).
    int32_t AddPlayer(int32_t player);
    bool IsHead(int32_t player);
    bool AmIHead();
    void PlayerReady(int32_t player);
    bool AllReady();
    void SendRoll();
    void TakeRoll(const NetMsg& message);
    // Whether the roll script is between taking a roll and paying it.
    bool ThrowUnderWay() const;
    // The roll's dice and point onto the table, and the throw.
    void ThrowRoll(const craps::Roll& roll);
    void ClearReady();
    void StartYells();
    void StopYells();
    // The heads' reaction to the roll; the cue script goes on when it is said.
    void HeadsReactToRoll(qorScript* cue);
    // The money total from the table, the cash from the total, saved.
    void UpdateMoney();
    // A player short of the table minimum gets 5000 more with the low-money box (once a
    // visit in a session); true when the total is short.
    bool RefillCheck();
    // The table script (null before the entry scene ends).
    RoomCrapsScript* TableScript() const;

    static RoomCraps* Current();

    Craps_Game* table = nullptr;
    static bool tableReady;
    int32_t freeOdds = 1;
    bool takeMaxOdds = false;
    double money = 0;
    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;
    std::vector<int32_t> players;
    std::vector<uint8_t> ready;
    std::vector<int32_t> earlyJoins;  // joins that came before the table was made
    static constexpr size_t kMostPendingRolls = 8;
    std::vector<craps::Roll> pendingRolls;  // rolls that came during a throw
    bool inGame = false;
    int32_t shooter = -1;
    uint32_t deadline = 0;
    qorText* waitingText = nullptr;
    int32_t pulseLevel = 100;
    int32_t pulseStep = -10;
    uint32_t lastPulse = 0;
    qorSound crowd;
    uint32_t nextCrowd = 0;
    StupidHackProp* yells = nullptr;
    bool yellStop = true;
    bool refillGiven = false;
    qorActor* ambient[5] = {};
    qorFeature* exitArea = nullptr;

private:
    void WaitForTheGame();
};

// Registers room 500's maker with the casino's room factory (at program start).
void RegisterCrapsRoom();
