// Buttons: the states under the pointer, clicks only when released on the button,
// auto-repeat while held, hot keys with their pressed flash, disabled buttons, and one
// highlighted button at a time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "host/clock.h"
#include "host/nullbackend.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace widgettest {
namespace {

// A button on view 71 (140 x 40) that records its clicks with the game time.
class CountingButton : public qorButton {
public:
    void ClickLeft() override {
        lefts.push_back(GameTime());
        qorButton::ClickLeft();
    }
    void ClickRight() override {
        ++rights;
        qorButton::ClickRight();
    }
    void Choose() override { ++chosen; }
    std::vector<uint32_t> lefts;
    int rights = 0;
    int chosen = 0;
};

CountingButton* MakeButton(int32_t x, int32_t y, const char* label = nullptr) {
    auto* b = new CountingButton();
    b->SetView(71);
    if (label) b->SetText(label);
    b->Init();
    b->MoveTo(x, y);
    b->Show();
    return b;
}

class EngineWidgetsButton : public WidgetTest {
protected:
    void Start() {
        StartRoom([this](scenetest::TestRoom&) {
            a = MakeButton(100, 100, "&Deal");
            b = MakeButton(300, 100);
        });
    }
    CountingButton* a = nullptr;
    CountingButton* b = nullptr;
};

TEST_F(EngineWidgetsButton, ClicksOnlyWhenReleasedOnTheButton) {
    Start();
    EXPECT_EQ(a->GetState(), qorButton::kNormal);
    Move(150, 120);
    EXPECT_EQ(a->GetState(), qorButton::kHighlighted);
    EXPECT_TRUE(Press(150, 120));
    EXPECT_EQ(a->GetState(), qorButton::kPressed);
    EXPECT_TRUE(a->IsHeld());
    // Sliding off shows it highlighted; releasing there makes no click.
    Move(20, 20, qorEvent::kLeftButton);
    EXPECT_EQ(a->GetState(), qorButton::kHighlighted);
    Release(20, 20);
    EXPECT_TRUE(a->lefts.empty());
    EXPECT_EQ(a->GetState(), qorButton::kNormal);
    // Sliding back on before the release shows it pressed, and the release clicks.
    Press(150, 120);
    Move(20, 20, qorEvent::kLeftButton);
    Move(160, 125, qorEvent::kLeftButton);
    EXPECT_EQ(a->GetState(), qorButton::kPressed);
    Release(160, 125);
    EXPECT_EQ(a->lefts.size(), 1u);
    EXPECT_EQ(a->chosen, 1);
    EXPECT_EQ(a->GetState(), qorButton::kHighlighted);
    // The right button clicks right, which clicks left.
    Press(150, 120, qorEvent::kRightButton);
    Release(150, 120, qorEvent::kRightButton);
    EXPECT_EQ(a->rights, 1);
    EXPECT_EQ(a->chosen, 2);
}

TEST_F(EngineWidgetsButton, OneButtonIsHighlightedAtATime) {
    Start();
    Move(150, 120);
    EXPECT_EQ(qorButton::Highlighted(), a);
    b->SetState(qorButton::kHighlighted);
    EXPECT_EQ(qorButton::Highlighted(), b);
    EXPECT_EQ(a->GetState(), qorButton::kNormal);
    // A disabled button the highlight leaves drops back to disabled.
    a->SetState(qorButton::kHighlighted);
    b->Disable();
    a->SetState(qorButton::kHighlighted);
    EXPECT_EQ(b->GetState(), qorButton::kDisabled);
}

TEST_F(EngineWidgetsButton, DisabledButtonIgnoresEverything) {
    Start();
    a->Disable();
    EXPECT_EQ(a->GetState(), qorButton::kDisabled);
    EXPECT_EQ(a->cursorType, 1);
    EXPECT_EQ(a->Cel(), a->LastCel());  // cel 2, clamped to the view's last
    qorEvent press;
    press.type = qorEvent::kButtonDown;
    press.x = 150;
    press.y = 120;
    press.modifiers = qorEvent::kLeftButton;
    EXPECT_FALSE(a->HandleEvent(press));
    EXPECT_FALSE(Type('d'));
    EXPECT_TRUE(a->lefts.empty());
    a->Enable();
    EXPECT_EQ(a->GetState(), qorButton::kNormal);
    EXPECT_EQ(a->cursorType, 7);
}

TEST_F(EngineWidgetsButton, HotKeyFromTheLabelClicksAfterAPressedFlash) {
    Start();
    ASSERT_NE(a->Label(), nullptr);
    EXPECT_EQ(a->Label()->Text(), "Deal");
    EXPECT_EQ(a->hotKeys[0], 'd');
    for (int32_t key : {'d', 'D'}) {
        const uint32_t start = host::NowMs();  // the null back end's clock
        const uint64_t presented = host::null::PresentCount();
        EXPECT_TRUE(Type(key));
        EXPECT_GE(host::NowMs() - start, qorButton::kHotKeyFlashMs) << key;
        EXPECT_GT(host::null::PresentCount(), presented) << "the pressed button is shown";
        EXPECT_EQ(a->GetState(), qorButton::kNormal);
    }
    EXPECT_EQ(a->lefts.size(), 2u);
    EXPECT_FALSE(Type('x'));
    // Hot key 3 clicks right.
    b->hotKeys[2] = 'r';
    EXPECT_TRUE(Type('R'));
    EXPECT_EQ(b->rights, 1);
}

TEST_F(EngineWidgetsButton, HeldButtonRepeatsAfterItsDelay) {
    Start();
    a->repeatDelay = 30;
    a->repeatInterval = 10;
    const uint32_t pressed = GameTime();
    Press(150, 120);
    Pass(55);
    Release(150, 120);
    // About ticks 30, 40 and 50 after the press, and once more on release.
    ASSERT_EQ(a->lefts.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const int32_t after = static_cast<int32_t>(a->lefts[i] - pressed);
        EXPECT_GE(after, 30 + 10 * static_cast<int32_t>(i));
        EXPECT_LE(after, 32 + 10 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(a->lefts[3] - pressed, 55u);
    // Sliding off stops the repeats.
    Press(150, 120);
    Move(20, 20, qorEvent::kLeftButton);
    Pass(60);
    EXPECT_EQ(a->lefts.size(), 4u);
    Release(20, 20);
}

}  // namespace
}  // namespace widgettest
