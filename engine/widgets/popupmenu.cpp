// Input of a menu (PopupMenu::HandleEvent):
//   1. the event is made relative to the menu's plane;
//   2. a hidden menu takes nothing;
//   3. an unclaimed event off the menu closes it (hidden, -2 reported) when it is a left
//      press, and for a sub-menu also when it is off the parent entry; that event is taken;
//   4. an event still unclaimed goes to the entries in display order;
//   5. every event but a right press is then taken: an open menu swallows all input, and a
//      right press goes on (the right-click menu opens anew where it was).
#include "engine/widgets/popupmenu.h"

#include <algorithm>

#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/scene/plane.h"
#include "engine/widgets/text.h"

namespace {

// At most one entry at a time is remembered here, shared by every menu. It is a bare pointer
// without a serial, so the entry's destructor has to clear it; otherwise the next entry to take
// the highlight would call SetState on a deleted one.
PopupMenuItemExpandable* g_highlightedExpandable = nullptr;

// Menus, entries and closing pieces can be deleted independently of whoever points at them, so
// each stored pointer is kept with the serial taken when it was stored. Reading it back through
// here gives null once the object is gone.
template <class T>
T* Live(T* object, int32_t serial) {
    return qorFeature::IsAlive(object, serial) ? object : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Entries

PopupMenuItem::PopupMenuItem() {
    qorView::SetView(kMenuEntryView);
    std::copy(std::begin(kDisabledLabel), std::end(kDisabledLabel), labelColors[2]);
}

PopupMenuItem::~PopupMenuItem() {
    // Menu() gives null when the menu went first. Otherwise the menu must drop its pointer now and
    // close the gap in its layout.
    if (PopupMenu* menu = Menu()) menu->RemoveItem(this);
}

PopupMenu* PopupMenuItem::Menu() const { return Live(menu_, menuSerial_); }

bool PopupMenuItem::HandleEvent(qorEvent& event) {
    // The button code never sees an event for id -1. The claim state is returned as it came, so
    // the menu goes on to its next entry and finally swallows the event itself.
    if (commandId == -1) return event.IsClaimed();
    return qorButton::HandleEvent(event);
}

void PopupMenuItem::ClickLeft() {
    PopupMenu* menu = Menu();
    if (!menu || commandId == 0) return;
    // Copied to a local because ItemChosen may delete the menu, and this entry with it. After that
    // call no member may be read, only the locals menu and menuSerial.
    const int32_t menuSerial = menuSerial_;
    if (commandId > 0) {
        menu->ItemChosen(menu, commandId);
        // The choice may have deleted the menu.
        if (!Live(menu, menuSerial)) return;
    }
    // Reached for positive and negative ids alike. Closing climbs to the top-level menu, so
    // choosing an entry deep in a sub-menu hides the whole chain.
    menu->Close();
}

void PopupMenuItem::SetMenu(PopupMenu* menu) {
    menu_ = menu;
    menuSerial_ = menu ? menu->Serial() : 0;
    // A null menu only makes the entry forget its old one; plane, priority and appearance stay as
    // they are.
    if (!menu) return;
    SetPlane(menu->Plane());
    Init();
    SetPriority(menu->Priority());
    SetCels(0, 1, 2, 3);
    if (qorText* label = Label()) {
        label->style.align = kAlignCentre | kAlignCentreVertical;
        label->MarkChanged();
    }
    rectOnly = true;
}

// The base constructor has already set the plain entry view; this replaces it.
PopupMenuItemExpandable::PopupMenuItemExpandable() { qorView::SetView(kMenuExpandableView); }

PopupMenuItemExpandable::~PopupMenuItemExpandable() {
    if (g_highlightedExpandable == this) g_highlightedExpandable = nullptr;
    if (PopupMenu* sub = SubMenu()) delete sub;
}

PopupMenuItemExpandable* PopupMenuItemExpandable::Highlighted() { return g_highlightedExpandable; }

PopupMenu* PopupMenuItemExpandable::SubMenu() const { return Live(subMenu_, subMenuSerial_); }

void PopupMenuItemExpandable::SetSubMenu(PopupMenu* menu) {
    subMenu_ = menu;
    subMenuSerial_ = menu ? menu->Serial() : 0;
}

// A menu asks its entries in its own OnMe, so counting the open sub-menu here makes a point inside
// a nested sub-menu count as on every menu above it. Without that, a press in the sub-menu would
// dismiss its parent menu.
bool PopupMenuItemExpandable::OnMe(int32_t x, int32_t y) {
    if (PopupMenuItem::OnMe(x, y)) return true;
    PopupMenu* sub = SubMenu();
    return sub && !sub->IsHidden() && sub->OnMe(x, y);
}

bool PopupMenuItemExpandable::HandleEvent(qorEvent& event) {
    // The button code or the sub-menu may run a choice that deletes this entry, so the guard is
    // asked before members are used again.
    RunGuard guard(*this);
    // Only pointer movement opens or closes the sub-menu. OnMe includes the open sub-menu, so
    // moving from the entry onto it keeps it open.
    if (event.type == qorEvent::kMouseMove) {
        if (PopupMenu* sub = SubMenu()) {
            const bool on = OnMe(event.x, event.y);
            if (on && sub->IsHidden())
                sub->Show();
            else if (!on && !sub->IsHidden())
                sub->Hide();
        }
    }
    PopupMenuItem::HandleEvent(event);
    // Returning true ends the calling menu's loop over its entries, and that menu then checks
    // whether it is still alive itself.
    if (!guard.Alive()) return true;
    PopupMenu* sub = SubMenu();
    if (!sub || sub->IsHidden()) return event.IsClaimed();
    if (!event.IsClaimed()) sub->HandleEvent(event);
    // Reached only when the sub-menu was open, so the highlight marks the entry whose sub-menu is
    // in use. The former holder goes back to the state that fits whether it is enabled.
    if (guard.Alive() && g_highlightedExpandable != this) {
        if (PopupMenuItemExpandable* former = g_highlightedExpandable)
            former->SetState(former->IsEnabled() ? kNormal : kDisabled);
        g_highlightedExpandable = this;
        SetState(kHighlighted);
    }
    return event.IsClaimed();
}

void PopupMenuItemExpandable::SetPriority(int32_t priority) {
    PopupMenuItem::SetPriority(priority);
    if (PopupMenu* sub = SubMenu()) sub->SetPriority(priority);
}

// Hiding a menu hides its entries, and through this its open sub-menus, down to the deepest one.
void PopupMenuItemExpandable::Hide() {
    PopupMenuItem::Hide();
    if (PopupMenu* sub = SubMenu()) sub->Hide();
}

// The sub-menu is deliberately not shown along with the entry; it waits for a mouse move onto the
// entry.
void PopupMenuItemExpandable::Show() { PopupMenuItem::Show(); }

void PopupMenuItemExpandable::MoveTo(int32_t x, int32_t y) {
    PopupMenuItem::MoveTo(x, y);
    // The width is added to the new x to give the entry's right edge: an entry 80 wide moved to x
    // = 100 sends its sub-menu to 180, from where the sub-menu's own layout may still flip it
    // left. One that was never placed is left for its first Show.
    if (PopupMenu* sub = SubMenu(); sub && sub->IsPlaced()) sub->MoveTo(x + right - left, y);
}

void PopupMenuItemExpandable::SetMenu(PopupMenu* menu) {
    PopupMenuItem::SetMenu(menu);
    if (PopupMenu* sub = SubMenu()) sub->SetPriority(Priority());
}

// ---------------------------------------------------------------------------------------
// The menu

PopupMenu::PopupMenu() {
    if (Window* window = Window::Main()) window->handlersB.AddFirst(this);
}

PopupMenu::~PopupMenu() {
    // Each entry leaves the list as it goes.
    const std::vector<PopupMenuItem*> entries = entries_;
    for (PopupMenuItem* entry : entries)
        if (qorFeature::IsAlive(entry)) delete entry;
    entries_.clear();
    // The closing piece is not in the entry list, so it needs its own deletion.
    if (qorView* closing = ClosingView()) delete closing;
    if (Window* window = Window::Main()) window->handlersB.Remove(this);
}

qorView* PopupMenu::ClosingView() const { return Live(closing_, closingSerial_); }

PopupMenuItemExpandable* PopupMenu::ParentEntry() const { return Live(parent_, parentSerial_); }

// Visits the live entries and then the closing piece, but not the menu's own view, which callers
// handle first. It walks the list itself rather than a copy, so f must not insert or delete
// entries.
template <class F>
void PopupMenu::ForEachPart(F f) {
    for (PopupMenuItem* entry : entries_)
        if (qorFeature::IsAlive(entry)) f(*entry);
    if (qorView* closing = ClosingView()) f(*closing);
}

// The parent is recorded first because ParentEntry() decides whether this counts as a sub-menu,
// which placement, ItemChosen and Close all depend on.
void PopupMenu::Open(int32_t x, int32_t y, PopupMenuItemExpandable* parent) {
    parent_ = parent;
    parentSerial_ = parent ? parent->Serial() : 0;
    if (parent) {
        SetPlane(parent->Plane());
        priority_ = parent->Priority();
        parent->SetSubMenu(this);
    }
    rectOnly = true;
    SetView(kMenuTopView);
    Init();
    // Made once and kept when the menu is opened again. It takes the menu's plane and priority, so
    // both must be settled by now.
    if (!ClosingView()) {
        closing_ = new qorView();
        closingSerial_ = closing_->Serial();
        closing_->SetPlane(Plane());
        closing_->SetView(kMenuClosingView);
        closing_->Init();
        closing_->SetPriority(Priority());
        closing_->rectOnly = true;
        if (!IsHidden()) closing_->Show();
    }
    // For a sub-menu x and y are ignored: Show places it beside its parent entry each time.
    if (!parent) MoveTo(x, y);
}

void PopupMenu::OpenBeside(PopupMenuItemExpandable* parent) { Open(0, 0, parent); }

// Measures, computes, then moves. With a top row of 120 x 20, three entries of height 20 and a
// closing piece of 10, opening a top-level menu at (600, 400) gives y = 360, since 380 + 20 x 5
// still reaches 480, and x = 639 - 120 = 519. The entries land at y = 380, 400 and 420 and the
// closing piece at 440.
void PopupMenu::MoveTo(int32_t x, int32_t y) {
    MenuLayoutInput in;
    in.x = x;
    in.y = y;
    qorView::MoveTo(x, y);  // the top row's cel gives the width and row height
    in.width = right - left;
    in.rowHeight = bottom - top;
    // A dead entry still adds a height of 0, so that the index of each computed place matches the
    // index in entries_ when the entries are moved below.
    for (PopupMenuItem* entry : entries_)
        in.entryHeights.push_back(qorFeature::IsAlive(entry) ? entry->bottom - entry->top : 0);
    qorView* closing = ClosingView();
    in.closingHeight = closing ? closing->bottom - closing->top : 0;
    if (PopupMenuItemExpandable* parent = ParentEntry()) {
        in.subMenu = true;
        // For a parent entry from 500 to 620 and a sub-menu 120 wide, x = 620 would run off the
        // screen, so the layout gives 620 - 120 - 120 = 380 and the sub-menu ends at the parent's
        // left edge.
        in.parentX = parent->left;
        in.parentWidth = parent->right - parent->left;
    }
    const MenuLayout layout = LayOutMenu(in);
    qorView::MoveTo(layout.top.x, layout.top.y);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (qorFeature::IsAlive(entries_[i]))
            entries_[i]->MoveTo(layout.entries[i].x, layout.entries[i].y);
    if (closing) closing->MoveTo(layout.closing.x, layout.closing.y);
}

void PopupMenu::LayOut() {
    // Entries added before the menu has a place cause no layout; the first MoveTo takes them all
    // into account.
    if (IsPlaced()) MoveTo(x_, y_);
}

void PopupMenu::PlaceBesideParent() {
    if (PopupMenuItemExpandable* parent = ParentEntry()) MoveTo(parent->right, parent->top);
}

void PopupMenu::Show() {
    // Repeated on every Show, since the parent entry may have moved while the sub-menu was hidden.
    // Nothing happens here for a top-level menu.
    PlaceBesideParent();
    qorView::Show();
    ForEachPart([](qorFeature& part) { part.Show(); });
}

void PopupMenu::Hide() {
    qorView::Hide();
    ForEachPart([](qorFeature& part) { part.Hide(); });
}

void PopupMenu::SetPriority(int32_t priority) {
    qorView::SetPriority(priority);
    ForEachPart([priority](qorFeature& part) { part.SetPriority(priority); });
}

bool PopupMenu::OnMe(int32_t x, int32_t y) {
    if (qorView::OnMe(x, y)) return true;
    if (qorView* closing = ClosingView(); closing && closing->OnMe(x, y)) return true;
    for (PopupMenuItem* entry : entries_)
        if (qorFeature::IsAlive(entry) && entry->OnMe(x, y)) return true;
    return false;
}

bool PopupMenu::HandleEvent(qorEvent& event) {
    // A hidden menu passes everything on, as it came.
    if (IsHidden()) return event.IsClaimed();
    // Done only after the hidden test, so a hidden menu leaves the coordinates untouched for the
    // next receiver.
    event.Localize(Plane());
    RunGuard guard(*this);
    const bool leftPress =
        event.type == qorEvent::kButtonDown && (event.modifiers & qorEvent::kLeftButton) != 0;
    if (!event.IsClaimed() && !OnMe(event.x, event.y)) {
        PopupMenuItemExpandable* parent = ParentEntry();
        // For a sub-menu the event type does not matter: a mere mouse move off both it and its
        // parent entry closes it.
        if ((parent && !parent->OnMe(event.x, event.y)) || leftPress) {
            // Hidden before the report because ItemChosen may delete the menu; nothing but the
            // return follows it.
            Hide();
            event.Claim();
            ItemChosen(this, kMenuDismissed);
            return true;
        }
    }
    if (!event.IsClaimed()) {
        // A copy, since an entry's handler may insert or remove entries, which would invalidate
        // iteration over entries_.
        const std::vector<PopupMenuItem*> entries = entries_;
        for (PopupMenuItem* entry : entries) {
            if (!qorFeature::IsAlive(entry)) continue;
            if (entry->HandleEvent(event)) break;
            if (!guard.Alive()) return true;
        }
        if (!guard.Alive()) return true;
    }
    const bool rightPress =
        event.type == qorEvent::kButtonDown && (event.modifiers & qorEvent::kRightButton) != 0;
    if (!rightPress) event.Claim();
    // A right press the menu passes on goes to the next receivers at the window's
    // coordinates again (the right-click menu opens where it was).
    if (!event.IsClaimed()) event.Unlocalize();
    return event.IsClaimed();
}

// The menu argument stays the one where the choice was made while the call climbs a level at a
// time, so an override at the top can tell which menu reported.
void PopupMenu::ItemChosen(PopupMenu* menu, int32_t commandId) {
    if (PopupMenuItemExpandable* parent = ParentEntry())
        if (PopupMenu* above = parent->Menu()) above->ItemChosen(menu, commandId);
}

void PopupMenu::Close() {
    if (PopupMenuItemExpandable* parent = ParentEntry()) {
        if (PopupMenu* above = parent->Menu()) above->Close();
        return;
    }
    Hide();
}

// Compares addresses without reading the entry, so it also serves an entry that is being
// destroyed, and null gives -1.
int32_t PopupMenu::IndexOf(const PopupMenuItem* entry) const {
    const auto it = std::find(entries_.begin(), entries_.end(), entry);
    return it == entries_.end() ? -1 : static_cast<int32_t>(it - entries_.begin());
}

void PopupMenu::InsertButton(PopupMenuItem* entry, int32_t index) {
    if (!entry) return;
    entry->SetMenu(this);
    // With three entries, index 7 becomes 3 (appended) and -1 becomes 0 (the front).
    const auto at = index < 0 ? 0 : std::min<size_t>(static_cast<size_t>(index), entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
    LayOut();
}

PopupMenuItem* PopupMenu::InsertNew(PopupMenuItem* entry, int32_t commandId, int32_t index) {
    // Hidden until InsertButton has placed it, so that it does not show at an unplaced position in
    // an open menu.
    entry->Hide();
    entry->commandId = commandId;
    InsertButton(entry, index);
    if (IsHidden())
        entry->Hide();
    else
        entry->Show();
    entry->Enable();
    return entry;
}

PopupMenuItem* PopupMenu::InsertItem(const char* text, int32_t commandId, int32_t index) {
    auto* entry = new PopupMenuItem();
    if (text) entry->SetText(text);
    return InsertNew(entry, commandId, index);
}

PopupMenuItem* PopupMenu::InsertSeparator(int32_t commandId, int32_t index) {
    auto* entry = new PopupMenuItem();
    // Only the view differs from an ordinary entry. What makes a separator ignore input is the id
    // -1, which the caller has to pass.
    entry->SetView(kMenuSeparatorView);
    return InsertNew(entry, commandId, index);
}

namespace {

// Where an entry after another goes: after it, at the front without one, at the end when
// it is not in the menu.
int32_t IndexAfter(int32_t found, const PopupMenuItem* after, size_t count) {
    if (!after) return 0;
    // After the entry at index 2 the result is 3; for an entry not found in a menu of five it is
    // 5.
    return found >= 0 ? found + 1 : static_cast<int32_t>(count);
}

}  // namespace

PopupMenuItem* PopupMenu::InsertItemAfter(const char* text, int32_t commandId,
                                          const PopupMenuItem* after) {
    return InsertItem(text, commandId, IndexAfter(IndexOf(after), after, entries_.size()));
}

void PopupMenu::InsertButtonAfter(PopupMenuItem* entry, const PopupMenuItem* after) {
    InsertButton(entry, IndexAfter(IndexOf(after), after, entries_.size()));
}

PopupMenuItem* PopupMenu::AppendItem(const char* text, int32_t commandId) {
    return InsertItem(text, commandId, static_cast<int32_t>(entries_.size()));
}

PopupMenuItem* PopupMenu::AppendSeparator(int32_t commandId) {
    return InsertSeparator(commandId, static_cast<int32_t>(entries_.size()));
}

// Several entries may share an id, as separators do; the first in display order is returned.
PopupMenuItem* PopupMenu::FindItem(int32_t commandId) const {
    for (PopupMenuItem* entry : entries_)
        if (qorFeature::IsAlive(entry) && entry->commandId == commandId) return entry;
    return nullptr;
}

void PopupMenu::RemoveItem(PopupMenuItem* entry) {
    const int32_t at = IndexOf(entry);
    // The entry's own menu pointer is not cleared on removal, so deleting a removed entry later
    // calls here again and stops at this check.
    if (at < 0) return;
    entries_.erase(entries_.begin() + at);
    LayOut();
}
