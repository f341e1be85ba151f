/*
 * Runs a three-reel-class slot machine room, from its scene to its coins, bets and controls. The
 * constructor picks the machine, Init builds cabinet and reels, and the room's script then adds
 * buttons, digits and lamps. Each control asks for an idle room, changes bet or credits, sets a
 * busy flag and hands the rest to a script on a prop. The scripts find the room through one shared
 * pointer. Coins in the machine are counted as credits plus bet, while cash is held in cents and
 * saved in dollars.
 */
#include "tablegames/slots/roomslots.h"

#include <algorithm>
#include <cctype>

#include "engine/base/random.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resource.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/cycle.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "tablegames/common/tablehelpers.h"
#include "world/playercash.h"
#include "world/roomtable.h"

using namespace slots;

namespace {

// The room that buttons and scripts act on, set by the constructor and cleared by the destructor.
// Code that uses it must cope with null.
RoomSlots* g_current = nullptr;

qorGame* Game() { return qorGame::Instance(); }

// One machine's coin value in cents, its title, picture and the positions of its parts. Digit
// positions run from the ones leftwards, so x falls as the index rises.
struct ClassRow {
    int32_t coin;
    uint16_t titleCond;
    int32_t picture;
    int32_t cabinetX, cabinetY;
    int32_t handleX, handleY;
    int32_t spinX, spinY, betMaxX, betMaxY, betOneX, betOneY, cashOutX, cashOutY;
    int32_t bigWinX, bigWinY;
    int32_t lampX[kLines], lampY[kLines];  // centre, top, bottom
    int32_t paidX[4], creditsX[4];         // ones first
    int32_t betOnesX, betBlankX[3];
    int32_t paidY, creditsY, betY;
};

// The quarter, dollar and five-dollar machines.
constexpr ClassRow kClasses[3] = {
    {25,
     441,
     710,
     177,
     0,
     505,
     0,
     214,
     332,
     284,
     332,
     329,
     332,
     165,
     332,
     153,
     0,
     {186, 187, 186},
     {239, 204, 277},
     {459, 452, 445, 438},
     {459, 453, 446, 439},
     461,
     {440, 447, 454},
     218,
     250,
     283},
    {100,
     443,
     720,
     161,
     0,
     465,
     0,
     224,
     329,
     289,
     329,
     341,
     329,
     171,
     328,
     156,
     5,
     {187, 188, 187},
     {239, 204, 276},
     {460, 453, 446, 439},
     {460, 454, 447, 440},
     462,
     {441, 448, 455},
     218,
     251,
     284},
    {500,
     442,
     730,
     173,
     8,
     514,
     66,
     234,
     329,
     297,
     329,
     353,
     329,
     178,
     328,
     152,
     9,
     {187, 188, 187},
     {239, 204, 276},
     {460, 453, 446, 439},
     {460, 454, 447, 440},
     461,
     {440, 447, 454},
     218,
     250,
     284},
};

// Classes are numbered from 1 and the rows from 0. A class outside 1 to 3 is clamped to the
// nearest row, so the lookup stays within the table.
const ClassRow& Row(int32_t machineClass) { return kClasses[std::clamp(machineClass, 1, 3) - 1]; }

struct TooltipRow {
    int32_t left, top, right, bottom;
    uint16_t noun;
};
// The first three rectangles lie over the lamps and keep their order: centre, top, bottom.
constexpr TooltipRow kTooltips[7] = {
    {184, 237, 225, 258, 91}, {184, 203, 225, 222, 92}, {184, 274, 224, 295, 93},
    {187, 394, 462, 470, 85}, {433, 233, 470, 262, 80}, {433, 200, 469, 231, 79},
    {145, 3, 509, 152, 78},
};

const char* SlotText(uint16_t noun) { return MessageKey(710, noun, 2, 1, 1).GetText(); }

qorView* MakeView(int32_t view, int32_t cel, int32_t x, int32_t y, int32_t priority, bool shown) {
    auto* v = new qorView();
    v->SetView(view);
    v->SetCel(cel);
    v->MoveTo(x, y);
    v->Init();
    v->SetPriority(priority);
    if (shown) v->Show();
    return v;
}

// The prop is not shown here; a caller that wants it on screen calls Show itself.
qorProp* MakeProp(int32_t view, int32_t x, int32_t y, int32_t priority, int32_t cycleSpeed) {
    auto* p = new qorProp();
    p->SetView(view);
    p->SetCel(0);
    p->MoveTo(x, y);
    p->cycleSpeed = cycleSpeed;
    p->Init();
    p->SetPriority(priority);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Displays and sounds

void slots::DisplayDigits(int32_t value, int32_t cels[4]) {
    // Four digits cannot hold 10000 or more, so every place then takes the overflow cel.
    if (value > 9999) {
        std::fill(cels, cels + 4, kOverflowDigit);
        return;
    }
    const int32_t digits[4] = {value % 10, value / 10 % 10, value / 100 % 10, value / 1000 % 10};
    bool higher = false;  // a digit at or above this one is not zero
    // Going from the thousands down blanks leading zeros but keeps inner ones. 305 gives 5, 0, 3,
    // blank, ones first, and 0 gives four blanks.
    for (int32_t i = 3; i >= 0; --i) {
        higher = higher || digits[i] != 0;
        cels[i] = higher ? digits[i] : kBlankDigit;
    }
}

int32_t slots::HalfGameSpeed() { return tables::Settings().gameSpeed / 2; }

// Steps through the coin sounds in a ring. Storing the last sound as the current one therefore
// makes the next coin play the first.
int32_t slots::CoinSoundAfter(int32_t sound) {
    const int32_t next = sound + 1;
    return next > kLastCoinSound ? kFirstCoinSound : next;
}

// ---------------------------------------------------------------------------------------
// The room

RoomSlots* RoomSlots::Current() { return g_current; }

// The table parameter is the coin value in cents: 100 selects class 2, 500 class 3 and anything
// else class 1. The player's dollars are turned into cents here, and SaveCash turns them back.
RoomSlots::RoomSlots() {
    onlineOnly = false;
    sceneBuilt = false;
    qorGame* game = Game();
    tableParameter = game ? game->roomParams[0] : 25;
    machineClass = tableParameter == 100 ? 2 : tableParameter == 500 ? 3 : 1;
    const ClassRow& row = Row(machineClass);
    coin = row.coin;
    if (game) game->SetWindowTitle(MessageKey(710, 32, 4, row.titleCond, 1).GetText());
    SetPic(row.picture);
    g_current = this;
    cash = PlayerCash::Amount() * 100.0;
}

// The room's script is removed before the scene, so that it cannot run on deleted views. The
// shared effects sound is stopped too, because a cash-out may have left its falling-coins loop
// playing.
RoomSlots::~RoomSlots() {
    qorGame* game = Game();
    if (game) game->SetWindowTitle(nullptr);
    SetScript(nullptr);
    if (sceneBuilt) DeleteScene();
    roomSound.Stop(false);
    if (game && game->effectSound) game->effectSound->Stop(false);
    // If another room has already taken the pointer, it must keep it.
    if (g_current == this) g_current = nullptr;
}

// Frees what Init and BuildControls made. The machine is set to null after its deletion, which
// makes IdleRoom turn every control away and lets UpdateDisplays show no credits.
void RoomSlots::DeleteScene() {
    for (auto& reel : reelViews)
        for (qorView*& view : reel) DisposeOwned(view);
    DisposeOwned(spinButton);
    DisposeOwned(betMaxButton);
    DisposeOwned(betOneButton);
    DisposeOwned(cashOutButton);
    DisposeOwned(bigWinSign);
    for (qorView*& lamp : lamps) DisposeOwned(lamp);
    DisposeOwned(handleButton);
    DisposeOwned(handleProp);
    for (qorProp*& dropper : droppers) DisposeOwned(dropper);
    DisposeOwned(coinSlot);
    DisposeOwned(coinInProp);
    DisposeOwned(coinHoldProp);
    DisposeOwned(spinProp);
    delete machine;
    machine = nullptr;
    DisposeOwned(cabinet);
    for (qorView** row : {paidDigits, creditDigits, betDigits})
        for (int32_t i = 0; i < 4; ++i) DisposeOwned(row[i]);
    for (qorView*& coinView : trayCoins) DisposeOwned(coinView);
    DisposeOwned(tray);
    for (qorFeature*& area : tooltipAreas) DisposeOwned(area);
    sceneBuilt = false;
}

qorSound* RoomSlots::Effects() const {
    qorGame* game = Game();
    return game ? game->effectSound : nullptr;
}

qorView* RoomSlots::ReelView(int32_t reel, int32_t position) const {
    // The remainder of a negative number is negative in C++, so the stop count is added and the
    // remainder taken again. Position -1 gives the last stop, and position kStops gives stop 0.
    return reelViews[reel][((position % kStops) + kStops) % kStops];
}

// Builds the parts that exist before the controls: exits, cabinet, machine, reels, handle and
// tooltip areas. The buttons and digits wait for BuildControls.
void RoomSlots::Init() {
    qorGame* game = Game();
    if (game && game->musicSound) game->musicSound->PlayMusic(kMusic, 1.0f, 32000);
    IconicPersonaChatRoom::Init();
    coinSound = kLastCoinSound;
    const int32_t previous = game ? game->previousRoom : kRoomMap;
    // The player goes back to the room they came from if it is the map or one of the three listed
    // rooms; from anywhere else the exits lead to the map.
    returnRoom = (previous == kRoomMap || previous == 701 || previous == 711 || previous == 721)
                     ? previous
                     : kRoomMap;
    exits[0] = new NavFeature(2, returnRoom, 404, 0, 186, 480);
    exits[1] = new NavFeature(2, returnRoom, 404, 477, 640, 480);
    // Online but outside a session there is no machine to play. sceneBuilt stays false, so the
    // destructor skips DeleteScene and BuildControls does nothing.
    if (online && !inSession) {
        if (game) game->EndBusy();
        return;
    }
    const ClassRow& row = Row(machineClass);
    cabinet = MakeView(Number(kCabinet), 0, row.cabinetX, row.cabinetY, 39, true);
    // The machine must exist before the reels are laid out, since it supplies the symbols, the top
    // position and the spacing.
    machine = new Slot_Machine(machineClass);
    machine->SetCredits(0);
    machine->SetReelSpeed(0, 2);
    // Every stop of every reel gets its own view. Stops 0 to 4 are shown one spacing apart, stop 3
    // at the top plus three spacings, and the others wait at the top position without being shown.
    for (int32_t i = 0; i < kStops; ++i) {
        for (int32_t reel = 0; reel < kReels; ++reel) {
            const bool visible = i < 5;
            const int32_t y = visible ? machine->GetReelTopY() + i * machine->GetSymbolSpacing()
                                      : machine->GetReelTopY();
            reelViews[reel][i] = MakeView(Number(kSymbolBase + machine->Symbol(reel, i)), 0,
                                          kReelX[reel], y, 5, visible);
        }
    }
    // Stop 0 is at the top of each reel, matching the layout just made.
    std::fill(std::begin(topIndex), std::end(topIndex), 0);
    bet = 0;
    handleBusy = spinBusy = coinBusy = cashOutBusy = false;
    handleProp = MakeProp(Number(kHandle), row.handleX, row.handleY, 40, 6);
    for (int32_t i = 0; i < 7; ++i) {
        const TooltipRow& t = kTooltips[i];
        auto* area = new qorFeature(t.left, t.top, t.right, t.bottom);
        area->SetTooltip(SlotText(t.noun));
        area->cursorType = kCursorNone;
        area->Init();
        area->SetPriority(500);
        area->Show();
        tooltipAreas[i] = area;
    }
    CheckBroke();
    if (ResourceManager* manager = ResourceManager::Main())
        for (int32_t k : {int32_t{kSpinLoop}, int32_t{kReelStop1}, kReelStop1 + 1, kReelStop1 + 2})
            manager->Preload(kResWave, Number(k));
    // Set last, so the flag vouches for a complete set of objects.
    sceneBuilt = true;
}

void RoomSlots::StartOnline() {
    PickPersonaStart(personaStartX, personaStartY);
    IconicPersonaChatRoom::StartOnline();
    personaPriority = kPersonaPriority;
}

void RoomSlots::StartScene() { SetScript(new RoomSlotsScript()); }

// Points are drawn until one falls left of x 171 or below y 420, then pulled in to x 40 or more
// and y 420 or less. (300, 200) is drawn again, while (300, 450) becomes (300, 420). Personas thus
// start in the left strip or along the bottom line, clear of the machine's middle.
void RoomSlots::PickPersonaStart(int32_t& x, int32_t& y) {
    R250Random& random = SceneRandom();
    do {
        x = static_cast<int32_t>(random.Next(639));
        y = static_cast<int32_t>(random.Next(479));
    } while (!(x < 171 || y > 420));
    x = std::max(x, 40);
    y = std::min(y, 420);
}

void RoomSlots::SaveCash() {
    // Cents to dollars by division: the cents are whole, and so the amount is exact.
    double amount = cash / 100.0;
    // A negative balance is saved as 0; the room's own cash field keeps its value.
    if (amount < 0.0) amount = 0.0;
    PlayerCash::SetAmount(amount);
    PlayerCash::Save(false);
    if (inSession) BankrollMsg::SendToAll();
}

int32_t RoomSlots::NextCoinSound() {
    coinSound = CoinSoundAfter(coinSound);
    return coinSound;
}

// Safe to call before BuildControls, as missing digits are skipped. The bet uses one digit, and
// the three places beside it keep the blank cel they were made with.
void RoomSlots::UpdateDisplays() {
    int32_t cels[4];
    DisplayDigits(win, cels);
    for (int32_t i = 0; i < 4; ++i)
        if (paidDigits[i]) paidDigits[i]->SetCel(cels[i]);
    DisplayDigits(machine ? machine->GetCredits() : 0, cels);
    for (int32_t i = 0; i < 4; ++i)
        if (creditDigits[i]) creditDigits[i]->SetCel(cels[i]);
    if (betDigits[0]) betDigits[0]->SetCel(bet == 0 ? kBlankDigit : bet % 10);
}

// The limit is a tenth of the coin's cents, read as dollars: 10 dollars for the dollar machine and
// 50 for the five-dollar one. An open information box stops the check, so boxes do not pile up.
void RoomSlots::CheckBroke() {
    qorGame* game = Game();
    if (!game) return;
    if (!(PlayerCash::Amount() < tableParameter / 10) || tables::InfoBoxOpen()) return;
    tables::OpenLowMoneyBox(inSession, nullptr);
    game->SayMessage(0, 27, 37, inSession ? 440 : 439, 1, true);
    // In a session the player only gets the box and the message. Alone, the refill is added in
    // cents and saved at once.
    if (inSession) return;
    cash += tables::kRefill * 100.0;
    SaveCash();
}

void RoomSlots::SetButtonView(qorButton* button, int32_t k) {
    if (!button) return;
    button->SetView(Number(k));
    button->UpdateAppearance();
}

void RoomSlots::ShowLamp(int32_t line, bool shown) {
    if (line < 0 || line >= kLines || !lamps[line]) return;
    if (shown)
        lamps[line]->Show();
    else
        lamps[line]->Hide();
}

void RoomSlots::StopWinDisplay() {
    if (spinProp) {
        if (qorScript* script = spinProp->Script()) {
            // The script stands in its last state: its next cue, at once, ends it.
            script->qorScript::ChangeState(Spin_Wheels::kBlinking);
            script->SetTicks(0);
        }
    }
    // The lamps are cleared only if they are showing a win. Lamps lit for a bet stay on, which is
    // why CashOutButton turns them off itself.
    if (winLinesShown) {
        for (int32_t line = 0; line < kLines; ++line) ShowLamp(line, false);
        winLinesShown = false;
    }
}

// Empties the tray for the next coins. A big payout is shown by the first dropper with a changed
// view, so that dropper gets its coin view and speed back; any other payout left single coin
// views, which are disposed of. bigPayout must still describe the last payout when this is called.
void RoomSlots::ClearTray() {
    if (bigPayout) {
        if (qorProp* first = droppers[0]) {
            first->Hide();
            first->SetView(Number(kDropperCoin));
            first->cycleSpeed = 1;
        }
    } else {
        for (qorView*& coinView : trayCoins) DisposeOwned(coinView);
    }
    for (qorProp* dropper : droppers)
        if (dropper) dropper->MoveTo(kDropperX, kDropperY);
    traySpread = kTraySpread;
    trayPriority = 0;
    trayCount = 0;
}

// ---------------------------------------------------------------------------------------
// The controls

void RoomSlotsScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomSlots* room = RoomSlots::Current();
    if (newState != 0 || !room) return;
    // The same condition under which Init built the cabinet and reels. The busy state ends in
    // either case.
    if (!room->online || room->inSession) BuildControls();
    if (qorGame* game = Game()) game->EndBusy();
}

// Adds everything the player operates or reads, and resets the payout state. It relies on the
// handle, machine and reels made by Init and leaves quietly if they are absent.
void RoomSlotsScript::BuildControls() {
    RoomSlots* room = RoomSlots::Current();
    if (!room || !room->sceneBuilt) return;
    const ClassRow& row = Row(room->machineClass);
    room->handleProp->Show();
    room->bigPayout = room->reelLanded = room->winLinesShown = false;
    room->win = 0;
    room->trayCount = 0;
    room->trayPriority = 0;
    for (qorView*& coinView : room->trayCoins) coinView = nullptr;
    room->tray = new SlotsWinnings();
    room->tray->Init();
    room->tray->SetPriority(150);
    room->tray->Show();
    // Sets up what the four buttons share: view, cels, place, priority and hot key.
    auto makeButton = [&](qorButton* button, int32_t k, int32_t priority, char key, int32_t x,
                          int32_t y) {
        button->SetView(room->Number(k));
        button->SetCel(0);
        button->SetCels(0, 1, 1, 0);
        button->MoveTo(x, y);
        button->Init();
        button->SetPriority(priority);
        button->hotKeys[1] = key;
        button->Show();
    };
    room->spinButton = new SpinButton();
    makeButton(room->spinButton, kSpinUnlit, 41, 's', row.spinX, row.spinY);
    room->betMaxButton = new BetMaxButton();
    makeButton(room->betMaxButton, kBetMaxUnlit, 40, 'm', row.betMaxX, row.betMaxY);
    room->betOneButton = new BetOneButton();
    makeButton(room->betOneButton, kBetOneUnlit, 40, 'b', row.betOneX, row.betOneY);
    room->cashOutButton = new CashOutButton();
    makeButton(room->cashOutButton, kCashOutUnlit, 41, 'c', row.cashOutX, row.cashOutY);
    room->bigWinSign = MakeView(room->Number(kBigWinSign), 0, row.bigWinX, row.bigWinY, 50, false);
    for (int32_t line = 0; line < kLines; ++line)
        room->lamps[line] =
            MakeView(kLampViews[line], 0, row.lampX[line], row.lampY[line], 40, false);
    // Index 0 is the ones digit. Priorities fall from 43 for the ones to 40 for the thousands.
    for (int32_t i = 0; i < 4; ++i) {
        room->paidDigits[i] =
            MakeView(kDigitsView, kBlankDigit, row.paidX[i], row.paidY, 43 - i, true);
        room->creditDigits[i] =
            MakeView(kDigitsView, kBlankDigit, row.creditsX[i], row.creditsY, 43 - i, true);
    }
    room->betDigits[0] = MakeView(kDigitsView, kBlankDigit, row.betOnesX, row.betY, 40, true);
    for (int32_t i = 0; i < 3; ++i)
        room->betDigits[i + 1] =
            MakeView(kDigitsView, kBlankDigit, row.betBlankX[i], row.betY, 43 - i, true);
    // The button lies over the handle prop and takes the click, while the prop beneath plays the
    // movement. Slot_Arm_Script hides the button until the arm is back.
    room->handleButton = new SlotHandleButton();
    room->handleButton->SetView(room->Number(kHandle));
    room->handleButton->SetCels(0, 0, 0, 0);
    room->handleButton->MoveTo(row.handleX, row.handleY);
    room->handleButton->Init();
    room->handleButton->SetPriority(500);
    room->handleButton->SetTooltip(SlotText(77));
    room->handleButton->Show();
    room->traySpread = kTraySpread;
    for (qorProp*& dropper : room->droppers) {
        dropper = MakeProp(room->Number(kDropperCoin), kDropperX, kDropperY, 1, 1);
        dropper->Hide();
    }
    const int32_t coinSpeed = HalfGameSpeed();
    // Two props share one view and place. coinInProp plays the coin dropping in; coinHoldProp
    // carries the script that repeats coins while the slot is held down.
    room->coinInProp = MakeProp(room->Number(kCoinIn), 395, 266, 41, coinSpeed);
    room->coinInProp->Show();
    room->coinHoldProp = MakeProp(room->Number(kCoinIn), 395, 266, 13, coinSpeed);
    room->coinHoldProp->Show();
    room->coinSlot = new SlotCoinInButton();
    room->coinSlot->Init();
    room->coinSlot->SetPriority(500);
    room->coinSlot->SetTooltip(SlotText(75));
    room->coinSlot->Show();
    // This prop is given no view: it is there to carry the Spin_Wheels script.
    room->spinProp = new qorProp();
    room->spinProp->Init();
    // Must follow the creation of the digits, which would otherwise be skipped and stay blank.
    room->UpdateDisplays();
}

namespace {

// The gate in front of every control: null without a room or machine, or while an earlier action
// is still running. A press during a spin or a coin drop is therefore dropped, not queued.
RoomSlots* IdleRoom() {
    RoomSlots* room = RoomSlots::Current();
    return room && room->machine && !room->Busy() ? room : nullptr;
}

}  // namespace

// Moves one credit into the bet. With a single credit and no bet, the bet becomes 1, the credits
// 0, the spin button lights and both bet buttons go dark.
void slots::BetOneButton::Choose() {
    RoomSlots* room = IdleRoom();
    if (!room) return;
    Slot_Machine& m = *room->machine;
    if (m.GetCredits() == 0 || room->bet >= m.GetMaxCoins()) return;
    ++room->bet;
    m.AdjustCredits('-', 1);
    if (room->bet == 1) room->SetButtonView(room->spinButton, kSpinLit);
    if (m.GetCredits() == 0 || room->bet == m.GetMaxCoins()) {
        room->SetButtonView(room->betOneButton, kBetOneUnlit);
        room->SetButtonView(room->betMaxButton, kBetMaxUnlit);
    }
    // This has to come before the new lamp is lit, because it may switch all the lamps off.
    room->StopWinDisplay();
    room->ShowLamp(room->bet - 1, true);
    room->UpdateDisplays();
}

void slots::BetMaxButton::Choose() {
    RoomSlots* room = IdleRoom();
    if (!room) return;
    Slot_Machine& m = *room->machine;
    if (m.GetCredits() == 0 || room->bet >= m.GetMaxCoins()) return;
    // Adds as much as the bet still lacks or the credits allow, whichever is less. If the maximum
    // is 3, a bet of 1 with 5 credits gains 2, and with 1 credit it gains 1.
    const int32_t add = std::min<int32_t>(m.GetMaxCoins() - room->bet, m.GetCredits());
    room->bet = static_cast<int16_t>(room->bet + add);
    m.AdjustCredits('-', add);
    room->StopWinDisplay();
    room->SetButtonView(room->spinButton, kSpinLit);
    // Both go dark in every case, since either the bet is full or the credits are used up.
    room->SetButtonView(room->betOneButton, kBetOneUnlit);
    room->SetButtonView(room->betMaxButton, kBetMaxUnlit);
    for (int32_t line = 0; line < room->bet; ++line) room->ShowLamp(line, true);
    room->UpdateDisplays();
}

void slots::SpinButton::Choose() {
    RoomSlots* room = IdleRoom();
    if (!room || room->bet == 0) return;
    // One line is played for each coin bet. The busy flag is set before the script is attached, so
    // a second press cannot start another spin.
    room->machine->SetLinesPlayed(room->bet);
    room->spinBusy = true;
    room->SetButtonView(room->spinButton, kSpinUnlit);
    room->spinProp->SetScript(new Spin_Wheels());
}

// Starts the same spin as the button, but by way of the arm: Slot_Arm_Script starts the reels once
// the handle is down.
void slots::SlotHandleButton::Choose() {
    RoomSlots* room = IdleRoom();
    if (!room || room->bet == 0) return;
    room->machine->SetLinesPlayed(room->bet);
    room->handleBusy = true;
    // The next inserted coin begins the run of coin sounds again from the first.
    room->coinSound = kLastCoinSound;
    const int32_t sound = room->machineClass == 1
                              ? static_cast<int32_t>(SceneRandom().Range(71020, 71022))
                              : room->Number(kHandlePull);
    room->roomSound.Play(sound, 1.0f, 1000);
    room->handleProp->SetScript(new Slot_Arm_Script());
}

void slots::CashOutButton::Choose() {
    RoomSlots* room = IdleRoom();
    if (!room) return;
    // Coins already bet but not yet played are paid back together with the credits.
    const int32_t coins = room->machine->GetCredits() + room->bet;
    if (coins > 0) {
        room->coinsToPayOut = coins;
        room->droppers[0]->MoveTo(kDropperX, kDropperY);
        room->cashOutBusy = true;
        // The falling-coins loop is for payouts small enough to drop coin by coin; above
        // kBigPayout it is not started.
        if (coins <= kBigPayout)
            if (qorSound* effects = room->Effects())
                effects->PlayLoop(room->Number(kCoinsFalling), 1.0f, 32000);
        room->droppers[0]->SetScript(new Slot_CashOut_Script());
    }
    room->StopWinDisplay();
    for (int32_t line = 0; line < kLines; ++line) room->ShowLamp(line, false);
}

// ---------------------------------------------------------------------------------------
// The coin slot

slots::SlotCoinInButton::SlotCoinInButton() : qorFeature(410, 309, 472, 395) {
    cursorType = kCursorHand;
}

// A coin goes to the bet until that is full and after that to the credits, and is refused when
// those are full as well. Clicks, the hot key and the repeat while held all come through here.
void slots::SlotCoinInButton::InsertCoin() {
    RoomSlots* room = IdleRoom();
    if (!room) return;
    Slot_Machine& m = *room->machine;
    // Inserting a coin does not lower cash, so the coins already in the machine are counted along
    // with the new one. With 100 cents and quarters, the fourth coin passes at 4 x 25 = 100 and
    // the fifth is refused at 125.
    if (static_cast<double>(m.GetCredits() + room->bet + 1) * room->coin > room->cash) return;
    room->StopWinDisplay();
    if (room->bet == m.GetMaxCoins()) {
        if (m.GetCredits() == kMaxCredits) return;
        m.AdjustCredits('+', 1);
    } else {
        ++room->bet;
    }
    room->coinBusy = true;
    // Read afresh for each coin, since the game speed may have changed after the prop was made.
    room->coinInProp->cycleSpeed = HalfGameSpeed();
    room->coinInProp->SetScript(new CoinIn_Script());
}

bool slots::SlotCoinInButton::HasTooltip(const qorEvent& event) {
    RoomSlots* room = RoomSlots::Current();
    // The hold prop has a script exactly while the slot is pressed, and the tooltip would be in
    // the way then.
    if (room && room->coinHoldProp && room->coinHoldProp->Script()) return false;
    return qorFeature::HasTooltip(event);
}

// A press starts the repeat script, and the release ends it and inserts a coin if the pointer is
// still over the slot. Events that are already claimed change nothing.
bool slots::SlotCoinInButton::HandleEvent(qorEvent& event) {
    if (IsHidden()) return false;
    RoomSlots* room = RoomSlots::Current();
    if (!room || !room->coinHoldProp) return false;
    // Key events are left out of the position test, as it makes sense for mouse events alone.
    const bool over =
        event.type != qorEvent::kKeyDown && event.type != qorEvent::kChar && OnMe(event.x, event.y);
    switch (event.type) {
    case qorEvent::kButtonDown:
        if ((over || held) && !event.IsClaimed() && !held) {
            held = true;
            event.Claim();
            room->coinHoldProp->SetScript(new CoinInsertScript());
        }
        return event.IsClaimed();
    case qorEvent::kButtonUp:
        // held lets a release away from the slot through, so the repeat stops even when the
        // pointer has moved off.
        if ((over || held) && !event.IsClaimed() && held) {
            room->coinHoldProp->SetScript(nullptr);
            if (over) InsertCoin();
            held = false;
            event.Claim();
        }
        return event.IsClaimed();
    case qorEvent::kMouseMove:
        if (over) SetCursorType(cursorType);
        return qorFeature::HandleEvent(event);
    case qorEvent::kChar:
        // The key arrives as its character, as the buttons' hot keys do.
        if (event.key < 256 && std::tolower(event.key) == kHotKey && !event.IsClaimed()) {
            InsertCoin();
            event.Claim();
        }
        return event.IsClaimed();
    default: return false;
    }
}

// Waits 60 ticks, so that a short click inserts nothing here, and then tries a coin on each cue.
// InsertCoin turns down tries made while the previous coin is dropping, so that animation sets the
// pace.
void slots::CoinInsertScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    if (newState == 0) {
        SetTicks(60);
        return;
    }
    if (RoomSlots* room = RoomSlots::Current())
        if (room->coinSlot) room->coinSlot->InsertCoin();
    // Naming state 1 as the next one keeps the script in its inserting state until the release
    // removes it.
    SetNextState(*this, 1);
    SetTicks(0);
}

// Plays one coin dropping in, pauses 15 ticks, then frees the controls and updates the buttons and
// lamps. InsertCoin has already counted the coin, but the digits change only at the end.
void slots::CoinIn_Script::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomSlots* room = RoomSlots::Current();
    if (!room) return;
    auto* prop = dynamic_cast<qorProp*>(Client());
    switch (newState) {
    case 0:
        // The tray is cleared before bigPayout is reset, because ClearTray uses that flag to tell
        // how the last payout was shown.
        if (room->trayCount > 0) room->ClearTray();
        room->bigPayout = false;
        if (qorSound* effects = room->Effects()) effects->Play(room->NextCoinSound(), 1.0f, 1000);
        if (prop) prop->SetCycle(new qorEndLoop(this));
        break;
    case 1: SetTicks(15); break;
    case 2: {
        if (prop) {
            prop->SetCycle(nullptr);
            prop->SetCel(0);
        }
        // Ends the busy time begun in InsertCoin, so the next coin or button press is accepted.
        room->coinBusy = false;
        const int32_t max = room->machine->GetMaxCoins();
        // With a full bet, the bet buttons have nothing more to add.
        if (room->bet == max) {
            room->SetButtonView(room->betOneButton, kBetOneUnlit);
            room->SetButtonView(room->betMaxButton, kBetMaxUnlit);
        }
        if (room->machine->GetCredits() + room->bet != 0)
            room->SetButtonView(room->cashOutButton, kCashOutLit);
        room->SetButtonView(room->spinButton, kSpinLit);
        room->UpdateDisplays();
        if (room->bet <= max) room->ShowLamp(room->bet - 1, true);
        break;
    }
    default: break;
    }
}

// Pulls the arm down, starts the reels, brings the arm back and then restores the button. The end
// of each movement cues the next state.
void slots::Slot_Arm_Script::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomSlots* room = RoomSlots::Current();
    if (!room) return;
    auto* prop = dynamic_cast<qorProp*>(Client());
    switch (newState) {
    case 0:
        if (room->handleButton) room->handleButton->Hide();
        if (prop) prop->SetCycle(new qorEndLoop(this));
        break;
    case 1:
        // No wait here: the arm starts back while the reels are turning, instead of staying down
        // until they stop.
        SetTicks(0);
        room->spinProp->SetScript(new Spin_Wheels());
        break;
    case 2:
        if (prop) prop->SetCycle(new qorBegLoop(this));
        break;
    case 3:
        if (room->handleButton) room->handleButton->Show();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------

void RegisterSlotRooms() {
    // Every slot room number gets the same maker. The room picks its machine from the table
    // parameter, not from its number, so the row passed in goes unused.
    for (int32_t number : RoomSlots::kRooms)
        RegisterRoomMaker(number, [](const RoomRow&) -> qorRoom* { return new RoomSlots(); });
}
