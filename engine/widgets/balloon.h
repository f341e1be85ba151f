// The speech balloon of a talking head: view 1025 with a word-wrapped text in font 50,
// centred both ways, one priority above the balloon. Showing a text puts the balloon up
// at opacity 200; a second later it starts to fade (one step a second, when the chat
// settings fade balloons) and hides once the opacity is 40 or less.
//
// The balloon's part in on-line chat (the chat log's balloon slots, private lines in
// font 46) is the chat log's (online/chatlog.h), told of a balloon's end by the hook
// below.
#pragma once
#include <cstdint>

#include "engine/platform/gamesettings.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

class qorText;

class ChatBalloon : public qorProp {
public:
    static constexpr int32_t kView = 1025;
    static constexpr int32_t kFont = 50;
    static constexpr int32_t kShownOpacity = 200;
    static constexpr int32_t kHiddenOpacity = 40;  // at or below it the balloon hides
    static constexpr int32_t kTextMargin = 8;      // the text is this much narrower

    ChatBalloon();
    // Deletes its text view when that is still alive.
    ~ChatBalloon() override;

    // The prop's start-up, then the text view (hidden) and the balloon script.
    void Init() override;
    // Hides the balloon and its text.
    void Hide() override;
    // Shows them while the opacity is above 0.
    void Show() override;
    void SetPriority(int32_t priority) override;
    void MoveTo(int32_t x, int32_t y) override;

    // Sets the text (font 50) and runs the script's state 1: shown, fading later.
    void ShowText(const char* text);
    // The balloon's and its text's opacity.
    void SetBalloonOpacity(int32_t opacity);

    qorText* Text() const;

private:
    void PlaceText();

    qorText* text_ = nullptr;
    int32_t textSerial_ = 0;
};

// States: 0 shown at 200; 1 shown at 200, fading from 60 ticks on; 2 one fade step
// (150 / (balloon speed - 1)) a second while fading is on, hidden at 40 or less;
// 3 hidden at opacity 0. The script starts hidden (state 3).
class ChatBalloonScript : public qorScript {
public:
    static constexpr int32_t kFadeDelay = 60;
    void ChangeState(int32_t newState) override;
    // The first cue after Init leaves the balloon hidden.
    void Init(Object* client) override;
};

// Told when a balloon is deleted, before it goes (on-line play's chat log empties the
// player slot that shows it). Null: nobody.
using BalloonGoneHook = void (*)(ChatBalloon* balloon);
void SetBalloonGoneHook(BalloonGoneHook hook);

// The chat settings in force (the application's, or the defaults without one).
const ChatSettings::Values& CurrentChatSettings();
