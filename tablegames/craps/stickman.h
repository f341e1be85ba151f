// The craps table's caller: no head on screen, only his voice (lines of the craps room's
// module, 500). He calls the rolls for the table script and speaks the table's refusals.
// Of the remarks that pass the attitude check he speaks one in three (the pause counter);
// the outcome calls clear the counter first, so they are spoken whenever the check
// passes. With the dealer voice off he says nothing and cues nothing.
#pragma once
#include <cstdint>

#include "engine/scene/qorsound.h"
#include "world/characters.h"

class CrapsStickMan : public Character {
public:
    CrapsStickMan();
    ~CrapsStickMan() override;

    void Say(qorScript* cue, int32_t line) override;
    // Cuts the running line off and speaks this one whatever the pause and the attitude.
    void SayNow(qorScript* cue, int32_t line);

    void SayComingOut(qorScript* cue);
    void SayNewRoll(qorScript* cue);
    void SayPointRoll(qorScript* cue);
    void SayPointRollNumber(qorScript* cue, int32_t point);
    void SayPointIs(qorScript* cue, int32_t point);
    void SaySevenWinner(qorScript* cue);
    void SaySevenOut(qorScript* cue);
    void SayRoll(qorScript* cue, int32_t die1, int32_t die2);

    bool IsSpeaking() const { return voice_.IsPlaying(); }

    // Shared by every stick man of the run.
    static int32_t pauseCounter;  // 2 at start
    static bool forced;
    static int32_t remembered;

private:
    qorSound voice_;
};
