// Talking heads. A Talker is a prop whose view has loops for resting (12), blinking (10),
// fidgeting (13 and 14), eight emotions (2 to 9) and a persona picture (1); a second prop
// shows the mouth (loop 16 of the same view, one priority above the head) and moves it in
// step with the recorded speech through the line's lip-sync list; a chat balloon two
// priorities above shows what is said. While idle the head blinks and fidgets at random
// intervals; emoticons in what it says make it show an emotion with its sound.
//
// Modes: 0 new, 1 rest, 2 blink, 3 emotion, 4 fidget. Speaking is apart from the mode:
// Say puts the head at rest with its speech script running until the line's sound ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/resources/messagekey.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

class ChatBalloon;
class syncCycle;

// Emotions: 1 none, 2 smile, 3 laugh, 4 think, 5 frown, 6 shock, 7 surprise, 8 wink,
// 9 rude.
enum Emotion : int32_t {
    kEmotionNone = 1,
    kEmotionSmile = 2,
    kEmotionLaugh = 3,
    kEmotionThink = 4,
    kEmotionFrown = 5,
    kEmotionShock = 6,
    kEmotionSurprise = 7,
    kEmotionWink = 8,
    kEmotionRude = 9,
};

// The emotion's sound name into the buffer: the settings value of its key ("smile" ...,
// default "92207" ...), with ".wav" appended when it holds no dot; "" for numbers outside
// 2..9. Returns the buffer.
const char* EmotionSoundName(int32_t emotion, char* buffer, size_t size);
// The emotion of a chat line's emoticons, tested on an upper-case copy in table order
// (the first match wins); 1 when there is none.
int32_t EmotionFromChatText(const char* text);

class Talker : public qorProp {
public:
    enum Mode : int32_t {
        kModeNew = 0,
        kModeRest = 1,
        kModeBlink = 2,
        kModeEmotion = 3,
        kModeFidget = 4
    };

    static constexpr int32_t kPersonaLoop = 1;
    static constexpr int32_t kBlinkLoop = 10;
    static constexpr int32_t kRestLoop = 12;
    static constexpr int32_t kFidgetLoop = 13;  // and 14
    static constexpr int32_t kMouthLoop = 16;
    static constexpr uint32_t kBlinkInterval = 240;
    static constexpr uint32_t kFidgetInterval = 1800;
    static constexpr int32_t kBalloonRise = 130;  // the balloon sits this far above
    static constexpr int32_t kSpeechPriority = 30000;
    static constexpr int32_t kEmotionSoundPriority = 100;
    static constexpr int32_t kClickVerb = 34;

    Talker();
    // Deletes the mouth and the balloon when they are still alive; the voice stops.
    ~Talker() override;

    // A button release over the head or its mouth, while silent and with a click noun,
    // says one of the click lines (when the characters' talkativeness allows).
    bool HandleEvent(qorEvent& event) override;
    // Cycle speed 6; the prop's start-up; the mouth and the balloon; rest.
    void Init() override;
    // The head's, with the mouth and the balloon kept at their distances.
    void SetPriority(int32_t priority) override;
    void MoveTo(int32_t x, int32_t y) override;
    void Hide() override;
    void Show() override;
    // The script and cycler, then a blink or a fidget when one is due.
    void Doit() override;
    // Persona picture: cel 0 of loop 1 of the view.
    virtual void SetPersonaView(int32_t view);

    // Says the line: its text in the balloon, its recording on the voice, the mouth
    // following its lip-sync list (still without one); the caller is cued when it ends.
    void Say(const MessageKey& key, qorScript* caller = nullptr);
    // Reacts to the emoticons and shows the text in the balloon (when balloons are on).
    void SayText(const char* text);
    // Out of 1..9 counts as 1; nothing while the voice plays or for 1. A speech that is
    // not over while its voice is silent ends first (its caller is cued).
    void ShowEmotion(int32_t emotion);
    void ReactToChatText(const char* text);
    void SetName(const char* name);
    void SetMoney(double amount);

    // Asking for the current mode again does nothing, except for an emotion, which
    // restarts. argument: the emotion (3) or the fidget loop (4).
    void SetMode(int32_t mode, int32_t argument = 0);
    // Called when the speech, blink and fidget scripts are cued.
    void EndSpeech();
    void EndBlink();
    void EndFidget();

    int32_t Mode() const { return mode_; }
    bool IsSpeaking() const { return speaking_; }
    qorProp* Mouth() const;
    ChatBalloon* Balloon() const;
    syncCycle* SyncCycle() const;
    const std::string& Name() const { return name_; }
    uint32_t NextBlink() const { return nextBlink_; }
    uint32_t NextFidget() const { return nextFidget_; }

    // Decides whether a clicked head speaks (the characters' talkativeness); without one
    // the attitude meter of the settings decides.
    using SpeakGate = bool (*)();
    static void SetSpeakGate(SpeakGate gate);

    qorSound voice;          // speech and emotion sounds
    int32_t clickNoun = -1;  // noun of the lines said when clicked; -1 none
    bool showMoney = false;
    double money = 0.0;

private:
    void UpdateTooltip();
    void TryBlink();
    void TryFidget();

    int32_t mode_ = kModeNew;
    qorProp* mouth_ = nullptr;
    int32_t mouthSerial_ = 0;
    ChatBalloon* balloon_ = nullptr;
    int32_t balloonSerial_ = 0;
    std::string name_;
    ScriptRef caller_;
    ScriptRef speechScript_;
    syncCycle* sync_ = nullptr;
    uint32_t nextBlink_ = 0;
    uint32_t nextFidget_ = 0;
    bool speaking_ = false;
};

// The companion scripts: each is cued by what it waits on and tells its talker.
class SpeechScript : public qorScript {
public:
    explicit SpeechScript(Talker* talker) : talker_(talker) {}
    void ChangeState(int32_t newState) override;

private:
    Talker* talker_;
};

class BlinkScript : public qorScript {
public:
    explicit BlinkScript(Talker* talker) : talker_(talker) {}
    void ChangeState(int32_t newState) override;

private:
    Talker* talker_;
};

class FidgetScript : public qorScript {
public:
    explicit FidgetScript(Talker* talker) : talker_(talker) {}
    void ChangeState(int32_t newState) override;

private:
    Talker* talker_;
};

// Plays an emotion: to the loop's middle cel, on to its last cel with the emotion's sound,
// back to cel 0, then the voice fades and the head rests.
class EmotScript : public qorScript {
public:
    EmotScript(Talker* talker, int32_t emotion) : talker_(talker), emotion_(emotion) {}
    void ChangeState(int32_t newState) override;

    // The cel state 0 runs to: half the last cel, or the last cel when that is 0 or less.
    static int32_t MiddleCel(int32_t lastCel);

private:
    Talker* talker_;
    int32_t emotion_;
    char soundName_[64] = {};
};
