// The craps table as plain numbers for the rules' tests.
#pragma once
#include <array>
#include <vector>

#include "tablegames/craps/crapsrules.h"

namespace crapstest {

// Calls from the rules write straight into public fields, so a test can lay out a table before a
// roll and read it back afterwards.
class FakeBoard : public craps::CrapsBoard {
public:
    FakeBoard();
    double Value(int32_t spot) const override { return values[spot]; }
    void SetValue(int32_t spot, double value) override { values[spot] = value; }
    void Enable(int32_t spot, bool on) override { enabled[spot] = on; }
    void SetMovable(int32_t spot, bool on) override { movable[spot] = on; }
    void ShowWon(int32_t spot) override { won[spot] = true; }
    double Bankroll() const override { return bankroll; }
    void SetBankroll(double value) override { bankroll = value; }
    double Pile() const override { return pile; }
    void SetPile(double value) override { pile = value; }
    bool IsDropping(int32_t spot) const override { return spot == dropping; }
    void Say(int32_t line) override { said.push_back(line); }
    void ShowPuck(int32_t point) override { puck = point; }

    // Adds up the spots only; the bankroll and the pile are separate money.
    double Table() const;

    std::array<double, craps::kSpotCount> values{};
    std::array<bool, craps::kSpotCount> enabled{};
    std::array<bool, craps::kSpotCount> movable{};
    // ShowWon sets a flag and nothing here clears it, so flags from an earlier roll remain.
    std::array<bool, craps::kSpotCount> won{};
    double bankroll = 1000;
    double pile = 0;
    // No spot has index -1, so IsDropping is false for all of them until a test sets one.
    int32_t dropping = -1;
    int32_t puck = 0;
    std::vector<int32_t> said;
};

}  // namespace crapstest
