// Whom a sound tells when it ends: in the game, a scene script. The sound manager keeps
// the target with the serial number it had when the sound started and, in the main
// thread's idle step, tells it only while that very target is alive (one deleted since,
// or a new one made at its address, is passed over). Targets are made and deleted on
// the main thread.
#pragma once
#include <cstdint>

class SoundCueTarget {
public:
    SoundCueTarget();  // alive from now on, with a serial number of its own
    virtual ~SoundCueTarget();
    SoundCueTarget(const SoundCueTarget&) = delete;
    SoundCueTarget& operator=(const SoundCueTarget&) = delete;

    // A sound this target asked to be told about has ended.
    virtual void SoundCue() = 0;

    int32_t CueSerial() const { return cueSerial_; }
    // Whether the pointer is the live target with that serial number.
    static bool IsLive(const SoundCueTarget* target, int32_t serial);

private:
    int32_t cueSerial_;
};
