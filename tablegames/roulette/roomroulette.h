// Room 550, the double-zero roulette table. After a short introduction the room builds
// the table (roulettegame.h) with the player's bankroll and pile, the small wheel, the
// limits box and the Spin, Replay and Clear buttons, and its script runs the rounds:
// betting opens, the wheel spins (the close-up of wheelscript.h, or at once), the result
// is announced and settled, the heads remark on it, the table is cleared.
//
// On line every player of the game session bets at the same table: the head player
// (the lowest player number of the session) draws the result and the others take it
// from the result message (roulettemsgs.h); each round waits until every player has
// pressed Spin, or 45 seconds. Results are taken only from the head player, and only
// while the round waits for one; a result that arrives while betting is still open
// closes betting first, so no chip can be laid on a known number.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/resources/messagekey.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "online/netroom.h"
#include "tablegames/roulette/roulettegame.h"

class BetBankroll;
class BettingPile;
class qorView;
class qorActor;
class RoomRoulette;

namespace roulette {

class SpinButton : public qorButton {
public:
    void ClickLeft() override;
};
class ClearButton : public qorButton {
public:
    void ClickLeft() override;
};
class ReplayButton : public qorButton {
public:
    void ClickLeft() override;
};

}  // namespace roulette

class RoomRouletteScript : public qorScript {
public:
    ~RoomRouletteScript() override;
    void ChangeState(int32_t newState) override;

private:
    void DeleteIntroduction();

    qorSound loop_;
    qorView* introViews_[4] = {};
    qorActor* walker_ = nullptr;
    MessageKey line_;
};

class RoomRoulette : public netHeadRoom {
public:
    static constexpr int32_t kRoomNumber = 550;
    static constexpr int32_t kPicture = 5628;
    static constexpr int32_t kMusic = 31000;
    static constexpr int32_t kWheelView = 5505;
    static constexpr int32_t kButtonView = 5629;
    static constexpr int32_t kButtonX = 39;
    // The limits box's top-left: on the wall above the heads, moved in from the right
    // edge until whole. The felt has no place free of spots, the history and the
    // close-up; the fourth head's speech balloon, while it shows, is under the box.
    static constexpr int32_t kLimitsBoxX = 550;
    static constexpr int32_t kLimitsBoxY = 12;
    static constexpr int32_t kRoundTicks = 2700;  // the wait for every player's Spin on line
    static constexpr int32_t kResultWaitTicks = 300;

    RoomRoulette();
    ~RoomRoulette() override;

    // The room's own start-up (see roomroulette.cpp).
    void Init() override;
    bool HandleNetMsg(NetMsg& message) override;

    // The head player (or anyone off line) shares the result with everyone.
    void SendResult(int32_t result);
    // Spin: the ready message, while betting is open.
    void PressSpin();
    bool AllReady() const;
    void SetBettingOpen(bool open);
    // The croupier's line of a condition, cueing the caller at its end.
    void Say(int32_t cond, qorScript* caller);
    void BuildTable();
    // The check at the start of a round: a player short of the table minimum is warned
    // (and off line given 5000 more).
    void LowCashCheck();

    // The heads' remarks.
    void PickReactions();
    void SayReactions();
    void PlanSpinRemarks();
    void SpinRemarks();
    void FadeHeadSounds();
    bool AnyRemarkFlag() const;
    bool AnyHeadSpeaking() const;
    void StopHeadVoices();
    void StartRemarkDeadlines();

    // The room being played (null when there is none).
    static RoomRoulette* Current();
    // The script's state, -1 without one.
    int32_t ScriptState() const;
    // The lowest player number of the session (the sender a result is taken from).
    static int32_t HeadPlayer();

    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;
    Roulette_Game* game = nullptr;
    qorProp* wheelPicture = nullptr;
    roulette::SpinButton* spinButton = nullptr;
    roulette::ClearButton* clearButton = nullptr;
    roulette::ReplayButton* replayButton = nullptr;
    int32_t remarkDeadlines[4] = {};
    uint8_t remarkFlags[4] = {};
    MessageKey remarkKeys[4];
    int32_t croupierCond = 0;
    bool nevada = true;
    bool warned = false;
    std::vector<int32_t> players;
    std::vector<uint8_t> ready;
    bool bettingOpen = false;
    int32_t result = -1;
    qorSound croupier;
    qorFeature* exitArea = nullptr;
    qorActor* ambient[5] = {};

private:
    int32_t remembered_ = 0;  // the croupier's last variant
};

// Registers room 550's maker with the casino's room factory (at program start).
void RegisterRouletteRoom();
