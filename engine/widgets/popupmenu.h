// Popup menus: a column (or several) of text buttons drawn over the game with the game's
// own views, with entries that open sub-menus beside them. A menu stands first in the
// main window's second handler list from its making to its deletion, so while it is
// shown it sees every event before the game and the planes; a hidden menu lets them all
// pass. A left click outside a menu (any event outside a sub-menu and its parent entry)
// closes it and reports -2; a chosen entry is reported by its command id.
//
// Views: 9990 the top row (its cel gives the menu's width and the row height), 9991 the
// closing piece, 9992 an entry, 9993 an entry with a sub-menu, 9994 a separator.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/menulayout.h"

class PopupMenu;
class PopupMenuItemExpandable;

constexpr int32_t kMenuTopView = 9990;
constexpr int32_t kMenuClosingView = 9991;
constexpr int32_t kMenuEntryView = 9992;
constexpr int32_t kMenuExpandableView = 9993;
constexpr int32_t kMenuSeparatorView = 9994;
// The command id of a dismissed menu.
constexpr int32_t kMenuDismissed = -2;

// An entry. Id -1 takes no input (a heading or separator), 0 does nothing when clicked,
// a positive id is reported when chosen.
class PopupMenuItem : public qorButton {
public:
    static constexpr uint8_t kDisabledLabel[3] = {64, 64, 64};

    PopupMenuItem();
    // Leaves its menu when the menu is still alive.
    ~PopupMenuItem() override;

    bool HandleEvent(qorEvent& event) override;
    // A positive id: reported to the menu (a sub-menu passes it to the top), then the menu
    // chain closes; a negative one only closes; 0 does nothing.
    void ClickLeft() override;

    // Stores the menu, takes its plane and priority, initialises, cels 0 to 3, the label
    // centred, rectangle-only hits.
    virtual void SetMenu(PopupMenu* menu);
    PopupMenu* Menu() const;

    int32_t commandId = -1;

protected:
    PopupMenu* menu_ = nullptr;
    int32_t menuSerial_ = 0;
};

// An entry that opens a sub-menu beside itself while the pointer rests on it (or on the
// sub-menu).
class PopupMenuItemExpandable : public PopupMenuItem {
public:
    PopupMenuItemExpandable();
    // Deletes its sub-menu when that is still in the plane.
    ~PopupMenuItemExpandable() override;

    bool HandleEvent(qorEvent& event) override;
    // Its open sub-menu counts as itself.
    bool OnMe(int32_t x, int32_t y) override;
    void SetPriority(int32_t priority) override;
    void Hide() override;
    void Show() override;
    // The entry moves, and its sub-menu beside it.
    void MoveTo(int32_t x, int32_t y) override;
    void SetMenu(PopupMenu* menu) override;

    void SetSubMenu(PopupMenu* menu);
    PopupMenu* SubMenu() const;

    // The highlighted expandable entry of the game (null: none).
    static PopupMenuItemExpandable* Highlighted();

private:
    PopupMenu* subMenu_ = nullptr;
    int32_t subMenuSerial_ = 0;
};

class PopupMenu : public qorView {
public:
    PopupMenu();
    // Deletes its live entries and the closing piece; leaves the window's handler list.
    ~PopupMenu() override;

    // See popupmenu.cpp.
    bool HandleEvent(qorEvent& event) override;
    // On the top row, the closing piece or any entry.
    bool OnMe(int32_t x, int32_t y) override;
    void SetPriority(int32_t priority) override;
    void Hide() override;
    // A sub-menu first moves beside its parent entry.
    void Show() override;
    // Lays the menu out at (x, y) (engine/widgets/menulayout.h).
    void MoveTo(int32_t x, int32_t y) override;

    // A sub-menu opens beside its parent entry; a top-level menu at (x, y).
    virtual void OpenBeside(PopupMenuItemExpandable* parent);
    virtual void Open(int32_t x, int32_t y, PopupMenuItemExpandable* parent = nullptr);
    // A sub-menu passes the choice up; the top-level menu does nothing with it (the menus
    // built on this one act on it). -2: the menu was dismissed.
    virtual void ItemChosen(PopupMenu* menu, int32_t commandId);

    PopupMenuItem* InsertItem(const char* text, int32_t commandId, int32_t index);
    PopupMenuItem* InsertSeparator(int32_t commandId, int32_t index);
    // The entry takes the menu's plane and priority and joins it at the index (at or past
    // the end: appended); the menu is laid out again.
    void InsertButton(PopupMenuItem* entry, int32_t index);
    // After the entry; at the front without one; at the end when it is not in this menu.
    PopupMenuItem* InsertItemAfter(const char* text, int32_t commandId, const PopupMenuItem* after);
    void InsertButtonAfter(PopupMenuItem* entry, const PopupMenuItem* after);
    PopupMenuItem* AppendItem(const char* text, int32_t commandId);
    PopupMenuItem* AppendSeparator(int32_t commandId);
    PopupMenuItem* FindItem(int32_t commandId) const;
    // Takes the entry out (it is not deleted) and lays the menu out again.
    void RemoveItem(PopupMenuItem* entry);
    // A sub-menu closes its parent entry's menu (up to the top); a top-level menu hides.
    void Close();

    const std::vector<PopupMenuItem*>& Entries() const { return entries_; }
    qorView* ClosingView() const;
    PopupMenuItemExpandable* ParentEntry() const;
    bool IsSubMenu() const { return ParentEntry() != nullptr; }

private:
    int32_t IndexOf(const PopupMenuItem* entry) const;
    // A new entry hidden, given its id, inserted, shown like the menu and enabled.
    PopupMenuItem* InsertNew(PopupMenuItem* entry, int32_t commandId, int32_t index);
    void LayOut();
    void PlaceBesideParent();
    template <class F>
    void ForEachPart(F f);

    std::vector<PopupMenuItem*> entries_;
    qorView* closing_ = nullptr;
    int32_t closingSerial_ = 0;
    PopupMenuItemExpandable* parent_ = nullptr;
    int32_t parentSerial_ = 0;
};
