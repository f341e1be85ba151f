/*
 * Gates the caller's lines and turns the table script's requests into voice playback. The named
 * calls pick a line and hand it to Say, which checks the voice setting, attitude and pause counter
 * before playing. SayNow skips the last two through the shared forced flag.
 */
#include "tablegames/craps/stickman.h"

#include "engine/resources/messagekey.h"
#include "engine/scene/script.h"
#include "tablegames/common/tablehelpers.h"
#include "tablegames/craps/stickmanlines.h"

using namespace craps;

int32_t CrapsStickMan::pauseCounter = 2;
bool CrapsStickMan::forced = false;
int32_t CrapsStickMan::remembered = 0;

namespace {

void GoOn(qorScript* cue) { ScriptRef(cue).CueAtNextDoit(); }

}  // namespace

CrapsStickMan::CrapsStickMan() = default;

CrapsStickMan::~CrapsStickMan() { voice_.Stop(false); }

void CrapsStickMan::Say(qorScript* cue, int32_t line) {
    if (!tables::Settings().dealerVoice || voice_.IsPlaying()) return;
    if (!forced) {
        if (!ShouldCharacterSpeak()) {
            GoOn(cue);
            return;
        }
        // From 2, two passing remarks read 2 and 1 and stay silent but still cue the caller; the
        // third reads 0, speaks and resets the counter.
        const int32_t pause = pauseCounter--;
        if (pause > 0) {
            GoOn(cue);
            return;
        }
        pauseCounter = 2;
    }
    MessageKey key(500, 1, 1, static_cast<uint16_t>(line), 0);
    key.PickRandomSeq(remembered);
    voice_.PlayNamed(key.AudioName(), 1.0f, 1, cue);
}

void CrapsStickMan::SayNow(qorScript* cue, int32_t line) {
    // Say refuses while the voice plays, so the running line must stop first.
    voice_.Stop(true);
    forced = true;
    Say(cue, line);
    forced = false;
}

void CrapsStickMan::SayComingOut(qorScript* cue) { Say(cue, kComingOutLine); }

void CrapsStickMan::SayNewRoll(qorScript* cue) { Say(cue, kNewRollLine); }

void CrapsStickMan::SayPointRoll(qorScript* cue) { Say(cue, kPointRollLine); }

void CrapsStickMan::SayPointRollNumber(qorScript* cue, int32_t point) {
    // A point with no line returns 0: nothing is said and the cue is not run.
    if (const int32_t line = PointRollNumberLine(point)) Say(cue, line);
}

void CrapsStickMan::SayPointIs(qorScript* cue, int32_t point) {
    if (const int32_t line = PointIsLine(point)) Say(cue, line);
}

void CrapsStickMan::SaySevenWinner(qorScript* cue) {
    pauseCounter = 0;
    Say(cue, kSevenWinnerLine);
}

void CrapsStickMan::SaySevenOut(qorScript* cue) { Say(cue, kSevenOutLine); }

void CrapsStickMan::SayRoll(qorScript* cue, int32_t die1, int32_t die2) {
    pauseCounter = 0;
    if (const int32_t line = RollLine(die1, die2)) Say(cue, line);
}
