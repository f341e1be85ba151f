// Event handling of a button (qorButton::HandleEvent); a disabled or hidden button takes
// nothing, and "on" means the event's point hits the button:
//   1. a press of either button on it (or while held): held, pressed, claimed; with a
//      repeat delay the repeat script starts for that side;
//   2. a release (on it or while held) ends the repeat; the release of a held button is
//      claimed, and on the button it highlights it and clicks that side, off it the
//      button goes back to normal;
//   3. a move while held is claimed and shows pressed on the button, highlighted (and no
//      more repeats) off it; a move onto a button not held highlights it and is claimed;
//      any other move makes it normal;
//   4. a character equal to hot key 1 or 2 flashes the button pressed (painted at once,
//      100 ms) and clicks left; hot key 3 clicks right;
//   5. after a move, a button still alive sets its cursor and runs its tooltip when the
//      pointer is on it, and drops the tooltip otherwise.
#include "engine/widgets/button.h"

#include <cctype>
#include <string>

#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/scene/plane.h"
#include "engine/widgets/text.h"
#include "host/clock.h"

namespace {

qorButton* g_highlighted = nullptr;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

qorButton* qorButton::Highlighted() { return g_highlighted; }

qorButton::qorButton() = default;

qorButton::~qorButton() {
    if (qorText* label = Label()) delete label;
    label_ = nullptr;
    if (g_highlighted == this) g_highlighted = nullptr;
}

qorText* qorButton::Label() const {
    return qorFeature::IsAlive(label_, labelSerial_) ? label_ : nullptr;
}

int32_t qorButton::StyleIndex(int32_t state) {
    switch (state) {
    case kPressed: return 3;
    case kDisabled: return 2;
    case kHighlighted: return 1;
    default: return 0;
    }
}

void qorButton::Init() {
    qorProp::Init();
    if (Label()) LayOutLabel();
    if (state_ != kNormal) SetState(kNormal);
    UpdateAppearance();
}

void qorButton::LayOutLabel() {
    qorText* label = Label();
    if (!label || !Plane()) return;
    label->SetWidth(right - left);
    label->SetHeight(bottom - top);
    label->MoveTo(x_, y_);
    label->cursorType = kCursorNone;
    label->SetPlane(Plane());
    if (!label->IsPlaced()) {
        const bool hide = IsHidden();
        label->Init();
        if (hide) label->Hide();
    }
}

void qorButton::SetState(int32_t state) {
    if (state == state_) return;
    if (state != kHighlighted) {
        if (g_highlighted == this) g_highlighted = nullptr;
    } else {
        if (qorButton* former = g_highlighted; former && former != this)
            former->SetState(former->IsEnabled() ? kNormal : kDisabled);
        g_highlighted = this;
    }
    state_ = state;
    UpdateAppearance();
}

void qorButton::UpdateAppearance() {
    if (state_ < kNormal || state_ > kHighlighted) return;
    cursorType = state_ == kDisabled ? kCursorNormal : kCursorHand;
    SetCel(cels[state_]);
    qorText* label = Label();
    if (!label) return;
    const int32_t style = StyleIndex(state_);
    if (fonts[0] != -1) label->SetFont(fonts[style]);
    const uint8_t* color = labelColors[style];
    if (!std::equal(color, color + 3, label->style.foreground)) {
        std::copy(color, color + 3, label->style.foreground);
        label->MarkChanged();
    }
}

void qorButton::SetCels(int32_t normal, int32_t pressed, int32_t disabled, int32_t highlighted) {
    cels[kNormal] = normal;
    cels[kPressed] = pressed;
    cels[kDisabled] = disabled;
    cels[kHighlighted] = highlighted;
    UpdateAppearance();
}

void qorButton::SetFonts(int32_t normal, int32_t pressed, int32_t highlighted, int32_t disabled) {
    fonts[0] = normal;
    fonts[3] = pressed == -1 ? normal : pressed;
    fonts[1] = highlighted == -1 ? normal : highlighted;
    fonts[2] = disabled == -1 ? normal : disabled;
    if (qorText* label = Label()) label->SetFont(normal);
}

void qorButton::SetText(const char* text) {
    if (!Label()) {
        label_ = new qorText();
        labelSerial_ = label_->Serial();
        label_->style.align = kAlignCentre | kAlignCentreVertical;
        label_->SetPriority(Priority() + 1);
        label_->MoveTo(qorFeature::GetX(), qorFeature::GetY());
        label_->SetWidth(right - left);
        label_->SetHeight(bottom - top);
        if (fonts[0] != -1) label_->SetFont(fonts[0]);
        if (IsPlaced()) LayOutLabel();
        if (!IsHidden()) label_->Show();
    }
    std::string shown = text ? text : "";
    if (const size_t amp = shown.find('&'); amp != std::string::npos) {
        if (amp + 1 < shown.size()) hotKeys[0] = Lower(shown[amp + 1]);
        shown.erase(amp, 1);
    }
    label_->SetText(shown.c_str());
    UpdateAppearance();
}

void qorButton::Enable() {
    if (enabled_) return;
    enabled_ = 1;
    held_ = 0;
    int32_t x = 0, y = 0;
    bool pointerOn = false;
    Window* window = Window::Main();
    if (placed_ && Plane() && window && window->Handle() &&
        window->Handle()->GetPointerPosition(x, y))
        pointerOn = OnMe(x - window->drawingArea.left - Plane()->Left(),
                         y - window->drawingArea.top - Plane()->Top());
    SetState(pointerOn ? kHighlighted : kNormal);
}

void qorButton::Disable() {
    if (!enabled_) return;
    enabled_ = 0;
    held_ = 0;
    StopRepeat();
    SetState(kDisabled);
}

void qorButton::SetView(int32_t number) {
    qorView::SetView(number);
    if (qorText* label = Label()) {
        label->SetWidth(right - left);
        label->SetHeight(bottom - top);
    }
}

void qorButton::SetPriority(int32_t priority) {
    const int32_t delta = priority - Priority();
    qorProp::SetPriority(priority);
    if (qorText* label = Label()) label->SetPriority(label->Priority() + delta);
}

void qorButton::MoveTo(int32_t x, int32_t y) {
    qorProp::MoveTo(x, y);
    // The label goes to the button's point (where it was made), whatever the cel's origin.
    if (qorText* label = Label()) label->MoveTo(x, y);
}

void qorButton::Show() {
    qorProp::Show();
    if (qorText* label = Label()) label->Show();
}

void qorButton::Hide() {
    held_ = 0;
    StopRepeat();
    qorProp::Hide();
    if (qorText* label = Label()) label->Hide();
    if (g_highlighted == this) g_highlighted = nullptr;
}

void qorButton::Choose() {}

void qorButton::ClickLeft() { Choose(); }

void qorButton::ClickRight() { ClickLeft(); }

void qorButton::StopRepeat() {
    if (dynamic_cast<qorButtonRepeatScript*>(script_)) SetScript(nullptr);
}

bool qorButton::OnButton(const qorEvent& event) { return OnMeEvent(event); }

void qorButton::HotKey(bool right) {
    SetState(kPressed);
    if (Window* window = Window::Main()) window->PaintNow();
    host::SleepMs(kHotKeyFlashMs);
    SetState(kNormal);
    if (right)
        ClickRight();
    else
        ClickLeft();
}

bool qorButton::HandleEvent(qorEvent& event) {
    if (!enabled_ || hidden_) return false;
    RunGuard guard(*this);
    const bool on = OnButton(event);
    const bool left = (event.modifiers & qorEvent::kLeftButton) != 0;
    const bool rightButton = (event.modifiers & qorEvent::kRightButton) != 0;
    switch (event.type) {
    case qorEvent::kButtonDown:
        if (event.IsClaimed() || !(on || held_) || held_ || !(left || rightButton)) break;
        held_ = 1;
        event.Claim();
        if (state_ != kPressed) SetState(kPressed);
        if (repeatDelay >= 0) SetScript(new qorButtonRepeatScript(!left));
        break;
    case qorEvent::kButtonUp:
        if (event.IsClaimed() || !(on || held_)) break;
        StopRepeat();
        if (!held_ || !(left || rightButton)) break;
        held_ = 0;
        event.Claim();
        if (!on) {
            SetState(kNormal);
            break;
        }
        if (state_ != kHighlighted) SetState(kHighlighted);
        if (left)
            ClickLeft();
        else
            ClickRight();
        return true;
    case qorEvent::kMouseMove:
        if (held_) {
            event.Claim();
            if (on) {
                SetState(kPressed);
            } else {
                SetState(kHighlighted);
                StopRepeat();
            }
        } else if (on && !event.IsClaimed()) {
            SetState(kHighlighted);
            event.Claim();
        } else {
            SetState(kNormal);
        }
        break;
    case qorEvent::kChar: {
        if (event.IsClaimed()) break;
        const char c = Lower(static_cast<char>(event.key));
        if (c == 0) break;
        if (c == hotKeys[0] || c == hotKeys[1]) {
            event.Claim();
            HotKey(false);
            return true;
        }
        if (c == hotKeys[2]) {
            event.Claim();
            HotKey(true);
            return true;
        }
        break;
    }
    default: break;
    }
    if (event.type == qorEvent::kMouseMove && guard.Alive() && qorFeature::IsAlive(this)) {
        if (on) {
            if (cursorType != kCursorNone) SetCursorType(cursorType);
            event.Claim();
            if (HasTooltip(event)) RunTooltip(event);
        } else {
            KillTooltip();
        }
    }
    return event.IsClaimed();
}

// ---------------------------------------------------------------------------------------
// Auto-repeat

void qorButtonRepeatScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* button = dynamic_cast<qorButton*>(Client());
    if (!button) return;
    if (newState == 0) {
        SetTicks(button->repeatDelay);
        return;
    }
    if (button->IsEnabled() && !button->IsHidden()) {
        RunGuard guard(*this);
        if (right)
            button->ClickRight();
        else
            button->ClickLeft();
        if (!guard.Alive()) return;
    }
    SetTicks(button->repeatInterval);
    qorScript::ChangeState(0);  // the next cue comes back to the click
}
