// The craps table of room 500: the 68 spots of crapsrules.h as chip stacks fed from the
// player's bankroll and pile, the dice on the felt and on the dice panel, the point puck,
// the throw and the area that takes the player's roll (a click on the dice or R). The
// rules act on the stacks through the table's CrapsBoard side.
//
// A roll (RollDice_Script, rolldice.h) draws the dice, waits for the room's roll message
// (every player at the table uses the same dice), shows the throw, settles and pays.
#pragma once
#include <array>
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/feature.h"
#include "engine/scene/view.h"
#include "tablegames/craps/crapsrules.h"

class BetOnTable;
class RoomCraps;

// The dice and the dice panel: a click on them, or R anywhere, rolls.
class DiceArea : public qorFeature {
public:
    DiceArea();
    bool HandleEvent(qorEvent& event) override;
    // On die 1, die 2 or the panel frame (a hidden picture never matches).
    bool OnMe(int32_t x, int32_t y) override;
    using qorFeature::OnMe;
    virtual void Roll();

    uint8_t armed = 0;
};

class Craps_Game : public qorObject, public craps::CrapsBoard {
public:
    static constexpr int32_t kPuckOffView = 50000;
    static constexpr int32_t kPuckX = 166;
    static constexpr int32_t kPuckY = 190;
    static constexpr int32_t kDie1Views = 50075;
    static constexpr int32_t kDie2Views = 50105;
    static constexpr int32_t kPanelViews = 50145;  // also the panel's frame
    static constexpr int32_t kRollingSignView = 50140;
    static constexpr int32_t kReturnedView = 50185;
    static constexpr int32_t kWonView = 50045;
    static constexpr int32_t kThrowView = 50190;
    static constexpr int32_t kThrowCels = 20;
    static constexpr int32_t kShakeSound = 31601;
    static constexpr int32_t kLandSound = 31606;
    // Outcome and announce codes.
    static constexpr int32_t kSevenWinner = 5;
    static constexpr int32_t kOtherRoll = 20;
    static constexpr int32_t kSevenOut = 25;
    static constexpr int32_t kAnnouncePoint = 30;

    explicit Craps_Game(RoomCraps& room);
    // Writes ShowDice back; deletes the pictures, the dice area and the spots.
    ~Craps_Game() override;

    // The bankroll and pile (from the room's money total), the spots, the pictures.
    void SetUpTable();
    // Starts a throw unless one is under way (see crapsgame.cpp).
    void StartRoll();
    // Lays the amount on the winnings pile, from the bankroll.
    void AddWinnings(double amount);
    // Settles the roll of the table's dice into paid and returned.
    void ResolveRoll();
    void SetPoint(int32_t total);
    // The place and place-to-lose spots lose their won picture.
    void ResetWinningPictures();
    // The dice and the panel dice show the table's faces.
    void ShowFaces();
    void HideDice();
    void ShowDice();
    void HidePanelDice();
    void ShowPanelDice();
    void ShowReturnedMarker();
    // The puck's off side at its corner.
    void TurnPuckOff();
    // The stacks and the bankroll's money, as the room's money total counts it.
    double MoneyOnTable() const;

    // The table as the rules see it.
    double Value(int32_t spot) const override;
    void SetValue(int32_t spot, double value) override;
    void Enable(int32_t spot, bool enabled) override;
    void SetMovable(int32_t spot, bool movable) override;
    void ShowWon(int32_t spot) override;
    double Bankroll() const override;
    void SetBankroll(double value) override;
    double Pile() const override;
    void SetPile(double value) override;
    bool IsDropping(int32_t spot) const override;
    void Say(int32_t line) override;
    void ShowPuck(int32_t point) override;

    BetOnTable* SpotBet(int32_t spot) const { return spots_[spot]; }

    craps::CrapsRules rules;
    int16_t die1 = 1;
    int16_t die2 = 1;
    int32_t outcome = 0;
    int32_t announce = 0;
    int32_t newPoint = 0;
    int32_t rolling = 0;
    double paid = 0;
    double returned = 0;
    int32_t tableMinimum = 5;
    int32_t tableMaximum = 10000;
    int32_t showDice = 1;

    qorView* dice[2] = {};
    qorView* panel = nullptr;
    qorView* rollingSign = nullptr;
    qorView* panelDice[2] = {};
    qorView* puck = nullptr;
    qorView* returnedMarker = nullptr;
    qorProp* throwProp = nullptr;
    DiceArea* diceArea = nullptr;

private:
    RoomCraps& room_;
    std::array<BetOnTable*, craps::kSpotCount> spots_{};
};
