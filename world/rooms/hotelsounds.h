// The hotel rooms' noises: while the player is in one of the hotel rooms (the hotel room
// 200, the closet 210, the mirror 211, the hotel chat room 212), one script plays the
// noises of the player's grade of room: an opening sound, then a ring of sounds with
// long random pauses. It lives across changes between those four rooms, so the noises
// go on without a break, and goes as soon as the player goes anywhere else. The same
// functions fade the game's music with the noises.
//
// The script is driven only by the Doit of those rooms (RunHotelRoomSounds); it has no
// client and no caller, and nobody else owns it.
#pragma once
#include <cstdint>

#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "world/possessions.h"  // GetHotelRoomLevel: the grade of the player's room
// Rooms 200, 210, 211 and 212.
bool IsHotelRoomNumber(int32_t roomNumber);

class HotelRoomSoundScript : public qorScript {
public:
    HotelRoomSoundScript() = default;
    ~HotelRoomSoundScript() override;  // stops both sounds (cueing nobody)

    void ChangeState(int32_t newState) override;
    // -1 stands for the owned level. A new level stops both sounds without cues and
    // starts again at state 0; the same level changes nothing.
    void SetLevel(int32_t level);
    int32_t Level() const { return level_; }

    qorSound& OpeningSound() { return opening_; }
    qorSound& RingSound() { return ring_; }

    // A level's list: the opening sound, the ticks after it, the ring (ending in -1).
    struct SoundList {
        int32_t opening;
        int32_t waitTicks;
        int32_t ring[4];
    };
    // Null for levels other than 0 to 3.
    static const SoundList* ListOf(int32_t level);

private:
    // One uniform random pause of 8 to 24 seconds.
    void WaitAWhile();
    void AdvanceRing();

    qorSound opening_;
    qorSound ring_;
    int32_t level_ = -1;
    const SoundList* list_ = nullptr;
    const int32_t* ringAt_ = nullptr;
};

// The script (null when there is none).
HotelRoomSoundScript* HotelRoomSounds();
// Makes the script when there is none (initialised without a client, at state 0), then
// gives it the level.
void StartHotelRoomSounds(int32_t level);
// The hotel rooms' Doit: starts the script for the owned level when there is none, then
// runs it.
void RunHotelRoomSounds();
// Unless the game's current room (the new room while the old one goes) is a hotel room
// and the game goes on: deletes the script and fades everything back to full volume.
void StopHotelRoomSounds();
// The volume of the ring sounds; the script's sounds and the game's music fade to it
// over 120 ticks.
void SetHotelRoomVolume(float volume);
float HotelRoomVolume();

// Ticks of the fades of SetHotelRoomVolume.
constexpr int32_t kHotelFadeTicks = 120;
