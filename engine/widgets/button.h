// The game's push button: a prop whose cel shows one of four states (normal, pressed,
// disabled, highlighted), with an optional centred text label, hot keys, auto-repeat
// while held, and separate left and right clicks. At most one button in the game is
// highlighted at a time.
//
// Button classes act by overriding Choose (the base left click calls it; the base right
// click calls the left click) or the click operations themselves.
#pragma once
#include <cstdint>

#include "engine/scene/script.h"
#include "engine/scene/view.h"

class qorText;

class qorButton : public qorProp {
public:
    enum State : int32_t {
        kNormal = 0,
        kPressed = 1,
        kDisabled = 2,
        kHighlighted = 3,
        kNew = 8,  // before Init: forces the first update
    };
    // Label colours as blue, green, red bytes.
    static constexpr uint8_t kNormalColor[3] = {0, 0, 0};
    static constexpr uint8_t kHighlightColor[3] = {255, 255, 255};
    static constexpr uint8_t kDisabledColor[3] = {128, 128, 128};
    static constexpr uint8_t kPressedColor[3] = {50, 50, 255};
    // How long a hot key shows the button pressed.
    static constexpr uint32_t kHotKeyFlashMs = 100;

    qorButton();
    // Deletes the label when it is still alive; stops being the highlighted button.
    ~qorButton() override;

    // See button.cpp: presses, releases, moves over it and hot keys.
    bool HandleEvent(qorEvent& event) override;
    // The prop's start-up; lays the label out; state 0; the appearance.
    void Init() override;
    void SetPriority(int32_t priority) override;
    void MoveTo(int32_t x, int32_t y) override;
    void Show() override;
    // Not held, no repeat, hidden with its label, no longer highlighted.
    void Hide() override;

    // Sets the view and sizes the label to the button's rectangle.
    virtual void SetView(int32_t number);
    // What the button does; the base does nothing.
    virtual void Choose();
    virtual void ClickLeft();
    virtual void ClickRight();
    // Cel, label font and label colour of the state; the cursor type (disabled: the
    // normal pointer).
    virtual void UpdateAppearance();

    // A state other than 3 ends this button's highlight; state 3 ends the former
    // highlighted button's (it drops to normal, or disabled when it is disabled).
    void SetState(int32_t state);
    int32_t GetState() const { return state_; }
    void SetCels(int32_t normal, int32_t pressed, int32_t disabled, int32_t highlighted);
    // The label fonts of normal, pressed, highlighted and disabled; -1 takes the first.
    void SetFonts(int32_t normal, int32_t pressed = -1, int32_t highlighted = -1,
                  int32_t disabled = -1);
    // The label; the character after the first "&" becomes hot key 1 and the "&" is not
    // shown.
    void SetText(const char* text);
    void Enable();
    void Disable();
    bool IsEnabled() const { return enabled_ != 0; }
    bool IsHeld() const { return held_ != 0; }
    qorText* Label() const;

    // The highlighted button of the game (null: none).
    static qorButton* Highlighted();

    char hotKeys[3] = {0, 0, 0};  // lower case; 1 from the label, 2 and 3 set by the creator
    int32_t repeatDelay = -1;     // ticks from the press to the first repeat; -1 none
    int32_t repeatInterval = -1;  // ticks between repeats
    int32_t cels[4] = {0, 1, 2, 3};
    int32_t fonts[4] = {-1, -1, -1, -1};  // normal, highlighted, disabled, pressed
    uint8_t labelColors[4][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {50, 50, 255}};

private:
    bool OnButton(const qorEvent& event);
    void StopRepeat();
    void LayOutLabel();
    void HotKey(bool right);
    // The index into fonts and labelColors of a state.
    static int32_t StyleIndex(int32_t state);

    int32_t held_ = 0;
    int32_t enabled_ = 1;
    int32_t state_ = kNew;
    qorText* label_ = nullptr;
    int32_t labelSerial_ = 0;
};

// Repeats a held button's click: after the repeat delay, then every repeat interval.
class qorButtonRepeatScript : public qorScript {
public:
    explicit qorButtonRepeatScript(bool rightButton) : right(rightButton) {}
    void ChangeState(int32_t newState) override;

    bool right;
};
