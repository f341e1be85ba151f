// The closet, room 210: a salesman presents ten persona packages one after another;
// Left and Right browse, Buy dresses the player as the package's persona (the persona
// setting, saved at once; it costs nothing). The room looks like the hotel room of the
// player's grade and runs its noises.
#pragma once
#include <cstdint>

#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"
#include "engine/widgets/button.h"

class SalesScript;

struct PackageRow {
    int32_t view;
    int32_t salesLine;
    int32_t persona;
};
constexpr int32_t kPackageCount = 10;
const PackageRow& Package(int32_t index);

// The package shown next (0 to 9), kept between visits.
int32_t PackageIndex();
// Stores the index, wrapping: below 0 gives 9, above 9 gives 0.
void SetPackageIndex(int32_t index);

class RoomPersonaPicker : public qorRoom {
public:
    // The level's picture and music (at 0.9), the window title; becomes the picker room.
    RoomPersonaPicker();
    ~RoomPersonaPicker() override;
    void Init() override;
    void Doit() override;

    static RoomPersonaPicker* Current();

    qorSound& ClickSound() { return click_; }
    qorButton* LeftButton() const { return left_; }
    qorButton* RightButton() const { return right_; }
    qorButton* BuyButton() const { return buy_; }
    qorView* PackageView() const { return package_; }
    qorProp* Box() const { return box_; }
    qorView* OpenPackage() const { return open_; }
    SalesScript* Sales() const;

private:
    qorSound click_;
    qorButton* left_ = nullptr;
    qorButton* right_ = nullptr;
    qorButton* buy_ = nullptr;
    qorView* package_ = nullptr;
    qorProp* box_ = nullptr;
    qorView* open_ = nullptr;
};

class SalesScript : public qorScript {
public:
    SalesScript() = default;
    ~SalesScript() override;

    // The noises at 0.9, the speech sound, the salesman.
    void Init(Object* client) override;
    void ChangeState(int32_t newState) override;
    // Speaks a line of the current room's module (a negative seq picks one at random,
    // never the one picked last), cueing cue when it ends.
    void SayLine(uint16_t noun, uint16_t verb, uint16_t cond, int32_t seq, qorScript* cue);

    int32_t direction = 0;  // -1 left, 0 none, 1 right
    qorSound& Speech() { return speech_; }
    qorSound& Loop() { return loop_; }
    qorProp* Salesman() const { return salesman_; }

private:
    qorSound speech_;
    qorSound loop_;
    qorProp* salesman_ = nullptr;
};

// The open package: a click on it during a purchase closes it at the script's next cue.
class PersonaPackage : public qorView {
public:
    bool HandleEvent(qorEvent& event) override;
};
