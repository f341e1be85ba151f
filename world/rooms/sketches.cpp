/*
 * Runs small looping animations as state machines: each script's ChangeState stores the state
 * through the base class, acts on its client, and arranges the next step with SetTicks or with a
 * cycle, motion or sound that cues the script. Loops close by calling qorScript::ChangeState
 * directly, which stores a number without running that state's case, so the next cue enters the
 * state after it. The crowd script also creates further sources and dolls, limited by two counters
 * that all its instances share.
 */
#include "world/rooms/sketches.h"

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/game.h"
#include "world/rooms/layout.h"

namespace {

int32_t g_liveSoundScripts = 0;
// Counts dolls made, not dolls in sight: one that is hidden between walks still counts. Destroying
// any one crowd script sets this back to 0.
int32_t g_dolls = 0;

constexpr int32_t kDollView = 34008;
constexpr int32_t kHelperView = 33120;
constexpr int32_t kPaintingView = 33130;

int32_t Range(int32_t from, int32_t to) { return SceneRandom().Range(from, to); }

// Gives null when the client is not a qorProp; the sketches then return with the new state stored
// but nothing scheduled, so they stand still.
qorProp* ClientProp(qorScript& script) { return dynamic_cast<qorProp*>(script.Client()); }

// Plays from the cel the prop shows now, so callers set the starting cel first unless they mean to
// carry on from the last one.
void CycleTo(qorProp& prop, int32_t cel, qorScript* cue) {
    auto* cycle = new BetterCycleTo(cue);
    cycle->endCel = cel;
    prop.SetCycle(cycle);
}

}  // namespace

qorProp* MakeSketchProp(int32_t view, int32_t x, int32_t y, int32_t priority) {
    auto* prop = new qorProp();
    // The prop stays invisible until a script calls Show; the crowd's sound sources never do and
    // serve only to carry their script.
    prop->Hide();
    prop->SetView(view);
    prop->SetCel(0);
    prop->MoveTo(x, y);
    prop->Init();
    prop->SetPriority(priority);
    return prop;
}

// ---------------------------------------------------------------------------------------

DogAnimation3102::~DogAnimation3102() { sound_.Stop(false); }

void DogAnimation3102::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    qorProp* dog = ClientProp(*this);
    if (!dog) return;
    switch (State()) {
    case 0: SetTicks(Range(2, 5) * 60); break;
    case 1:
        dog->SetOpacity(255);
        dog->SetCel(0);
        dog->Show();
        CycleTo(*dog, 15, this);
        break;
    case 2:
        sound_.PlayLoop(30009, 1.0f, 32000);
        // The speed stays on the prop, so state 3 has to set 5 again before the dog trots off.
        dog->cycleSpeed = 30;
        CycleTo(*dog, 19, this);
        break;
    case 3:
        sound_.Stop(false);
        dog->cycleSpeed = 5;
        dog->SetCycle(new qorEndLoop(this));
        break;
    case 4:
        if (dog->Opacity() > 0) {
            dog->SetOpacity(dog->Opacity() - 1);
            // Storing 3 makes the next tick come back to this case, so opacity drops by one per
            // tick: 255 passes take it from 255 to 0, and the next one hides the dog. State 1
            // restores 255 for the following visit.
            qorScript::ChangeState(3);
            SetTicks(1);
        } else {
            dog->Hide();
            // Skips the body of state 0 and its short first wait; the dog returns after 2700 to
            // 5400 ticks instead.
            qorScript::ChangeState(0);
            SetTicks(Range(45, 90) * 60);
        }
        break;
    default: break;
    }
}

TolliverAnimation3102::~TolliverAnimation3102() {
    first_.Stop(false);
    second_.Stop(false);
}

void TolliverAnimation3102::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    qorProp* man = ClientProp(*this);
    if (!man) return;
    switch (State()) {
    case 0: SetTicks(60); break;
    case 1:
        man->SetCel(0);
        CycleTo(*man, 13, this);
        first_.Play(30006, 1.0f, 1000);
        break;
    case 2:
        man->SetCel(13);
        man->SetCycle(new qorEndLoop(this));
        second_.Play(30013, 1.0f, 1000);
        break;
    case 3:
        man->SetCel(0);
        if (first_.IsPlaying()) {
            // Keeps returning to this case while the first call is still sounding, so that state 1
            // does not start it again over itself.
            qorScript::ChangeState(2);
            SetTicks(0);
        } else {
            qorScript::ChangeState(0);
            SetTicks(Range(6, 60));
        }
        break;
    default: break;
    }
}

void OzwinAnimation3101::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    qorProp* head = ClientProp(*this);
    if (!head) return;
    switch (State()) {
    case 0: SetTicks(Range(2, 5) * 60); break;
    case 1:
        head->SetCel(0);
        head->Show();
        head->SetCycle(new qorEndLoop(this));
        break;
    case 2:
        head->Hide();
        // The next cue enters state 1, so only the first appearance uses the short wait of state
        // 0.
        qorScript::ChangeState(0);
        SetTicks(Range(120, 360) * 60);
        break;
    default: break;
    }
}

BertilAnimation3108::~BertilAnimation3108() {
    // The figure and the picture were made by this script and are not its client, so it must
    // dispose of them itself. IsAlive is asked first because either may already be gone.
    for (qorSound& s : sounds_) s.Stop(false);
    for (qorView* view : {static_cast<qorView*>(figure_), picture_})
        if (view && qorFeature::IsAlive(view)) DisposeLater(view);
}

// Needs the figure that state 0 creates; the script is cued when the warp ends.
void BertilAnimation3108::Warp(int32_t x, int32_t y, int32_t steps) {
    figure_->SetMotion(new WarpToIn(this, x, y, steps, 1, 48, 0));
}

void BertilAnimation3108::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    qorProp* painter = ClientProp(*this);
    if (!painter) return;
    const int32_t x = painter->GetX();
    const int32_t y = painter->GetY();
    const auto showFigure = [&](int32_t cel, int32_t fx, int32_t fy) {
        figure_->SetCel(cel);
        figure_->MoveTo(fx, fy);
        figure_->Show();
    };
    // The helper vanishes and the painter's own cels take over; reaching the last cel cues the
    // pause state that follows.
    const auto dab = [&](int32_t from, int32_t to) {
        figure_->Hide();
        painter->SetCel(from);
        CycleTo(*painter, to, this);
        sounds_[0].Play(30010, 1.0f, 1000);
    };
    const auto bow = [&] {
        painter->SetCel(16);
        painter->SetCycle(new qorEndLoop(this));
        sounds_[2].Play(30011, 1.0f, 1000);
    };
    switch (State()) {
    case 0:
        // The null checks keep a second run of state 0 from making another picture or figure.
        if (!picture_) {
            picture_ = new qorView();
            picture_->SetView(kPaintingView);
            picture_->MoveTo(x, y);
            picture_->Init();
            picture_->SetPriority(0);
            picture_->Hide();
        }
        if (!figure_) {
            figure_ = new qorActor();
            figure_->SetView(kHelperView);
            figure_->Hide();
            figure_->Init();
            figure_->SetPriority(2);
            figure_->moveSpeed = 1;
        }
        painter->SetCel(0);
        SetTicks(Range(2, 5) * 60);
        break;
    case 1:
        showFigure(0, 650, y);
        // The first warp stops halfway, so the painter can change to cel 1 before the helper
        // arrives: with x at 300 it pauses at 470.
        Warp((x + 640) / 2, y, 4);
        break;
    case 2:
        painter->SetCel(1);
        Warp(x, y, 4);
        break;
    case 3: dab(2, 3); break;
    case 4:
    case 9:
    case 14:
    case 21: SetTicks(120); break;
    case 5:
    case 10:
    case 15: bow(); break;
    case 6:
        painter->SetCel(0);
        SetTicks(180);
        break;
    case 7:
        showFigure(1, -10, y);
        Warp(x, y, 9);
        break;
    case 8: dab(4, 5); break;
    case 11:
        painter->SetCel(0);
        SetTicks(240);
        break;
    case 12:
        showFigure(2, x, -10);
        Warp(x, y, 5);
        break;
    case 13: dab(6, 7); break;
    case 16:
        painter->SetCel(0);
        SetTicks(360);
        // Once the painting hangs on the wall, storing 18 sends the next cue to 19, leaving out
        // the long painting scene of 17 and 18.
        if (picture_ && !picture_->IsHidden()) qorScript::ChangeState(18);
        break;
    case 17:
        painter->SetCel(8);
        // State 18 divides by 3 again, so the two states must run as a pair; a speed of 6 becomes
        // 18 and then 6. The jump in state 16 skips both.
        painter->cycleSpeed *= 3;
        CycleTo(*painter, 13, this);
        sounds_[1].Play(30012, 1.0f, 1000);
        break;
    case 18:
        painter->cycleSpeed /= 3;
        SetTicks(180);
        sounds_[1].Stop(false);
        break;
    case 19:
        showFigure(3, 392, 334);
        Warp(x, y, 3);
        break;
    case 20: dab(14, 15); break;
    case 22:
        // Nothing hides the picture again, because later rounds restart at state 1 and never run
        // state 0.
        if (picture_) picture_->Show();
        bow();
        break;
    case 23:
        painter->SetCel(0);
        qorScript::ChangeState(0);
        SetTicks(Range(5, 15) * 60);
        break;
    default: break;
    }
}

DollAnimation3105::~DollAnimation3105() { sound_.Stop(false); }

// The walk is drawn entirely in the cels; the prop itself is not moved. Its sound loops, so state
// 2 has to stop it.
void DollAnimation3105::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    qorProp* doll = ClientProp(*this);
    if (!doll) return;
    switch (State()) {
    case 0: SetTicks(Range(3, 7) * 60); break;
    case 1:
        doll->SetCel(0);
        doll->Show();
        doll->SetCycle(new qorEndLoop(this));
        sound_.PlayLoop(30005, 1.0f, 32000);
        break;
    case 2:
        doll->Hide();
        sound_.Stop(false);
        qorScript::ChangeState(0);
        SetTicks(Range(60, 120) * 60);
        break;
    default: break;
    }
}

void WiggleScipt::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    auto* walker = dynamic_cast<qorActor*>(Client());
    if (!walker) return;
    const auto move = [&](int32_t x) { walker->SetMotion(new MoveToIn(this, x, 258, 180)); };
    switch (State()) {
    case 0:
        walker->SetPriority(10);
        SetTicks(Range(60, 250));
        break;
    case 1: move(Range(203, 338)); break;
    case 2:
    case 4:
    case 6: SetTicks(Range(60, 250)); break;
    case 3: move(Range(-34, -1)); break;
    case 5: move(Range(149, 304)); break;
    case 7:
        move(668);
        // Storing -1 makes the end of this walk enter state 0 itself, so here, unlike in the other
        // sketches, the opening case runs again each round.
        qorScript::ChangeState(-1);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------

WOFSoundScript::WOFSoundScript() { ++g_liveSoundScripts; }

WOFSoundScript::~WOFSoundScript() {
    sound_.Stop(false);
    --g_liveSoundScripts;
    g_dolls = 0;
}

int32_t WOFSoundScript::LiveCount() { return g_liveSoundScripts; }
int32_t WOFSoundScript::DollCount() { return g_dolls; }

void WOFSoundScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    switch (State()) {
    case 0:
        SetTicks(Range(2, 4) * 60);
        last_ = 0;
        countdown_ = 4;
        break;
    case 1: {
        // Draws again until the number differs from the last one. The initial 0 matches none of
        // them, so the first draw is always taken.
        int32_t sound = Range(60102, 60104);
        while (sound == last_) sound = Range(60102, 60104);
        last_ = sound;
        sound_.Play(sound, 1.0f, 1000, this);
        break;
    }
    case 2:
        // Stored through the base class because running state 0 would reset last_ and countdown_,
        // and the fourth sound would never be reached.
        qorScript::ChangeState(0);
        SetTicks(Range(5, 10) * 60);
        if (--countdown_ > 0) break;
        countdown_ = 4;
        // The count includes this script, so with four live a fifth is added, and its constructor
        // raises the count. Each new source runs its own countdown and can add sources or dolls
        // too.
        if (g_liveSoundScripts < kMaxLive) {
            qorProp* source = MakeSketchProp(0, 0, 0, 0);
            source->SetScript(new WOFSoundScript());
        } else if (g_dolls < kMaxDolls) {
            ++g_dolls;
            qorProp* doll = MakeSketchProp(kDollView, 0, 64, 1);
            doll->cycleSpeed = Range(3, 12);
            doll->SetScript(new DollAnimation3105());
        }
        break;
    default: break;
    }
}

Apologizer::Apologizer()
    : qorFeature(kApologyArea.left, kApologyArea.top, kApologyArea.right, kApologyArea.bottom) {}

// Right clicks are left unclaimed, so the result is false and other handlers may take them.
bool Apologizer::HandleEvent(qorEvent& event) {
    if (event.IsClaimed() || !OnMeEvent(event)) return false;
    if (event.type == qorEvent::kMouseMove) {
        SetCursorType(3);
        event.Claim();
    } else if (event.type == qorEvent::kButtonDown && !(event.modifiers & qorEvent::kRightButton)) {
        if (qorGame* game = qorGame::Instance()) game->SayMessage(310, 31, 29, 1, 1, true);
        event.Claim();
    }
    return event.IsClaimed();
}
