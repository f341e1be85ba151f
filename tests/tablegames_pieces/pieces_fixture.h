// What the tests of the cards and chips share: the scene tests' window, frame buffer and
// game on a fake clock (tests/engine_scene/scene_fixture.h), with a volume of plain
// pictures under the numbers of the card and chip views, of known sizes, so that layouts
// can be checked without the data set's art.
//
//   cards 2800..2851 and the back 45000: 40 x 56; sideways cards 2852..2903: 56 x 40
//   bankroll chips 3000..3011: 10 x 21; pile chips 3012..3017 and 45110: 16 x 16
//   table chips 45075..45100 and 50050..50075: 24 x 14
// Every picture has its origin at its top-left corner and is opaque.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/event.h"
#include "tablegames/bets/chips.h"
#include "tests/engine_scene/scene_fixture.h"

namespace piecestest {

constexpr int32_t kCardWidth = 40, kCardHeight = 56;
constexpr int32_t kBankrollChipWidth = 10, kBankrollChipHeight = 21;
constexpr int32_t kPileChipSide = 16;
constexpr int32_t kTableChipWidth = 24, kTableChipHeight = 14;

class PiecesTest : public scenetest::SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A room of the test picture, then the set-up.
    void StartTable(std::function<void(scenetest::TestRoom&)> setUp = nullptr);

    // Events at window coordinates through the window's routing.
    bool Press(int32_t x, int32_t y) {
        return Route(qorEvent::kButtonDown, x, y, qorEvent::kLeftButton);
    }
    bool Release(int32_t x, int32_t y) {
        return Route(qorEvent::kButtonUp, x, y, qorEvent::kLeftButton);
    }
    bool Move(int32_t x, int32_t y) {
        return Route(qorEvent::kMouseMove, x, y, qorEvent::kLeftButton);
    }
    // A press at the first point, moves through the others, the release at the last.
    void Gesture(const std::vector<std::pair<int32_t, int32_t>>& points);
};

// The denominations of a stack's chips, in list order.
std::vector<double> ChipValues(const BetChipGroup& stack);

}  // namespace piecestest
