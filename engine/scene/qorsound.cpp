/*
 * Each sound holds one wave resource and at most one channel number of the shared manager. A play
 * call stops the old channel, stores volume and priority, loads the resource and then asks the
 * manager for a channel; when that fails, the cue script gets a tick count instead. New music on
 * the game's music sound hands over to a fresh object, and the old one is deleted by a script cued
 * when its channel ends. Code here tests the manager for null before using it, because it is made
 * late and may fail to start.
 */
#include "engine/scene/qorsound.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/platform/appparts.h"
#include "engine/resources/messagekey.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "engine/sound/soundmanager.h"
#include "engine/sound/wave.h"

namespace {

SoundManager* g_manager = nullptr;

// Since the list outlives static destruction, a script deleted very late can still take itself out
// of it.
std::vector<CrossFadeHackScript*>& PendingCrossFades() {
    static auto* pending = new std::vector<CrossFadeHackScript*>;  // never destroyed
    return *pending;
}

bool GameQuitting() {
    const qorGame* game = qorGame::Instance();
    return game && game->QuitRequested();
}

float Clamped(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The sound manager

SoundManager* qorSound::Manager() { return g_manager; }

// While the game quits, the current pointer comes back as it is, so a late sound cannot bring a
// new manager to life after the tear-down.
SoundManager* qorSound::EnsureManager() {
    if (g_manager || GameQuitting()) return g_manager;
    auto* manager = new (std::nothrow) SoundManager;
    if (manager && !manager->Init()) {
        // The game runs without sound; the next sound tries again.
        delete manager;
        manager = nullptr;
    }
    g_manager = manager;
    return g_manager;
}

namespace {

class ProgramSound : public AppSound {
public:
    void Idle() override {
        if (g_manager) g_manager->Idle();
    }
    void Shutdown() override {
        qorSound::DeleteManager();
        AcmConverter::DeleteGlobal();
    }
};

}  // namespace

void qorSound::ServeApplication() {
    static ProgramSound* side = new ProgramSound;  // lives for the program
    AppSound::SetCurrent(side);
}

// Each deleted script erases itself from the list, which is what ends the loop. This runs before
// the manager goes, so the old sounds can still stop their channels.
void qorSound::DeleteManager() {
    // A cross-fade still waiting for its old music holds that sound: both go now.
    while (!PendingCrossFades().empty()) delete PendingCrossFades().back();
    if (!g_manager) return;
    g_manager->Shutdown();
    delete g_manager;
    g_manager = nullptr;
}

// ---------------------------------------------------------------------------------------
// qorSound

qorSound::~qorSound() {
    // No cue here: the owner is going away, and a cross-fade script deleting this sound must not
    // be cued a second time.
    if (channel_ != -1 && g_manager) g_manager->Stop(channel_, false);
    channel_ = -1;
    Release();
}

void qorSound::Release() {
    if (!sound_) return;
    if (ResourceManager* owner = sound_->Manager()) owner->Release(sound_);
    sound_ = nullptr;
}

void qorSound::Load(int32_t number) {
    // A streaming channel reads the resource as it plays: it stops before the resource goes.
    Stop(true);
    Release();
    RegisterSoundResources();
    if (ResourceManager* manager = ResourceManager::Main())
        sound_ = dynamic_cast<Sound*>(manager->GetByNumber(kResWave, number));
}

void qorSound::LoadByName(const char* name) {
    Stop(true);
    Release();
    RegisterSoundResources();
    ResourceManager* manager = ResourceManager::Main();
    if (manager && name && *name) sound_ = dynamic_cast<Sound*>(manager->GetByName(kResWave, name));
}

bool qorSound::Start(bool loop, qorScript* cueScript, int32_t failedCueTicks) {
    SoundManager* manager = EnsureManager();
    // A channel of -1 covers three failures alike: no manager, no resource loaded, or a manager
    // that refused the sound.
    channel_ = manager && sound_ ? manager->Play(sound_, volume_, priority_, loop, cueScript) : -1;
    if (channel_ != -1) return true;
    // Scripts waiting on a sound go on without it.
    if (cueScript) cueScript->SetTicks(failedCueTicks);
    return false;
}

// Stopping comes first, so the new volume is only stored for the next start and never heard on the
// old channel.
void qorSound::Begin(float volume, int32_t priority) {
    Stop(true);
    SetVolume(volume);
    if (priority != -1) priority_ = priority;
}

bool qorSound::Play(int32_t number, float volume, int32_t priority, qorScript* cueScript) {
    Begin(volume, priority);
    number_ = number;
    Load(number);
    return Start(false, cueScript, 0);
}

bool qorSound::PlayNamed(const char* name, float volume, int32_t priority, qorScript* cueScript) {
    Begin(volume, priority);
    // With no number stored, a later PlayMusic cannot mistake a named sound for the music it was
    // asked for.
    number_ = -1;
    LoadByName(name);
    return Start(false, cueScript, kFailedCueTicks);
}

bool qorSound::PlayMessage(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond,
                           uint8_t seq, float volume, int32_t priority, qorScript* cueScript) {
    // The temporary key lives until PlayNamed returns, so a name pointing into it stays valid
    // during the load.
    return PlayNamed(MessageKey(module, noun, verb, cond, seq).AudioName(), volume, priority,
                     cueScript);
}

bool qorSound::PlayLoop(int32_t number, float volume, int32_t priority, qorScript* cueScript) {
    Begin(volume, priority);
    number_ = number;
    Load(number);
    return Start(true, cueScript, kFailedCueTicks);
}

void qorSound::PlayMusic(int32_t number, float volume, int32_t priority, qorScript* cueScript) {
    // The number alone is not enough: it stays stored after a sound has ended or failed to load,
    // and then the music has to start again.
    if (number == number_ && IsPlaying()) {
        FadeTo(kMusicFadeTicks, volume);
        return;
    }
    qorGame* game = qorGame::Instance();
    if (game && game->musicSound == this) {
        if (!IsPlaying()) {
            // No old music to fade out: this sound fades the new one in itself.
            PlayLoop(number, 0.01f, priority, cueScript);
            FadeTo(kMusicFadeTicks, volume);
            return;
        }
        auto* fresh = new (std::nothrow) qorSound;
        // Both objects are needed before anything is touched. If either allocation fails, the old
        // music still plays and the code falls through to a plain loop on this sound.
        auto* script = fresh ? new (std::nothrow) CrossFadeHackScript(this) : nullptr;
        if (script) {
            fresh->PlayLoop(number, 0.01f, priority, cueScript);
            fresh->FadeTo(kMusicFadeTicks, volume);
            // The script is attached before the fade begins, so it is in place whenever the
            // channel ends. From then on it owns this sound, and the game's pointer moves to the
            // new one.
            SetCueScript(script);
            FadeTo(kMusicFadeTicks, 0.0f);  // silenced, the channel ends and cues the script
            game->musicSound = fresh;
            return;
        }
        delete fresh;
    }
    PlayLoop(number, volume, priority, cueScript);
}

void qorSound::Stop(bool cue) {
    if (channel_ != -1 && g_manager) g_manager->Stop(channel_, cue);
    channel_ = -1;
}

// The stored volume is the target from the start of the fade, not the level heard at the moment.
void qorSound::FadeTo(int32_t ticks, float volume) {
    volume = Clamped(volume);
    if (IsPlaying()) {
        g_manager->FadeTo(channel_, ticks, volume);
        volume_ = volume;
        return;
    }
    volume_ = volume;
    Stop(true);
}

// Only exactly -1 means keep: -0.5 is clamped to 0 and 1.5 to 1.
void qorSound::SetVolume(float volume) {
    if (volume == -1.0f) return;
    volume_ = Clamped(volume);
    if (channel_ != -1 && g_manager) g_manager->SetVolume(channel_, volume_);
}

// The script is not remembered without a channel, so this has an effect only after a successful
// start.
void qorSound::SetCueScript(qorScript* script) {
    if (channel_ != -1 && g_manager) g_manager->SetCueScript(channel_, script);
}

// A channel number can still be held after its sound has ended, so the manager has to be asked.
bool qorSound::IsPlaying() const {
    return channel_ != -1 && g_manager && g_manager->IsPlaying(channel_);
}

// ---------------------------------------------------------------------------------------
// CrossFadeHackScript

CrossFadeHackScript::CrossFadeHackScript(qorSound* oldSound) : oldSound_(oldSound) {
    PendingCrossFades().push_back(this);
}

// Owns the old sound, whose destructor stops its channel if one is still held.
CrossFadeHackScript::~CrossFadeHackScript() {
    auto& pending = PendingCrossFades();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    delete oldSound_;
}

// The tick count is ignored; being cued is the whole signal. The script must come from new, and no
// caller may use it after this returns.
void CrossFadeHackScript::SetTicks(int32_t) {
    // The old music has ended: it goes, and so does this script.
    delete this;
}

int32_t CrossFadeHackScript::PendingCount() {
    return static_cast<int32_t>(PendingCrossFades().size());
}
