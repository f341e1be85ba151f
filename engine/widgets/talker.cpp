/*
 * Runs a talking head: a prop for the face with a separate mouth prop and a chat balloon, both
 * made in Init and kept in step with the head's position, priority and visibility. SetMode
 * switches the face between rest, blink, fidget and emotion, and the small scripts at the end
 * bring it back to rest when their animation cues them. Say shows a message's text, starts
 * lip-sync and voice, and has a speech script call EndSpeech, which cues the waiting caller. Doit
 * starts blinks and fidgets from two timers.
 */
#include "engine/widgets/talker.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/routines.h"
#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/lipsync.h"
#include "engine/widgets/balloon.h"

namespace {

// Rows are found by emotion number minus kEmotionSmile, so their order must follow the emotion
// numbers.
struct EmotionEntry {
    const char* key;
    const char* sound;
};
// Emotions 2..9: the settings key of the sound and its default.
constexpr EmotionEntry kEmotionSounds[] = {
    {"smile", "92207"}, {"laugh", "36103"},    {"think", "92206"}, {"frown", "92202"},
    {"shock", "92204"}, {"surprise", "92205"}, {"wink", "92201"},  {"rude", "92203"},
};

struct Emoticons {
    int32_t emotion;
    const char* texts[2];
};
// The spellings are in upper case because the chat text is upper-cased before the search, so ":p"
// is found as ":P". Table order decides between several: a text with both ":(" and ";)" gives the
// frown.
constexpr Emoticons kEmoticons[] = {
    {kEmotionSmile, {":)", ":-)"}},    {kEmotionThink, {"3:|", "3:-|"}},
    {kEmotionFrown, {":(", ":-("}},    {kEmotionShock, {":O", ":-O"}},
    {kEmotionSurprise, {"8)", "8-)"}}, {kEmotionWink, {";)", ";-)"}},
    {kEmotionRude, {":P", ":-P"}},
};

// Whether the word's first occurrence stands alone: at the start or after white space,
// and followed by white space or the end.
bool FirstOccurrenceIsWord(const std::string& text, const char* word) {
    // Only the first hit is judged: "LOLLY LOL" fails because the first LOL runs on into LY, and
    // "LOL!" fails because the mark is not white space.
    const size_t at = text.find(word);
    if (at == std::string::npos) return false;
    const size_t end = at + std::strlen(word);
    const bool before = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
    const bool after = end == text.size() || std::isspace(static_cast<unsigned char>(text[end]));
    return before && after;
}

// The attitude meter's rule: 0 never, 9 always, else n chances in 9.
bool AttitudeAllowsSpeech() {
    VApplication* app = VApplication::Instance();
    // Without an application the meter counts as 9, so the head always speaks.
    const int32_t meter = app ? app->settings.attitudeMeter : 9;
    if (meter <= 0) return false;
    if (meter >= 9) return true;
    // With the meter at 3, the draws 0, 1 and 2 out of 0 to 8 allow speech.
    return SceneRandom().Next(9) < static_cast<uint32_t>(meter);
}

// One gate for all heads. While it is null, the attitude meter decides whether a click makes a
// head speak.
Talker::SpeakGate g_speakGate = nullptr;
// The sequence remembered by every head's click lines, so that two clicks in a row on
// any heads say different lines.
int32_t g_clickSeq = 0;

template <class T>
T* Living(T* object, int32_t serial) {
    return object && qorFeature::IsAlive(object, serial) ? object : nullptr;
}

}  // namespace

// Writes the sound's file name into the caller's buffer and returns that buffer. An emotion
// outside smile to rude leaves an empty string, which EmotScript takes as no sound.
const char* EmotionSoundName(int32_t emotion, char* buffer, size_t size) {
    if (!buffer || size == 0) return buffer;
    buffer[0] = '\0';
    if (emotion < kEmotionSmile || emotion > kEmotionRude) return buffer;
    const EmotionEntry& entry = kEmotionSounds[emotion - kEmotionSmile];
    char value[64] = {};
    VApplication* app = VApplication::Instance();
    if (app && app->settingsFile)
        app->settingsFile->GetString(entry.key, entry.sound, value, sizeof value);
    else
        std::snprintf(value, sizeof value, "%s", entry.sound);
    // The extension is added only to a name without a dot, so the default "92207" becomes
    // "92207.wav" while a setting with its own extension stays as it is.
    std::snprintf(buffer, size, "%s%s", value, std::strchr(value, '.') ? "" : ".wav");
    return buffer;
}

// Emoticons are looked for first and match anywhere in the text, so "LOL :(" gives the frown. The
// laugh words count only when no emoticon is found.
int32_t EmotionFromChatText(const char* text) {
    if (!text) return kEmotionNone;
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Emoticons& e : kEmoticons)
        for (const char* t : e.texts)
            if (upper.find(t) != std::string::npos) return e.emotion;
    if (upper.find("<G>") != std::string::npos || FirstOccurrenceIsWord(upper, "ROFL") ||
        FirstOccurrenceIsWord(upper, "LOL"))
        return kEmotionLaugh;
    return kEmotionNone;
}

// ---------------------------------------------------------------------------------------
// Talker

void Talker::SetSpeakGate(SpeakGate gate) { g_speakGate = gate; }

Talker::Talker() {
    const uint32_t now = GameTime();
    // The random first delay keeps heads made at the same moment from blinking in step.
    nextBlink_ = now + SceneRandom().Next(kBlinkInterval);
    nextFidget_ = now + SceneRandom().Next(kFidgetInterval);
}

Talker::~Talker() {
    // The mouth and balloon are separate objects in the plane and either may already be gone,
    // which the serial check behind Mouth() and Balloon() catches.
    if (Plane()) {
        if (qorProp* mouth = Mouth()) DisposeLater(mouth);
        if (ChatBalloon* balloon = Balloon()) DisposeLater(balloon);
    }
    mouth_ = nullptr;
    balloon_ = nullptr;
    SetScript(nullptr);
    voice.Stop(false);
}

qorProp* Talker::Mouth() const { return Living(mouth_, mouthSerial_); }
ChatBalloon* Talker::Balloon() const { return Living(balloon_, balloonSerial_); }

// sync_ carries no serial, so it is trusted only while the mouth still holds that very cycle; once
// the mouth has another cycle or none, the pointer is not handed out.
syncCycle* Talker::SyncCycle() const {
    qorProp* mouth = Mouth();
    return mouth && sync_ && mouth->Cycle() == sync_ ? sync_ : nullptr;
}

void Talker::Init() {
    cycleSpeed = 6;
    qorProp::Init();
    // Made only when missing, so a second Init keeps the living mouth and balloon. The mouth uses
    // the head's view with its own loop.
    if (!Mouth()) {
        mouth_ = new qorProp();
        mouthSerial_ = mouth_->Serial();
        mouth_->SetPlane(Plane());
        mouth_->SetCel(0);
        mouth_->SetLoop(kMouthLoop);
        mouth_->SetView(view_);
        mouth_->MoveTo(x_, y_);
        if (IsHidden())
            mouth_->Hide();
        else
            mouth_->Show();
        // Mouth and balloon sit one and two steps above the head; SetPriority later keeps these
        // distances.
        mouth_->SetPriority(priority_ + 1);
        mouth_->Init();
    }
    if (!Balloon()) {
        balloon_ = new ChatBalloon();
        balloonSerial_ = balloon_->Serial();
        balloon_->SetPlane(Plane());
        balloon_->Init();
        balloon_->SetPriority(priority_ + 2);
        if (IsHidden())
            balloon_->Hide();
        else
            balloon_->Show();
        balloon_->MoveTo(x_, y_ - kBalloonRise);
    }
    SetMode(kModeRest);
}

void Talker::SetMode(int32_t mode, int32_t argument) {
    // Asking for the current mode again does nothing, so a running blink or fidget is not
    // restarted. Emotions are let through because the argument may name a different one.
    if (mode == mode_ && mode != kModeEmotion) return;
    mode_ = mode;
    qorProp* mouth = Mouth();
    ChatBalloon* balloon = Balloon();
    switch (mode) {
    case kModeRest:
        Show();
        SetCycle(nullptr);
        SetScript(nullptr);
        // The cel goes to 0 before the loop changes, so the new loop does not begin with a cel
        // number left over from the old one.
        SetCel(0);
        SetLoop(kRestLoop);
        if (mouth) mouth->Show();
        if (balloon) balloon->Show();
        break;
    case kModeBlink: {
        Show();
        SetCel(0);
        SetLoop(kBlinkLoop);
        // Must come after Show(), which makes the mouth visible again along with the head.
        if (mouth) mouth->Hide();
        if (balloon) balloon->Show();
        auto* script = new BlinkScript(this);
        SetScript(script);
        // The cycle cues the script when the loop has played through, and the script's state 1
        // calls EndBlink.
        SetCycle(new qorEndLoop(script));
        break;
    }
    case kModeEmotion:
        Show();
        SetCycle(nullptr);
        SetScript(nullptr);
        SetCel(0);
        // The emotion number doubles as the loop number. No cycle is set here, because EmotScript
        // sets one for each of its steps.
        SetLoop(argument);
        SetScript(new EmotScript(this, argument));
        if (mouth) mouth->Hide();
        if (balloon) balloon->Show();
        break;
    case kModeFidget: {
        Show();
        if (mouth) mouth->Hide();
        SetCel(0);
        SetLoop(argument);
        auto* script = new FidgetScript(this);
        SetScript(script);
        SetCycle(new qorEndLoop(script));
        break;
    }
    default: break;
    }
}

void Talker::Doit() {
    RunGuard guard(*this);
    qorProp::Doit();
    if (!guard.Alive()) return;
    const uint32_t now = GameTime();
    // A fidget that is due goes before a blink that is due; at most one of them is tried per pass.
    if (now > nextFidget_)
        TryFidget();
    else if (now > nextBlink_)
        TryBlink();
}

void Talker::TryBlink() {
    if (mode_ != kModeRest || speaking_ || loop_ == kBlinkLoop) return;
    SetMode(kModeBlink);
    // A time far ahead keeps Doit from trying again during this blink; EndBlink sets the next real
    // time.
    nextBlink_ = 0x7FFFFFFF;
}

void Talker::TryFidget() {
    if (mode_ == kModeFidget || speaking_ || loop_ == kBlinkLoop) return;
    SetMode(kModeFidget, SceneRandom().Next(2) ? kFidgetLoop + 1 : kFidgetLoop);
    // No 32-bit time exceeds this value, so Doit falls through to the blink test until EndFidget
    // sets a new time.
    nextFidget_ = 0xFFFFFFFF;
}

void Talker::EndBlink() {
    SetMode(kModeRest);
    nextBlink_ = GameTime() + kBlinkInterval + SceneRandom().Next(80);
}

void Talker::EndFidget() {
    SetMode(kModeRest);
    nextFidget_ = GameTime() + kFidgetInterval + SceneRandom().Next(600);
}

void Talker::Say(const MessageKey& key, qorScript* caller) {
    // The earlier speech is finished completely first, so its caller still gets its cue. This must
    // precede storing the new caller, because EndSpeech cues and clears caller_.
    if (speaking_) {
        voice.Stop(false);
        EndSpeech();
    }
    caller_ = ScriptRef(caller);
    const std::string text = key.GetText();
    // Comes before speaking_ is set: the text may hold an emoticon, and ShowEmotion ends a running
    // speech, which would cue the new caller before its line is heard.
    SayText(text.c_str());
    speaking_ = true;
    qorScript* speech = speechScript_.Get();
    // The script is kept from one speech to the next and made anew only when it is gone.
    if (!speech) {
        speech = new SpeechScript(this);
        speechScript_ = ScriptRef(speech);
    }
    // An emotion set off by the text gives way to rest here, and the speech script then takes the
    // place of its script.
    SetMode(kModeRest);
    SetScript(speech);
    if (qorProp* mouth = Mouth()) {
        sync_ = new syncCycle();
        mouth->SetCycle(sync_);
        if (sync_->LoadSyncList(key.SyncName())) {
            sync_->SetVoice(&voice);
            sync_->Start();
        } else {
            // Without its lip-sync list the line plays with the mouth closed.
            mouth->SetCycle(nullptr);
            sync_ = nullptr;
            mouth->SetCel(SyncList::kRestCel);
        }
    }
    // Started last, when script and lip-sync are ready. The speech script is handed over to be
    // cued, and its state 1 ends the speech.
    voice.PlayMessage(key.module, key.noun, key.verb, key.cond, key.seq, 1.0f, kSpeechPriority,
                      speech);
}

// Leaves the voice alone, so a caller that cuts a line short has to stop it first, as Say does.
void Talker::EndSpeech() {
    speaking_ = false;
    SetScript(nullptr);
    // Has to come before the mouth loses its cycle, since SyncCycle() gives null once the mouth no
    // longer holds it.
    if (syncCycle* sync = SyncCycle()) sync->Rest();
    if (qorProp* mouth = Mouth()) mouth->SetCycle(nullptr);
    sync_ = nullptr;
    // Cued at the next doit instead of at once, so the caller's next step does not run in the
    // middle of this call or of a Say that made it. The reset keeps it from being cued twice.
    caller_.CueAtNextDoit();
    caller_.Reset();
}

void Talker::SayText(const char* text) {
    // The face reacts even when balloons are switched off.
    ReactToChatText(text);
    if (!CurrentChatSettings().showBalloons) return;
    if (ChatBalloon* balloon = Balloon()) balloon->ShowText(text);
}

void Talker::ShowEmotion(int32_t emotion) {
    if (emotion < kEmotionNone || emotion > kEmotionRude) emotion = kEmotionNone;
    // A playing voice wins over an emotion, whether it is speaking a line or playing the sound of
    // an earlier emotion.
    if (voice.IsPlaying() || emotion == kEmotionNone) return;
    // A speech whose voice is silent (its line had no recording, or it has just ended)
    // ends here: the emotion takes the place of its script, which would cue it.
    if (speaking_) EndSpeech();
    SetMode(kModeEmotion, emotion);
}

void Talker::ReactToChatText(const char* text) { ShowEmotion(EmotionFromChatText(text)); }

void Talker::SetName(const char* name) {
    name_ = name ? name : "";
    UpdateTooltip();
}

void Talker::SetMoney(double amount) {
    money = amount;
    // Stays set from now on, so later name changes keep the amount as the tooltip's second line.
    showMoney = true;
    UpdateTooltip();
}

void Talker::UpdateTooltip() {
    if (!showMoney) {
        SetTooltip(name_.c_str());
        return;
    }
    const std::string text = name_ + "\n" + FormatCurrency(money);
    SetTooltip(text.c_str());
}

void Talker::SetPersonaView(int32_t view) {
    // Cel and loop are reset first, so the new view does not start with numbers that belonged to
    // the old one. The mouth keeps its own view.
    SetCel(0);
    SetLoop(kPersonaLoop);
    SetView(view);
}

bool Talker::HandleEvent(qorEvent& event) {
    if (qorProp::HandleEvent(event)) return true;
    if (event.IsClaimed() || event.type != qorEvent::kButtonUp || speaking_ || clickNoun < 0)
        return false;
    qorProp* mouth = Mouth();
    if (!OnMeEvent(event) && !(mouth && mouth->OnMeEvent(event))) return false;
    MessageKey key(0, static_cast<uint16_t>(clickNoun), kClickVerb, 1, 0);
    // The remembered sequence is shared by all heads, and the line is picked before the gate is
    // asked.
    key.PickRandomSeq(g_clickSeq);
    if (g_speakGate ? g_speakGate() : AttitudeAllowsSpeech()) Say(key);
    // The click is taken even when the gate keeps the head silent.
    event.Claim();
    return true;
}

void Talker::SetPriority(int32_t priority) {
    // Worked out before the base call overwrites priority_. Moving the head from 10 to 14 takes
    // the mouth from 11 to 15 and the balloon from 12 to 16.
    const int32_t delta = priority - priority_;
    qorProp::SetPriority(priority);
    if (qorProp* mouth = Mouth()) mouth->SetPriority(mouth->Priority() + delta);
    if (ChatBalloon* balloon = Balloon()) balloon->SetPriority(balloon->Priority() + delta);
}

void Talker::MoveTo(int32_t x, int32_t y) {
    // The parts are shifted by the head's movement, not set to its position, so the balloon keeps
    // its height above the head.
    const int32_t dx = x - x_, dy = y - y_;
    qorProp::MoveTo(x, y);
    if (qorProp* mouth = Mouth()) mouth->MoveTo(mouth->GetX() + dx, mouth->GetY() + dy);
    if (ChatBalloon* balloon = Balloon())
        balloon->MoveTo(balloon->GetX() + dx, balloon->GetY() + dy);
}

void Talker::Hide() {
    qorProp::Hide();
    if (qorProp* mouth = Mouth()) mouth->Hide();
    if (ChatBalloon* balloon = Balloon()) balloon->Hide();
}

void Talker::Show() {
    qorProp::Show();
    if (qorProp* mouth = Mouth()) mouth->Show();
    if (ChatBalloon* balloon = Balloon()) balloon->Show();
}

// ---------------------------------------------------------------------------------------
// The companion scripts

void SpeechScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    // The first cue comes at the next doit, unless a recording that cannot play asked for
    // one later: then the voice is silent and the speech is over.
    if (newState >= 1 || !talker_->voice.IsPlaying()) talker_->EndSpeech();
}

void BlinkScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    // Returning to rest takes this script off the head, so nothing may follow the call.
    if (newState >= 1) talker_->EndBlink();
}

void FidgetScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    if (newState >= 1) talker_->EndFidget();
}

int32_t EmotScript::MiddleCel(int32_t lastCel) {
    // A last cel of 7 gives 3. For 1 the half is 0, which would be no movement, so the last cel
    // itself is used.
    const int32_t half = lastCel / 2;
    return half <= 0 ? lastCel : half;
}

// Each cycle cues the script on to the next state: forward to the middle cel, on to the end with
// the sound, back to the start, then rest. The sound setting is read again in every state.
void EmotScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    const bool sounds = CurrentChatSettings().sounds;
    switch (newState) {
    case 0: {
        EmotionSoundName(emotion_, soundName_, sizeof soundName_);
        // Loaded one step ahead of its use in state 1.
        if (sounds) talker_->voice.LoadByName(soundName_);
        talker_->SetCel(0);
        auto* cycle = new BetterCycleTo(this);
        cycle->endCel = MiddleCel(talker_->LastCel());
        talker_->SetCycle(cycle);
        break;
    }
    case 1:
        talker_->SetCycle(new qorEndLoop(this));
        if (soundName_[0] && sounds)
            talker_->voice.PlayNamed(soundName_, 1.0f, Talker::kEmotionSoundPriority);
        break;
    case 2: talker_->SetCycle(new qorBegLoop(this)); break;
    case 3:
        // A sound longer than the animation is faded out, not cut off, as the face returns to
        // rest.
        if (talker_->voice.IsPlaying()) talker_->voice.FadeTo(30, 0.0f);
        talker_->SetMode(Talker::kModeRest);
        break;
    default: break;
    }
}
