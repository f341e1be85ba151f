// Sounds of the scene: one qorSound per thing that sounds (the game's music, effects and
// voice; a room's or a character's own sounds), each holding at most one playing channel
// of the sound manager. It plays a wave resource by number or by name, once or looping,
// with a volume and a priority; it cues a script when the sound ends, or soon after when
// it cannot play at all; and it does background music with fades and cross-fades.
//
// The sound manager is made on first use and lives until the application's tear-down.
#pragma once
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/script.h"

class Sound;
class SoundManager;

class qorSound : public qorObject {
public:
    // Ticks after which a script is cued for a named or looping sound that cannot play.
    static constexpr int32_t kFailedCueTicks = 120;
    // Ticks of a music fade.
    static constexpr int32_t kMusicFadeTicks = 60;

    qorSound() = default;
    // Stops a playing channel without cueing and gives the sound resource back.
    ~qorSound() override;
    qorSound(const qorSound&) = delete;
    qorSound& operator=(const qorSound&) = delete;

    // Each play stops the current channel (cueing its script) and starts the sound; a
    // priority of -1 keeps the stored one. True when a channel started; otherwise the cue
    // script (when given) is still cued: at its next doit for a numbered sound played
    // once, after 120 ticks for named and looping sounds.
    bool Play(int32_t number, float volume = 1.0f, int32_t priority = -1,
              qorScript* cueScript = nullptr);
    bool PlayNamed(const char* name, float volume = 1.0f, int32_t priority = -1,
                   qorScript* cueScript = nullptr);
    // The speech sound of a message line (the name made from its key).
    bool PlayMessage(uint16_t module, uint16_t noun, uint16_t verb, uint16_t cond, uint8_t seq,
                     float volume = 1.0f, int32_t priority = -1, qorScript* cueScript = nullptr);
    bool PlayLoop(int32_t number, float volume = 1.0f, int32_t priority = -1,
                  qorScript* cueScript = nullptr);
    // Background music: the number already playing fades to the volume over 60 ticks;
    // on the game's music sound a new number cross-fades (the new sound fades in over 60
    // ticks while the old one fades out and is then deleted); otherwise it loops.
    void PlayMusic(int32_t number, float volume = 1.0f, int32_t priority = -1,
                   qorScript* cueScript = nullptr);

    // When a channel is held, stops it (cueing its script when cue is set); no channel
    // afterwards in any case.
    void Stop(bool cue = true);
    // Clamped to 0 .. 1. Playing: fades there over ticks and stores it. Not playing:
    // stores it and stops with the cue.
    void FadeTo(int32_t ticks, float volume);
    // -1 leaves the volume; otherwise clamped to 0 .. 1, stored, and applied at once to
    // a playing channel.
    void SetVolume(float volume);
    void SetCueScript(qorScript* script);
    bool IsPlaying() const;

    // Stop a playing channel (cueing its script), give the held resource back and take
    // wave resource number n, or of a name.
    void Load(int32_t number);
    void LoadByName(const char* name);

    Sound* SoundResource() const { return sound_; }
    int32_t Number() const { return number_; }
    float Volume() const { return volume_; }
    int32_t Priority() const { return priority_; }
    int32_t Channel() const { return channel_; }

    // The program's sound manager: null until a sound needs it, and again when it could
    // not start (the next sound tries again).
    static SoundManager* Manager();
    // Makes and starts it unless it exists or the game is quitting.
    static SoundManager* EnsureManager();
    // The application's tear-down: pending cross-fades end, the manager shuts down and
    // is deleted.
    static void DeleteManager();
    // Makes the program's sounds the application's sound side (AppSound): its idle
    // step cues the scripts whose sounds ended, its tear-down deletes the manager and
    // then the audio converter.
    static void ServeApplication();

private:
    // Every play stops the current channel (with its cue) and stores volume and priority.
    void Begin(float volume, int32_t priority);
    bool Start(bool loop, qorScript* cueScript, int32_t failedCueTicks);
    void Release();

    Sound* sound_ = nullptr;
    int32_t number_ = -1;
    float volume_ = 1.0f;
    int32_t priority_ = 1;
    int32_t channel_ = -1;
};

// Cued when the old music of a cross-fade has faded out: deletes that sound, then itself.
class CrossFadeHackScript : public qorScript {
public:
    explicit CrossFadeHackScript(qorSound* oldSound);
    ~CrossFadeHackScript() override;  // deletes the old sound when it still holds it
    void SetTicks(int32_t ticks) override;

    // Cross-fades whose old sound has not ended yet.
    static int32_t PendingCount();

private:
    qorSound* oldSound_;
};
