/*
 * Plays the hotel rooms' noises from one script that the rooms share through g_script. A room
 * starts it with a level, runs it from its Doit and calls the stop function as it goes, which
 * keeps the script when the next room is a hotel room too. The script plays the opening, goes once
 * through the ring in order by alternating states 2 and 3, then hops about the ring at random by
 * alternating states 4 and 5.
 */
#include "world/rooms/hotelsounds.h"

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "world/possessions.h"

namespace {

HotelRoomSoundScript* g_script = nullptr;
float g_volume = 1.0f;

constexpr HotelRoomSoundScript::SoundList kLists[] = {
    {20106, 360, {20102, 20103, 20104, -1}},
    {20204, 360, {20202, 20203, 20205, -1}},
    {20305, 330, {20302, 20303, 20304, -1}},
    {20402, 420, {20403, 20404, 20405, -1}},
};

// Whole seconds at 60 ticks each, so Seconds(8, 24) gives 480 to 1440 ticks.
int32_t Seconds(int32_t from, int32_t to) { return SceneRandom().Range(from, to) * 60; }

}  // namespace

bool IsHotelRoomNumber(int32_t roomNumber) {
    return roomNumber == 200 || roomNumber == 210 || roomNumber == 211 || roomNumber == 212;
}

const HotelRoomSoundScript::SoundList* HotelRoomSoundScript::ListOf(int32_t level) {
    return level >= 0 && level < 4 ? &kLists[level] : nullptr;
}

HotelRoomSoundScript::~HotelRoomSoundScript() {
    opening_.Stop(false);
    ring_.Stop(false);
}

void HotelRoomSoundScript::SetLevel(int32_t level) {
    if (level == -1) level = GetHotelRoomLevel();
    if (level == level_) return;
    level_ = level;
    opening_.Stop(false);
    ring_.Stop(false);
    ChangeState(0);
}

void HotelRoomSoundScript::WaitAWhile() { SetTicks(Seconds(8, 24)); }

void HotelRoomSoundScript::AdvanceRing() {
    ++ringAt_;
    if (*ringAt_ == -1) ringAt_ = list_->ring;
}

void HotelRoomSoundScript::ChangeState(int32_t newState) {
    ClearTicks();
    qorScript::ChangeState(newState);
    switch (State()) {
    case 0:
        // A new level puts the volume back to full, so a room that wants another volume sets it
        // after StartHotelRoomSounds, not before.
        g_volume = 1.0f;
        list_ = ListOf(level_);
        ringAt_ = nullptr;
        if (!list_) return;  // nothing to play at this level: idle from here
        SetTicks(level_ == 0 ? Seconds(10, 20) : 0);
        break;
    case 1:
        if (!list_) return;
        opening_.Play(list_->opening, 1.0f, 1000);
        SetTicks(list_->waitTicks);
        ringAt_ = list_->ring;
        break;
    case 2:
        if (!ringAt_) return;
        if (*ringAt_ != -1) {
            // The pointer moves on at once, so the next visit finds the next sound or the closing
            // -1.
            const int32_t sound = *ringAt_++;
            ring_.Play(sound, g_volume, 1000, this);
        } else {
            qorScript::ChangeState(3);
            ringAt_ = list_->ring;
            WaitAWhile();
        }
        break;
    case 3:
        WaitAWhile();
        // Only the base state changes: after the pause the next cue runs state 2 again without
        // replaying the opening.
        qorScript::ChangeState(1);
        break;
    case 4:
        if (!ringAt_) return;
        // From 20102 one step gives 20103, two give 20104, and three wrap past the -1 to 20102
        // again.
        for (int32_t n = SceneRandom().Range(1, 3); n > 0; --n) AdvanceRing();
        ring_.Play(*ringAt_, g_volume, 1000, this);
        break;
    case 5:
        WaitAWhile();
        qorScript::ChangeState(3);
        break;
    default: break;
    }
}

HotelRoomSoundScript* HotelRoomSounds() { return g_script; }

void StartHotelRoomSounds(int32_t level) {
    if (!g_script) {
        g_script = new HotelRoomSoundScript();
        g_script->Init(nullptr);
        g_script->ChangeState(0);
    }
    g_script->SetLevel(level);
}

void RunHotelRoomSounds() {
    if (!g_script) StartHotelRoomSounds(-1);
    g_script->Doit();
}

void StopHotelRoomSounds() {
    qorGame* game = qorGame::Instance();
    // The game's end takes the noises with it, whatever room it ends in.
    if (game && !game->QuitRequested() && IsHotelRoomNumber(game->currentRoomNumber)) return;
    HotelRoomSoundScript* script = g_script;
    // Cleared first, so that the fade below reaches the game's music but not the script that is
    // about to go.
    g_script = nullptr;
    DisposeLater(script);
    SetHotelRoomVolume(1.0f);
}

void SetHotelRoomVolume(float volume) {
    g_volume = volume;
    if (g_script) {
        g_script->OpeningSound().FadeTo(kHotelFadeTicks, volume);
        g_script->RingSound().FadeTo(kHotelFadeTicks, volume);
    }
    if (qorGame* game = qorGame::Instance())
        if (game->musicSound) game->musicSound->FadeTo(kHotelFadeTicks, volume);
}

float HotelRoomVolume() { return g_volume; }
