/*
 * Builds a three-reel machine from fixed strips and a fixed pay table, and scores what its reels
 * show. Construction turns the strips by an offset and copies the pay rows into the machine. For
 * each result, FillWindow must run before EvaluatePaylines, which reads the symbols it left in the
 * window and leaves the winning-line flags and the jackpot flag behind. A separate screen area
 * shows its tooltip only after the pointer has been rubbed back and forth over it.
 */
#include "tablegames/slots/slotmachine.h"

#include "engine/base/random.h"
#include "engine/platform/event.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"

namespace slots {

namespace {

const std::array<std::array<int32_t, kStops>, kReels> kBaseStrips = {{
    {4, 3, 1, 6, 5, 2, 3, 0, 1, 4, 6, 3, 5, 4, 3, 0, 4, 1, 6, 1},
    {3, 4, 6, 3, 1, 4, 3, 4, 0, 5, 1, 3, 2, 4, 6, 3, 4, 1, 3, 6},
    {6, 5, 0, 4, 5, 3, 1, 6, 2, 5, 1, 3, 6, 1, 5, 6, 4, 6, 1, 4},
}};

// Order matters, because the first matching row pays. The wildcard row must stay last: placed
// earlier, it would turn 1, 6, 0 from 100 into 2.
const std::array<PayRow, kPayRows> kPayTable = {{
    {{1, 6, 0}, 100},
    {{0, 0, 0}, kTopAward},
    {{2, 2, 2}, 500},
    {{4, 3, 4}, 4},
    {{3, 2, 3}, 200},
    {{6, 6, 6}, 20},
    {{4, 1, 3}, 50},
    {{5, 5, 5}, 200},
    {{1, 1, 1}, 20},
    {{3, 3, 3}, 20},
    {{4, 4, 4}, 4},
    {{0, 2, 0}, 500},
    {{1, kAnySymbol, kAnySymbol}, 2},
}};

}  // namespace

const std::array<std::array<int32_t, kStops>, kReels>& BaseStrips() { return kBaseStrips; }
const std::array<PayRow, kPayRows>& PayTable() { return kPayTable; }

}  // namespace slots

using namespace slots;

Slot_Machine::Slot_Machine(int32_t machineClass) : class_(machineClass) {
    // The tooltip area is created only when a game with a current room exists; the other
    // constructor creates none.
    if (qorGame::Instance() && qorGame::Instance()->Room()) spankFeature::Create();
    BuildReels(static_cast<int32_t>(SceneRandom().Next(20) % 20));
}

Slot_Machine::Slot_Machine(int32_t machineClass, int32_t offset) : class_(machineClass) {
    BuildReels(offset);
}

void Slot_Machine::BuildReels(int32_t offset) {
    reelTopY_ = 104;
    // Brings any offset, negative ones too, into the strip's range: -3 becomes 17. All three reels
    // turn by the same amount, so their positions relative to each other stay as in the base
    // strips.
    const int32_t b = ((offset % kStops) + kStops) % kStops;
    for (int32_t reel = 0; reel < kReels; ++reel)
        for (int32_t i = 0; i < kStops; ++i) strips_[reel][(i + b) % kStops] = kBaseStrips[reel][i];
    reelCount_ = kReels;
    payRowCount_ = kPayRows;
    symbolSpacing_ = 42;
    paylineY_ = 230;
    maxCoins_ = 3;
    int32_t groups[kPayRows * 4];
    for (int32_t r = 0; r < kPayRows; ++r) {
        for (int32_t k = 0; k < kReels; ++k) groups[r * 4 + k] = kPayTable[r].symbols[k];
        groups[r * 4 + 3] = kPayTable[r].pay;
    }
    SetPayRows(groups, payRowCount_);
}

void Slot_Machine::SetPayRows(const int32_t* groups, int32_t count) {
    for (int32_t r = 0; r < count && r < kPayRows; ++r) {
        for (int32_t k = 0; k < kReels; ++k) rows_[r].symbols[k] = groups[r * 4 + k];
        rows_[r].pay = groups[r * 4 + 3];
    }
}

// Row 0 is the centre, 1 the top and 2 the bottom. Stops must already lie within the strip, as the
// centre index isn't wrapped; the neighbours are, so stop 0 shows position 19 above and 1 below.
void Slot_Machine::FillWindow(const int32_t stops[kReels]) {
    for (int32_t reel = 0; reel < kReels; ++reel) {
        const int32_t s = stops[reel];
        window_[0][reel] = strips_[reel][s];
        window_[1][reel] = strips_[reel][(s + kStops - 1) % kStops];
        window_[2][reel] = strips_[reel][(s + 1) % kStops];
    }
}

int32_t Slot_Machine::EvaluatePaylines() {
    for (int32_t& flag : lineWins_) flag = 0;
    jackpot_ = 0;
    int32_t total = 0;
    for (int32_t line = 0; line < linesPlayed_ && line < kLines; ++line) {
        for (int32_t r = 0; r < payRowCount_; ++r) {
            const PayRow& row = rows_[r];
            bool match = true;
            for (int32_t reel = 0; reel < kReels && match; ++reel)
                match = row.symbols[reel] == kAnySymbol || row.symbols[reel] == window_[line][reel];
            if (!match) continue;
            lineWins_[line] = 1;
            total += row.pay;
            // The jackpot is recognised by the amount paid, not by the symbols.
            if (row.pay == kTopAward) jackpot_ = 1;
            break;
        }
    }
    return total;
}

// A count of 0 means one credit. Other signs change nothing, and no limit is applied here.
void Slot_Machine::AdjustCredits(char sign, int32_t n) {
    const int32_t amount = n == 0 ? 1 : n;
    if (sign == '+')
        credits_ += amount;
    else if (sign == '-')
        credits_ -= amount;
}

// Reels count from 1 here; 0 sets them all, and other numbers are ignored.
void Slot_Machine::SetReelSpeed(int32_t reel, int32_t speed) {
    if (reel == 0)
        for (int32_t& s : speeds_) s = speed;
    else if (reel >= 1 && reel <= kReels)
        speeds_[reel - 1] = speed;
}

int32_t Slot_Machine::GetReelSpeed(int32_t reel) const {
    return reel >= 1 && reel <= kReels ? speeds_[reel - 1] : 0;
}

spankFeature* spankFeature::Create() {
    auto* area = new spankFeature();
    area->left = 510;
    area->top = 300;
    area->right = 510 + 40 - 1;
    area->bottom = 300 + 30 - 1;
    area->cursorType = kCursorNone;
    area->Hide();
    area->SetTooltip(kText);
    area->Init();
    area->Show();
    area->SetPriority(1);
    return area;
}

void spankFeature::Init() {
    qorFeature::Init();
    strokes = 0;
    referenceX = 0;
}

// Strokes alternate, left first. The reference follows the pointer to its furthest point against
// the awaited direction, so each stroke is measured from its turning point.
bool spankFeature::HasTooltip(const qorEvent& event) {
    const bool leftward = strokes % 2 == 0;
    if (leftward ? event.x < referenceX - kStrokeDistance
                 : event.x > referenceX + kStrokeDistance) {
        ++strokes;
        referenceX = event.x;
    } else if (leftward ? event.x > referenceX : event.x < referenceX) {
        // The stroke's turning point: the next one is measured from here.
        referenceX = event.x;
    }
    return strokes > kStrokesNeeded && Tooltip() != nullptr;
}
