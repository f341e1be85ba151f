// Golden frames for tests: a frame of the game (640 x 480 RGB565, or a part of it)
// compared with a PNG file kept under tests/golden/.
//
//   FrameBuffer& fb = ...;
//   EXPECT_TRUE(testsupport::MatchesGolden(fb, "scene/actor_tick30"));
//   EXPECT_TRUE(testsupport::MatchesGolden(fb, "text/label", {10, 10, 210, 40}));
//
// The name is a path under tests/golden without ".png" (folders are made as needed). On
// a mismatch, or when the golden file is missing, the actual picture is written beside
// the golden one as <name>.actual.png and the result says where the first difference
// is and how many pixels differ. With TROMBLE_UPDATE_GOLDEN=1 in the environment the
// golden file is written from the actual picture and the comparison passes: run the
// test once that way, look at the PNG, and commit it.
//
// Pixels are compared exactly in RGB565; the PNG holds 8-bit RGB widened from them
// (each channel's top bits repeated below), so a frame and its PNG convert both ways
// without loss.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/window.h"

class FrameBuffer;

namespace testsupport {

// The whole 640 x 480 frame.
inline constexpr host::Rect kWholeFrame{0, 0, 640, 480};

// Compares an area of the frame buffer with the golden picture of that name.
::testing::AssertionResult MatchesGolden(FrameBuffer& frame, const std::string& name,
                                         const host::Rect& area = kWholeFrame);
// The same for any RGB565 picture: rowStep is the bytes from one row to the next.
::testing::AssertionResult MatchesGolden(const uint16_t* pixels, int32_t width, int32_t height,
                                         int32_t rowStep, const std::string& name,
                                         const host::Rect& area);

// The golden file of a name: <source>/tests/golden/<name>.png.
std::string GoldenPath(const std::string& name);

// PNG files as RGB565 pictures (rows top first, width pixels each).
bool WritePng565(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height,
                 int32_t rowStep);
bool ReadPng565(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width,
                int32_t& height);

}  // namespace testsupport
