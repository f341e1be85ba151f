// The player's hotel room, room 200: five furnishings, one per grade of room (0 to 4),
// each in two views: the room view, with the closet (room 210), the mirror (room 211)
// and the way out to the casino map (150), and the close view, which shows the player's
// figure with the joking lips that tell the game's jokes in turn. Without a persona the
// map and the mirror lead nowhere and say so: the player dresses in the closet first.
#pragma once
#include <cstdint>

#include "engine/scene/feature.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

class NavFeature;
class Resource;
class RoomVelko;

constexpr int32_t kRoomHotel = 200;
constexpr int32_t kRoomCloset = 210;
constexpr int32_t kRoomMirror = 211;

// The player's figure by persona (0 to 9); 0 for no persona.
int32_t PersonaFigureView(int32_t persona);
// The persona of the settings: 0 to 9, or -1 when none is chosen.
int32_t ChosenPersona();

// A spot of the hotel room: its cursor, and what a left click on it does with the room.
class InVelkoRmNav : public qorFeature {
public:
    using Action = void (*)(RoomVelko& room);
    // Initialises itself and takes the priority.
    InVelkoRmNav(int32_t cursor, Action action, int32_t top, int32_t left, int32_t right,
                 int32_t bottom, int32_t priority);
    bool HandleEvent(qorEvent& event) override;

private:
    int32_t cursor_;
    Action action_;
};

// The closet's doors: a click goes to room 210.
class GoToClosetFeature : public qorFeature {
public:
    GoToClosetFeature() : qorFeature(0, 144, 108, 352) {}
    bool HandleEvent(qorEvent& event) override;
};

class RoomVelko : public qorRoomMBG {
public:
    // The sounds, the current hotel room, picture 201, the window title, and the jokes'
    // place from "JokeCond" and "JokeSeq".
    RoomVelko();
    // Writes the jokes' place, stops the sounds, lets the noises go unless the next room
    // is a hotel room too.
    ~RoomVelko() override;
    void Init() override;
    void Doit() override;

    static RoomVelko* Current();

    void OpenRoomView();
    void OpenCloseView();
    // A click on the lips: a joke, unless one is being told.
    void StartLips();

    int32_t Level() const { return level_; }
    bool InCloseView() const { return closeView_; }
    bool LipsBusy() const { return lipsBusy_; }
    void SetLipsBusy(bool busy) { lipsBusy_ = busy; }

    // Parts the scripts and the tests reach.
    qorProp* Lips() const { return lips_; }
    qorProp* LipsEffect(int i) const { return effects_[i]; }
    qorSound& LipsLoop() { return lipsLoop_; }
    qorSound& EffectsSound() { return effectsSound_; }
    qorSound& JokeVoice() { return jokeVoice_; }
    qorView* Figure() const { return figure_; }
    NavFeature* MapExit() const { return mapExit_; }
    NavFeature* MirrorExit() const { return mirrorExit_; }
    InVelkoRmNav* CloseViewSpot() const { return closeViewSpot_; }
    InVelkoRmNav* BackSpot() const { return backSpot_; }
    InVelkoRmNav* LipsSpot() const { return lipsSpot_; }
    GoToClosetFeature* ClosetSpot() const { return closetSpot_; }
    // The level's ambient props in the room view (up to seven), and the close view's.
    qorProp* const* LevelProps() const { return levelProps_; }
    qorProp* BlinkingProp(int i) const { return blinkers_[i]; }

private:
    void SetUpLevel();
    void SetTooltips();
    void MakeLevelProps();
    void MakeSlimePair(int32_t x, int32_t y);
    void AddLevelProp(qorProp* prop);
    void DeleteLevelProps();
    void DeleteCloseProps();

    qorProp* levelProps_[7] = {};
    qorProp* blinkers_[4] = {};
    qorProp* closeProps_[5] = {};
    qorView* figure_ = nullptr;
    NavFeature* mapExit_ = nullptr;
    NavFeature* mirrorExit_ = nullptr;
    InVelkoRmNav* closeViewSpot_ = nullptr;
    InVelkoRmNav* backSpot_ = nullptr;
    InVelkoRmNav* lipsSpot_ = nullptr;
    GoToClosetFeature* closetSpot_ = nullptr;
    qorProp* lips_ = nullptr;
    qorProp* effects_[2] = {};
    qorSound lipsLoop_;
    qorSound effectsSound_;
    qorSound jokeVoice_;
    bool lipsBusy_ = false;
    bool closeView_ = false;
    int32_t level_ = 0;
    Resource* jokes_ = nullptr;
};

// The lips tell a joke: they move, an effect sounds, the joke is spoken, the effects
// show, and the lips come to rest.
class CyberLipsScript : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// The slime on the wall grows one drip at a time, up to its view's last cel.
class SlimeScript : public qorScript {
public:
    SlimeScript(qorProp* dripping, qorProp* resting);
    void ChangeState(int32_t newState) override;

    int32_t CelNumber() const { return cel_; }

private:
    qorProp* dripping_;
    int32_t drippingSerial_;
    qorProp* resting_;
    int32_t restingSerial_;
    int32_t cel_ = 0;
};

// The luxury suite's four party lights go on and off together.
class AmbientBlinkTogether : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// The jokes: message file 230, noun 50, verb 3, in the conds 170, 193, 398 and 399, each
// cond's jokes numbered from seq 1 without a gap. The place is kept program-wide and in
// the settings ("JokeCond", "JokeSeq").
struct JokePlace {
    int32_t cond = 170;
    int32_t seq = 1;
};
JokePlace& Jokes();
// The joke to tell now (putting the place right when it points at no joke).
JokePlace CurrentJoke();
// The place after the current joke.
void AdvanceJokes();
// The effect number (2 to 9) the lips chose last.
int32_t& LastLipsEffect();
// Set by the hotel chat room entered off line: the next set-up opens the close view.
bool& OpenCloseViewNext();
