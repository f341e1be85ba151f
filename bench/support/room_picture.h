// The room picture the drawing benchmarks use: a 640 x 480 view of painted art, with
// stretches of one colour and stretches of noise, as room backgrounds have.
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>

#include "engine/platform/viewcodec.h"

namespace benchsupport {

inline viewcodec::ViewSource RoomPicture() {
    viewcodec::ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                       static_cast<uint8_t>(255 - i)};
    viewcodec::CelSource c;
    c.width = 640;
    c.height = 480;
    c.zeroIsTransparent = false;
    c.pixels.resize(640 * 480);
    std::mt19937 rng(1);
    for (size_t i = 0; i < c.pixels.size(); ++i)
        c.pixels[i] = (i % 64 < 24) ? static_cast<uint8_t>(i / 6400) : static_cast<uint8_t>(rng());
    v.loops = {{c}};
    return v;
}

}  // namespace benchsupport
