// What the widget tests share: the scene tests' window, frame buffer, game on a fake
// clock and test room (tests/engine_scene/scene_fixture.h), with the data set's resource
// archive in front of the test views, so that texts, fonts, dialog pictures, buttons and
// menu parts are the game's own.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/event.h"
#include "tests/engine_scene/scene_fixture.h"

namespace widgettest {

class WidgetTest : public scenetest::SceneTest {
protected:
    void SetUp() override;

    // An event at window coordinates through the window's routing; returns its claim.
    bool Press(int32_t x, int32_t y, uint32_t button = qorEvent::kLeftButton) {
        return Route(qorEvent::kButtonDown, x, y, button);
    }
    bool Release(int32_t x, int32_t y, uint32_t button = qorEvent::kLeftButton) {
        return Route(qorEvent::kButtonUp, x, y, button);
    }
    bool Move(int32_t x, int32_t y, uint32_t buttons = 0) {
        return Route(qorEvent::kMouseMove, x, y, buttons);
    }
    bool Click(int32_t x, int32_t y, uint32_t button = qorEvent::kLeftButton) {
        Press(x, y, button);
        return Release(x, y, button);
    }
    // A character typed.
    bool Type(int32_t code);
    // Passes, then the paint of what changed.
    void Settle(int passes = 2) {
        Pass(passes);
        Paint();
    }
};

}  // namespace widgettest
