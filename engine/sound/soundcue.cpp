#include "engine/sound/soundcue.h"

#include "engine/base/growablearray.h"

namespace {

GrowableArray<const SoundCueTarget*>& Live() {
    static auto* live = new GrowableArray<const SoundCueTarget*>(5);  // lives for the program
    return *live;
}

int32_t g_lastSerial = 0;

}  // namespace

SoundCueTarget::SoundCueTarget() : cueSerial_(++g_lastSerial) { Live().Add(this); }

SoundCueTarget::~SoundCueTarget() { Live().Remove(this); }

bool SoundCueTarget::IsLive(const SoundCueTarget* target, int32_t serial) {
    // The serial is read only once the address is known to be a live target.
    return target && Live().Contains(target) && target->cueSerial_ == serial;
}
