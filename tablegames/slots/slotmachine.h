// The model of one three-reel slot machine: its reel strips (twenty symbols each, all
// three turned by one offset drawn when the machine is built), its thirteen pay rows
// (the first row that matches a line pays it), the symbols on the three pay lines after
// a spin, the credits held in the machine, the lines played and each reel's scroll
// speed. It knows nothing of money, pictures or sounds: the slot room drives it.
//
// Symbols are 0 to 6; 99 in a pay row matches any symbol. Line 0 is the centre line (the
// symbol at each reel's stop), line 1 the line above it (stop - 1), line 2 the one below
// (stop + 1), indices taken modulo 20. A line pays in coins for one coin played on it.
//
// Every machine pays, on average, 1,941 coins for every 1,000 played: the strips and
// pays are the house's choice.
#pragma once
#include <array>
#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/feature.h"

namespace slots {

constexpr int32_t kReels = 3;
constexpr int32_t kStops = 20;
constexpr int32_t kLines = 3;
constexpr int32_t kPayRows = 13;
constexpr int32_t kAnySymbol = 99;
constexpr int32_t kTopAward = 1000;

struct PayRow {
    int32_t symbols[kReels];
    int32_t pay;
};

// The strips before they are turned, and the pay rows in the order they are tried.
const std::array<std::array<int32_t, kStops>, kReels>& BaseStrips();
const std::array<PayRow, kPayRows>& PayTable();

}  // namespace slots

class Slot_Machine : public qorObject {
public:
    // A machine of a class (1 quarter, 2 dollar, 3 five-dollar: all alike); builds the
    // reels with an offset drawn from the scene's generator.
    explicit Slot_Machine(int32_t machineClass);
    // The same with the offset given (0 .. 19), and no easter egg (tests).
    Slot_Machine(int32_t machineClass, int32_t offset);

    // The easter egg in the current room, the strips turned by the offset, the geometry.
    void BuildReels(int32_t offset);
    // Copies count groups of (symbol, symbol, symbol, pay).
    void SetPayRows(const int32_t* groups, int32_t count);
    // The coins the lines played pay; sets the line-win flags and the jackpot flag.
    int32_t EvaluatePaylines();
    // Fills the window for stops s1, s2, s3 (line 0 at s, 1 at s - 1, 2 at s + 1).
    void FillWindow(const int32_t stops[slots::kReels]);

    void SetCredits(int32_t credits) { credits_ = credits; }
    int32_t GetCredits() const { return credits_; }
    // '+' adds n (1 when n is 0), '-' subtracts n (1 when n is 0); other signs nothing.
    void AdjustCredits(char sign, int32_t n);
    void SetLinesPlayed(int32_t lines) { linesPlayed_ = lines; }
    int32_t LinesPlayed() const { return linesPlayed_; }
    // Reel 0 sets every reel; 1 .. 3 one; others nothing.
    void SetReelSpeed(int32_t reel, int32_t speed);
    // Reels 1 .. 3; 0 for any other.
    int32_t GetReelSpeed(int32_t reel) const;

    int32_t GetSymbolSpacing() const { return symbolSpacing_; }
    int32_t GetPaylineY() const { return paylineY_; }
    int32_t GetMaxCoins() const { return maxCoins_; }
    int32_t GetReelTopY() const { return reelTopY_; }

    // Reel 0 .. 2, stop 0 .. 19.
    int32_t Symbol(int32_t reel, int32_t stop) const { return strips_[reel][stop]; }
    int32_t WindowSymbol(int32_t line, int32_t reel) const { return window_[line][reel]; }
    void SetWindowSymbol(int32_t line, int32_t reel, int32_t symbol) {
        window_[line][reel] = symbol;
    }
    bool LinePaid(int32_t line) const { return lineWins_[line] != 0; }
    bool Jackpot() const { return jackpot_ != 0; }
    int32_t MachineClass() const { return class_; }

private:
    int32_t class_;
    int32_t strips_[slots::kReels][slots::kStops] = {};
    int32_t window_[slots::kLines][slots::kReels] = {};
    int32_t lineWins_[slots::kLines] = {};
    int32_t jackpot_ = 0;
    slots::PayRow rows_[slots::kPayRows] = {};
    int32_t reelCount_ = 0;
    int32_t credits_ = 0;
    int32_t linesPlayed_ = 0;
    int32_t payRowCount_ = 0;
    int16_t symbolSpacing_ = 0;
    int32_t paylineY_ = 0;
    int32_t speeds_[slots::kReels] = {};
    int16_t maxCoins_ = 0;
    int32_t reelTopY_ = 0;
};

// A small hidden area beside the machine that says something to a player who strokes
// the pointer quickly left and right over it.
class spankFeature : public qorFeature {
public:
    static constexpr const char* kText = "Hey! Spank your own monkey!";
    static constexpr int32_t kStrokeDistance = 15;
    static constexpr int32_t kStrokesNeeded = 8;

    // Made in the current room's plane at (510, 300), 40 x 30, priority 1, shown.
    static spankFeature* Create();

    void Init() override;
    // Counts a stroke when the pointer has gone more than 15 pixels past the reference
    // x in the stroke's direction (left on even counts, right on odd ones); the
    // reference then follows the pointer. True after more than 8 strokes.
    bool HasTooltip(const qorEvent& event) override;

    int32_t strokes = 0;
    int32_t referenceX = 0;
};
