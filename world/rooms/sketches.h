// The small scenes the table-game entrance rooms add to their pictures with some chance
// (each a state machine on one prop), the prize-wheel hall's crowd sounds, which spread
// over up to five sources and keep sending dolls across the hall, and the area over the
// hall's wheel that answers a click with an apology.
#pragma once
#include <cstdint>

#include "engine/scene/feature.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

// A dog trots in, sits and pants, trots off and fades away (room 701).
class DogAnimation3102 : public qorScript {
public:
    ~DogAnimation3102() override;
    void ChangeState(int32_t newState) override;

private:
    qorSound sound_;
};

// A man on a balcony waves and calls out, again and again (room 701).
class TolliverAnimation3102 : public qorScript {
public:
    ~TolliverAnimation3102() override;
    void ChangeState(int32_t newState) override;
    qorSound& FirstSound() { return first_; }

private:
    qorSound first_;
    qorSound second_;
};

// A head floats across the slot room now and then (room 711).
class OzwinAnimation3101 : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// A painter at his easel, whose helper brings paint from three sides; the painting, once
// finished, stays on the wall (room 721).
class BertilAnimation3108 : public qorScript {
public:
    ~BertilAnimation3108() override;
    void ChangeState(int32_t newState) override;

    qorActor* Figure() const { return figure_; }
    qorView* Picture() const { return picture_; }

private:
    void Warp(int32_t x, int32_t y, int32_t steps);

    qorSound sounds_[3];
    qorActor* figure_ = nullptr;
    qorView* picture_ = nullptr;
};

// A wind-up doll walks across the prize-wheel hall (room 601).
class DollAnimation3105 : public qorScript {
public:
    ~DollAnimation3105() override;
    void ChangeState(int32_t newState) override;

private:
    qorSound sound_;
};

// A figure walks in from the right and wanders along the room (room 551).
class WiggleScipt : public qorScript {
public:
    void ChangeState(int32_t newState) override;
};

// The prize-wheel hall's crowd: a sound now and then, never the same twice in a row;
// every fourth one another source joins (up to five), or else a doll walks (up to 60).
class WOFSoundScript : public qorScript {
public:
    static constexpr int32_t kMaxLive = 5;
    static constexpr int32_t kMaxDolls = 60;

    WOFSoundScript();            // one more live
    ~WOFSoundScript() override;  // one less live; the doll count goes back to 0
    void ChangeState(int32_t newState) override;

    int32_t LastSound() const { return last_; }
    // The shared counters.
    static int32_t LiveCount();
    static int32_t DollCount();

private:
    qorSound sound_;
    int32_t last_ = 0;
    int32_t countdown_ = 4;
};

// The area over the prize wheel: a click on it is answered with an apology.
class Apologizer : public qorFeature {
public:
    Apologizer();
    bool HandleEvent(qorEvent& event) override;
};

// A sketch's prop (and any of the rooms' props made the same way): made hidden, of the
// view, cel 0, at the place, initialised, at the priority.
qorProp* MakeSketchProp(int32_t view, int32_t x, int32_t y, int32_t priority);
