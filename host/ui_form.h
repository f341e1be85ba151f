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
// text into an edit or combo box, sets a check box (1 or 0), picks the radio button of
// that code in a group (key: the group's name), or, for "page", shows that page; a key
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
};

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

struct FormSpec {
    std::string name;     // names the form in scripts, logs and pictures
    std::string caption;  // the window title (may be empty)
    int width = 0;
    int height = 0;
    std::vector<std::string> pages;  // the tab labels of the form's kTabs control
    bool pagesIgnoreKeys = false;
    std::vector<Control> controls;
};

enum class Event {
    kClicked,   // button, check box or radio button clicked
    kEdited,    // the user changed the text of an edit or combo box
    kSelected,  // the user picked an entry of a combo box
    kPageShown  // the user showed another page
};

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

    // Closes the dialog; RunModal returns result.
    virtual void End(int result) = 0;
    // A picture of the dialog as it is shown now.
    virtual std::shared_ptr<Picture> Grab() const = 0;
};

class HOST_API FormHandler {
public:
    virtual ~FormHandler() = default;
    virtual void OnOpen(Form& form) {}
    virtual void OnEvent(Form& form, int id, Event event) {}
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
