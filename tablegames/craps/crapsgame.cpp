/*
 * Builds the craps table's stacks and pictures, turns a click or the R key into a throw, and
 * carries out on the stacks what the rules decide. SetUpTable must run before play, since it
 * creates the bankroll, the pile and the spots that everything else reaches. A drop on a checked
 * spot asks the rules through a callback, and the rules answer by calling back into the board
 * methods here. StartRoll hands the throw to a script; ResolveRoll then settles the dice held in
 * die1 and die2, and SetPoint prepares the next roll.
 */
#include "tablegames/craps/crapsgame.h"

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/platform/inifile.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "tablegames/bets/chips.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/craps/rolldice.h"
#include "tablegames/craps/roomcraps.h"
#include "tablegames/craps/stickman.h"

using namespace craps;

namespace {

constexpr int32_t kDieX[2] = {416, 450};
constexpr int32_t kDieY[2] = {205, 216};
constexpr int32_t kPanelX = 442;
constexpr int32_t kPanelY = 300;
constexpr int32_t kPanelDieX = 477;
constexpr int32_t kPanelDieY[2] = {313, 349};
// Indexed by BoxIndex of the point, like the puck's views in ShowPuck.
constexpr int32_t kPuckOnX[6] = {232, 255, 278, 300, 323, 346};
constexpr int32_t kPuckOnY = 183;

// The caller owns the picture; the table keeps its pictures in members that its destructor
// disposes of.
qorView* MakePicture(int32_t view, int32_t x, int32_t y, int32_t priority, bool shown) {
    auto* picture = new qorView();
    picture->SetView(view);
    picture->MoveTo(x, y);
    picture->Init();
    picture->SetPriority(priority);
    if (shown)
        picture->Show();
    else
        picture->Hide();
    return picture;
}

VIniFile* SettingsFile() {
    VApplication* app = VApplication::Instance();
    return app && app->settingsFile ? app->settingsFile.get() : nullptr;
}

// Next(6) gives 0 to 5, so the face is 1 to 6.
int32_t DrawDie() { return static_cast<int32_t>(SceneRandom().Next(6)) + 1; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The dice area

DiceArea::DiceArea() : qorFeature(0, 0, 639, 180) {}

// Tests the pictures themselves rather than the area's own rectangle. While the dice are hidden
// for a throw, only the panel can still be hit, and only if it is shown.
bool DiceArea::OnMe(int32_t x, int32_t y) {
    RoomCraps* room = RoomCraps::Current();
    Craps_Game* table = room ? room->table : nullptr;
    if (!table) return false;
    for (qorView* view : {static_cast<qorView*>(table->dice[0]), table->dice[1], table->panel})
        if (view && !view->IsHidden() && view->OnMe(x, y)) return true;
    return false;
}

bool DiceArea::HandleEvent(qorEvent& event) {
    if (event.IsClaimed()) return true;
    qorFeature::HandleEvent(event);
    // The key needs no pointer position and rolls at once. Clearing armed keeps a button pressed
    // on the dice before the key from rolling again when it is released.
    if (event.type == qorEvent::kKeyDown && (event.key == 'R' || event.key == 'r')) {
        Roll();
        armed = 0;
        event.Claim();
        return true;
    }
    if (event.type != qorEvent::kButtonDown && event.type != qorEvent::kButtonUp) return false;
    if (!OnMe(event.x, event.y)) return false;
    // A press only arms the area; the roll comes with the release. A release on the dice whose
    // press began elsewhere finds armed at 0 and is left unclaimed for others.
    if (event.type == qorEvent::kButtonDown) {
        armed = 1;
    } else {
        if (!armed) return false;
        Roll();
        armed = 0;
    }
    event.Claim();
    return true;
}

// Reaches the table through the current room on each call, so the area holds no pointer to it.
// StartRoll itself ignores the request while a throw is under way.
void DiceArea::Roll() {
    if (RoomCraps* room = RoomCraps::Current())
        if (room->table) room->table->StartRoll();
}

// ---------------------------------------------------------------------------------------
// The table

Craps_Game::Craps_Game(RoomCraps& room) : rules(*this, Settings{}), room_(room) {}

Craps_Game::~Craps_Game() {
    // Written before the pictures go; with no settings file the choice is simply not kept.
    if (VIniFile* ini = SettingsFile()) ini->WriteInt("ShowDice", showDice);
    // The list holds the addresses of the members, so DisposeOwned works on the member itself
    // rather than on a copy of the pointer.
    for (qorView** owned : {&dice[0], &dice[1], &panel, &rollingSign, &panelDice[0], &panelDice[1],
                            &puck, &returnedMarker})
        DisposeOwned(*owned);
    DisposeOwned(throwProp);
    DisposeOwned(diceArea);
}

void Craps_Game::SetUpTable() {
    outcome = announce = newPoint = 0;
    paid = returned = 0;
    VIniFile* ini = SettingsFile();
    showDice = ini ? ini->GetInt("ShowDice", 1) : 1;
    // The rules keep their own copy of the room's odds settings, so a later change in the room
    // does not reach them by itself.
    rules.settings.freeOdds = room_.freeOdds;
    rules.settings.takeMaxOdds = room_.takeMaxOdds;

    BankrollLayout layout;
    layout.plane = room_.RoomPlane();
    layout.small = {54, 420, 280, 446};
    layout.largeLeft = 290;
    layout.largeRight = 516;
    layout.pileArea = {54, 449, 516, 475};
    layout.money = room_.money;
    // The groups must exist before the loop over the spots, because each spot's layout takes the
    // bankroll and pile pointers.
    layout.CreateChipGroups();
    room_.bankroll = layout.bankroll;
    room_.pile = layout.pile;
    room_.bankroll->SetPriority(101);
    room_.pile->SetPriority(102);
    room_.bankroll->Show();
    room_.pile->Show();

    for (int32_t s = 0; s < kSpotCount; ++s) {
        const SpotLayout& l = craps::LayoutOf(s);
        BetSpotLayout spot{
            room_.RoomPlane(), {l.left, l.top, l.right, l.bottom}, room_.bankroll, room_.pile, 0};
        // Stays empty for spots with no check: the come points, the don't come points and the
        // winnings, which are filled by the rules or the table rather than by a checked drop.
        BetOnTable::AcceptFn accept;
        if (l.check != Check::kNone)
            accept = [this, s](double value, double amount, double) {
                // The third argument is not used: the rules work from the stack's present value
                // and the amount being added. The capture takes the spot number by value, since
                // the loop variable is gone when a bet is dropped.
                return rules.Accept(s, value, amount);
            };
        BetOnTable* bet = MakeBetOnTable(spot, accept, l.oneColumn ? 1 : 0);
        bet->SetValue(0);
        bet->Init();
        bet->SetPriority(l.priority);
        bet->rowLayout = l.rowLayout ? 1 : 0;
        bet->unbounded = l.unbounded ? 1 : 0;
        bet->pictureOverride = l.picture;
        // A third start state, kKeep, touches nothing and leaves the spot as MakeBetOnTable made
        // it.
        if (l.start == StartState::kOn)
            bet->Enable();
        else if (l.start == StartState::kOff)
            bet->Disable();
        bet->Show();
        spots_[s] = bet;
    }

    // Faces are drawn here so that the views below have valid numbers before the first roll.
    die1 = static_cast<int16_t>(DrawDie());
    die2 = static_cast<int16_t>(DrawDie());
    // Views lie five apart by face: die 1 showing 3 is 50075 + 15 = 50090. The felt dice begin
    // hidden.
    dice[0] = MakePicture(kDie1Views + 5 * die1, kDieX[0], kDieY[0], 800, false);
    dice[1] = MakePicture(kDie2Views + 5 * die2, kDieX[1], kDieY[1], 800, false);
    puck = MakePicture(kPuckOffView, kPuckX, kPuckY, 101, true);
    throwProp = new qorProp();
    throwProp->SetView(kThrowView);
    throwProp->SetCel(0);
    throwProp->MoveTo(0, 117);
    throwProp->Init();
    throwProp->SetPriority(102);
    throwProp->Hide();
    // The frame is the bare base number and the faces follow it, so a panel die showing 1 is
    // 50150.
    panel = MakePicture(kPanelViews, kPanelX, kPanelY, 102, showDice != 0);
    rollingSign = MakePicture(kRollingSignView, kPanelX, kPanelY, 103, false);
    panelDice[0] = MakePicture(kPanelViews + 5 * die1, kPanelDieX, kPanelDieY[0], 104, showDice);
    panelDice[1] = MakePicture(kPanelViews + 5 * die2, kPanelDieX, kPanelDieY[1], 104, showDice);
    diceArea = new DiceArea();
    diceArea->Init();
    diceArea->SetPriority(800);
}

void Craps_Game::StartRoll() {
    // The flag stays set when this method returns, so a second click or key during the throw
    // changes nothing.
    if (rolling) return;
    DisableAllBets(false);
    // The amount returned, the outcome and the announce code are cleared before the script starts,
    // so it cannot meet those of the last roll.
    returned = 0;
    rolling = 1;
    HideDice();
    if (showDice && rollingSign) rollingSign->Show();
    outcome = 0;
    announce = 0;
    if (throwProp) throwProp->SetScript(new RollDice_Script());
}

void Craps_Game::AddWinnings(double amount) {
    if (BetOnTable* winnings = spots_[kWinnings]) winnings->AddValue(amount);
}

// Uses the phase and point that stood before this roll, so it must run before SetPoint takes the
// new total. Both amounts are overwritten, not added to.
void Craps_Game::ResolveRoll() { rules.Resolve(die1, die2, paid, returned); }

void Craps_Game::SetPoint(int32_t total) { rules.SetPoint(total); }

void Craps_Game::ResetWinningPictures() {
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t family : {kPlace, kPlaceToLose}) {
            // Only these two families are reset, since they are the ones the rules mark as won.
            // Buy and lay spots carry a picture override from their layout and would lose it here.
            BetOnTable* bet = spots_[family + i];
            if (!bet || bet->pictureOverride == 0) continue;
            bet->pictureOverride = 0;
            // All three flags are raised so the stack is built anew with its ordinary picture;
            // spots without an override are skipped and keep theirs.
            bet->remake = 1;
            bet->relayout = 1;
            bet->restack = 1;
        }
}

void Craps_Game::ShowFaces() {
    // The view is computed from the face, so a bad face would show another picture: 7 on die 1
    // gives 50110, which is die 2 showing 1.
    if (die1 < 1 || die1 > 6 || die2 < 1 || die2 > 6) return;
    if (dice[0]) dice[0]->SetView(kDie1Views + 5 * die1);
    if (dice[1]) dice[1]->SetView(kDie2Views + 5 * die2);
    if (panelDice[0]) panelDice[0]->SetView(kPanelViews + 5 * die1);
    if (panelDice[1]) panelDice[1]->SetView(kPanelViews + 5 * die2);
}

void Craps_Game::HideDice() {
    for (qorView* die : dice)
        if (die) die->Hide();
}

void Craps_Game::ShowDice() {
    for (qorView* die : dice)
        if (die) die->Show();
}

void Craps_Game::HidePanelDice() {
    for (qorView* die : panelDice)
        if (die) die->Hide();
}

void Craps_Game::ShowPanelDice() {
    // The player's setting wins: scripts may call this after every throw, and with the setting at
    // 0 the panel dice stay hidden. HidePanelDice needs no such test.
    if (!showDice) return;
    for (qorView* die : panelDice)
        if (die) die->Show();
}

void Craps_Game::ShowReturnedMarker() {
    // Made at the first use and kept for later ones; the destructor disposes of it with the other
    // pictures.
    if (!returnedMarker) returnedMarker = MakePicture(kReturnedView, 320, 365, 80, false);
    returnedMarker->Show();
}

void Craps_Game::TurnPuckOff() {
    if (!puck) return;
    // The puck is hidden while its place and view change, so it never shows the off side at a
    // number or the on side in the corner.
    puck->Hide();
    puck->MoveTo(kPuckX, kPuckY);
    puck->SetView(kPuckOffView);
    puck->Show();
}

double Craps_Game::MoneyOnTable() const { return TotalOnTable() + Bankroll() + Pile(); }

double Craps_Game::Value(int32_t spot) const {
    // A bad spot number or a spot not yet made reads as an empty stack, so the rules can ask
    // without checking.
    return spot >= 0 && spot < kSpotCount && spots_[spot] ? spots_[spot]->GetValue() : 0;
}

void Craps_Game::SetValue(int32_t spot, double value) {
    if (spot >= 0 && spot < kSpotCount && spots_[spot]) spots_[spot]->SetValue(value);
}

void Craps_Game::Enable(int32_t spot, bool enabled) {
    if (spot < 0 || spot >= kSpotCount || !spots_[spot]) return;
    if (enabled)
        spots_[spot]->Enable();
    else
        spots_[spot]->Disable();
}

void Craps_Game::SetMovable(int32_t spot, bool movable) {
    if (spot >= 0 && spot < kSpotCount && spots_[spot]) spots_[spot]->movable = movable ? 1 : 0;
}

void Craps_Game::ShowWon(int32_t spot) {
    if (spot < 0 || spot >= kSpotCount || !spots_[spot]) return;
    spots_[spot]->pictureOverride = kWonView;
    // The flag makes the stack take up the new picture; it stays until ResetWinningPictures.
    spots_[spot]->relayout = 1;
}

double Craps_Game::Bankroll() const { return room_.bankroll ? room_.bankroll->GetValue() : 0; }

void Craps_Game::SetBankroll(double value) {
    if (room_.bankroll) room_.bankroll->SetValue(value);
}

double Craps_Game::Pile() const { return room_.pile ? room_.pile->GetValue() : 0; }

void Craps_Game::SetPile(double value) {
    if (room_.pile) room_.pile->SetValue(value);
}

bool Craps_Game::IsDropping(int32_t spot) const {
    return spot >= 0 && spot < kSpotCount && spots_[spot] && spots_[spot]->inDrop;
}

void Craps_Game::Say(int32_t line) {
    // With no script or stickman the line is dropped; the rules' decision does not depend on its
    // being spoken.
    if (RoomCrapsScript* script = room_.TableScript())
        if (CrapsStickMan* stickMan = script->StickMan()) stickMan->SayNow(nullptr, line);
}

void Craps_Game::ShowPuck(int32_t point) {
    const int32_t box = BoxIndex(point);
    // A total that is no box number leaves the puck as it is; TurnPuckOff is the way back to the
    // corner.
    if (box < 0 || !puck) return;
    puck->MoveTo(kPuckOnX[box], kPuckOnY);
    // The on views follow the off view in box order: box 0 is 50005 and box 5 is 50030.
    puck->SetView(kPuckOffView + 5 * (box + 1));
    puck->Show();
}
