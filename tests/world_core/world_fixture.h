// What the world's tests share: the real application object (its settings file and the
// possessions in per-user folders of each test's own, also when the test program runs on
// its own and not through CTest), the game window and its frame buffer on the null back end, the
// data set's archives, and the casino's game object on a clock that moves one tick a
// pass. Input goes through the window's routing as the player's would.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/event.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"
#include "world/casino.h"

namespace worldtest {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game's own start (the cash and the possessions loaded), then the pass that
    // makes the room.
    void StartIn(int32_t room);
    // Passes of the main loop, one tick apart.
    void Pass(int count = 1);
    // What was invalidated is drawn into the frame buffer and presented.
    void Paint();
    // An event at a point of the window through its routing (the pointer goes there).
    bool Route(int32_t type, int32_t x, int32_t y, uint32_t modifiers = 0);
    bool Move(int32_t x, int32_t y) { return Route(qorEvent::kMouseMove, x, y); }
    bool LeftPress(int32_t x, int32_t y) {
        return Route(qorEvent::kButtonDown, x, y, qorEvent::kLeftButton);
    }
    bool LeftClick(int32_t x, int32_t y) {
        LeftPress(x, y);
        return Route(qorEvent::kButtonUp, x, y, qorEvent::kLeftButton);
    }
    bool RightPress(int32_t x, int32_t y) {
        return Route(qorEvent::kButtonDown, x, y, qorEvent::kRightButton);
    }
    bool Type(int32_t code);
    // Whether the frame presented last equals the golden picture (tests/golden/world/...).
    static ::testing::AssertionResult ShownFrameMatches(const std::string& golden);

    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameBuffer> frame;
    std::unique_ptr<ResourceManager> manager;
    std::unique_ptr<Casino> game;

private:
    std::string home_;  // the test's per-user folders, removed after it
    std::vector<std::pair<std::string, std::string>> outerFolders_;  // given back after it
};

}  // namespace worldtest
