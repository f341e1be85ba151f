// Dialog forms on the UI thread: a dialog described as data (its controls with the
// dialog's own control ids, places in pixels and texts), run modally from any thread.
// The form calls its handler on the UI thread for each thing the user does; the
// handler reads and changes the controls through Form and ends the dialog with a
// result. Texts are Windows-1252 and are always shown as plain text, never as markup.
//
// Keys: Enter clicks the default button and Escape or closing the window clicks id 2
// (the cancel id), as a dialog box of the system does; a form whose pages ignore keys
// lets neither do anything while the focus is inside a page.
//
// Scripted runs (ui.h): the form is shown off screen and answered by the next step of
// the dialog script instead of a person. HOST_UI_SCRIPT holds the steps, separated by
// ";" or by line breaks, or "@" and the path of a file holding them. A step is
//     NAME: key=value, key=value, ...
// where NAME is the form's name and each key a control's name or id. A value types
// text into an edit, combo or multi-line box, sets a check box (1 or 0), picks the radio
// button of that code in a group (key: the group's name), picks the entry of that text
// in a drop-down list, ticks (a list of check boxes) or selects the entries of a list
// named with "|" between them (every other entry not), or, for "page", shows that page; a key
// "press" clicks the button named or numbered, "focus" puts the focus on the control
// named, and "key" presses "enter" or "escape" where the focus is. Pairs run in order,
// as a person would do them (a read-only or disabled control takes nothing). When the
// dialog is still open after its step, the next step goes on with it when it has the
// same name; when no step is left for the dialog it is cancelled (id 2). Each step taken is written to
// standard error as "dialog: NAME: key=value, ..." (hidden-character boxes as "***"),
// and a cancel as "dialog: NAME: (no answer) cancel". With HOST_UI_SHOTS naming a
// folder, a picture of the dialog is saved there before each press ("NAME.png", then
// "NAME-2.png", ...). Commas, semicolons and backslashes in values are written "\,",
// "\;" and "\\".
//
// A window opened modeless (ui_window.h) is answered by a step of its name in the same
// way, when that step is next while the window is open: on its opening and after each
// step taken by any form. A step for a modeless window that is not open waits until it
// opens (a modal form opening meanwhile is not the next step's, and is cancelled), and a
// modeless window with no step for it stays open.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "host/api.h"

#include "host/ui_picture.h"

namespace host::ui {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A window of the UI thread while it exists; 0 is none.
using WindowId = uint64_t;

enum class Kind {
    kLabel,     // static text
    kEdit,      // one-line text box
    kCombo,     // editable drop-down list
    kCheck,     // check box
    kRadio,     // radio button of a group
    kButton,    // push button
    kGroupBox,  // frame with a title around other controls
    kTextBox,   // multi-line read-only text
    kPicture,   // a picture
    kTabs,      // tab control holding the pages
    // Controls of the client library's windows (ui_window.h):
    kTree,           // tree of nodes with pictures (Tree* operations)
    kChat,           // read-only display of coloured lines (Chat* operations)
    kList,           // list box: optional pictures, several selected, check boxes (List*)
    kDropList,       // drop-down list that takes no typing (the combo box operations)
    kMultiEdit,      // multi-line text box the user types into
    kStatusBar,      // panes of texts, or one message in a colour (Status* operations)
    kPictureButton,  // push button drawn with pictures (up, down, focus, disabled)
    kCaption,        // one line of text in colours, vertically centred, sunken
    kPanel,          // a filled area with a sunken edge
};

// A colour 0xRRGGBB, or kDefaultColour for the system's own.
constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;

struct Control {
    Kind kind = Kind::kLabel;
    int id = 0;             // the dialog's control id; 0 for texts and frames nobody asks for
    std::string name;       // the name the dialog script uses (optional)
    std::string text;       // caption or initial text; "&" marks the key of labels and buttons
    Area area;              // in the form, or in its page
    int page = -1;          // -1: on the form itself; else the index of the page it is on
    int limit = 0;          // edit and combo boxes: the most characters (0: no limit)
    bool password = false;  // hidden characters
    bool readOnly = false;
    bool isDefault = false;  // the button that Enter clicks
    bool centred = false;    // labels: centred text
    int group = 0;           // radio buttons: the group
    int code = 0;            // radio buttons: the value the group takes when it is chosen
    std::shared_ptr<const Picture> picture;
    // Picture buttons: up, down, focus and disabled (the up one is `picture`); a
    // missing one falls back to up, and without up the button draws its text.
    std::shared_ptr<const Picture> downPicture, focusPicture, disabledPicture;
    uint32_t textColour = kDefaultColour;  // also the chat's and the tree's text
    uint32_t backColour = kDefaultColour;  // also the chat's, tree's and list's ground
    std::string tip;                       // tool tip (plain text)
    // Lists: entries with a picture at the left (rowHeight high), several selected
    // at once, a check box per entry.
    bool pictures = false;
    int rowHeight = 0;
    bool multiSelect = false;
    bool checks = false;
    bool beepAtLimit = false;  // edits: a beep for a key that the limit refuses
    bool enterEvent = false;   // edits: Enter is reported (Event::kEnter), not a dialog key
    int margin = -1;           // edits: left and right inner margin in pixels
};

// A control of the given kind, id, script name, text and place (on page, -1 the form).
inline Control MakeControl(Kind kind, int id, std::string name, std::string text, Area area,
                           int page = -1) {
    Control c;
    c.kind = kind;
    c.id = id;
    c.name = std::move(name);
    c.text = std::move(text);
    c.area = area;
    c.page = page;
    return c;
}

// An entry of a menu: a command (id, text), a popup (text and items) or a separator
// (neither id nor items). Texts mark their key with "&".
struct MenuItem {
    int id = 0;
    std::string text;
    std::vector<MenuItem> items;
    bool enabled = true;  // popups (PopupMenu): as shown; the menu bar: see SetCommand
    bool checked = false;
    bool Separator() const { return id == 0 && items.empty(); }
};
inline MenuItem MenuCommand(int id, std::string text, bool enabled = true, bool checked = false) {
    return MenuItem{id, std::move(text), {}, enabled, checked};
}
inline MenuItem MenuSeparator() { return MenuItem{}; }
inline MenuItem MenuPopup(std::string text, std::vector<MenuItem> items) {
    return MenuItem{0, std::move(text), std::move(items), true, false};
}

struct FormSpec {
    std::string name;     // names the form in scripts, logs and pictures
    std::string caption;  // the window title (may be empty)
    int width = 0;        // of the client area (below the menu bar)
    int height = 0;
    std::vector<std::string> pages;  // the tab labels of the form's kTabs control
    bool pagesIgnoreKeys = false;
    std::vector<Control> controls;

    // Windows of the client library (ui_window.h) also use these:
    bool resizable = false;
    int minFrameWidth = 0;  // the smallest the window can be made, its frame included
    int minFrameHeight = 0;
    bool minimiseButton = false;
    std::vector<MenuItem> menuBar;  // popups of the menu bar
    std::shared_ptr<const Picture> icon;
    std::shared_ptr<const Picture> background;  // tiled over the client area
    std::string fontFace;                       // empty: the dialogs' own font
    int fontTenths = 0;                         // the font's size in tenths of a point
    // Enter clicks the default button and Escape the cancel id (a dialog's keys);
    // a frame window leaves both to its controls.
    bool dialogKeys = true;
    int closeId = 2;  // the id that closing the window clicks
    // Mouse buttons and keys do nothing while the wait cursor is shown (ui.h).
    bool blockInputWhileWaiting = false;
};

enum class Event {
    kClicked,    // button, check box or radio button clicked; a menu command chosen
    kEdited,     // the user changed the text of an edit or combo box
    kSelected,   // the user picked an entry of a combo box, list or tree
    kPageShown,  // the user showed another page
    // Windows of the client library (ui_window.h):
    kDoubleClicked,  // a tree node or list entry
    kContextMenu,    // the right button released over a control (node or row, x, y)
    kResized,        // the client area has a new size (restored or maximised only)
    kMinimised,
    kActivated,     // the window became the active one
    kMenuOpening,   // a menu of the bar is about to open (id: its index)
    kTimer,         // a timer of StartTimer (id: the timer's)
    kEnter,         // Enter in an edit made with enterEvent
    kHover,         // the mouse rests on a list entry (row, area: its place on the screen,
                    // value: the width of its text); row -1 when it left the entries
    kLimitReached,  // typing stopped at an edit's limit
};

// What happened, with where: tree node, list row, screen point, area.
struct EventInfo {
    int id = 0;
    Event event = Event::kClicked;
    uint64_t node = 0;
    int row = -1;
    int x = 0, y = 0;
    Area area;
    int value = 0;
};

// A key the window's handler may act on before the control it is meant for.
struct KeyPress {
    enum Code { kOther, kEscape, kBreak, kTab, kEnter };
    Code code = kOther;
    int character = 0;  // the character typed (Windows-1252), 0 for none
    bool shift = false, alt = false, control = false;
};

// One piece of a chat line in one colour (0xRRGGBB).
struct TextRun {
    std::string text;
    uint32_t colour = 0;
};

// A node of a tree: its label and picture (an index of the tree's pictures, -1 none),
// drawn with the overlay picture over it when overlay is set.
struct TreeNode {
    std::string label;
    int picture = -1;
    bool overlay = false;
};

enum class Show { kNormal, kHidden, kMinimised, kRestored };

// The controls of a running form. Used on the UI thread only, from the handler.
class HOST_API Form {
public:
    virtual ~Form() = default;
    virtual WindowId Id() const = 0;
    virtual int Width() const = 0;  // of the client area

    virtual std::string Text(int id) const = 0;
    // Changing texts, checks or selections from code calls the handler for nothing.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual bool Checked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void AddItem(int id, const std::string& text) = 0;
    virtual int ItemCount(int id) const = 0;
    virtual std::string Item(int id, int index) const = 0;
    virtual void Select(int id, int index) = 0;  // also shows the entry's text
    virtual int Selected(int id) const = 0;      // -1 none
    // The code of the chosen radio button of a group, -1 when none is chosen;
    // SetCode with a code no button has leaves none chosen.
    virtual int Code(int group) const = 0;
    virtual void SetCode(int group, int code) = 0;

    virtual void SetReadOnly(int id, bool readOnly) = 0;
    virtual bool ReadOnly(int id) const = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    virtual bool Enabled(int id) const = 0;
    virtual void SetVisible(int id, bool visible) = 0;
    virtual bool Visible(int id) const = 0;
    virtual void Move(int id, Area area) = 0;
    virtual Area Place(int id) const = 0;

    // Focus: the control that has it (or would have it when the window is active).
    virtual void Focus(int id, bool selectAll = false) = 0;
    virtual int Focused() const = 0;  // its id, or 0
    virtual int Page() const = 0;
    virtual void SetPage(int page) = 0;
    virtual void Raise() = 0;  // brings the dialog to the foreground

    // Closes the dialog; RunModal returns result. A window (ui_window.h) is closed.
    virtual void End(int result) = 0;
    // A picture of the dialog as it is shown now.
    virtual std::shared_ptr<Picture> Grab() const = 0;

    // ---- windows (ui_window.h) ----
    // (Each does nothing here, so that a form of a test needs only what it uses.)
    virtual void SetTitle(const std::string& title) {}
    virtual std::string Title() const { return {}; }
    virtual void ShowWindow(Show how) {}
    virtual bool Shown() const { return false; }  // visible, and not minimised
    virtual bool Minimised() const { return false; }
    virtual bool Active() const { return false; }
    virtual int Height() const { return 0; }   // of the client area
    virtual Area Frame() const { return {}; }  // the window with its frame, on the desktop
    virtual void SetFrame(Area frame) {}
    virtual void SetTopmost(bool topmost) {}
    virtual bool Topmost() const { return false; }
    virtual void Flash(bool on) {}  // asks for the member's attention
    virtual bool Flashing() const { return false; }
    // Timer id ticks (Event::kTimer) every ms until stopped.
    virtual void StartTimer(int id, int ms) {}
    virtual void StopTimer(int id) {}
    virtual bool TimerRunning(int id) const { return false; }
    virtual void SetToolTipsActive(bool active) {}
    virtual bool ToolTipsActive() const { return false; }
    // The focus to the next (previous) control that takes it.
    virtual void FocusNext(bool backward) {}
    // Text typed at the end of an edit, which takes the focus.
    virtual void TypeAtEnd(int id, const std::string& text) {}
    // Redraws a control (or the whole window for 0).
    virtual void Repaint(int id) {}

    // Menus: commands are found by id in the menu bar; a popup is shown at a point of
    // the desktop and its command comes as Event::kClicked.
    virtual void SetCommand(int id, bool enabled, bool checked) {}
    virtual void SetCommandText(int id, const std::string& text) {}
    virtual bool CommandEnabled(int id) const { return false; }
    virtual bool CommandChecked(int id) const { return false; }
    virtual std::string CommandText(int id) const { return {}; }  // "" when there is none
    virtual void InsertMenu(int index, const MenuItem& popup) {}
    virtual std::vector<std::string> MenuTitles() const { return {}; }
    virtual void PopupMenu(const std::vector<MenuItem>& items, int x, int y) {}
    virtual std::vector<MenuItem> LastPopup() const { return {}; }

    // Trees. Nodes are named by the caller's ids (0: the invisible top).
    virtual void TreeSetPictures(int id, const std::vector<std::shared_ptr<const Picture>>& pics,
                                 int overlay) {}
    // Inserts node at row of parent's children (-1: last).
    virtual void TreeInsert(int id, uint64_t node, uint64_t parent, int row, const TreeNode& data) {
    }
    virtual void TreeUpdate(int id, uint64_t node, const TreeNode& data) {}
    virtual void TreeRemove(int id, uint64_t node) {}  // with its children
    // parent's children in this order (the same nodes).
    virtual void TreeReorder(int id, uint64_t parent, const std::vector<uint64_t>& order) {}
    virtual void TreeExpand(int id, uint64_t node, bool expand) {}
    virtual bool TreeExpanded(int id, uint64_t node) const { return false; }
    virtual void TreeSelect(int id, uint64_t node) {}
    virtual uint64_t TreeSelected(int id) const { return 0; }
    virtual void TreeScrollToTop(int id, uint64_t node) {}
    virtual std::vector<uint64_t> TreeChildren(int id, uint64_t node) const { return {}; }
    virtual bool TreeGet(int id, uint64_t node, TreeNode* data) const { return false; }

    // Chat displays. Lines end with "\r\n" as the text gives them.
    virtual void ChatAppend(int id, const std::vector<TextRun>& runs) {}
    virtual bool ChatAtBottom(int id) const { return false; }
    virtual void ChatScrollToEnd(int id) {}
    virtual void ChatClear(int id) {}
    virtual std::string ChatText(int id) const { return {}; }  // lines ended by "\r\n"
    virtual int ChatLength(int id) const { return 0; }
    virtual int ChatSelectionLength(int id) const { return 0; }
    virtual void ChatSelectAll(int id) {}
    virtual void ChatCopy(int id) {}
    virtual int ChatScrollPosition(int id) const { return 0; }
    virtual void ChatSetScrollPosition(int id, int position) {}

    // Lists (and the entries of a kDropList through the combo box operations).
    virtual void ListInsert(int id, int row, const std::string& text,
                            std::shared_ptr<const Picture> picture = nullptr) {}
    virtual void ListRemove(int id, int row) {}
    virtual void ListClear(int id) {}
    virtual int ListCount(int id) const { return 0; }
    virtual std::string ListText(int id, int row) const { return {}; }
    virtual void ListSetPicture(int id, int row, std::shared_ptr<const Picture> picture) {}
    virtual std::vector<int> ListSelection(int id) const { return {}; }
    virtual void ListSelect(int id, int row, bool selected) {}
    virtual bool ListChecked(int id, int row) const { return false; }
    virtual void ListSetChecked(int id, int row, bool checked) {}
    virtual int ListTop(int id) const { return 0; }
    virtual void ListSetTop(int id, int row) {}
    virtual Area ListRowArea(int id, int row) const { return {}; }  // on the desktop
    virtual void ListShowTip(int id, int row, Area area) {}
    virtual void ListHideTip(int id) {}
    virtual bool ListTipShown(int id) const { return false; }
    virtual int TextWidth(int id, const std::string& text) const { return 0; }  // in its font

    // Status bars: panes that end at the given right edges (-1: the bar's end), or one
    // message in a colour over the whole bar.
    virtual void StatusPanes(int id, const std::vector<int>& edges,
                             const std::vector<std::string>& texts) {}
    virtual void StatusMessage(int id, const std::string& text, uint32_t colour) {}
    virtual std::vector<std::string> StatusTexts(int id) const { return {}; }

    // Picture buttons: which picture is drawn (0 up, 1 down, 2 focus, 3 disabled,
    // -1 the text).
    virtual int ButtonFace(int id) const { return 0; }
};

class HOST_API FormHandler {
public:
    virtual ~FormHandler() = default;
    virtual void OnOpen(Form& form) {}
    virtual void OnEvent(Form& form, int id, Event event) {}
    // Every event with its details; by default the short form above.
    virtual void OnWindowEvent(Form& form, const EventInfo& e) { OnEvent(form, e.id, e.event); }
    // A key meant for control target (its id, 0 for none of the form's); true when the
    // handler took it and the control is not to see it.
    virtual bool OnKey(Form& form, int target, const KeyPress& key) { return false; }
};

// Shows the form modally (to its owner when given) and returns the result its handler
// ended it with. Runs on the UI thread; other threads wait. 2 when the form cannot be
// shown (no UI thread).
HOST_API int RunModal(const FormSpec& spec, FormHandler& handler, WindowId owner = 0);

// The topmost dialog the UI thread is running, or 0. On the UI thread only (other
// threads have no active window): 0 elsewhere.
HOST_API WindowId ActiveWindow();
HOST_API bool WindowExists(WindowId id);

// Test hook: replaces the dialog script for the rest of the process (as HOST_UI_SCRIPT
// would); ResetScript goes back to HOST_UI_SCRIPT.
HOST_API void SetScript(const std::string& steps);
HOST_API void ResetScript();

}  // namespace host::ui
