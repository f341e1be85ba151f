// Rooms 700, 710 and 720, the slot machines: the player stands before one three-reel
// machine (slotmachine.h) with its handle, coin slot, four buttons (cash out, spin, bet
// max, bet one), three digit displays (paid, credits, bet), three pay-line lamps and the
// coin tray. The table parameter the exit hands over is the coin in cents and picks the
// machine: 100 the dollar machine, 500 the five-dollar machine, anything else the
// quarter machine. The machine's pictures and sounds are numbered
// class x 1000 + 70000 + k (the k below).
//
// Money: the cash is kept in cents while the room is open. Coins put into the machine
// stay part of the cash (the credits and the bet are coins counted inside it); a spin
// takes bet x coin from the cash when it starts and adds win x coin at its result, and
// each change is saved (and, in a game session, sent to every player). Cashing out only
// drops the machine's coins into the tray.
//
// The room is a persona chat room: on line the players of a game session share it, see
// each other's icons and chat, and each plays a machine of his own. Entered on line
// outside a game session it is only a chat room. Off line it is played alone.
#pragma once
#include <cstdint>

#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "engine/widgets/button.h"
#include "online/chatroom.h"
#include "tablegames/slots/slotmachine.h"

class RoomSlots;

namespace slots {

// The k of a class's pictures and sounds.
enum : int32_t {
    kBetOneUnlit = 20,
    kBetOneLit = 25,
    kBetMaxUnlit = 30,
    kBetMaxLit = 35,
    kSpinUnlit = 40,
    kSpinLit = 45,
    kCashOutUnlit = 50,
    kCashOutLit = 55,
    kBigWinSign = 60,
    kSymbolBase = 65,
    kCabinet = 75,
    kHandle = 80,
    kCoinIn = 85,
    kDropperCoin = 90,
    kCoinStream = 95,
    // Sounds.
    kReelStop1 = 2,
    kWin4 = 6,
    kWin20 = 7,
    kWin50 = 8,
    kWin100 = 9,
    kWin200 = 10,
    kTopAwardSound = 11,
    kSpinLoop = 12,
    kCoinsFalling = 15,
    kHandlePull = 20,
    kSmallWin = 25,
};

// Shared by every machine.
constexpr int32_t kDigitsView = 71100;  // cels 0-9, 10 blank, 11 overflow
constexpr int32_t kBlankDigit = 10;
constexpr int32_t kOverflowDigit = 11;
constexpr int32_t kLampViews[kLines] = {71105, 71110, 71115};  // centre, top, bottom
constexpr int32_t kMusic = 31001;
constexpr int32_t kFirstCoinSound = 31101;
constexpr int32_t kLastCoinSound = 31103;

constexpr int32_t kReelX[kReels] = {232, 302, 375};
constexpr int32_t kRecycleY = 312;  // a visible symbol below it goes back to the top
constexpr int32_t kTraySlots = 60;
constexpr int32_t kTraySpread = 70;
constexpr int32_t kDropperX = 305;
constexpr int32_t kDropperY = 378;
constexpr int32_t kBigPayout = 200;     // more coins than this come out as a stream
constexpr int32_t kThreeDroppers = 20;  // more coins than this bring in the other droppers
constexpr int32_t kMaxCredits = 9999;

// The four digits of a display for a value: blank leading zeros, four overflow signs
// above 9999; index 0 the ones.
void DisplayDigits(int32_t value, int32_t cels[4]);

// The coin-in sound after the one given (31101, 31102, 31103 in turn).
int32_t CoinSoundAfter(int32_t sound);

// Sets the state a script runs at its next cue without running it now.
inline void SetNextState(qorScript& script, int32_t state) {
    script.qorScript::ChangeState(state - 1);
}
// The ticks between two animation steps of the reels and the coin: GameSpeed / 2.
int32_t HalfGameSpeed();

// The controls. Each does nothing while the room is busy with a spin, a coin or a
// cash-out.
class SpinButton : public qorButton {
public:
    void Choose() override;
};
class BetOneButton : public qorButton {
public:
    void Choose() override;
};
class BetMaxButton : public qorButton {
public:
    void Choose() override;
};
class CashOutButton : public qorButton {
public:
    void Choose() override;
};
// The handle: its picture runs down, then the reels spin.
class SlotHandleButton : public qorButton {
public:
    void Choose() override;
};

// The coin slot: a click inserts a coin, holding the button down keeps inserting them
// (one a second after the first second), the key 'i' inserts one.
class SlotCoinInButton : public qorFeature {
public:
    static constexpr char kHotKey = 'i';
    SlotCoinInButton();
    bool HandleEvent(qorEvent& event) override;
    // No tooltip while the slot is held.
    bool HasTooltip(const qorEvent& event) override;
    // A coin into the machine: onto the bet up to 3, then onto the credits; refused when
    // the cash cannot cover it, or the credits are full.
    void InsertCoin();

    bool held = false;
};

// On the second coin-in prop while the slot is held: a coin a cycle after 60 ticks.
class CoinInsertScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// On the coin-in prop: the coin goes in with its sound, then the buttons and displays.
class CoinIn_Script : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// On the handle prop: the handle runs down, the reels start, it comes back up.
class Slot_Arm_Script : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// On the invisible spin prop: the outcome and the money first, then the reels turn and
// stop one by one on the outcome, the result is shown, and the winning lamps blink.
class Spin_Wheels : public qorScript {
public:
    enum State : int32_t { kStart, kSpinUp, kFullSpeed, kStopping, kResult, kBlinking };
    void ChangeState(int32_t newState) override;

private:
    void Step(RoomSlots& room, bool stopping);
    void Recycle(RoomSlots& room, int32_t reel);
    void Chase(RoomSlots& room);
    void StopReel(RoomSlots& room);
    void Result(RoomSlots& room);
    void Blink(RoomSlots& room);
};

// The payout: one coin per drop of a dropper into the tray. The first dropper works
// alone up to 20 coins, with the other two above that, and shows the stream of coins
// above 200.
class Slot_CashOut_Script : public qorScript {
public:
    enum State : int32_t { kDrop, kFallen, kEnd, kStream };
    explicit Slot_CashOut_Script(int32_t dropper = 0) : dropper_(dropper) {}
    void ChangeState(int32_t newState) override;
    int32_t Dropper() const { return dropper_; }

private:
    int32_t dropper_;
};
class Slot_CashOut2_Script : public Slot_CashOut_Script {
public:
    Slot_CashOut2_Script() : Slot_CashOut_Script(1) {}
};
class Slot_CashOut3_Script : public Slot_CashOut_Script {
public:
    Slot_CashOut3_Script() : Slot_CashOut_Script(2) {}
};

// The tray: a left click picks the coins up, a right click during a payout skips the
// rest of it.
class SlotsWinnings : public qorFeature {
public:
    SlotsWinnings();
    bool HandleEvent(qorEvent& event) override;

    bool pressed = false;
};

}  // namespace slots

// The room's script: builds the controls (not for a chat room entered on line outside
// a game session), then the room is the player's.
class RoomSlotsScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
    void BuildControls();
};

class RoomSlots : public IconicPersonaChatRoom {
public:
    static constexpr int32_t kRooms[3] = {700, 710, 720};
    static constexpr int32_t kPersonaPriority = 600;

    RoomSlots();
    ~RoomSlots() override;

    // The music, the chat room's start-up, the exits, then (unless only a chat room)
    // the cabinet, the machine and its reels, the handle, the tooltips, the money check.
    void Init() override;
    // The local icon's start out of the machine's way, the chat room's on-line start,
    // the icons drawn above the machine.
    void StartOnline() override;
    // The room's script, which builds the controls.
    void StartScene() override;

    // The room being played (null when there is none).
    static RoomSlots* Current();

    // The cash in cents back into the player's cash (never below 0), saved, and sent to
    // the session's players.
    void SaveCash();
    int32_t NextCoinSound();
    void UpdateDisplays();
    // Below the table parameter / 10 dollars: the low-money box, and off line 5000 more.
    void CheckBroke();
    void DeleteScene();
    // A start point out of the machine's way for the local player's icon.
    void PickPersonaStart(int32_t& x, int32_t& y);
    void ClearTray();
    // Ends the lamps' blinking after a spin and puts the lamps out.
    void StopWinDisplay();
    bool Busy() const { return handleBusy || spinBusy || coinBusy || cashOutBusy; }

    // The number of a class's picture or sound.
    int32_t Number(int32_t k) const { return machineClass * 1000 + 70000 + k; }
    void SetButtonView(qorButton* button, int32_t k);
    void ShowLamp(int32_t line, bool shown);
    // The room's (or the game's) effect sound.
    qorSound* Effects() const;
    // The symbol view of a reel (0 .. 2) at a strip position (taken modulo 20).
    qorView* ReelView(int32_t reel, int32_t position) const;

    int16_t machineClass = 1;
    int32_t coin = 25;
    int32_t tableParameter = 25;
    double cash = 0.0;  // in cents
    int16_t bet = 0;
    bool handleBusy = false;
    bool spinBusy = false;
    bool coinBusy = false;
    bool cashOutBusy = false;
    Slot_Machine* machine = nullptr;
    qorSound roomSound;
    int32_t coinSound = slots::kLastCoinSound;
    int32_t win = 0;
    int32_t coinsToPayOut = 0;
    bool bigPayout = false;
    bool reelLanded = false;
    bool winLinesShown = false;
    bool secondDropper = false;
    int32_t returnRoom = kRoomMap;

    // The tray.
    qorView* trayCoins[slots::kTraySlots] = {};
    int32_t trayCount = 0;
    int32_t traySpread = slots::kTraySpread;
    int32_t trayPriority = 0;
    slots::SlotsWinnings* tray = nullptr;

    // The reels: one view per strip position, and each reel's top index.
    qorView* reelViews[slots::kReels][slots::kStops] = {};
    int32_t topIndex[slots::kReels] = {};

    // The spin.
    int32_t stops[slots::kReels] = {};
    int32_t startIndex = -1;
    int32_t phase = 0;
    bool engaged = false;
    int32_t remaining = 100;
    int32_t stepCounter = 0;
    bool spinSoundStarted = false;
    int32_t lampCounter = 0;

    // The scene.
    qorView* cabinet = nullptr;
    qorProp* handleProp = nullptr;
    slots::SlotHandleButton* handleButton = nullptr;
    slots::SpinButton* spinButton = nullptr;
    slots::BetMaxButton* betMaxButton = nullptr;
    slots::BetOneButton* betOneButton = nullptr;
    slots::CashOutButton* cashOutButton = nullptr;
    qorView* bigWinSign = nullptr;
    qorView* lamps[slots::kLines] = {};
    qorView* paidDigits[4] = {};  // ones first
    qorView* creditDigits[4] = {};
    qorView* betDigits[4] = {};  // the ones, then the three that stay blank
    qorProp* droppers[3] = {};
    qorProp* coinInProp = nullptr;
    qorProp* coinHoldProp = nullptr;
    slots::SlotCoinInButton* coinSlot = nullptr;
    qorProp* spinProp = nullptr;
    qorFeature* tooltipAreas[7] = {};
    qorFeature* exits[2] = {};
    bool sceneBuilt = false;
};

// Registers the makers of rooms 700, 710 and 720 with the casino's room factory.
void RegisterSlotRooms();
