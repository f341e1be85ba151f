// What the scene tests share: the game window and its frame buffer on the null back end
// (the presented frame is kept in memory), a resource manager holding the test views
// below, and a game object on a fake clock whose room factory is the test's own.
//
// Test views (numbers, size of each cel, origin point):
//   9000  the room picture, 640 x 480: sky, floor, a wall with a window
//   9001  a walking figure, 1 loop of 2 cels, 16 x 24, origin (8, 23)
//   9002  a lamp, 1 loop of 4 cels, 20 x 20, origin (0, 0); cel c has colour c and a
//         transparent pixel at (10, 10)
//   9003  eyes, 1 loop of 3 cels, 24 x 12 (open, half shut, shut)
//   9004  a dialog panel, 200 x 100
//   9005  a ring for hit tests, 10 x 10 with a transparent centre (4..5, 4..5) and
//         corners; loop 1 has no cels
//   9006  a single-cel spark, 6 x 6
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/framebuffer.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/scene/view.h"

namespace scenetest {

constexpr int32_t kPicture = 9000;
constexpr int32_t kFigure = 9001;
constexpr int32_t kLamp = 9002;
constexpr int32_t kEyes = 9003;
constexpr int32_t kPanel = 9004;
constexpr int32_t kRing = 9005;
constexpr int32_t kSpark = 9006;

// The bytes of a volume archive holding the test views.
const std::string& TestViewVolume();

// A game object on a fake clock: the room factory is a function of the test.
class TestGame : public qorGame {
public:
    TestGame();
    void NewRoom(int32_t number) override;

    std::function<qorRoom*(int32_t)> makeRoom;
    uint32_t tick = 1;
};

// A room built by a test: the room picture, then the test's set-up.
class TestRoom : public qorRoom {
public:
    explicit TestRoom(std::function<void(TestRoom&)> setUp = nullptr, int32_t picture = kPicture);
    void Init() override;

private:
    std::function<void(TestRoom&)> setUp_;
};

// A script that waits for ever and counts the cues it gets (state 0 comes from Init).
class Waiter : public qorScript {
public:
    void ChangeState(int32_t state) override {
        qorScript::ChangeState(state);
        cues = state;
    }
    int32_t cues = 0;
};

// A prop or an actor showing a view at (x, y), placed in the plane (null: the room's).
qorProp* ShownProp(int32_t view, int32_t x, int32_t y, qorPlane* plane = nullptr);
qorActor* ShownActor(int32_t view, int32_t x, int32_t y);

// The room of the animation frames (golden_test.cpp): a figure walking across the
// floor, a lamp cycling its cels, blinking eyes, a figure warping with a fading trail.
void BuildAnimatedRoom(TestRoom& room);

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the game's first room (number 100) with the set-up and runs the pass that
    // builds it.
    TestRoom& StartRoom(std::function<void(TestRoom&)> setUp = nullptr, int32_t picture = kPicture);
    // Passes of the main loop, one tick apart.
    void Pass(int count = 1);
    // The window's paint: what was invalidated is drawn into the frame buffer and
    // presented.
    void Paint();
    // Whether the frame presented last equals the golden picture of that name.
    static ::testing::AssertionResult ShownFrameMatches(const std::string& golden);
    // Sends an event through the window's routing; returns its claimed flag.
    bool Route(int32_t type, int32_t x, int32_t y, uint32_t modifiers = 0);
    uint16_t PixelAt(int32_t x, int32_t y) { return *frame->Pixel16(x, y); }
    // The frame-buffer colour of an index of a test view.
    static uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue);

    std::unique_ptr<Window> window;
    std::unique_ptr<FrameBuffer> frame;
    std::unique_ptr<ResourceManager> manager;
    std::unique_ptr<TestGame> game;
    TestRoom* room = nullptr;  // the last room StartRoom's factory made
};

// The colours of the test views.
struct Colors {
    static constexpr uint8_t kSky[3] = {96, 160, 224};
    static constexpr uint8_t kFloor[3] = {64, 128, 64};
    static constexpr uint8_t kWall[3] = {160, 144, 128};
    static constexpr uint8_t kGlass[3] = {200, 230, 255};
    static constexpr uint8_t kFigure[3] = {200, 32, 32};
    static constexpr uint8_t kPanel[3] = {40, 40, 96};
    static constexpr uint8_t kRing[3] = {255, 255, 0};
};

}  // namespace scenetest
