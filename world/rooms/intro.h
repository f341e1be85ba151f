// The intro, room 100: the first room after start-up. It plays the intro movie over the
// window (the movie device, engine/scene/movie.h), then shows the title sign to the
// theme music, and sends the player to the hotel room (200). A click or a key skips the
// movie and, unless "OneClickStarts" is "false", the title too.
//
// The script's stages: the movie (states 0 to 3), the title (4 to 14, repeating while
// the theme plays) and the end (15). The game's thread never waits for the movie: the
// script asks the device for its position and mode every 6 ticks, and a movie that
// cannot be opened, or that fails part-way, counts as a movie that has ended.
#pragma once
#include <cstdint>

#include "engine/scene/feature.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

constexpr int32_t kIntroTitlePicture = 1000001;
constexpr int32_t kIntroSignView = 101;
constexpr int32_t kIntroFlashView = 102;
constexpr int32_t kIntroTheme = 11001;
constexpr int32_t kIntroSignStep = 11002;
constexpr int32_t kIntroNeon = 11003;
constexpr int32_t kIntroNextRoom = 200;
// The ticks between two questions to the movie, and the pause after the movie.
constexpr int32_t kIntroPollTicks = 6;
constexpr int32_t kIntroAfterMovieTicks = 120;

class signProp;

class RoomIntro : public qorRoom {
public:
    // Becomes the current intro room; the movie is not over; reads "ThemeOnce" and
    // "OneClickStarts".
    RoomIntro();
    // Closes the movie and the device when the script may still hold them open.
    ~RoomIntro() override;
    // The script, then the click catcher over the whole window.
    void Init() override;

    static RoomIntro* Current();
};

class RoomIntroScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;

private:
    void StepSign(int32_t cel, bool toLast);
    void Flash();
};

// Takes every click and key while the movie may play, and ends the movie with it.
class BigDumbFeature : public qorFeature {
public:
    bool HandleEvent(qorEvent& event) override;
};

// The title sign: a press and its release anywhere, or any key, end the intro.
class signProp : public qorProp {
public:
    bool HandleEvent(qorEvent& event) override;

private:
    bool pressed_ = false;
};

// The values the room, its script and its features share (one intro at a time).
struct IntroState {
    int32_t movieOver = 0;
    bool skipTitle = false;
    bool titleStarted = false;
    signProp* sign = nullptr;
    bool themeOnce = true;       // cleared for the run by "ThemeOnce" = "false"
    bool oneClickStarts = true;  // cleared for the run by "OneClickStarts" = "false"
};
IntroState& Intro();
// The switches back to their start (tests run several intros in one process).
void ResetIntroSwitches();
