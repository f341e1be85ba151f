// Chips, stacks and bets. The mouse:
//   - a bet object takes events only while it is enabled and betting is on (or while it
//     follows a press it took): the drag-and-click recogniser first, then the prop's
//     tooltip and cursor;
//   - a chip passes what it receives to its stack; a click on a bankroll's chip moves it
//     to the pile, and a bankroll's chips are never dragged, so chips leave a bankroll
//     one click at a time; a drag that begins on any other chip moves its whole stack;
//   - dragging a stack raises it to priority 10000 and centres its area on the pointer;
//   - dropping it puts it back where it was, then: after a move of more than 5 pixels
//     (a movable stack), the first trigger under the pointer acts, else the first enabled
//     table bet under the pointer that accepts the value takes the chips, else the chips
//     go home; a shorter move is a click, and nothing moves;
//   - clicking a table bet lays the whole pile on it and refills the pile from the
//     bankroll.
#include "tablegames/bets/chips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/game.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/plane.h"
#include "engine/scene/qorsound.h"
#include "engine/widgets/text.h"

namespace {

// Marks a drag memory that holds nothing: the initial value of the saved priority and position,
// and what Drop writes back once it has restored a dragged stack.
constexpr int32_t kNothingSaved = -10000;
constexpr int32_t kDraggedPriority = 10000;
// A drop that moved this far or less is a click.
constexpr int32_t kDropDistance = 5;
constexpr int32_t kRoomCraps = 500;
constexpr int32_t kRoomRoulette = 550;

// Tells BetChip::Drop why it is being called. In kIdle the drop comes from the mouse and goes on
// to the stack; in the other two modes the stack's own Drop is calling its chips, and a chip that
// passed the drop back would recurse.
enum DropMode { kIdle = 0, kSendHome = 2, kClickDrop = 3 };

// Shared by the bets, stacks, chips and triggers in this unit. There is one drag memory and one
// drop mode, so a single stack can be dragged at a time.
struct BetState {
    std::vector<BetFeatureBase*> features;
    std::vector<BetTrigger*> triggers;
    bool bettingEnabled = true;
    int dropMode = kIdle;
    // The drag memory.
    BetChipGroup* dragged = nullptr;
    // Priority and top left corner from before the drag. Drag fills them on its first call for a
    // stack, before raising and moving it, and Drop puts them back.
    int32_t savedPriority = kNothingSaved;
    int32_t savedLeft = kNothingSaved;
    int32_t savedTop = kNothingSaved;
    // Where the button went down, kept here because the press may have been recorded by a chip and
    // not by the stack that is dragged.
    int32_t startX = 0;
    int32_t startY = 0;
    // Created by the bankroll's constructor and deleted by its destructor; the slots are null when
    // there is no bankroll, so users check for null.
    qorSound* sounds[3] = {};
};

// A function-local static is built on first use, so an object that registers itself early still
// finds the lists constructed.
BetState& State() {
    static BetState state;
    return state;
}

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Compares addresses without dereferencing the pointer, so it may be asked about an object that is
// already deleted. A new object can reuse an old address, which is why IsLiveChipGroup also
// compares serials.
bool IsLiveFeature(const BetFeatureBase* feature) {
    const auto& list = State().features;
    return std::find(list.begin(), list.end(), feature) != list.end();
}

// The event's point in the coordinates of a feature's plane.
bool PointOn(qorFeature& feature, const qorEvent& event) {
    int32_t x = event.x, y = event.y;
    // An event with a plane carries coordinates relative to that plane. Adding its corner and
    // subtracting that of the feature's plane converts them: x 30 on a plane at left 100 becomes
    // 130, then 80 on a plane at left 50.
    if (event.plane) {
        x += event.plane->Left();
        y += event.plane->Top();
    }
    if (qorPlane* plane = feature.Plane()) {
        x -= plane->Left();
        y -= plane->Top();
    }
    return feature.OnMe(x, y);
}

// Gives an event the coordinates of a plane while it is handled, then its own again.
class LocalEvent {
public:
    LocalEvent(qorEvent& event, qorPlane* plane) : event_(event), old_(event.plane) {
        if (plane) event.Localize(plane);
    }
    // Runs on each way out of HandleEvent, including the early return after the object was
    // destroyed. It touches just the event and its former plane, so it does not need the handling
    // object to be alive.
    ~LocalEvent() {
        if (old_)
            event_.Localize(old_);
        else
            event_.Unlocalize();
    }
    // A copy would restore the event's coordinates a second time, so copying is ruled out.
    LocalEvent(const LocalEvent&) = delete;
    LocalEvent& operator=(const LocalEvent&) = delete;

private:
    qorEvent& event_;
    qorPlane* old_;
};

std::string MoneyTip(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "$%1.2f", amount);
    return text;
}

// Chooses between the felt and the table chip views in BetChip::SetGroup. Without a game the
// answer is false, which gives the table views.
bool InFeltRoom() {
    qorGame* game = qorGame::Instance();
    return game &&
           (game->currentRoomNumber == kRoomCraps || game->currentRoomNumber == kRoomRoulette);
}

// Both edges count on each axis, so a point exactly on right or bottom is inside.
bool Inside(const ChipArea& a, int32_t x, int32_t y) {
    return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The global operations

void EnableAllBets(bool each) {
    // The loop runs over a copy and rechecks each entry, so a feature that is created or destroyed
    // by one of the calls neither breaks the iteration nor leaves a dead pointer to be called.
    if (each)
        for (BetFeatureBase* f : std::vector<BetFeatureBase*>(State().features))
            if (IsLiveFeature(f)) f->Enable();
    // The common switch is set whatever the argument. With each false the objects' own enabled
    // flags stay as they are, so a bet that was disabled by itself stays disabled.
    State().bettingEnabled = true;
}

void DisableAllBets(bool each) {
    if (each)
        for (BetFeatureBase* f : std::vector<BetFeatureBase*>(State().features))
            if (IsLiveFeature(f)) f->Disable();
    // HandleEvent still lets an object through while it is tracking a press, so a drag in progress
    // gets its later events; BetChipGroup::Drag and Drop test this switch themselves.
    State().bettingEnabled = false;
}

bool BettingEnabled() { return State().bettingEnabled; }

void HideAllBets() {
    for (BetFeatureBase* f : std::vector<BetFeatureBase*>(State().features))
        if (IsLiveFeature(f)) f->Hide();
}

void ShowAllBets() {
    for (BetFeatureBase* f : std::vector<BetFeatureBase*>(State().features))
        if (IsLiveFeature(f)) f->Show();
}

// A stack that is its own source is a bankroll and one that is its own pile is a betting pile;
// both are skipped, so the labels appear on the remaining stacks.
void ShowAllBetValues(bool show) {
    for (BetChipGroup* g : LiveChipGroups())
        if (g->Source() != g && g->PileOf() != g) g->ShowValueText(show);
}

// Takes the first slot that is not playing, so up to three sounds overlap. When the three are busy
// the new sound is dropped.
void PlayChipSound(int32_t number) {
    for (qorSound* sound : State().sounds) {
        if (sound && !sound->IsPlaying()) {
            sound->Play(number, 1.0f, 1000);
            return;
        }
    }
}

const qorSound* ChipSound(int index) {
    return index >= 0 && index < 3 ? State().sounds[index] : nullptr;
}

// Money in the pile and the bankroll is left out; a stack counts when its kind is kTableBet.
double TotalOnTable() {
    double total = 0;
    for (BetChipGroup* g : LiveChipGroups())
        if (g->Kind() == BetChipGroup::kTableBet) total += g->GetValue();
    return total;
}

// Returns a new list in the order of construction. Callers may therefore move chips, or create and
// destroy features, while they loop over it.
std::vector<BetChipGroup*> LiveChipGroups() {
    std::vector<BetChipGroup*> groups;
    for (BetFeatureBase* f : State().features)
        if (auto* g = dynamic_cast<BetChipGroup*>(f)) groups.push_back(g);
    return groups;
}

std::vector<BetTrigger*> LiveBetTriggers() { return State().triggers; }

// The order of the tests matters: Serial() reads the object, so it is called after the address was
// found among the live features. The serial then rules out a different stack built at the same
// address.
bool IsLiveChipGroup(const BetChipGroup* group, int32_t serial) {
    return group && IsLiveFeature(group) && group->Serial() == serial;
}

// ---------------------------------------------------------------------------------------
// BetFeatureBase

BetFeatureBase::BetFeatureBase() {
    cursorType = kCursorHand;
    State().features.push_back(this);
}

BetFeatureBase::~BetFeatureBase() { Erase(State().features, this); }

bool BetFeatureBase::HandleEvent(qorEvent& event) {
    if (!((enabled && BettingEnabled()) || tracking)) return false;
    RunGuard guard(*this);
    LocalEvent local(event, Plane());
    // The two results are kept apart on purpose: joining the calls with || would skip the prop's
    // tooltip and cursor whenever the recogniser claimed the event.
    const bool claimed = AdvancedEventHandler::HandleEvent(event);
    if (!guard.Alive()) return true;  // the drop or click took the object away
    const bool prop = qorProp::HandleEvent(event);
    return claimed || prop;
}

void BetFeatureBase::Enable() {
    enabled = 1;
    cursorType = kCursorHand;
}

void BetFeatureBase::Disable() {
    enabled = 0;
    cursorType = kCursorNone;
}

// ---------------------------------------------------------------------------------------
// BetChip

BetChip::BetChip(double denomination, BetChipGroup* home, BetChipGroup* pile)
    : home_(home),
      homeSerial_(home ? home->Serial() : 0),
      pile_(pile),
      pileSerial_(pile ? pile->Serial() : 0) {
    // The chip stores its stacks together with their serials, so it can outlive them: Home and
    // HomePile give null once the stack is gone.
    value = denomination;
    variant = static_cast<int32_t>(SceneRandom().Next(2));
}

// Deleting a chip also takes it out of its stack and lowers the stack's money by the chip's value.
// AdjustValue and ExchangeChips rely on this when they delete chips; the stack's destructor clears
// group_ first to avoid it.
BetChip::~BetChip() {
    if (group_) group_->RemoveChip(this);
}

void BetChip::Init() {
    qorProp::Init();
    if (Plane()) Plane()->RemoveFromAnimated(this);
}

BetChipGroup* BetChip::Home() const {
    return IsLiveChipGroup(home_, homeSerial_) ? home_ : nullptr;
}

BetChipGroup* BetChip::HomePile() const {
    return IsLiveChipGroup(pile_, pileSerial_) ? pile_ : nullptr;
}

// A bankroll chip shows its own value, a chip elsewhere the worth of its whole stack: a 5 chip
// reads $5.00 in the bankroll and $37.50 in a bet of 37.50. The text is rebuilt on each query
// because the stack's value changes.
bool BetChip::HasTooltip(const qorEvent&) {
    const bool inBankroll = group_ && group_->Kind() == BetChipGroup::kBankroll;
    const double amount = (group_ && !inBankroll) ? group_->GetValue() : value;
    if (amount <= 0) {
        SetTooltip(nullptr);
        return false;
    }
    SetTooltip(MoneyTip(amount).c_str());
    return true;
}

// Moves a chip between stacks together with its money, and picks the view that suits the new kind
// of stack. The chip is hidden on the way and reappears when the new stack is arranged, which
// AddChip requests. A null group leaves the chip hidden and in no stack.
void BetChip::SetGroup(BetChipGroup* group) {
    SetTooltip(nullptr);
    if (group == group_) return;
    if (group_) group_->RemoveChip(this);
    Hide();
    if (!group) return;
    group->AddChip(this);
    const int d = Denomination();
    if (d >= 0) {
        switch (group->Kind()) {
        case BetChipGroup::kBankroll:
            // A zero entry stands for no view and must stay zero; adding the variant to it would
            // turn it into view 1, and the test below would no longer hide the chip.
            SetView(kBankrollChipViews[d] ? kBankrollChipViews[d] + variant : 0);
            SetTooltip(kChipTooltips[d]);
            break;
        case BetChipGroup::kPile: SetView(kPileChipViews[d]); break;
        case BetChipGroup::kTableBet:
            SetView(InFeltRoom() ? kFeltChipViews[d] : kTableChipViews[d]);
            break;
        default: break;
        }
    }
    if (ViewNumber() == 0) Hide();
    SetCel(0);
    // Chips receive mouse events themselves, so an arriving chip takes over the enabled state of
    // its stack.
    if (group->IsEnabled())
        Enable();
    else
        Disable();
}

bool BetChip::Drag(qorEvent& event) {
    if (group_ && group_->Kind() != BetChipGroup::kBankroll) return group_->Drag(event);
    return true;
}

bool BetChip::Drop(qorEvent& event) {
    // The mode is tested before the stack is asked, because BetChipGroup::Drop calls this for its
    // chips after setting the mode.
    switch (State().dropMode) {
    case kSendHome:
        // If the home stack is gone the chip stays where it is. The new variant is drawn before
        // SetGroup, which uses it to choose the bankroll view.
        if (BetChipGroup* home = Home()) {
            variant = static_cast<int32_t>(SceneRandom().Next(2));
            SetGroup(home);
        }
        return true;
    case kClickDrop: return true;
    default: break;
    }
    if (group_ && group_->Kind() != BetChipGroup::kBankroll) return group_->Drop(event);
    return true;
}

bool BetChip::Click(qorEvent& event) {
    if (!group_) return true;
    if (group_->Kind() == BetChipGroup::kBankroll) {
        // Without a live pile the click is claimed and the chip stays in the bankroll.
        if (BetChipGroup* pile = group_->PileOf()) {
            SetGroup(pile);
            PlayChipSound(kChipClickSound);
        }
        return true;
    }
    return group_->Click(event);
}

// ---------------------------------------------------------------------------------------
// BetChipGroup

BetChipGroup::BetChipGroup(const chipmath::Limits& stackLimits) : limits(stackLimits) {}

BetChipGroup::~BetChipGroup() {
    // The drag memory must not keep a pointer to a dead stack, since a later stack at the same
    // address would pass for the dragged one.
    if (State().dragged == this) State().dragged = nullptr;
    // The stack owns its chips. group_ is cleared before the delete so that the chip's destructor
    // does not call RemoveChip on a stack that is being torn down.
    for (BetChip* chip : std::vector<BetChip*>(chips_)) {
        chip->group_ = nullptr;
        delete chip;
    }
    chips_.clear();
    if (qorText* label = Label()) DisposeLater(label);
}

// A stack may be its own source, as the bankroll is, and is then returned without a lookup. For
// another stack the result is null once that one is destroyed, so callers test it before moving
// money.
BetChipGroup* BetChipGroup::Source() const {
    if (source_ == this) return const_cast<BetChipGroup*>(this);
    return IsLiveChipGroup(source_, sourceSerial_) ? source_ : nullptr;
}

BetChipGroup* BetChipGroup::PileOf() const {
    if (pile_ == this) return const_cast<BetChipGroup*>(this);
    return IsLiveChipGroup(pile_, pileSerial_) ? pile_ : nullptr;
}

void BetChipGroup::SetSource(BetChipGroup* source) {
    source_ = source;
    sourceSerial_ = source ? source->Serial() : 0;
}

void BetChipGroup::SetPile(BetChipGroup* pile) {
    pile_ = pile;
    pileSerial_ = pile ? pile->Serial() : 0;
}

qorText* BetChipGroup::Label() const {
    return qorFeature::IsAlive(label_, labelSerial_) ? label_ : nullptr;
}

// A stack is also hit where its chips lie outside the prop's own hit area.
bool BetChipGroup::OnMe(int32_t x, int32_t y) {
    if (qorProp::OnMe(x, y)) return true;
    for (BetChip* chip : chips_)
        if (chip->OnMe(x, y)) return true;
    return false;
}

void BetChipGroup::SetPriority(int32_t priority) {
    qorProp::SetPriority(priority);
    // Taking a chip out and adding it again gives it the new priority through AddChip and leaves
    // the money as it was. Each chip re-enters in front of its equals, so a run of equal chips
    // ends up reversed. The loop needs a copy because the list changes under it.
    for (BetChip* chip : std::vector<BetChip*>(chips_)) {
        RemoveChip(chip);
        AddChip(chip);
    }
    if (qorText* label = Label()) label->SetPriority(priority + 1);
    relayout = 1;
}

void BetChipGroup::Hide() {
    qorProp::Hide();
    for (BetChip* chip : chips_) chip->Hide();
    if (qorText* label = Label()) label->Hide();
}

void BetChipGroup::Show() {
    qorProp::Show();
    for (BetChip* chip : chips_) chip->Show();
    if (showLabel) {
        // The amount may have changed while the stack was hidden, so the text is refreshed before
        // the label is shown.
        UpdateValueText();
        if (qorText* label = Label()) label->Show();
    }
    relayout = 1;  // the layout hides what it does not place
}

// Keeps the size of the area and moves the stack itself at once; the chips follow when the
// requested arrangement runs.
void BetChipGroup::MoveTo(int32_t x, int32_t y) {
    const int32_t w = area.Width(), h = area.Height();
    area = {x, y, x + w, y + h};
    qorProp::MoveTo(x, y);
    relayout = 1;
}

bool BetChipGroup::HasTooltip(const qorEvent&) {
    if (GetValue() > 0)
        SetTooltip(MoneyTip(GetValue()).c_str());
    else
        SetTooltip(nullptr);
    return Tooltip() != nullptr;
}

void BetChipGroup::Doit() {
    RunGuard guard(*this);
    // Value comes before layout: AdjustValue makes and deletes chips, which requests a layout that
    // the same call then carries out. The flag is cleared first because AdjustValue may set it
    // again to ask for another pass.
    if (remake) {
        remake = 0;
        AdjustValue();
        if (!guard.Alive()) return;
    }
    if (relayout) Arrange();
}

void BetChipGroup::Enable() {
    BetFeatureBase::Enable();
    for (BetChip* chip : chips_) chip->Enable();
}

void BetChipGroup::Disable() {
    BetFeatureBase::Disable();
    for (BetChip* chip : chips_) chip->Disable();
}

// Records the amount and leaves the chips alone; the next Doit makes them match through
// AdjustValue. Until then money is the true worth and the chips may add up to something else.
void BetChipGroup::SetValue(double amount) {
    money = amount;
    remake = 1;
    relayout = 1;
}

// Does nothing when the stack already holds that much. AddValue decides where the difference comes
// from, so a betting pile draws it from its source and may end up below the amount.
void BetChipGroup::RaiseValueTo(double amount) {
    if (amount > GetValue()) AddValue(amount - GetValue());
}

int32_t BetChipGroup::AddChip(BetChip* chip) {
    if (!chip) return -1;
    auto found = std::find(chips_.begin(), chips_.end(), chip);
    // Adding a chip that is already here returns its index and changes nothing, so its value is
    // not counted twice.
    if (found != chips_.end()) return static_cast<int32_t>(found - chips_.begin());
    if (chip->group_ && chip->group_ != this) chip->group_->RemoveChip(chip);
    // Keeps the list ascending, which ChipForAmount and the layouts depend on. A chip goes in
    // front of its equals: adding a 5 to 1, 5, 5, 25 gives index 1.
    auto at = std::find_if(chips_.begin(), chips_.end(),
                           [chip](const BetChip* c) { return c->value >= chip->value; });
    const auto index = static_cast<int32_t>(at - chips_.begin());
    chips_.insert(at, chip);
    chip->group_ = this;
    value += chip->value;
    money += chip->value;
    relayout = 1;
    chip->SetPriority(Priority());
    return index;
}

// Returns the number of chips left, or -1 when the chip is not in this stack. The chip itself is
// not deleted; the caller moves it on or is already deleting it.
int32_t BetChipGroup::RemoveChip(BetChip* chip) {
    auto found = std::find(chips_.begin(), chips_.end(), chip);
    if (found == chips_.end()) return -1;
    const auto before = static_cast<int32_t>(chips_.size());
    chips_.erase(found);
    chip->group_ = nullptr;
    value -= chip->value;
    money -= chip->value;
    relayout = 1;
    const auto after = static_cast<int32_t>(chips_.size());
    // A stack at its chip limit may be worth more than its chips show. When a removal makes room,
    // the chips are made anew: with a limit of 30, going from 31 to 30 or from 30 to 29 requests
    // it, going from 29 to 28 does not.
    if (before >= limits.maxChips && after <= limits.maxChips) remake = 1;
    return after;
}

BetChip* BetChipGroup::ChipForAmount(double surplus) const {
    std::vector<double> ascending;
    ascending.reserve(chips_.size());
    for (const BetChip* c : chips_) ascending.push_back(c->value);
    const int32_t i = chipmath::ChipForAmount(ascending, surplus);
    return i >= 0 ? chips_[static_cast<size_t>(i)] : nullptr;
}

void BetChipGroup::ShowLikeStack(qorView& view) const {
    if (IsHidden())
        view.Hide();
    else
        view.Show();
}

// The plane is set before Init, and Init runs before the chip joins the stack. Joining raises
// money and value by the chip's worth, so a caller that just wants to show existing money must put
// them back afterwards.
BetChip* BetChipGroup::MakeChip(int denomination) {
    auto* chip = new BetChip(chipmath::kDenomination[denomination], Source(), PileOf());
    chip->SetPlane(Plane());
    chip->Init();
    ShowLikeStack(*chip);
    chip->SetGroup(this);
    return chip;
}

// Brings the chips in line with money: first takes chips away while they exceed it, then adds the
// largest that fit. The target is copied because both steps change money through RemoveChip and
// AddChip.
void BetChipGroup::AdjustValue() {
    const double target = money;
    double total = 0;
    for (const BetChip* c : chips_) total += c->value;
    value = total;
    // Less than half a unit of difference counts as a match: chips worth 10 stand for 10.4, but
    // for 10.5 a 0.5 chip is still made.
    if (target - 0.5 < total && total < target + 0.5) return;
    // May overshoot, and the next loop fills the gap. For a target of 30 with two 25 chips the
    // surplus is 20, no chip fits, the front one goes, and a 5 brings 25 up to 30.
    while (total - target > 0 && !chips_.empty()) {
        BetChip* chip = ChipForAmount(total - target);
        if (!chip) chip = chips_.front();
        total -= chip->value;
        delete chip;  // leaves the stack
    }
    // The count is tested before a chip is made, so a stack can end with one chip more than
    // maxChips. The loop also stops when less than 0.5 is missing.
    while (target - total > 0 && ChipCount() <= limits.maxChips) {
        const int d = chipmath::LargestDenominationUpTo(target - total);
        if (d < 0) break;
        MakeChip(d);
        total += chipmath::kDenomination[d];
    }
    // Both fields return to the target even if the chips fall short of it, so the stack keeps its
    // full worth when it runs out of room.
    value = target;
    money = target;
    // Counts the chips again. A stack above its limit is accepted with a gap; with room left, a
    // gap of half a unit or more requests another pass.
    double shown = 0;
    for (const BetChip* c : chips_) shown += c->value;
    if ((target - 0.5 < shown && shown < target + 0.5) || ChipCount() > limits.maxChips) return;
    DebugTrace(DebugPrintf(
        "Crap.  BetChipGroup::vAdjustValue couldn't do it in one shot. (objectNum %d)\n",
        Serial()));
    remake = 1;
}

// Swaps chips for larger or smaller ones of the same total worth. In a plain stack five 1 chips
// are one over the limit of 4; the surplus is raised to 5, so the five are deleted and one 5 chip
// is made.
void BetChipGroup::ExchangeChips() {
    relayout = 0;
    chipmath::Counts counts{};
    for (const BetChip* c : chips_)
        if (const int d = c->Denomination(); d >= 0) ++counts[d];
    const chipmath::Counts wanted = chipmath::Exchange(counts, limits);
    for (int d = 0; d < chipmath::kDenominations; ++d) {
        for (int32_t extra = counts[d] - wanted[d]; extra > 0; --extra) {
            // Searched afresh for each surplus chip, because the delete removes the chip from
            // chips_ and invalidates the iterator.
            auto last = std::find_if(chips_.rbegin(), chips_.rend(),
                                     [d](const BetChip* c) { return c->Denomination() == d; });
            if (last == chips_.rend()) break;
            delete *last;
        }
        for (int32_t missing = wanted[d] - counts[d]; missing > 0; --missing) MakeChip(d);
    }
    // New chips come out of SetGroup hidden, so visibility is settled after the exchange.
    for (BetChip* chip : chips_) ShowLikeStack(*chip);
    // Deleting and making chips requests a layout again. The layout is being done right now, and a
    // flag left set would repeat it on the next Doit.
    relayout = 0;
}

void BetChipGroup::Arrange() { ExchangeChips(); }

void BetChipGroup::ShowValueText(bool show) {
    // The wish is remembered even if the stack is hidden or empty at the moment; Show looks at it
    // later.
    showLabel = show ? 1 : 0;
    if (!show) {
        if (qorText* label = Label()) label->Hide();
        return;
    }
    if (!IsHidden() && GetValue() > 0) {
        UpdateValueText();
        if (qorText* label = Label()) label->Show();
    }
}

void BetChipGroup::UpdateValueText() {
    // The label is made on first use, and again if the earlier one was destroyed. It starts
    // hidden; the caller decides whether to show it.
    qorText* label = Label();
    if (!label) {
        label = new qorText();
        label_ = label;
        labelSerial_ = label->Serial();
        label->SetPlane(Plane());
        label->SetWidth(200);
        std::copy(std::begin(kTooltipTextColor), std::end(kTooltipTextColor),
                  label->style.foreground);
        std::copy(std::begin(kTooltipBackColor), std::end(kTooltipBackColor),
                  label->style.background);
        label->style.backgroundIndex = 1;
        label->Init();
        label->Hide();
    }
    label->SetText(FormatCurrency(GetValue()).c_str());
    label->SetPriority(Priority() + 1);
    // Must come before the move below, which centres the label by its fitted width.
    label->FitToText();
    // Places the label just under the lowest chip: the greatest chip top plus the height of the
    // first chip. Across, it is centred on the area: left 100, width 61 and a label 40 wide give
    // 100 + 31 - 20 = 111.
    int32_t top = area.top;
    for (BetChip* chip : chips_) top = std::max(top, chip->GetY());
    if (const BetChip* first = FirstChip()) top += first->bottom - first->top;
    label->MoveTo(area.left + (area.Width() + 1) / 2 - label->Width() / 2, top);
}

bool BetChipGroup::Drag(qorEvent& event) {
    if (chips_.empty()) return true;
    BetState& s = State();
    if (enabled && BettingEnabled()) {
        // Runs on the first drag event of a stack. Later events must not save again, or the raised
        // priority and the moved position would replace the original ones.
        if (s.dragged != this) {
            s.dragged = this;
            s.savedPriority = Priority();
            s.savedLeft = area.left;
            s.savedTop = area.top;
            // The handler that took the press holds its coordinates, and that is often a chip;
            // without one the stack's own are used.
            const AdvancedEventHandler* pressed = GrabHandler();
            if (!pressed) pressed = this;
            s.startX = pressed->pressX;
            s.startY = pressed->pressY;
            SetPriority(kDraggedPriority);
        }
        MoveTo(event.x - area.Width() / 2, event.y - area.Height() / 2);
    } else if (s.dragged == this && Kind() == kTableBet) {
        // Betting went off under the drag: the bet's chips go back to its source.
        SetPriority(s.savedPriority);
        MoveTo(s.savedLeft, s.savedTop);
        s.dragged = nullptr;
        // SetGroup carries the money along with the chips. Without a live source they stay in the
        // bet, which is back in its place.
        if (BetChipGroup* source = Source())
            for (BetChip* chip : std::vector<BetChip*>(chips_)) chip->SetGroup(source);
    }
    return true;
}

bool BetChipGroup::DropOnTarget(const qorEvent& event) {
    // Triggers come before bets, so one that overlaps a bet wins. The function returns straight
    // after the call and uses nothing of this stack, which the trigger may have changed.
    for (BetTrigger* trigger : LiveBetTriggers()) {
        if (PointOn(*trigger, event)) {
            trigger->Triggered();
            return true;
        }
    }
    for (BetChipGroup* group : LiveChipGroups()) {
        if (group == this || group->Kind() != kTableBet || !group->IsEnabled()) continue;
        auto* bet = static_cast<BetOnTable*>(group);
        if (!PointOn(*bet, event) || !bet->CanAccept(GetValue())) continue;
        // The chips move one by one and take their value with them. What remains in money is the
        // part the chips did not show, and it goes back to the source: 100.25 shown by 100 in
        // chips returns 0.25.
        for (BetChip* chip : std::vector<BetChip*>(chips_)) chip->SetGroup(bet);
        const double left = money;
        money = 0;
        if (BetChipGroup* source = Source(); source && source != this && left != 0)
            source->AddValue(left);
        return true;
    }
    return false;
}

bool BetChipGroup::Drop(qorEvent& event) {
    BetState& s = State();
    const bool wasDragged = s.dragged == this;
    // The stack returns to its place before anything is decided, so a click, a refused drop or
    // disabled betting leaves it where it was.
    if (wasDragged) {
        s.dragged = nullptr;
        SetPriority(s.savedPriority);
        MoveTo(s.savedLeft, s.savedTop);
        s.savedPriority = s.savedLeft = s.savedTop = kNothingSaved;
    }
    if (!(enabled && BettingEnabled())) {
        Arrange();
        return true;
    }
    if (chips_.empty()) return true;
    // Taken before the chips move away, since the sounds depend on how many were dropped.
    const int32_t chips = ChipCount();
    const double dx = event.x - (wasDragged ? s.startX : pressX);
    const double dy = event.y - (wasDragged ? s.startY : pressY);
    // The distance is cut to a whole number: 4 across and 4 down is 5.66, counts as 5 and is still
    // a click, while 6 straight across is a move.
    const bool longMove = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) > kDropDistance;
    RunGuard guard(*this);
    if (longMove && movable) {
        if (DropOnTarget(event)) return true;
        PlayChipSound(chips <= 4 ? kChipsHomeFewSound
                                 : (chips <= 8 ? kChipsHomeSomeSound : kChipsHomeManySound));
        s.dropMode = kSendHome;
    } else {
        PlayChipSound(chips <= 2 ? kChipClickSound : kChipClickManySound);
        s.dropMode = kClickDrop;
    }
    // The mode set above makes each chip act for itself: in kSendHome it joins its home stack, in
    // kClickDrop it stays. The copy is needed because chips leave the list.
    for (BetChip* chip : std::vector<BetChip*>(chips_)) chip->Drop(event);
    // The mode is shared, so it is reset before the check that this stack still exists; otherwise
    // later drops of other stacks would be handled in the wrong mode.
    s.dropMode = kIdle;
    if (!guard.Alive()) return true;
    if (longMove && movable) {
        // The chips took their own value home; money they did not represent follows here, so none
        // is lost with the move.
        const double left = money;
        money = 0;
        if (BetChipGroup* source = Source(); source && source != this && left != 0)
            source->AddValue(left);
    }
    relayout = 1;
    return true;
}

// ---------------------------------------------------------------------------------------
// BettingPile

BettingPile::BettingPile(const ChipArea& rect) : BetChipGroup(chipmath::kStackLimits) {
    area = rect;
    // Being its own pile marks this stack as the betting pile, which ShowAllBetValues uses to skip
    // it.
    SetPile(this);
}

// Moves money from the source and does not create it: asking for 50 when the bankroll has 30 moves
// 30. Without a source the full amount is added.
void BettingPile::AddValue(double amount) {
    BetChipGroup* source = Source();
    const double moved = source ? std::min(amount, source->GetValue()) : amount;
    SetValue(GetValue() + moved);
    if (source) source->SetValue(source->GetValue() - moved);
}

int32_t BettingPile::AddChip(BetChip* chip) {
    // Looked up beforehand because the base class returns an index for a known chip too. The
    // counter feeds the scatter in PilePlaces and must change just when the list does.
    const bool had = std::find(chips_.begin(), chips_.end(), chip) != chips_.end();
    const int32_t index = BetChipGroup::AddChip(chip);
    if (!had && index >= 0) ++added;
    return index;
}

int32_t BettingPile::RemoveChip(BetChip* chip) {
    const int32_t result = BetChipGroup::RemoveChip(chip);
    if (result >= 0) --added;
    return result;
}

void BettingPile::Arrange() {
    // The exchange comes first, so the sizes and places below are computed for the final set of
    // chips.
    ExchangeChips();
    std::vector<chipmath::Size> sizes;
    sizes.reserve(chips_.size());
    for (const BetChip* c : chips_) sizes.push_back({c->right - c->left, c->bottom - c->top});
    const chipmath::PileLayout layout =
        chipmath::PilePlaces(sizes, added, area.left, area.top, area.right, area.bottom);
    for (size_t i = 0; i < chips_.size(); ++i) {
        // A chip without a place keeps both its position and its priority.
        if (!layout.placed[i]) continue;
        BetChip* chip = chips_[i];
        chip->MoveTo(layout.places[i].x, layout.places[i].y);
        chip->SetPriority(Priority() + layout.priorityOffsets[i]);
    }
}

// ---------------------------------------------------------------------------------------
// BetBankroll

BetBankroll::BetBankroll(BettingPile* pile, double amount, const ChipArea& small,
                         const ChipArea& largeArea)
    : BetChipGroup(chipmath::kBankrollLimits), large(largeArea) {
    area = small;
    // The bankroll is its own source, the end of the chain from which piles and bets draw money.
    // The pile is linked to it here too.
    SetSource(this);
    SetPile(pile);
    if (pile) pile->SetSource(this);
    cursorType = kCursorNormal;
    BetState& s = State();
    // A new bankroll turns betting on again, even if DisableAllBets was called earlier.
    s.bettingEnabled = true;
    for (qorSound*& sound : s.sounds)
        if (!sound) sound = new qorSound();
    SetValue(amount);
}

BetBankroll::~BetBankroll() {
    for (qorSound*& sound : State().sounds) {
        // The slots are set to null, so PlayChipSound stays silent until another bankroll fills
        // them.
        delete sound;
        sound = nullptr;
    }
}

// The bankroll covers two separate rectangles, and a hit in either counts, with or without a chip
// there.
bool BetBankroll::OnMe(int32_t x, int32_t y) {
    return !IsHidden() && (Inside(area, x, y) || Inside(large, x, y));
}

bool BetBankroll::Drag(qorEvent&) { return true; }
bool BetBankroll::Drop(qorEvent&) { return true; }
bool BetBankroll::Click(qorEvent&) { return true; }

// Nothing is drawn from elsewhere, since the bankroll is where the others take their money from
// and return it to.
void BetBankroll::AddValue(double amount) { SetValue(GetValue() + amount); }

void BetBankroll::Arrange() {
    ExchangeChips();
    std::vector<int> denominations;
    denominations.reserve(chips_.size());
    for (const BetChip* c : chips_) denominations.push_back(c->Denomination());
    const std::vector<chipmath::Place> places =
        chipmath::BankrollPlaces(denominations, area.left, large.left, area.top);
    for (size_t k = 0; k < chips_.size(); ++k) {
        BetChip* chip = chips_[k];
        chip->MoveTo(places[k].x, places[k].y);
        // Priorities rise with the index, so the chips of a column keep a fixed order among
        // themselves.
        chip->SetPriority(Priority() + 1 + static_cast<int32_t>(k));
        // Overrides the visibility ExchangeChips gave the chip, because a place may be marked as
        // not shown although the stack is visible.
        if (!IsHidden() && places[k].shown)
            chip->Show();
        else
            chip->Hide();
    }
}

// ---------------------------------------------------------------------------------------
// BetOnTable

BetOnTable::BetOnTable(const ChipArea& rect, BetChipGroup* source, BetChipGroup* pile,
                       double maximum)
    : BetChipGroup(chipmath::kTableBetLimits), spotMaximum(maximum) {
    area = rect;
    SetSource(source);
    SetPile(pile);
}

// The whole area counts, so an empty spot can be clicked or dropped on. A disabled bet, or any bet
// while betting is off, is not hit.
bool BetOnTable::OnMe(int32_t x, int32_t y) {
    if (!enabled || !BettingEnabled() || IsHidden()) return false;
    return BetChipGroup::OnMe(x, y) || Inside(area, x, y);
}

// A bet with its own rule leaves the decision to it entirely. Otherwise the limit is inclusive:
// with 40 on a spot of at most 50, another 10 is accepted and 10.5 is refused.
bool BetOnTable::CanAccept(double amount) {
    if (accept) return accept(GetValue(), amount, spotMaximum);
    return GetValue() + amount <= spotMaximum;
}

bool BetOnTable::Click(qorEvent&) {
    if (!enabled || !BettingEnabled()) return true;
    BetChipGroup* pile = PileOf();
    if (!pile || pile == this) return true;
    // Both amounts are read before the chips move, because moving them changes the two stacks.
    const double pileValue = pile->GetValue();
    const double old = GetValue();
    if (pileValue <= 0 || !CanAccept(pileValue)) return true;
    const std::vector<BetChip*> chips = pile->Chips();
    if (!chips.empty()) PlayChipSound(chips.size() <= 2 ? kChipClickSound : kChipClickManySound);
    for (BetChip* chip : chips) chip->SetGroup(this);
    // Corrects the result when the pile's chips did not add up to its money, for instance just
    // after SetValue: the pile is emptied and the bet gets the full amount.
    if (GetValue() != old + pileValue) {
        pile->SetValue(0);
        SetValue(old + pileValue);
    }
    // Refills the pile as far as the bankroll allows: a pile of 25 laid on a bet of 5 gives 30,
    // and with 10 left in the bankroll the new pile is 10.
    pile->RaiseValueTo(pileValue);
    return true;
}

// Takes the money from the source and adds no more than it holds; an unbounded bet gets the full
// amount and leaves the source alone. The spot's maximum is not applied here, so a caller that
// needs it asks CanAccept first.
void BetOnTable::AddValue(double amount) {
    double added = amount;
    if (!unbounded) {
        if (BetChipGroup* source = Source(); source && source != this) {
            added = std::min(added, source->GetValue());
            source->SetValue(source->GetValue() - added);
        }
    }
    SetValue(GetValue() + added);
    if (added > 0) PlayChipSound(added < 10 ? kChipClickSound : kChipClickManySound);
}

void BetOnTable::AddHalfChip() {
    // Brings the chips up to date first, which may already produce the 0.5 chip looked for below.
    AdjustValue();
    if (GetValue() - std::floor(GetValue()) < 0.5) return;
    for (const BetChip* c : chips_)
        if (c->value == 0.5) return;
    // MakeChip raises both fields by 0.5, but this chip shows money the bet already has, so they
    // are put back.
    const double oldMoney = money, oldTotal = value;
    MakeChip(0);
    money = oldMoney;
    value = oldTotal;
}

void BetOnTable::Arrange() {
    ExchangeChips();
    if (chips_.empty()) return;
    const BetChip* first = chips_.front();
    const chipmath::Size size{first->right - first->left, first->bottom - first->top};
    const int32_t cx = (area.left + area.right) / 2;
    const int32_t cy = (area.top + area.bottom) / 2;
    // One picture stands for the whole bet: the first chip carries it, the others are hidden, and
    // the column layout is skipped.
    if (pictureOverride != 0) {
        for (size_t i = 0; i < chips_.size(); ++i) {
            BetChip* chip = chips_[i];
            if (i == 0) {
                chip->SetView(pictureOverride);
                ShowLikeStack(*chip);
            } else {
                chip->Hide();
            }
            chip->MoveTo(cx, cy);
        }
        return;
    }
    // Inserts the chips anew through AddChip, which requests a layout; the flag is cleared again
    // so that the bet is not arranged on each Doit.
    if (restack) {
        for (BetChip* chip : std::vector<BetChip*>(chips_)) {
            RemoveChip(chip);
            AddChip(chip);
        }
        relayout = 0;
    }
    const chipmath::TableBetLayout layout =
        chipmath::TableBetPlaces(ChipCount(), size, cx, cy, oneColumn == 1, rowLayout == 1);
    for (size_t i = 0; i < chips_.size(); ++i) {
        BetChip* chip = chips_[i];
        chip->MoveTo(layout.places[i].x, layout.places[i].y);
        if (layout.places[i].shown)
            ShowLikeStack(*chip);
        else
            chip->Hide();
    }
    // Each placed chip goes in front of the ones placed before it, so an upper chip
    // draws over the one below it.
    for (int32_t index : layout.order) chips_[static_cast<size_t>(index)]->SetPriority(Priority());
}

// ---------------------------------------------------------------------------------------
// BetTrigger

BetTrigger::BetTrigger(int32_t l, int32_t t, int32_t r, int32_t b) : qorFeature(l, t, r, b) {
    // The order of registration decides between overlapping triggers, because DropOnTarget takes
    // the first one hit.
    State().triggers.push_back(this);
}

BetTrigger::~BetTrigger() { Erase(State().triggers, this); }

bool BetTrigger::HandleEvent(qorEvent& event) {
    // A trigger reacts to an unclaimed release of the button; a release that ends the drag of a
    // stack reaches it through DropOnTarget instead.
    if (event.IsClaimed() || event.type != qorEvent::kButtonUp)
        return qorFeature::HandleEvent(event);
    if (!OnMeEvent(event)) return false;
    // Claimed before the call, so nothing here is needed after Triggered returns.
    event.Claim();
    Triggered();
    return true;
}

// ---------------------------------------------------------------------------------------
// Layouts

void BankrollLayout::CreateChipGroups() {
    // The pile comes first because the bankroll's constructor links the two. Both get their plane
    // before Init, and the large rectangle shares the top and bottom of the small one.
    pile = new BettingPile(pileArea);
    bankroll =
        new BetBankroll(pile, money, small, {largeLeft, small.top, largeRight, small.bottom});
    bankroll->SetPlane(plane);
    pile->SetPlane(plane);
    bankroll->Init();
    pile->Init();
    pile->SetSource(bankroll);
}

BetOnTable* MakeBetOnTable(const BetSpotLayout& layout, BetOnTable::AcceptFn accept,
                           int32_t oneColumn) {
    // The bet is returned without Init, which is left to the caller. An empty accept function
    // leaves the plain limit of CanAccept in force.
    auto* bet = new BetOnTable(layout.area, layout.source, layout.pile, layout.spotMaximum);
    bet->accept = std::move(accept);
    bet->SetPlane(layout.plane);
    // Arrange compares this with 1, so any other value means several columns.
    bet->oneColumn = oneColumn;
    return bet;
}
