// Places in the window for tests that check what a box or picture leaves in view:
//
//   std::vector<testsupport::Place> places = {{"Spin", testsupport::RectOf(spin)}};
//   EXPECT_TRUE(testsupport::CoversNone(box->PlaneRect(), places));
//
// Rectangles have their right and bottom edges outside, as host::Rect does.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/feature.h"
#include "host/window.h"

namespace testsupport {

struct Place {
    std::string name;
    host::Rect rect;
};

// A feature's rectangle in its plane (the room's plane is the window's).
inline host::Rect RectOf(const qorFeature& feature) {
    return {feature.left, feature.top, feature.right, feature.bottom};
}

// Whether the two rectangles share a pixel.
inline bool Meets(const host::Rect& a, const host::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Success when the box meets none of the places; the failure names every one it covers.
inline ::testing::AssertionResult CoversNone(const host::Rect& box,
                                             const std::vector<Place>& places) {
    std::string covered;
    for (const Place& p : places)
        if (Meets(box, p.rect)) covered += (covered.empty() ? "" : ", ") + p.name;
    if (covered.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the box (" << box.left << ", " << box.top << ") - (" << box.right << ", "
           << box.bottom << ") covers " << covered;
}

}  // namespace testsupport
