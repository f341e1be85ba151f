// The dialog boxes. A box is made by its user, laid out (directly or by its Open), and
// lives until its user or its own button deletes it, or its room goes with its planes.
//
// A box's own button deletes the box through DisposeLater: the click runs inside the
// box's event walk, so the box goes after the pass and nothing of it is touched again.
#include "engine/widgets/dialog.h"

#include <algorithm>
#include <cstring>

#include "engine/base/routines.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/widgets/text.h"

namespace {

// The label of a button: message (0, 27, 1, cond, seq).
const char* LabelOf(DialogButton kind) {
    auto label = [](uint16_t cond, uint8_t seq) {
        return MessageKey(0, 27, 1, cond, seq).GetText();
    };
    switch (kind) {
    case DialogButton::kOK: {
        // Static, so that the returned pointer outlives the call; it holds until the next request
        // for the OK label. The button's SetText copies the characters at once.
        static std::string ok;
        ok = std::string(label(435, 4)) + " ";
        return ok.c_str();
    }
    case DialogButton::kCancel: return label(436, 1);
    case DialogButton::kYes: return label(435, 2);
    case DialogButton::kNo: return label(435, 3);
    case DialogButton::kHelp: return label(436, 2);
    // Null makes the button's constructor skip SetText, so an exit button has no label view.
    case DialogButton::kExit: return nullptr;
    }
    return nullptr;
}

size_t Slot(DialogButton kind) { return static_cast<size_t>(kind); }

qorText* LiveText(qorText* text, int32_t serial) {
    return qorFeature::IsAlive(text, serial) ? text : nullptr;
}

// Clears the game's pointer to a box that goes.
template <class Box>
void LetGo(Box* qorGame::*slot, const ViewGroup* box) {
    // The pointer is cleared only while it still names this box, so the late deletion of an old
    // box can't wipe out the pointer to a newer one.
    if (qorGame* game = qorGame::Instance(); game && game->*slot == box) game->*slot = nullptr;
}

// The main window's drawing area at the origin (640 x 480 without a window).
host::Rect WindowArea() {
    const Window* window = Window::Main();
    return window ? host::Rect{0, 0, window->drawingArea.Width(), window->drawingArea.Height()}
                  : host::Rect{0, 0, 640, 480};
}

// Moves a box to the middle of the main window.
void CentreInWindow(qorPlane& box) {
    // The target is the difference of the two centres: a 300 x 200 box whose rectangle starts at
    // 0, 0 goes to 170, 140 in a 640 x 480 window.
    const host::Rect w = WindowArea();
    const host::Rect b = box.PlaneRect();
    box.MoveTo((w.left + w.right) / 2 - (b.left + b.right) / 2,
               (w.top + w.bottom) / 2 - (b.top + b.bottom) / 2);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons and the dragger

GroupViewButton::GroupViewButton(ViewGroup& box, DialogButton kind) : box_(&box), kind_(kind) {
    // Only the pressed state has a cel of its own; disabled and highlighted look like normal.
    SetCels(0, 1, 0, 0);
    SetFonts(box.font, box.font, box.font, box.font);
    if (const char* label = LabelOf(kind)) SetText(label);
    if (kind == DialogButton::kHelp) {
        // Hot key 2, because SetText fills hot key 1 from the label's "&".
        hotKeys[1] = '?';
        helpContext = box.helpContext;
    }
}

// Passes the click to the box's handler, which a derived box may override. The handler may queue
// the box for deletion, so nothing follows it here.
void GroupViewButton::Choose() {
    switch (kind_) {
    case DialogButton::kOK: box_->OnOK(); break;
    case DialogButton::kCancel: box_->OnCancel(); break;
    case DialogButton::kHelp:
        // The button's context, copied from the box when the button was made, wins over one set on
        // the box since then.
        box_->helpContext = helpContext;
        box_->OnHelp();
        break;
    case DialogButton::kYes: box_->OnYes(); break;
    case DialogButton::kNo: box_->OnNo(); break;
    case DialogButton::kExit: box_->OnExit(); break;
    }
}

PlaneDragger::PlaneDragger(ViewGroup& box) : box_(&box) { cursorType = kCursorNone; }

// The strip runs across the full width at the top of the box, in the box's own coordinates, with
// both edges included.
bool PlaneDragger::OnMe(int32_t x, int32_t y) {
    return x >= 0 && x <= box_->Width() && y >= 0 && y <= kDragStripHeight;
}

bool PlaneDragger::HandleEvent(qorEvent& event) {
    const bool left = (event.modifiers & qorEvent::kLeftButton) != 0;
    switch (event.type) {
    case qorEvent::kButtonDown:
        // A press already claimed by another view, such as a button lying on the strip, starts no
        // drag.
        if (event.IsClaimed() || !left || dragging || !OnMe(event.x, event.y)) break;
        dragging = true;
        grabX = event.x;
        grabY = event.y;
        event.Claim();
        break;
    case qorEvent::kMouseMove:
        // The event's point is relative to the box, so the grab point needs no update: with the
        // box at 100, a grab at 10 and a move to 25, the box goes to 115 and the pointer is at 10
        // in it again. The move stays unclaimed.
        if (dragging) box_->MoveTo(box_->Left() + event.x - grabX, box_->Top() + event.y - grabY);
        break;
    case qorEvent::kButtonUp: {
        if (!left || !dragging) break;
        int32_t x = box_->Left() + event.x - grabX, y = box_->Top() + event.y - grabY;
        // Only the release is passed through KeepInWindow; during the drag the box follows the
        // pointer freely. The release isn't tested for a claim, so a drag ends even when another
        // view has taken the event.
        KeepInWindow(WindowArea(), {box_->Width(), box_->Height()}, x, y);
        box_->MoveTo(x, y);
        dragging = false;
        event.Claim();
        break;
    }
    default: break;
    }
    return event.IsClaimed();
}

// ---------------------------------------------------------------------------------------
// ViewGroup

ViewGroup::ViewGroup(bool draggable, int32_t priority) : qorPlane(Window::Main(), false, priority) {
    if (!draggable) return;
    dragger_ = new PlaneDragger(*this);
    dragger_->SetPlane(this);
    dragger_->Init();
    dragger_->Show();
}

ViewGroup::~ViewGroup() = default;

GroupViewButton* ViewGroup::Button(DialogButton kind) const {
    // The serial tells the box's button from a new feature made where a deleted one was.
    GroupViewButton* b = buttons_[Slot(kind)];
    // A button that has been moved to another plane no longer counts as the box's.
    return qorFeature::IsAlive(b, buttonSerials_[Slot(kind)]) && b->Plane() == this ? b : nullptr;
}

qorText* ViewGroup::Title() const { return LiveText(title_, titleSerial_); }
qorText* ViewGroup::Message() const { return LiveText(message_, messageSerial_); }

DialogSize ViewGroup::ButtonSize(const qorButton* button) {
    return button ? DialogSize{button->right - button->left, button->bottom - button->top}
                  : DialogSize{};
}

GroupViewButton* ViewGroup::MakeButton(const DialogButtonPlace& place) {
    GroupViewButton* button = nullptr;
    switch (place.button) {
    case DialogButton::kOK: button = new GroupViewOKButton(*this); break;
    case DialogButton::kCancel: button = new GroupViewCancelButton(*this); break;
    case DialogButton::kHelp: button = new GroupViewHelpButton(*this); break;
    case DialogButton::kYes: button = new GroupViewYesButton(*this); break;
    case DialogButton::kNo: button = new GroupViewNoButton(*this); break;
    case DialogButton::kExit: button = new GroupViewExitButton(*this); break;
    }
    button->SetView(place.view);
    button->Hide();
    button->Enable();
    // Negative coordinates become 0. In a layout placed by size, OK, Cancel and Help are moved
    // again once they all exist.
    button->MoveTo(std::max(place.x, 0), std::max(place.y, 0));
    AddView(button, true);
    // One slot for each kind: a second button of the same kind takes over the lookup, though the
    // first stays on the plane.
    buttons_[Slot(place.button)] = button;
    buttonSerials_[Slot(place.button)] = button->Serial();
    return button;
}

// Builds the box from a layout type: picture, buttons, places, room, priority. SetMessage relies
// on the button area stored here, so Layout comes before it.
void ViewGroup::Layout(int32_t type) {
    layoutType_ = type;
    buttons_[Slot(DialogButton::kOK)] = nullptr;
    buttons_[Slot(DialogButton::kCancel)] = nullptr;
    buttons_[Slot(DialogButton::kHelp)] = nullptr;
    buttonArea_ = 0;
    const DialogLayout layout = LayoutOf(type);
    SetPic(layout.picture);
    buttonArea_ = layout.buttonArea;
    for (const DialogButtonPlace& place : layout.buttons) MakeButton(place);
    if (layout.placedBySize) {
        GroupViewButton* ok = Button(DialogButton::kOK);
        GroupViewButton* cancel = Button(DialogButton::kCancel);
        GroupViewButton* help = Button(DialogButton::kHelp);
        // A missing button goes in as an empty size. The result is read by index in the order OK,
        // Cancel, Help, so it must keep a place for a button that is missing.
        const std::vector<host::Rect> places =
            PlaceBySize(BoxSize(), ButtonSize(ok), ButtonSize(cancel), ButtonSize(help));
        GroupViewButton* inOrder[] = {ok, cancel, help};
        for (size_t i = 0; i < 3; ++i)
            if (inOrder[i]) inOrder[i]->MoveTo(places[i].left, places[i].top);
    }
    if (qorGame* game = qorGame::Instance())
        if (qorRoom* room = game->Room()) room->AddPlane(this);
    // A box that needs another priority sets it after Layout, as MinMax and QuitDialog do in Open.
    SetPriority(kDialogPriority);
}

// The plane must be set before Init: a button's Init lays out its label only when it has a plane.
// The priority follows, and a button's label shifts by the same amount.
void ViewGroup::AddView(qorFeature* view, bool shown) {
    if (!view) return;
    view->SetPlane(this);
    view->Init();
    view->SetPriority(1);
    if (shown)
        view->Show();
    else
        view->Hide();
}

void ViewGroup::SetTitle(const char* text) {
    // The old title is deleted at once and not through DisposeLater, so no code may hold on to it
    // over this call.
    if (qorText* old = Title()) delete old;
    auto* title = new qorText();
    title_ = title;
    titleSerial_ = title->Serial();
    title->SetFont(font);
    // The font is set first, since the height of the title is one line of it.
    title->SetHeight(title->MaxCharHeight());
    title->SetWidth(321);
    title->style.align = kAlignLeft | kAlignCentreVertical;
    title->MoveTo(19, 2);
    title->SetTextColor(0xFFFFFF);
    title->SetText(text);
    AddView(title, true);
}

// Works in two passes: the text is measured at a provisional width, 274 for a box 300 wide, and
// the measured height then lets MessageArea choose the final rectangle.
void ViewGroup::SetMessage(const char* text) {
    if (qorText* old = Message()) delete old;
    auto* message = new qorText();
    message_ = message;
    messageSerial_ = message->Serial();
    message->SetFont(font);
    message->style.wordWrap = true;
    message->SetWidth(Width() - 26);
    const int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    const TextSize size = message->Measure(text, 0, length);
    const host::Rect area = MessageArea(BoxSize(), buttonArea_, size.height);
    message->SetWidth(area.Width());
    message->SetHeight(area.Height());
    message->style.align = kAlignCentre | kAlignCentreVertical;
    message->MoveTo(area.left, area.top);
    AddView(message, true);
    message->SetText(text);
}

// This and the four setters below change the present message view only. They do nothing before
// SetMessage, and a later SetMessage makes a new view without their changes.
void ViewGroup::SetMessageColour(uint32_t rgb) {
    if (qorText* m = Message()) m->SetTextColor(rgb);
}
void ViewGroup::MoveMessage(int32_t x, int32_t y) {
    if (qorText* m = Message()) m->MoveTo(x, y);
}
void ViewGroup::SetMessageWidth(int32_t width) {
    if (qorText* m = Message()) m->SetWidth(width);
}
void ViewGroup::SetMessageHeight(int32_t height) {
    if (qorText* m = Message()) m->SetHeight(height);
}
void ViewGroup::SetMessageFont(int32_t number) {
    if (qorText* m = Message()) m->SetFont(number);
}

// Only records the code and, for some kinds, disables the box against further input; acting on the
// result is left to whoever reads it, such as AutoViewGroup::Doit.
void ViewGroup::Press(DialogButton kind) {
    result = ResultCode(kind);
    if (ButtonDisablesBox(kind)) Disable();
}

void ViewGroup::OnOK() { Press(DialogButton::kOK); }
void ViewGroup::OnCancel() { Press(DialogButton::kCancel); }
void ViewGroup::OnYes() { Press(DialogButton::kYes); }
void ViewGroup::OnNo() { Press(DialogButton::kNo); }
void ViewGroup::OnExit() { Press(DialogButton::kExit); }

void ViewGroup::OnHelp() {
    // A context of 0 opens no help, but the press is recorded all the same.
    if (helpContext != 0) Window::OpenHelp(helpContext);
    Press(DialogButton::kHelp);
}

// ---------------------------------------------------------------------------------------
// AutoViewGroup

void AutoViewGroup::Layout(int32_t type) {
    ViewGroup::Layout(type);
    CentreInWindow(*this);
}

// Codes and states are parallel lists, so both are changed together. A code mapped before is
// removed first, which keeps one entry for each code and makes the newest mapping count.
void AutoViewGroup::MapButton(int32_t code, int32_t state) {
    for (size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) {
            codes_.erase(codes_.begin() + static_cast<std::ptrdiff_t>(i));
            states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    codes_.push_back(code);
    states_.push_back(state);
}

int32_t AutoViewGroup::MappedState(int32_t code) const {
    for (size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return states_[i];
    return -1;
}

// Turns a recorded press into a state change of the caller's script, after the plane's own pass.
// That pass can delete the box, hence the guard before any member is read. The box itself is not
// deleted here.
void AutoViewGroup::Doit() {
    RunGuard guard(*this);
    qorPlane::Doit();
    if (!guard.Alive() || result == kResultNone) return;
    // The flag tells a caller that was never set from one that has since been deleted; both end
    // without a state change, and the result is kept.
    if (!callerSet_ && !caller_) {
        DebugTrace("AutoViewGroup:: Caller not set\n");
        return;
    }
    qorScript* caller = caller_.Get();
    if (!caller) {
        DebugTrace("AutoViewGroup:: Caller was deleted\n");
        caller_.Reset();
        callerSet_ = false;
        return;
    }
    if (codes_.empty()) {
        DebugTrace("AutoViewGroup:: state tables not initialized\n");
        return;
    }
    for (size_t i = 0; i < codes_.size(); ++i) {
        if (codes_[i] != result) continue;
        // The state before the mapped one, without acting on it: the cue enters the
        // mapped state.
        caller->qorScript::ChangeState(states_[i] - 1);
        // With code 1 mapped to state 5, the caller is put in state 4 and the cue takes it to 5.
        // The qualified call above passes by the caller's own override, so state 4 is not run.
        caller->SetTicks(0);
        // Cleared so that one press cues the caller once and not again on the next pass.
        result = kResultNone;
        return;
    }
    DebugTrace(DebugPrintf("AutoViewGroup:: button %d not handled\n", result));
}

// ---------------------------------------------------------------------------------------
// The game's boxes

InfoBox::~InfoBox() { LetGo(&qorGame::messageDialog, this); }

void InfoBox::Open() {
    Layout(1);
    CentreInWindow(*this);
}

// Doesn't go through Press, so no result is recorded. The game's pointer is cleared at once
// because the box itself lives on until the pass is over.
void InfoBox::OnOK() {
    LetGo(&qorGame::messageDialog, this);
    DisposeLater(this);
}

namespace {

// A box of the game's own joins the current room's planes when it is made.
void JoinCurrentRoom(qorPlane& box) {
    if (qorGame* game = qorGame::Instance())
        if (qorRoom* room = game->Room()) room->AddPlane(&box);
}

}  // namespace

MinMax::MinMax() : ViewGroup(true, 0) { JoinCurrentRoom(*this); }

MinMax::~MinMax() { LetGo(&qorGame::minMaxDialog, this); }

void MinMax::Open() {
    Layout(9);
    // Must follow Layout, which sets the common dialog priority.
    SetPriority(750);
}

void MinMax::OnExit() {
    LetGo(&qorGame::minMaxDialog, this);
    DisposeLater(this);
}

QuitDialog::QuitDialog() : ViewGroup(true, 0) { JoinCurrentRoom(*this); }

QuitDialog::~QuitDialog() { LetGo(&qorGame::quitDialog, this); }

void QuitDialog::Open() {
    // The window is restored and raised first, so that the question is in view even if the game
    // was minimised.
    if (Window* window = Window::Main(); window && window->Handle()) {
        window->Handle()->Restore();
        window->Handle()->Raise();
    }
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
    Layout(8);
    MoveTo(160, 120);
    SetPriority(1000);
}

void QuitDialog::OnYes() {
    // Cleared before Quit, so that nothing run by Quit finds this box through the game's pointer.
    LetGo(&qorGame::quitDialog, this);
    if (qorGame* game = qorGame::Instance()) game->Quit(true);
    DisposeLater(this);
}

void QuitDialog::OnNo() {
    LetGo(&qorGame::quitDialog, this);
    DisposeLater(this);
}

// Open goes first, because SetMessage needs the laid-out box. The box is not stored in
// qorGame::quitDialog here; that is left to the caller.
QuitDialog* MakeQuitDialog() {
    auto* box = new QuitDialog();
    box->Open();
    box->SetTitle(MessageKey(0, 27, 8, 437, 1).GetText());
    box->SetMessage(MessageKey(0, 27, 8, 435, 1).GetText());
    return box;
}
