// Turning a PNG picture into a view resource ("TEX").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

struct ViewOptions {
    int cels = 1;     // the picture is a grid: this many cels side by side per loop
    int loops = 1;    // and this many loops one under the other
    int originX = 0;  // every cel's origin point
    int originY = 0;
    // Cels used in each loop, from the first cel of its row (empty: every loop uses all
    // of them); a loop not listed uses all of them.
    std::vector<int> loopCels;
};

// The most pixels a picture may declare (4096 x 4096): a larger one is refused before
// anything is allocated for it.
constexpr uint64_t kMaxPicturePixels = 16u << 20;

// Reads the PNG file (a regular file only) and encodes it as a view. The colour table is built from the
// picture's colours: index 0 stays black and unused, the distinct colours follow in
// ascending (red, green, blue) order, at most 255 of them. Alpha 0 is transparent,
// alpha 255 opaque, anything between is stored translucent.
bool PngToView(const std::string& pngPath, const ViewOptions& options, std::vector<uint8_t>& out,
               std::string& error);

// The same for RGBA pixels already in memory (width x height x 4 bytes, rows top first).
bool RgbaToView(const std::vector<uint8_t>& rgba, int width, int height, const ViewOptions& options,
                std::vector<uint8_t>& out, std::string& error);

}  // namespace packer
