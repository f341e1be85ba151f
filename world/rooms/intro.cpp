/*
 * Runs the intro as one chain of script states: the movie, the title sign, then the move to the
 * next room. A state starts ticks or a cel cycle whose cue leads to the next number, and a state
 * that must go elsewhere sets the base state to one less than its goal. Room, script, click
 * catcher and sign share g_intro: movieOver ends the polling of the movie, and titleStarted makes
 * ChangeState watch the theme. The room's destructor closes what the script still holds open.
 */
#include "world/rooms/intro.h"

#include <cctype>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "engine/scene/movie.h"
#include "engine/scene/qorsound.h"
#include "host/file.h"

namespace {

RoomIntro* g_current = nullptr;
IntroState g_intro;

// A setting's text (its buffer of `size`, as the settings file gives it).
std::string Setting(const char* key, const char* fallback, size_t size) {
    VApplication* app = VApplication::Instance();
    if (!app || !app->settingsFile) return fallback;
    std::string out(size, '\0');
    const size_t n = app->settingsFile->GetString(key, fallback, out.data(), size);
    // Cut to the returned length, or the padding zeros would stay in the text and IsFalse would
    // fail on its length.
    out.resize(n);
    return out;
}

// Only the five letters of "false" count, in upper or lower case; "0", "no" or an empty text leave
// a switch on.
bool IsFalse(const std::string& text) {
    static const char kFalse[] = "false";
    if (text.size() != 5) return false;
    for (size_t i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kFalse[i]) return false;
    return true;
}

qorSound* Music() {
    qorGame* game = qorGame::Instance();
    return game ? game->musicSound : nullptr;
}

qorSound* Effects() {
    qorGame* game = qorGame::Instance();
    return game ? game->effectSound : nullptr;
}

}  // namespace

IntroState& Intro() { return g_intro; }

void ResetIntroSwitches() { g_intro = IntroState(); }

RoomIntro::RoomIntro() {
    g_current = this;
    g_intro.movieOver = 0;
    // A sign and a theme of an earlier intro went with its room.
    g_intro.sign = nullptr;
    g_intro.titleStarted = false;
    if (IsFalse(Setting("ThemeOnce", "true", 10))) g_intro.themeOnce = false;
    if (IsFalse(Setting("OneClickStarts", "true", 10))) g_intro.oneClickStarts = false;
}

RoomIntro::~RoomIntro() {
    // The movie may still be open: closing it takes the script through states 2 and 3.
    if (auto* script = dynamic_cast<RoomIntroScript*>(Script())) {
        const int32_t state = script->State();
        // States 0 and 1 may still hold the movie, state 2 only the device, and from state 3 on
        // nothing is left to close. State 3 begins a busy period, which the EndBusy below ends.
        if (state >= 0 && state <= 2) {
            if (state < 2) script->ChangeState(2);
            script->ChangeState(3);
        }
    }
    // A newer intro may already have taken the pointer in its constructor.
    if (g_current == this) g_current = nullptr;
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

RoomIntro* RoomIntro::Current() { return g_current; }

void RoomIntro::Init() {
    qorRoom::Init();
    SetScript(new RoomIntroScript());
    auto* catcher = new BigDumbFeature();
    catcher->cursorType = 0;
    catcher->SetSize(640, 480);
    catcher->MoveTo(0, 0);
    catcher->Init();
    catcher->SetPriority(1);
    catcher->Show();
}

void RoomIntroScript::StepSign(int32_t cel, bool toLast) {
    signProp* sign = g_intro.sign;
    if (!sign) return;
    if (toLast) {
        sign->SetCycle(new qorEndLoop(this));
    } else {
        auto* cycle = new BetterCycleTo(this);
        cycle->endCel = cel;
        sign->SetCycle(cycle);
    }
    if (qorSound* effects = Effects()) effects->Play(kIntroSignStep, 1.0f, 1000);
}

void RoomIntroScript::Flash() {
    if (qorSound* effects = Effects()) effects->PlayLoop(kIntroNeon, 1.0f, 32000);
    if (signProp* sign = g_intro.sign) {
        sign->Show();
        sign->SetCycle(new cycleUpDown(this));
    }
}

void RoomIntroScript::ChangeState(int32_t newState) {
    qorGame* game = qorGame::Instance();
    // The theme played once has ended: whatever comes next, the intro ends.
    if (g_intro.titleStarted && !(Music() && Music()->IsPlaying())) {
        // Cleared so that the turn to state 15 is made once. Without a music sound the test holds
        // too: state 4 starts the title and the next cue ends it.
        g_intro.titleStarted = false;
        newState = 15;
    }
    qorScript::ChangeState(newState);
    MovieDevice& movie = Movies();
    signProp* sign = g_intro.sign;
    switch (State()) {
    case 0: {
        if (game) game->EndBusy();
        g_intro.sign = nullptr;
        if (!IsFalse(Setting("ShowMovie", "true", 10)) && movie.OpenDevice()) {
            const std::string path = Setting("MoviePath", "./tromble.avi", 259);
            // A movie that is there but cannot be opened counts as one that has ended.
            if (host::File().Open(path) && movie.Open(path)) {
                movie.Play();
            } else {
                g_intro.movieOver = 1;
                // The next cue enters state 3, which closes the device; there is no open movie to
                // close first.
                qorScript::ChangeState(2);
            }
        } else {
            g_intro.movieOver = 1;
            // No device is open, so the next cue goes to state 4, past the closing and its pause.
            qorScript::ChangeState(3);
        }
        SetTicks(0);
        break;
    }
    case 1: {
        const int32_t position = movie.Position();
        const int32_t mode = movie.Mode();
        if (mode == kMovieNotReady || mode == kMovieStopped || mode == kMoviePaused)
            g_intro.movieOver = 1;
        if (!g_intro.movieOver && position < movie.Length()) {
            // Only the base state goes back to 0, so the next cue polls again in state 1 and the
            // movie is not opened anew. A click that sets movieOver is seen at that next poll.
            qorScript::ChangeState(0);
            SetTicks(kIntroPollTicks);
        } else {
            SetTicks(0);
        }
        break;
    }
    case 2:
        movie.Close();
        SetTicks(0);
        break;
    case 3:
        if (game) game->BeginBusy();
        movie.CloseDevice();
        SetTicks(kIntroAfterMovieTicks);
        break;
    case 4:
        // Set even when no movie ran, so that the click catcher lets events through to the sign.
        g_intro.movieOver = 1;
        if (game) game->EndBusy();
        if (g_intro.skipTitle) {
            qorScript::ChangeState(14);
            SetTicks(0);
            break;
        }
        // State 4 comes again on each round of the title; theme, picture and sign are set up on
        // the first round only.
        if (!g_intro.titleStarted) {
            if (qorSound* music = Music()) {
                // Played once, the theme cues the script at its end, and the test at the top then
                // ends the intro; looped, the title repeats until a click or a key.
                if (g_intro.themeOnce)
                    music->Play(kIntroTheme, 1.0f, 1000, this);
                else
                    music->PlayLoop(kIntroTheme, 1.0f, 32000);
            }
            g_intro.titleStarted = true;
            if (RoomIntro* room = RoomIntro::Current()) room->SetPic(kIntroTitlePicture);
            if (!g_intro.sign) {
                g_intro.sign = new signProp();
                g_intro.sign->MoveTo(0, 0);
                g_intro.sign->Init();
                g_intro.sign->SetPriority(2);
            }
        }
        // Read again, because the copy taken at the top is null when the sign has just been made.
        if ((sign = g_intro.sign)) {
            sign->SetView(kIntroSignView);
            sign->SetCel(0);
            StepSign(4, false);
            sign->Show();
        }
        break;
    // The sign moves in steps, from cel 0 to 4, on to 9, on to 14, then to its last cel; the cue
    // of one step starts the next.
    case 5: StepSign(9, false); break;
    case 6: StepSign(14, false); break;
    case 7: StepSign(0, true); break;
    case 8: SetTicks(20); break;
    case 9:
        if (qorSound* effects = Effects()) effects->PlayLoop(kIntroNeon, 1.0f, 32000);
        if (sign) {
            sign->SetView(kIntroFlashView);
            sign->SetCel(0);
            sign->SetCycle(new cycleUpDown(this));
        }
        break;
    case 10:
    case 12:
        if (qorSound* effects = Effects()) effects->Stop();
        if (sign) sign->Hide();
        SetTicks(10);
        break;
    case 11:
    case 13: Flash(); break;
    case 14:
        if (qorSound* effects = Effects()) effects->Stop();
        if (sign) sign->Hide();
        // Back to 3 without running its body: 20 ticks later state 4 starts another round.
        qorScript::ChangeState(3);
        SetTicks(20);
        break;
    case 15:
        if (qorSound* effects = Effects()) effects->Stop();
        if (sign) {
            // The shared pointer is cleared first so that nothing finds the sign any more. Its
            // deletion waits, since the cue running now may come from the sign's own cycle.
            g_intro.sign = nullptr;
            DisposeLater(sign);
        }
        // Needed when the title was skipped, as state 4 then did not set the picture.
        if (RoomIntro* room = RoomIntro::Current()) room->SetPic(kIntroTitlePicture);
        if (game) game->pendingRoom = kIntroNextRoom;
        break;
    default: break;
    }
}

bool BigDumbFeature::HandleEvent(qorEvent& event) {
    if (g_intro.movieOver) return false;
    qorFeature::HandleEvent(event);
    if (event.type == qorEvent::kButtonUp || event.type == qorEvent::kKeyDown) {
        g_intro.movieOver = 1;
        if (g_intro.oneClickStarts) g_intro.skipTitle = true;
        event.Claim();
    }
    return event.IsClaimed();
}

bool signProp::HandleEvent(qorEvent& event) {
    qorProp::HandleEvent(event);
    if (event.type == qorEvent::kButtonDown) {
        // A release counts only after a press seen here, so letting go of a button pressed before
        // the sign was there does nothing.
        pressed_ = true;
        event.Claim();
    } else if ((event.type == qorEvent::kButtonUp && pressed_) ||
               event.type == qorEvent::kKeyDown) {
        pressed_ = false;
        RoomIntro* room = RoomIntro::Current();
        if (auto* script = room ? dynamic_cast<RoomIntroScript*>(room->Script()) : nullptr) {
            // Only the state: its next cue ends the intro (state 15).
            script->qorScript::ChangeState(14);
            script->SetTicks(0);
        }
        event.Claim();
    }
    return event.IsClaimed();
}
