// Frames of a test room at fixed ticks of the fake clock, compared with golden PNG
// files under tests/golden/scene (TROMBLE_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/scene/cycle.h"
#include "engine/scene/decor.h"
#include "engine/scene/motion.h"
#include "engine/scene/plane.h"
#include "engine/scene/view.h"
#include "tests/engine_scene/scene_fixture.h"
#include "tests/support/golden.h"

namespace scenetest {
namespace {

using EngineSceneGolden = SceneTest;

TEST_F(EngineSceneGolden, AModalPlaneOverTheRoom) {
    StartRoom([](TestRoom& room) {
        ShownProp(kLamp, 210, 180);  // partly under the dialog
        // The lamp is 20 x 20 and the dialog ends at (420, 290), so the lamp's upper left quarter
        // lies under the dialog's corner and the rest blends with the room.
        ShownProp(kLamp, 410, 280)->SetOpacity(128);
        auto* dialog = new qorPlane(Window::Main(), true, 100);
        dialog->MoveTo(220, 190);
        dialog->SetPic(kPanel);
        room.AddPlane(dialog);
        // Positions of props in the dialog are relative to it: (20, 20) appears at (240, 210) in
        // the window.
        ShownProp(kRing, 20, 20, dialog);
        ShownProp(kFigure, 100, 90, dialog);
    });
    Pass(5);
    Paint();
    EXPECT_TRUE(ShownFrameMatches("scene/modal_plane"));
}

}  // namespace

// Outside the unnamed namespace because the real engine's test builds the same room and compares
// with the same pictures. Any change here, even to a speed, changes what both tests must see, and
// the golden files have to be written anew.
void BuildAnimatedRoom(TestRoom&) {
    qorActor* walker = ShownActor(kFigure, 40, 400);
    walker->moveSpeed = 2;
    walker->cycleSpeed = 4;
    walker->SetCycle(new qorForward());
    walker->SetMotion(new qorMoveTo(nullptr, 600, 400));
    qorProp* lamp = ShownProp(kLamp, 100, 60);
    lamp->SetCycle(new qorForward());
    qorProp* eyes = ShownProp(kEyes, 300, 300);
    eyes->cycleSpeed = 3;
    eyes->SetCycle(new BlinkCycle(10, 30));
    qorActor* warper = ShownActor(kFigure, 100, 450);
    warper->moveSpeed = 2;
    warper->SetPriority(5);
    warper->SetMotion(new WarpToIn(nullptr, 500, 450, 20, 4, 40, 1));
}

namespace {

TEST_F(EngineSceneGolden, AnimationsAtFixedTicks) {
    // Seeded before the room is built, so that whatever the build or the passes draw from the
    // generator repeats. The real engine's test uses the same seed.
    SceneRandom().Seed(7);
    StartRoom(BuildAnimatedRoom);
    int passes = 1;  // the pass that made the room
    for (int at : {1, 20, 45}) {
        // Only the difference is run: 0, 19 and 25 passes. The first is 0 because starting the
        // room already took one.
        Pass(at - passes);
        passes = at;
        Paint();
        EXPECT_TRUE(ShownFrameMatches("scene/animations_" + std::to_string(at)));
    }
}

TEST(EngineSceneGoldenFiles, PngsKeepEveryPixelAndMismatchesAreReported) {
    std::vector<uint16_t> picture(37 * 11);
    // The odd multiplier gives each of the 407 pixels a different value in its low 16 bits, so a
    // swapped or shifted pixel cannot go unnoticed.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u);
    const std::string path =
        std::filesystem::temp_directory_path().string() + "/tromble_golden_roundtrip.png";
    ASSERT_TRUE(testsupport::WritePng565(path, picture.data(), 37, 11, 37 * 2));
    std::vector<uint16_t> back;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(testsupport::ReadPng565(path, back, w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 11);
    EXPECT_EQ(back, picture);
    std::remove(path.c_str());

    // A name without a golden picture fails and leaves the actual picture beside it.
    const std::string name = "scene/no_such_frame";
    const auto result =
        testsupport::MatchesGolden(picture.data(), 37, 11, 37 * 2, name, {0, 0, 37, 11});
    // In this mode the comparison writes the missing picture instead of failing. It is removed
    // again, or later runs would find a golden file under this name.
    if (std::getenv("TROMBLE_UPDATE_GOLDEN")) {
        std::remove(testsupport::GoldenPath(name).c_str());
        GTEST_SKIP() << "golden files are being written";
    }
    EXPECT_FALSE(result);
    const std::string actual = testsupport::GoldenPath(name + ".actual");
    EXPECT_TRUE(std::filesystem::exists(actual));
    std::remove(actual.c_str());
    // The picture is 37 wide and the area reaches to 40, so it must be refused.
    EXPECT_FALSE(testsupport::MatchesGolden(picture.data(), 37, 11, 74, name, {30, 5, 40, 11}))
        << "an area outside the picture";
}

}  // namespace
}  // namespace scenetest
