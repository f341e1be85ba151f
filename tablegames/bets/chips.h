// Chips, stacks and bets: the money on every table, shown as chips.
//
// A player's money sits in a bankroll (BetBankroll); the player moves chips from it into
// a betting pile (BettingPile), one click a chip, and from there onto a table spot
// (BetOnTable, by dragging the pile there or clicking the spot). Each of these is a chip
// stack (BetChipGroup): it holds a money value and shows it with as few chip pictures
// (BetChip) as its limits allow, re-making its chips on the pass after the value changed
// (Doit) and laying them out again. A BetTrigger is a hot spot that acts when the pile
// is dropped on it or it is clicked (a blackjack bet spot, poker's bet area).
//
// Every live bet object is in one list and every trigger in another, so a table can
// switch betting on and off for all of them at once (EnableAllBets, DisableAllBets);
// while betting is off no bet object takes the mouse.
//
// Making a table's chips:
//   BankrollLayout layout{plane, {42, 425, 277, 446}, 279, 508, {42, 453, 508, 473}, cash};
//   layout.CreateChipGroups();           // layout.bankroll and layout.pile, placed
//   BetSpotLayout spot{plane, {305, 283, 458, 349}, layout.bankroll, layout.pile, 500};
//   BetOnTable* bet = MakeBetOnTable(spot, nullptr, 0);
//   bet->Init();
//
// Chip pictures by denomination (0.5, 1, 5, 25, 100, 500, 1000) and stack kind are the
// tables below (kBankrollChipViews and the rest); a chip's picture has its origin at its
// top-left corner.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/feature.h"
#include "engine/scene/view.h"
#include "engine/widgets/dragclick.h"
#include "tablegames/bets/chipmath.h"

class qorPlane;
class qorSound;
class qorText;
class BetChip;
class BetChipGroup;
class BetBankroll;
class BettingPile;
class BetOnTable;
class BetTrigger;

// Chip pictures by denomination index (0.5 ... 1000); 0 is no picture.
inline constexpr int32_t kBankrollChipViews[chipmath::kDenominations] = {0,    3006, 3002, 3004,
                                                                         3000, 3008, 3010};
inline constexpr int32_t kPileChipViews[chipmath::kDenominations] = {45110, 3015, 3013, 3014,
                                                                     3012,  3016, 3017};
inline constexpr int32_t kTableChipViews[chipmath::kDenominations] = {45110, 45075, 45080, 45085,
                                                                      45090, 45095, 45100};
// On the craps (500) and roulette (550) tables.
inline constexpr int32_t kFeltChipViews[chipmath::kDenominations] = {45110, 50060, 50070, 50065,
                                                                     50075, 50055, 50050};
inline constexpr const char* kChipTooltips[chipmath::kDenominations] = {
    "$0.50", "$1", "$5", "$25", "$100", "$500", "$1000"};

// The chip sounds.
constexpr int32_t kChipClickSound = 31201;      // a click, and a small amount added
constexpr int32_t kChipClickManySound = 31202;  // the same for more chips or 10 and up
constexpr int32_t kChipsHomeFewSound = 31505;   // chips going home: up to 4
constexpr int32_t kChipsHomeSomeSound = 31506;  // 5 to 8
constexpr int32_t kChipsHomeManySound = 31507;  // more

// A stack's or a spot's area, by its edges (inclusive for hit tests).
using ChipArea = host::Rect;

// ---------------------------------------------------------------------------------------
// The global operations.

// With each set, every bet object is enabled (disabled); then betting is switched on
// (off).
void EnableAllBets(bool each);
void DisableAllBets(bool each);
bool BettingEnabled();
void HideAllBets();
void ShowAllBets();
// The value labels of every table bet and plain stack (not bankrolls and piles).
void ShowAllBetValues(bool show);
// The first of the three shared chip sounds that is idle plays the sound once; nothing
// when all three are busy or while no bankroll exists.
void PlayChipSound(int32_t number);
// The three shared chip sounds (0 to 2; null while no bankroll exists).
const qorSound* ChipSound(int index);
// The sum of the values of every live table bet.
double TotalOnTable();
// The live bet objects and triggers, in the order they were made.
std::vector<BetChipGroup*> LiveChipGroups();
std::vector<BetTrigger*> LiveBetTriggers();
// Whether the pointer names a live stack (and the very one of that serial number).
bool IsLiveChipGroup(const BetChipGroup* group, int32_t serial);

// ---------------------------------------------------------------------------------------

// What every bet object is: a prop that can be pressed, dragged, dropped and clicked.
class BetFeatureBase : public qorProp, public AdvancedEventHandler {
public:
    BetFeatureBase();
    ~BetFeatureBase() override;

    // Taken only while the object is enabled and betting is on (or while it follows a
    // press it took): the recogniser first, then the prop's tooltip and cursor.
    bool HandleEvent(qorEvent& event) override;
    bool OnMe(const qorEvent& event) override { return OnMeEvent(event); }
    using qorProp::OnMe;
    // Bet objects run no script or cycler.
    void Doit() override {}

    // Enabling gives the hand cursor, disabling none.
    virtual void Enable();
    virtual void Disable();
    bool IsEnabled() const { return enabled != 0; }

    // A chip's denomination; a stack's chip total.
    double value = 0;
    int32_t enabled = 1;
};

class BetChip : public BetFeatureBase {
public:
    // A chip of a denomination; home is the stack it returns to when a drop sends it home,
    // pile the pile of that home.
    BetChip(double denomination, BetChipGroup* home, BetChipGroup* pile);
    ~BetChip() override;  // leaves its stack first

    // The prop's start-up, then it leaves the animated props (chips never animate).
    void Init() override;
    bool HasTooltip(const qorEvent& event) override;

    // A chip passes what it receives to its stack, except that a click on a chip in a
    // bankroll moves it to the pile, and a bankroll's chips are never dragged.
    bool Drag(qorEvent& event) override;
    bool Drop(qorEvent& event) override;
    bool Click(qorEvent& event) override;

    // Moves the chip into a stack (null: none) and gives it the picture of that kind of
    // stack.
    void SetGroup(BetChipGroup* group);
    BetChipGroup* Group() const { return group_; }
    BetChipGroup* Home() const;
    BetChipGroup* HomePile() const;
    int32_t Denomination() const { return chipmath::DenominationIndex(value); }

    int32_t variant = 0;  // which of the two bankroll pictures

private:
    friend class BetChipGroup;
    BetChipGroup* group_ = nullptr;
    BetChipGroup* home_;
    int32_t homeSerial_;
    BetChipGroup* pile_;
    int32_t pileSerial_;
};

class BetChipGroup : public BetFeatureBase {
public:
    enum Kind : int32_t { kPlain = 0, kBankroll = 1, kPile = 2, kTableBet = 3 };

    explicit BetChipGroup(const chipmath::Limits& limits = chipmath::kStackLimits);
    ~BetChipGroup() override;  // deletes its chips and its label

    // On the stack's area (as the stack has no picture of its own: on one of its chips).
    bool OnMe(int32_t x, int32_t y) override;
    using BetFeatureBase::OnMe;
    void SetPriority(int32_t priority) override;
    void Hide() override;
    void Show() override;
    // Moves the stack's area (its top-left to x, y); the chips follow at the next pass.
    void MoveTo(int32_t x, int32_t y) override;
    int32_t GetX() override { return area.left; }
    int32_t GetY() override { return area.top; }
    bool HasTooltip(const qorEvent& event) override;
    // Re-makes the chips when the value changed, re-lays them when asked.
    void Doit() override;
    void Enable() override;
    void Disable() override;

    // Dragging moves the whole stack; a drop lands it on a trigger or a table bet, or
    // sends its chips home (see chips.cpp).
    bool Drag(qorEvent& event) override;
    bool Drop(qorEvent& event) override;

    virtual double GetValue() const { return money; }
    // Sets the money value; the chips change on the next pass.
    void SetValue(double amount);
    // Adds the difference when the amount is above the value.
    void RaiseValueTo(double amount);
    // Adds to the value (each kind says where the money comes from).
    virtual void AddValue(double amount) = 0;
    virtual int32_t AddChip(BetChip* chip);
    // -1 when the chip is not in the stack.
    virtual int32_t RemoveChip(BetChip* chip);
    BetChip* FirstChip() const { return chips_.empty() ? nullptr : chips_.front(); }
    BetChip* ChipForAmount(double surplus) const;
    virtual int32_t Kind() const { return kPlain; }
    // The exchanges, then each kind's layout.
    virtual void Arrange();
    virtual void ShowValueText(bool show);
    virtual void UpdateValueText();

    // Makes chips or takes them away until they show the money value.
    void AdjustValue();

    const std::vector<BetChip*>& Chips() const { return chips_; }
    int32_t ChipCount() const { return static_cast<int32_t>(chips_.size()); }
    BetChipGroup* Source() const;
    BetChipGroup* PileOf() const;
    void SetSource(BetChipGroup* source);
    void SetPile(BetChipGroup* pile);
    qorText* Label() const;
    bool NeedsRemake() const { return remake != 0; }
    bool NeedsLayout() const { return relayout != 0; }

    ChipArea area;
    uint8_t movable = 1;
    uint8_t showLabel = 0;
    int32_t relayout = 0;
    int32_t remake = 0;
    double money = 0;
    chipmath::Limits limits;

protected:
    // The common first step of Arrange: the exchanges, applied to the chips.
    void ExchangeChips();
    // Makes a chip of a denomination index into this stack.
    BetChip* MakeChip(int denomination);
    // Shows or hides a chip as the stack is.
    void ShowLikeStack(qorView& view) const;
    // The chips of a drop that go elsewhere, and where the drag began.
    bool DropOnTarget(const qorEvent& event);

    std::vector<BetChip*> chips_;

private:
    BetChipGroup* source_ = nullptr;
    int32_t sourceSerial_ = 0;
    BetChipGroup* pile_ = nullptr;
    int32_t pileSerial_ = 0;
    qorText* label_ = nullptr;
    int32_t labelSerial_ = 0;
};

class BettingPile : public BetChipGroup {
public:
    explicit BettingPile(const ChipArea& rect);
    // The amount, cut to what the bankroll (the source) holds, moves from it to the pile.
    void AddValue(double amount) override;
    int32_t AddChip(BetChip* chip) override;
    int32_t RemoveChip(BetChip* chip) override;
    int32_t Kind() const override { return kPile; }
    // The chips scattered over the pile's area.
    void Arrange() override;

    int32_t added = 0;  // chips added less chips removed
};

class BetBankroll : public BetChipGroup {
public:
    // A bankroll of a pile: small is the area of the chips up to 25, large the left and
    // right of the one of 100 and up (same top and bottom).
    BetBankroll(BettingPile* pile, double amount, const ChipArea& small, const ChipArea& large);
    ~BetBankroll() override;  // deletes the shared chip sounds

    bool OnMe(int32_t x, int32_t y) override;
    using BetChipGroup::OnMe;
    // A bankroll is neither dragged, dropped nor clicked: chips leave it one click at a time.
    bool Drag(qorEvent& event) override;
    bool Drop(qorEvent& event) override;
    bool Click(qorEvent& event) override;
    void AddValue(double amount) override;
    int32_t Kind() const override { return kBankroll; }
    // The chips in columns by denomination.
    void Arrange() override;

    ChipArea large;
};

class BetOnTable : public BetChipGroup {
public:
    // Whether an amount may be added to a bet of a value, with the spot's maximum.
    using AcceptFn = std::function<bool(double value, double amount, double spotMaximum)>;

    BetOnTable(const ChipArea& rect, BetChipGroup* source, BetChipGroup* pile, double spotMaximum);

    // Enabled, betting on, and on a chip or the bet's area.
    bool OnMe(int32_t x, int32_t y) override;
    using BetChipGroup::OnMe;
    // A click lays the whole pile on the bet and refills the pile from the bankroll.
    bool Click(qorEvent& event) override;
    // Unless unbounded, the amount is cut to the source's value and taken from it.
    void AddValue(double amount) override;
    int32_t Kind() const override { return kTableBet; }
    // The chips in a pyramid (or a row) around the area's centre.
    void Arrange() override;

    // The callback's answer; without one, whether the value stays within the maximum.
    virtual bool CanAccept(double amount);
    // Shows a 0.5 chip for a value with a half, keeping the value as it was.
    virtual void AddHalfChip();

    uint8_t restack = 0;
    int32_t pictureOverride = 0;
    double spotMaximum = 0;
    AcceptFn accept;
    int32_t unbounded = 0;
    int32_t oneColumn = 0;
    int32_t rowLayout = 0;
};

class BetTrigger : public qorFeature {
public:
    BetTrigger(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~BetTrigger() override;

    // A button release over the trigger calls Triggered.
    bool HandleEvent(qorEvent& event) override;
    // What the trigger does; the base nothing.
    virtual void Triggered() {}
};

// The chips of a player.
struct BankrollLayout {
    qorPlane* plane = nullptr;
    ChipArea small;
    int32_t largeLeft = 0;
    int32_t largeRight = 0;
    ChipArea pileArea;
    double money = 0;
    // Results of CreateChipGroups.
    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;

    // Makes the pile and the bankroll on the plane, initialised and linked.
    void CreateChipGroups();
};

// A table spot.
struct BetSpotLayout {
    qorPlane* plane = nullptr;
    ChipArea area;
    BetChipGroup* source = nullptr;
    BetChipGroup* pile = nullptr;
    double spotMaximum = 0;
};

// A table bet on the layout's plane (the caller initialises it); oneColumn 1 uses only
// the first column of chips.
BetOnTable* MakeBetOnTable(const BetSpotLayout& layout, BetOnTable::AcceptFn accept,
                           int32_t oneColumn);
