// The in-game dialog boxes: planes drawn inside the game window, not system windows.
// A ViewGroup is a plane with a background picture, a title line, a word-wrapped message
// and one of ten button layouts (engine/widgets/dialoglayout.h). Pressing a button
// stores its result code and (except Help) disables the box; the code that opened the
// box reads the result on its next tick. A draggable box moves by its top 40 pixels.
//
// AutoViewGroup turns result codes straight into state changes of a caller script.
// InfoBox, MinMax and QuitDialog are the game object's ready-made boxes; the game keeps
// one pointer for each, cleared when the box goes.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/plane.h"
#include "engine/scene/script.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialoglayout.h"

class qorText;
class ViewGroup;

constexpr int32_t kDialogFont = 68;
constexpr int32_t kDialogPriority = 500;
// The strip at the top of a box that drags it.
constexpr int32_t kDragStripHeight = 40;

// A button of a dialog box: its label from message (0, 27, 1, cond, seq), the box's font
// in every state, cel 0 but when pressed (1); its click calls the box.
class GroupViewButton : public qorButton {
public:
    GroupViewButton(ViewGroup& box, DialogButton kind);
    // Calls the box's operation of the button.
    void Choose() override;

    ViewGroup& Box() const { return *box_; }
    DialogButton Kind() const { return kind_; }
    uint32_t helpContext = 0;  // the Help button's

private:
    ViewGroup* box_;
    DialogButton kind_;
};

// The six buttons by the names their boxes know them by.
class GroupViewOKButton : public GroupViewButton {
public:
    explicit GroupViewOKButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kOK) {}
};
class GroupViewCancelButton : public GroupViewButton {
public:
    explicit GroupViewCancelButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kCancel) {}
};
class GroupViewHelpButton : public GroupViewButton {
public:
    explicit GroupViewHelpButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kHelp) {}
};
class GroupViewYesButton : public GroupViewButton {
public:
    explicit GroupViewYesButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kYes) {}
};
class GroupViewNoButton : public GroupViewButton {
public:
    explicit GroupViewNoButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kNo) {}
};
class GroupViewExitButton : public GroupViewButton {
public:
    explicit GroupViewExitButton(ViewGroup& box) : GroupViewButton(box, DialogButton::kExit) {}
};

// The top strip of a draggable box.
class PlaneDragger : public qorFeature {
public:
    explicit PlaneDragger(ViewGroup& box);
    // x within 0..box width and y within 0..40 (plane coordinates).
    bool OnMe(int32_t x, int32_t y) override;
    // Left press on the strip starts; moves drag the box (unclaimed); the left release
    // drops it inside the window.
    bool HandleEvent(qorEvent& event) override;

    bool dragging = false;
    int32_t grabX = 0;
    int32_t grabY = 0;

private:
    ViewGroup* box_;
};

class ViewGroup : public qorPlane {
public:
    // A plane of the main window at that priority; a draggable box has its dragger.
    ViewGroup(bool draggable, int32_t priority);
    ~ViewGroup() override;

    // Sets the picture and makes the layout's buttons; joins the current room's planes
    // at priority 500. A type outside 1..10 gives no picture and no buttons.
    virtual void Layout(int32_t type);
    virtual void OnOK();
    virtual void OnCancel();
    // Opens the help at the box's help context (when not 0); the box stays enabled.
    virtual void OnHelp();
    virtual void OnYes();
    virtual void OnNo();
    virtual void OnExit();

    // The title line and the message, each a text view of the box's font (replacing an
    // earlier one). The message setters do nothing without a message.
    void SetTitle(const char* text);
    void SetMessage(const char* text);
    void SetMessageColour(uint32_t rgb);
    void MoveMessage(int32_t x, int32_t y);
    void SetMessageWidth(int32_t width);
    void SetMessageHeight(int32_t height);
    void SetMessageFont(int32_t number);
    // Puts a view into the box at priority 1, initialises it, then shows or hides it.
    void AddView(qorFeature* view, bool shown);

    int32_t LayoutType() const { return layoutType_; }
    GroupViewButton* Button(DialogButton kind) const;
    qorText* Title() const;
    qorText* Message() const;
    PlaneDragger* Dragger() const { return dragger_; }
    int32_t ButtonArea() const { return buttonArea_; }

    int32_t result = kResultNone;
    uint32_t helpContext = 0;
    int32_t font = kDialogFont;

protected:
    // Stores the code; every button but Help disables the box.
    void Press(DialogButton kind);

private:
    GroupViewButton* MakeButton(const DialogButtonPlace& place);
    DialogSize BoxSize() const { return {Width(), Height()}; }
    static DialogSize ButtonSize(const qorButton* button);

    int32_t layoutType_ = 0;
    int32_t buttonArea_ = 0;
    GroupViewButton* buttons_[6] = {};  // by DialogButton
    int32_t buttonSerials_[6] = {};
    qorText* title_ = nullptr;
    int32_t titleSerial_ = 0;
    qorText* message_ = nullptr;
    int32_t messageSerial_ = 0;
    PlaneDragger* dragger_ = nullptr;
};

// A box whose buttons lead its caller script into states: a result mapped to state s
// makes the caller's next cue enter s.
class AutoViewGroup : public ViewGroup {
public:
    AutoViewGroup(bool draggable, int32_t priority) : ViewGroup(draggable, priority) {}

    // The layout, centred in the window.
    void Layout(int32_t type) override;
    // The plane's doit; then a stored result goes to the caller (see dialog.cpp).
    void Doit() override;

    void SetCaller(qorScript* script) {
        caller_ = ScriptRef(script);
        callerSet_ = script != nullptr;
    }
    // An earlier mapping of the code goes; the pair is appended.
    void MapButton(int32_t code, int32_t state);
    int32_t MappedState(int32_t code) const;

private:
    ScriptRef caller_;
    bool callerSet_ = false;
    std::vector<int32_t> codes_;
    std::vector<int32_t> states_;
};

// The game's information box: layout 1, centred; OK deletes it.
class InfoBox : public ViewGroup {
public:
    InfoBox() : ViewGroup(true, 0) {}
    ~InfoBox() override;
    virtual void Open();
    void OnOK() override;
};

// The table limits box: layout 9, priority 750; Exit deletes it. From its making on it is
// one of the current room's planes, so the room deletes it, laid out or not.
class MinMax : public ViewGroup {
public:
    MinMax();
    ~MinMax() override;
    virtual void Open();
    void OnExit() override;
};

// Asks whether to quit: layout 8 at (160, 120), priority 1000. Yes ends the game, No
// returns to it; either deletes the box. Like the limits box, one of the current room's
// planes from its making on.
class QuitDialog : public ViewGroup {
public:
    QuitDialog();
    ~QuitDialog() override;
    // Brings the main window forward, ends the busy state, lays the box out.
    virtual void Open();
    void OnYes() override;
    void OnNo() override;
};

// The game's quit question: a quit dialog with the texts of message module 0, open.
QuitDialog* MakeQuitDialog();
