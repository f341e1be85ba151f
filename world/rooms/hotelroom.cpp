/*
 * Builds and runs the hotel room: it picks pictures, figures, sounds and music by the room's level
 * and switches between a room view and a close view. Init makes the parts, SetUpLevel opens one
 * view, and from then on clicks on the spots call OpenRoomView, OpenCloseView or StartLips through
 * the current room pointer. Each view hides or disposes of what the other put up. The scripts at
 * the end are stepped by timers, sounds and cycles and reach the room through the same pointer.
 * The place in the jokes lives outside the room object, is read from the settings on entry and is
 * written back on leaving.
 */
#include "world/rooms/hotelroom.h"

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "world/rooms/hotelsounds.h"
#include "world/rooms/layout.h"
#include "world/rooms/sketches.h"

namespace {

// Spots and scripts look the room up here at the moment they run, so they must cope with null once
// the room is gone.
RoomVelko* g_current = nullptr;
JokePlace g_jokes;
int32_t g_lastEffect = 0;
bool g_openCloseView = false;

// Indexed by persona, so the order matters: persona 0 gives 901015 and persona 9 gives 911015. The
// numbers skip 905015, so the view can't be computed from the persona.
constexpr int32_t kPersonaFigures[10] = {901015, 902015, 903015, 904015, 906015,
                                         907015, 908015, 909015, 910015, 911015};
constexpr int32_t kRoomPictures[5] = {201, 202, 203, 204, 205};
constexpr int32_t kClosePictures[5] = {231, 232, 233, 234, 235};
constexpr int32_t kMusic[5] = {20101, 20201, 20301, 20401, 20501};
// AdvanceJokes has the same four conds in its switch; a cond added here needs a step there as
// well, or its jokes are never reached from the others.
constexpr int32_t kJokeConds[4] = {170, 193, 398, 399};
constexpr uint16_t kJokeModule = 230, kJokeNoun = 50, kJokeVerb = 3;

constexpr int32_t kLipsView = 23601;
constexpr int32_t kLipsEffectViews[2] = {23604, 23605};
constexpr int32_t kLipsLoopSound = 23001;
// The chosen effect is added to this base: 2 plays 23002 and 9 plays 23009. The range has to end
// at 9, because 23010 is the finale.
constexpr int32_t kLipsEffectSounds = 23000;  // plus 2 to 9
constexpr int32_t kLipsFinale = 23010;

constexpr int32_t kSlimeView = 2011;
constexpr int32_t kLevel0Figure = 2010;
// The three blink tables run in parallel: entry i of each describes the same light.
constexpr int32_t kBlinkViews[4] = {2041, 2042, 2046, 2047};
constexpr int32_t kBlinkX[4] = {1, 252, 527, 408};
constexpr int32_t kBlinkY[4] = {118, 42, 40, 128};

// Maps a level outside 1 to 4 to 0, so the result can index the five-entry tables above without a
// further check.
int32_t LevelIndex(int32_t level) { return level >= 1 && level <= 4 ? level : 0; }

std::string Text(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond, uint8_t seq) {
    return MessageKey(module, noun, verb, cond, seq).GetText();
}

VIniFile* Settings() {
    VApplication* app = VApplication::Instance();
    return app && app->settingsFile ? app->settingsFile.get() : nullptr;
}

// Since a cond's jokes are numbered from 1 without a gap, the count is also the last valid seq.
int32_t JokeCount(int32_t cond) {
    return MessageKey(kJokeModule, kJokeNoun, kJokeVerb, static_cast<uint16_t>(cond), 1)
        .SequenceCount();
}

bool IsJokeCond(int32_t cond) {
    for (int32_t c : kJokeConds)
        if (c == cond) return true;
    return false;
}

// Clears the caller's pointer first, then hands the prop over for later disposal if it still
// lives. A null slot or a prop that is already gone is passed over, so calling this twice on one
// slot does no harm.
void Dispose(qorProp*& prop) {
    qorProp* p = prop;
    prop = nullptr;
    if (p && qorFeature::IsAlive(p)) DisposeLater(p);
}

// InVelkoRmNav takes a plain function pointer, which can't hold a member function; these three
// wrap the room's methods for it.
void OpenClose(RoomVelko& room) { room.OpenCloseView(); }
void OpenRoom(RoomVelko& room) { room.OpenRoomView(); }
void TellJoke(RoomVelko& room) { room.StartLips(); }

}  // namespace

int32_t PersonaFigureView(int32_t persona) {
    return persona >= 0 && persona < 10 ? kPersonaFigures[persona] : 0;
}

int32_t ChosenPersona() {
    VApplication* app = VApplication::Instance();
    const int32_t persona = app ? app->settings.persona : -1;
    return persona >= 0 && persona < 10 ? persona : -1;
}

JokePlace& Jokes() { return g_jokes; }
int32_t& LastLipsEffect() { return g_lastEffect; }
bool& OpenCloseViewNext() { return g_openCloseView; }

// Repairs the shared place itself, not just the copy it returns. An unknown cond becomes 170, and
// a seq below 1 or past the cond's last joke becomes 1: with 12 jokes in a cond, seq 13 turns into
// 1.
JokePlace CurrentJoke() {
    if (!IsJokeCond(g_jokes.cond)) g_jokes.cond = 170;
    if (g_jokes.seq <= 0 || g_jokes.seq > JokeCount(g_jokes.cond)) g_jokes.seq = 1;
    return g_jokes;
}

// Steps to the next seq, and past a cond's last joke to seq 1 of the next cond, going round 170,
// 193, 398, 399 and back to 170. If 170 has 12 jokes, (170, 11) leads to (170, 12), and that to
// (193, 1).
void AdvanceJokes() {
    const JokePlace told = CurrentJoke();
    g_jokes.seq = told.seq + 1;
    if (JokeCount(told.cond) >= g_jokes.seq) return;
    g_jokes.seq = 1;
    switch (told.cond) {
    case 170: g_jokes.cond = 193; break;
    case 193: g_jokes.cond = 398; break;
    case 398: g_jokes.cond = 399; break;
    default: g_jokes.cond = 170; break;
    }
}

// ---------------------------------------------------------------------------------------
// The spots.

InVelkoRmNav::InVelkoRmNav(int32_t cursor, Action action, int32_t top, int32_t left, int32_t right,
                           int32_t bottom, int32_t priority)
    : qorFeature(left, top, right, bottom), cursor_(cursor), action_(action) {
    Init();
    SetPriority(priority);
}

bool InVelkoRmNav::HandleEvent(qorEvent& event) {
    qorFeature::HandleEvent(event);
    // Away from the spot, the answer is whatever the base class made of the event.
    if (!OnMeEvent(event)) return event.IsClaimed();
    if (event.type == qorEvent::kMouseMove) {
        SetCursorType(cursor_);
        event.Claim();
    } else if (event.type == qorEvent::kButtonDown && !(event.modifiers & qorEvent::kRightButton)) {
        if (RoomVelko* room = RoomVelko::Current(); room && action_) action_(*room);
        event.Claim();
    }
    return event.IsClaimed();
}

bool GoToClosetFeature::HandleEvent(qorEvent& event) {
    qorFeature::HandleEvent(event);
    if (!OnMeEvent(event)) return event.IsClaimed();
    if (event.type == qorEvent::kMouseMove) {
        SetCursorType(3);
        event.Claim();
    } else if (event.type == qorEvent::kButtonDown && !(event.modifiers & qorEvent::kRightButton)) {
        // The click just stores the room number in the game; nothing of this room is torn down
        // inside the handler.
        if (qorGame* game = qorGame::Instance()) game->pendingRoom = kRoomCloset;
    }
    return event.IsClaimed();
}

// ---------------------------------------------------------------------------------------
// The room.

RoomVelko::RoomVelko() {
    g_current = this;
    SetPic(201);
    if (qorGame* game = qorGame::Instance()) game->SetWindowTitle(Text(20, 34, 1, 1, 1).c_str());
    if (VIniFile* ini = Settings()) {
        g_jokes.cond = ini->GetInt("JokeCond", 170);
        // A cond that is none of the four (below 170, from 400 up, or between them)
        // starts the jokes again at 170.
        if (!IsJokeCond(g_jokes.cond)) g_jokes.cond = 170;
        // The seq is taken as it stands; CurrentJoke checks it against the number of jokes before
        // it is used.
        g_jokes.seq = ini->GetInt("JokeSeq", 1);
    }
}

RoomVelko::~RoomVelko() {
    if (VIniFile* ini = Settings()) {
        ini->WriteInt("JokeCond", g_jokes.cond);
        ini->WriteInt("JokeSeq", g_jokes.seq);
    }
    qorGame* game = qorGame::Instance();
    if (game) {
        game->SetWindowTitle(nullptr);
        if (game->effectSound) game->effectSound->Stop();
    }
    lipsLoop_.Stop(false);
    effectsSound_.Stop(false);
    jokeVoice_.Stop(false);
    DeleteCloseProps();
    DeleteLevelProps();
    StopHotelRoomSounds();
    // Gives back the message file that Init fetched.
    if (jokes_)
        if (ResourceManager* manager = ResourceManager::Main()) manager->Release(jokes_);
    // The pointer is cleared just when it still names this room, so a hotel room constructed
    // before this one is destroyed stays current.
    if (g_current == this) g_current = nullptr;
}

RoomVelko* RoomVelko::Current() { return g_current; }

// The order counts: SetUpLevel opens a view at once, and that view uses the figure, the closet
// spot and level_. SetTooltips in turn needs the mirror exit and close view spot from SetUpLevel,
// and the map exit.
void RoomVelko::Init() {
    if (ResourceManager* manager = ResourceManager::Main())
        jokes_ = manager->GetByNumber(kResMessage, kJokeModule);
    qorRoomMBG::Init();
    const int32_t persona = ChosenPersona();
    // Without a persona figure_ stays null, which is why both views test it before use.
    if (persona >= 0) {
        figure_ = new qorView();
        figure_->SetView(PersonaFigureView(persona));
        figure_->MoveTo(320, 480);
        figure_->Init();
        figure_->SetPriority(6);
        figure_->Hide();
    }
    closetSpot_ = new GoToClosetFeature();
    closetSpot_->Show();
    closetSpot_->Init();
    level_ = GetHotelRoomLevel();
    SetUpLevel();
    mapExit_ = new NavFeature(2, persona >= 0 ? 150 : -2, 400, 0, 640, 480);
    SetTooltips();
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

void RoomVelko::Doit() {
    qorRoomMBG::Doit();
    RunHotelRoomSounds();
}

// Makes the level's exits and spots and the lips' props, which both views take for granted, and
// opens the first view last of all.
void RoomVelko::SetUpLevel() {
    const HotelLevelRow& row = HotelLevel(LevelIndex(level_));
    const bool dressed = ChosenPersona() >= 0;
    mirrorExit_ = new NavFeature(0, dressed ? kRoomMirror : -2, row.mirror.top, row.mirror.left,
                                 row.mirror.right, row.mirror.bottom);
    closeViewSpot_ = new InVelkoRmNav(3, &OpenClose, row.closeView.top, row.closeView.left,
                                      row.closeView.right, row.closeView.bottom, 50);
    backSpot_ = new InVelkoRmNav(4, &OpenRoom, kHotelBackSpot.top, kHotelBackSpot.left,
                                 kHotelBackSpot.right, kHotelBackSpot.bottom, 50);
    lipsSpot_ = new InVelkoRmNav(7, &TellJoke, kHotelLipsSpot.top, kHotelLipsSpot.left,
                                 kHotelLipsSpot.right, kHotelLipsSpot.bottom, 50);
    lips_ = MakeSketchProp(kLipsView, 289, 112, 100);
    effects_[0] = MakeSketchProp(kLipsEffectViews[0], 220, 38, 102);
    effects_[1] = MakeSketchProp(kLipsEffectViews[1], 220, 38, 104);
    if (LevelIndex(level_) >= 1) {
        lipsLoop_.Stop(false);
        effectsSound_.Stop(false);
        jokeVoice_.Stop(false);
    }
    if (g_openCloseView) {
        // The request holds for one set-up, so it is cleared before the view opens.
        g_openCloseView = false;
        OpenCloseView();
    } else {
        OpenRoomView();
    }
}

void RoomVelko::SetTooltips() {
    const bool dressed = ChosenPersona() >= 0;
    std::string undressed = Text(200, 53, 2, 1, 2);
    // Stands in when the message file has no such text, so that the blocked exits still tell the
    // player why.
    if (undressed.empty()) undressed = "-You need to go to the closet and get dressed first!-";
    mapExit_->SetTooltip(dressed ? Text(200, 53, 2, 1, 1).c_str() : undressed.c_str());
    mirrorExit_->SetTooltip(dressed ? Text(200, 54, 2, 1, 1).c_str() : undressed.c_str());
    closeViewSpot_->SetTooltip(Text(200, 50, 2, 1, 1).c_str());
    closetSpot_->SetTooltip(Text(200, 51, 2, 1, 1).c_str());
}

// Also serves as the way back from the close view, so it undoes everything that view showed or
// started, a joke in progress included.
void RoomVelko::OpenRoomView() {
    const int32_t level = LevelIndex(level_);
    closeView_ = false;
    if (figure_) figure_->Hide();
    // Level 4 starts no room noises; the other levels play them at full volume here and at 0.9 in
    // the close view.
    if (level <= 3) {
        StartHotelRoomSounds(-1);
        SetHotelRoomVolume(1.0f);
    }
    SetPic(kRoomPictures[level]);
    closeViewSpot_->Show();
    mirrorExit_->Show();
    closetSpot_->Show();
    const HotelLevelRow& row = HotelLevel(level);
    // The closet spot is a single object for all levels, so it is moved and resized to where this
    // level's picture has the doors.
    closetSpot_->MoveTo(row.closetLeft, row.closetTop);
    closetSpot_->SetSize(row.closetWidth, row.closetHeight);
    backSpot_->Hide();
    lipsSpot_->Hide();
    for (qorProp* prop : {lips_, effects_[0], effects_[1]}) {
        prop->Hide();
        prop->SetCycle(nullptr);
    }
    // Dropping the script breaks off a joke halfway; its later states, which would show the
    // effects and clear lipsBusy_, no longer run.
    lips_->SetScript(nullptr);
    lipsLoop_.Stop(false);
    effectsSound_.Stop(false);
    jokeVoice_.Stop(false);
    DeleteCloseProps();
    MakeLevelProps();
    if (qorGame* game = qorGame::Instance())
        if (game->musicSound) game->musicSound->PlayMusic(kMusic[level], 1.0f, 32000);
}

void RoomVelko::OpenCloseView() {
    const int32_t level = LevelIndex(level_);
    closeView_ = true;
    if (figure_) figure_->Show();
    if (level <= 3) {
        StartHotelRoomSounds(-1);
        SetHotelRoomVolume(0.9f);
    }
    SetPic(kClosePictures[level]);
    closeViewSpot_->Hide();
    mirrorExit_->Hide();
    closetSpot_->Hide();
    backSpot_->Show();
    lipsSpot_->Show();
    lips_->Show();
    DeleteLevelProps();
    int i = 0;
    // The slots are filled without disposing of old props: OpenRoomView has emptied them, and the
    // spot that leads here is hidden while this view is open. Rows past the fifth are ignored.
    for (const HotelFigureRow* row : HotelFiguresOf(-1))
        if (i < 5)
            closeProps_[i++] = MakeAmbientActor(row->view, row->x, row->y, 0, row->minDelay,
                                                row->maxDelay, row->minPause, row->maxPause);
    // A joke broken off by leaving this view never reached the state that clears the flag; without
    // this line the lips would ignore clicks from then on.
    lipsBusy_ = false;
}

// The flag covers the time after the speech, while the finale still runs and the voice is already
// silent.
void RoomVelko::StartLips() {
    if (jokeVoice_.IsPlaying() || lipsBusy_) return;
    lipsBusy_ = true;
    lips_->SetScript(new CyberLipsScript());
}

// Puts the prop in the first free slot; from then on DeleteLevelProps is responsible for it.
void RoomVelko::AddLevelProp(qorProp* prop) {
    for (qorProp*& slot : levelProps_)
        if (!slot) {
            slot = prop;
            return;
        }
    DisposeLater(prop);  // no room for it (the tables never make more than seven)
}

// Two props of one view lie on the same spot: the dripping one, at the higher priority, plays the
// running drip, and the resting one keeps the length reached so far. A pair takes two level slots.
void RoomVelko::MakeSlimePair(int32_t x, int32_t y) {
    qorProp* dripping = MakeSketchProp(kSlimeView, x, y, 1);
    qorProp* resting = MakeSketchProp(kSlimeView, x, y, 0);
    dripping->Show();
    resting->Show();
    dripping->SetScript(new SlimeScript(dripping, resting));
    AddLevelProp(dripping);
    AddLevelProp(resting);
}

void RoomVelko::MakeLevelProps() {
    DeleteLevelProps();
    const int32_t level = LevelIndex(level_);
    for (const HotelFigureRow* row : HotelFiguresOf(level))
        AddLevelProp(MakeAmbientActor(row->view, row->x, row->y, 0, row->minDelay, row->maxDelay,
                                      row->minPause, row->maxPause));
    if (level == 0) {
        MakeSlimePair(517, 111);
        // The second roll happens just when the first fails: 10% of visits get the four figures,
        // 18% (0.9 x 0.2) two more slime pairs, and 72% neither. Either extra brings the level to
        // six props beside its table rows.
        if (SceneRandom().Range(1, 10) <= 1) {
            for (const auto& [x, y] : {std::pair{408, 205}, {392, 201}, {416, 201}, {400, 213}})
                AddLevelProp(MakeAmbientActor(kLevel0Figure, x, y, 0, 6, 9, 30, 180));
        } else if (SceneRandom().Range(1, 10) <= 2) {
            MakeSlimePair(537, 108);
            MakeSlimePair(139, 125);
        }
    } else if (level == 3) {
        for (int i = 0; i < 4; ++i) {
            blinkers_[i] = MakeSketchProp(kBlinkViews[i], kBlinkX[i], kBlinkY[i], 0);
            blinkers_[i]->cursorType = kCursorNone;
            if (i == 1 || i == 3) blinkers_[i]->Show();
            // Each light is held twice: levelProps_ disposes of it, and blinkers_ lets the script
            // find it by index.
            AddLevelProp(blinkers_[i]);
        }
        // One script on one light drives all four, which keeps them in step.
        blinkers_[1]->SetScript(new AmbientBlinkTogether());
    }
}

void RoomVelko::DeleteLevelProps() {
    for (qorProp*& prop : levelProps_) Dispose(prop);
    // These point at props already disposed of through levelProps_, so they are just forgotten.
    for (qorProp*& prop : blinkers_) prop = nullptr;
}

void RoomVelko::DeleteCloseProps() {
    for (qorProp*& prop : closeProps_) Dispose(prop);
}

// ---------------------------------------------------------------------------------------
// The scripts.

void CyberLipsScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomVelko* room = RoomVelko::Current();
    auto* lips = dynamic_cast<qorProp*>(Client());
    if (!room || !lips) return;
    switch (State()) {
    case 0: {
        lips->SetCycle(new qorForward());
        room->LipsLoop().PlayLoop(kLipsLoopSound, 1.0f, 32000);
        int32_t effect = SceneRandom().Range(2, 9);
        // One further roll makes a repeat rare but not impossible: the same effect comes twice
        // running with a chance of 1 in 64.
        if (effect == g_lastEffect) effect = SceneRandom().Range(2, 9);
        g_lastEffect = effect;
        room->EffectsSound().Play(kLipsEffectSounds + effect, 1.0f, 1000);
        const JokePlace joke = CurrentJoke();
        const MessageKey key(kJokeModule, kJokeNoun, kJokeVerb, static_cast<uint16_t>(joke.cond),
                             static_cast<uint8_t>(joke.seq));
        // Passing the script lets the end of the speech cue it on to state 1.
        room->JokeVoice().PlayNamed(key.AudioName(), 1.0f, 1, this);
        // The place moves on as soon as the joke starts, so one broken off by leaving the room
        // isn't told again next time. The key above was built beforehand and still names the
        // current joke.
        AdvanceJokes();
        break;
    }
    case 1:
        for (int i = 0; i < 2; ++i) {
            room->LipsEffect(i)->Show();
            room->LipsEffect(i)->SetCycle(new qorForward());
        }
        room->EffectsSound().Play(kLipsFinale, 1.0f, 1000);
        // Leaves the effects showing for 70 ticks before state 2 hides them.
        SetTicks(70);
        break;
    case 2: {
        lips->SetCycle(nullptr);
        room->LipsLoop().Stop(false);
        room->EffectsSound().Stop(false);
        room->JokeVoice().Stop(false);
        for (int i = 0; i < 2; ++i) {
            room->LipsEffect(i)->Hide();
            room->LipsEffect(i)->SetCycle(nullptr);
        }
        lips->SetCel(0);
        SetTicks(0);
        // The voice is stopped above, so with the flag cleared both of StartLips' conditions allow
        // a new joke.
        room->SetLipsBusy(false);
        // The next joke's speech is read into the cache, so that it is ready.
        const JokePlace next = CurrentJoke();
        const MessageKey key(kJokeModule, kJokeNoun, kJokeVerb, static_cast<uint16_t>(next.cond),
                             static_cast<uint8_t>(next.seq));
        if (ResourceManager* manager = ResourceManager::Main())
            if (Resource* speech = manager->GetByName(kResWave, key.AudioName()))
                manager->Release(speech);
        break;
    }
    default: break;
    }
}

// Serials are kept beside the pointers so that ChangeState can tell whether the props it was given
// are still the living ones.
SlimeScript::SlimeScript(qorProp* dripping, qorProp* resting)
    : dripping_(dripping),
      drippingSerial_(dripping ? dripping->Serial() : 0),
      resting_(resting),
      restingSerial_(resting ? resting->Serial() : 0) {}

// State 0 runs its code once, to set the start length; after that the script goes round between
// states 1 and 2.
void SlimeScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    if (!dripping_ || !resting_ || !qorFeature::IsAlive(dripping_, drippingSerial_) ||
        !qorFeature::IsAlive(resting_, restingSerial_))
        return;
    switch (State()) {
    case 0:
        cel_ = 1;
        SetTicks(SceneRandom().Range(2, 4) * 60);
        break;
    case 1: {
        // The first drip already reaches cel 2 if the view has one. At the last cel the length
        // stays put, and the drip repeats at full length.
        if (cel_ < dripping_->LastCel()) ++cel_;
        dripping_->SetCel(0);
        dripping_->cycleSpeed = SceneRandom().Range(9, 15);
        // The cycle runs from cel 0 to the new length and then cues this script, which brings
        // state 2.
        auto* cycle = new BetterCycleTo(this);
        cycle->endCel = cel_;
        dripping_->SetCycle(cycle);
        break;
    }
    case 2:
        resting_->SetCel(cel_);
        // The base class call sets the state to 0 without running case 0 above, so cel_ keeps its
        // length and the next cue leads to state 1. Calling this class's own ChangeState would
        // start the slime again at 1.
        qorScript::ChangeState(0);
        SetTicks(SceneRandom().Range(120, 600));
        break;
    default: break;
    }
}

// Lights stay on for 30 to 60 ticks and off for 30 to 300.
void AmbientBlinkTogether::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    RoomVelko* room = RoomVelko::Current();
    if (!room) return;
    if (State() == 0) {
        for (int i = 0; i < 4; ++i)
            if (qorProp* prop = room->BlinkingProp(i)) prop->Show();
        SetTicks(SceneRandom().Range(30, 60));
    } else if (State() == 1) {
        for (int i = 0; i < 4; ++i)
            if (qorProp* prop = room->BlinkingProp(i)) prop->Hide();
        // Set to -1 through the base class, the state becomes 0 at the next cue, and the lights
        // come on again.
        qorScript::ChangeState(-1);
        SetTicks(SceneRandom().Range(30, 300));
    }
}
