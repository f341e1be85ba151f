/*
 * Puts up a speech balloon made of two views, the balloon prop and a text view created in Init,
 * and fades it by a script. Show, Hide, moves, priority and opacity are passed on to the text,
 * which is looked up through Text because it can be gone before the balloon. ShowText enters
 * script state 1; cues then alternate between 1 and 2 until the opacity is low enough for state 3
 * to hide both. Init must come before ShowText, as it makes the text and the script.
 */
#include "engine/widgets/balloon.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/scene/feature.h"
#include "engine/widgets/text.h"

namespace {

// The fade step of a balloon speed: the options page sets 2 to 10; other values of the
// settings file are kept in that range so that the step never divides by zero.
int32_t FadeStep(int32_t balloonSpeed) { return 150 / (std::clamp(balloonSpeed, 2, 10) - 1); }

BalloonGoneHook g_balloonGone = nullptr;

}  // namespace

void SetBalloonGoneHook(BalloonGoneHook hook) { g_balloonGone = hook; }

const ChatSettings::Values& CurrentChatSettings() {
    static const ChatSettings::Values defaults;
    VApplication* app = VApplication::Instance();
    return app ? app->settings.chat.live : defaults;
}

ChatBalloon::ChatBalloon() {
    SetView(kView);
    rectOnly = true;
    cursorType = kCursorNone;
}

ChatBalloon::~ChatBalloon() {
    if (g_balloonGone) g_balloonGone(this);
    if (qorText* text = Text()) DisposeLater(text);
    text_ = nullptr;
}

// The serial noted at creation tells this text view from another feature later made at the same
// address, so callers get null and not a stale pointer.
qorText* ChatBalloon::Text() const {
    return text_ && qorFeature::IsAlive(text_, textSerial_) ? text_ : nullptr;
}

void ChatBalloon::Init() {
    qorProp::Init();
    if (!Text()) {
        text_ = new qorText();
        textSerial_ = text_->Serial();
        text_->SetPlane(Plane());
        text_->SetFont(kFont);
        text_->style.wordWrap = true;
        text_->style.align = kAlignCentre | kAlignCentreVertical;
        text_->Init();
        text_->Hide();
        text_->SetPriority(priority_ + 1);
        PlaceText();
    }
    SetScript(new ChatBalloonScript());
}

void ChatBalloon::PlaceText() {
    qorText* text = Text();
    if (!text) return;
    const host::Rect r = Rect();
    const int32_t lineHeight = std::max(1, text->MaxCharHeight());
    const int32_t room = std::max(0, r.Height() - kTextMargin);
    text->SetWidth(std::max(1, r.Width() - kTextMargin));
    text->SetHeight(std::max(lineHeight, room / lineHeight * lineHeight));
    text->MoveTo(r.left + kTextMargin / 2, r.top + kTextMargin / 2);
}

void ChatBalloon::Hide() {
    qorProp::Hide();
    if (qorText* text = Text()) text->Hide();
}

void ChatBalloon::Show() {
    if (opacity_ <= 0) return;
    qorProp::Show();
    if (qorText* text = Text()) text->Show();
}

void ChatBalloon::SetPriority(int32_t priority) {
    qorProp::SetPriority(priority);
    if (qorText* text = Text()) text->SetPriority(priority + 1);
}

void ChatBalloon::MoveTo(int32_t x, int32_t y) {
    qorProp::MoveTo(x, y);
    PlaceText();
}

void ChatBalloon::SetBalloonOpacity(int32_t opacity) {
    SetOpacity(opacity);
    if (qorText* text = Text()) text->SetOpacity(opacity);
}

void ChatBalloon::ShowText(const char* text) {
    if (qorText* view = Text()) {
        view->SetText(text);
        view->SetFont(kFont);
    }
    if (qorScript* script = Script()) script->ChangeState(1);
}

void ChatBalloonScript::Init(Object* client) {
    qorScript::Init(client);
    ChangeState(3);
}

void ChatBalloonScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* balloon = dynamic_cast<ChatBalloon*>(Client());
    if (!balloon) return;
    switch (newState) {
    case 0:
    case 1:
        // The opacity goes first, as Show does nothing while it is 0, which is how state 3 leaves
        // it.
        balloon->SetBalloonOpacity(ChatBalloon::kShownOpacity);
        balloon->Show();
        if (newState == 1) SetTicks(kFadeDelay);
        break;
    case 2: {
        const ChatSettings::Values& chat = CurrentChatSettings();
        if (chat.fadeBalloons)
            balloon->SetBalloonOpacity(
                std::max(0, balloon->Opacity() - FadeStep(chat.balloonSpeed)));
        // At speed 6 the step is 30: five steps take 200 to 50, the sixth gives 20, and the next
        // cue enters state 3. With fading off the opacity stays at 200, and the settings are read
        // again at each later cue.
        if (balloon->Opacity() <= ChatBalloon::kHiddenOpacity) {
            SetTicks(0);
        } else {
            // Back to state 1 without running it, so that the next cue fades again.
            qorScript::ChangeState(1);
            SetTicks(kFadeDelay);
        }
        break;
    }
    case 3:
        balloon->SetBalloonOpacity(0);
        balloon->Hide();
        break;
    default: break;
    }
}
