// The game's context menu: a press of the right button anywhere in the game (but the
// intro) opens it at the pointer with the way to the map, the options, going on line,
// help and exit, and three sub-menus built afresh at every showing: the player's
// possessions and money, the food of a room with a waiter, and, when the press was on
// another player's icon or head, that player's chat settings. With a player selected a
// possession or money can be given to that player; money is typed into a small dialog.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "engine/scene/script.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/popupmenu.h"

class EditBox;
class qorPlane;
class qorProp;
class qorText;

// Command ids of the menu's top level.
enum RightClickCommand : int32_t {
    kMenuMap = 1,
    kMenuOptions = 2,
    kMenuHelp = 3,
    kMenuGoOnline = 4,
    kMenuExit = 5,
    kMenuIgnore = 6,
    kMenuUnignore = 7,
    kMenuAddPrivate = 8,
    kMenuRemovePrivate = 9,
    kMenuMoney = 29,
};
constexpr int32_t kRightClickPriority = 32767;

// The waiter of a bar or restaurant, as the food sub-menu orders from it.
class FoodWaiter {
public:
    virtual ~FoodWaiter() = default;
    // The food (1, 2, ...) for a player (-1: the local player).
    virtual void Order(int32_t food, int32_t player) = 0;
    virtual void CannotAfford() = 0;
};
// The waiter of the current room (null: none). The waiter sets it and clears it.
FoodWaiter* CurrentWaiter();
void SetCurrentWaiter(FoodWaiter* waiter);

// The game object's handler of right presses, asked by the window before the game and
// the planes.
class RightClickHandler : public qorObject {
public:
    // Outside the intro, a right press opens the menu at the pointer (with the player
    // whose icon or head lies under it) and is claimed; other events are left alone.
    bool HandleEvent(qorEvent& event) override;
    // later: options sheet (closes and deletes the open one)
    void CloseOptions() {}
};

class RightClickMenu : public PopupMenu {
public:
    // Becomes the program's one right-click menu.
    RightClickMenu();
    ~RightClickMenu() override;

    // The menu's plane goes out of use.
    void Hide() override;
    // Builds the possessions, player and food sub-menus anew, then shows the menu and
    // enables its plane.
    void Show() override;
    void ItemChosen(PopupMenu* menu, int32_t commandId) override;

    // The player the menu was opened on (-1: none).
    int32_t selectedPlayer = -1;

    PopupMenuItemExpandable* PossessionsEntry() const { return possessions_; }
    PopupMenuItemExpandable* FoodEntry() const { return food_; }
    PopupMenuItemExpandable* PlayerEntry() const { return player_; }

private:
    void BuildPossessions();
    void BuildFood();
    void BuildPlayer();
    void ChooseTop(int32_t commandId);
    void ChoosePossession(int32_t commandId);
    void ChooseFood(int32_t food);
    void ChoosePlayerCommand(int32_t commandId);
    // A new expandable entry after another, with its sub-menu beside it.
    PopupMenuItemExpandable* NewSubMenu(const std::string& text, const PopupMenuItem* after);

    PopupMenuItemExpandable* possessions_ = nullptr;
    PopupMenuItemExpandable* food_ = nullptr;
    PopupMenuItemExpandable* player_ = nullptr;
};

// The program's right-click menu (null: none).
RightClickMenu* TheRightClickMenu();

// Opens the menu at (x, y) for a player (-1: none) over the current room: nothing
// without a game, a room, or in the intro. The local player's own number is dropped.
void OpenRightClickMenu(int32_t x, int32_t y, int32_t player);

// The food sub-menu's line and price of food i of a room's message file.
double FoodPrice(int32_t room, int32_t food);
std::string FoodLine(int32_t room, int32_t food);

// Typing an amount: the digits typed are hundredths; a negative value or no number
// counts as 0. The whole hundredths of an edit text.
int64_t TypedHundredths(const char* text);

// Giving money to a player: an OK and Cancel box with the cash in its message and the
// typed amount shown as currency.
class GiveMoneyDialog : public AutoViewGroup {
public:
    explicit GiveMoneyDialog(int32_t player);
    ~GiveMoneyDialog() override;

    // The edit box takes the character first; then Enter is OK, Escape is Cancel and any
    // other character shows the amount anew.
    bool HandleEvent(qorEvent& event) override;

    // OK: more than the cash keeps the box open with a warning; an amount above 0 goes
    // to the player and comes off the cash; then the box goes. Cancel: the box goes.
    void Accept();
    // The amount typed so far, in Velkobucks.
    double Amount() const;
    // Shows the amount as currency and keeps the edit text in whole hundredths.
    void ShowAmount();

    int32_t Player() const { return player_; }
    EditBox* Edit() const { return edit_; }
    qorText* AmountText() const { return amountText_; }

private:
    int32_t player_;
    EditBox* edit_ = nullptr;
    qorText* amountText_ = nullptr;
    ScriptRef script_;
};

// The money dialog's script: state 1 OK, state 2 Cancel. It runs on a hidden carrier
// prop the program keeps for it.
class GiveMoneyDialogScript : public qorScript {
public:
    explicit GiveMoneyDialogScript(GiveMoneyDialog* dialog);
    void ChangeState(int32_t newState) override;
    // The dialog went: nothing is left to act on.
    void Forget() { dialog_ = nullptr; }

private:
    GiveMoneyDialog* dialog_;
};
