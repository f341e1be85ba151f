/*
 * Cuts a picture into a grid of cels and encodes them as a view with one shared colour table. The
 * PNG route only loads and bounds the picture, then hands plain RGBA bytes to the in-memory route,
 * which does the real work. That work runs over the pixels twice: once to collect the colours, and
 * again, after they are numbered, to replace each visible pixel by its index while its alpha is
 * carried alongside.
 */
#include "tools/packer/pngview.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include "engine/platform/viewcodec.h"
#include "host/atomicfile.h"

namespace packer {

namespace {

// A PNG file larger than this is no picture of ours.
constexpr uint64_t kMaxPngFileBytes = 64u << 20;

}  // namespace

bool RgbaToView(const std::vector<uint8_t>& rgba, int width, int height, const ViewOptions& options,
                std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // The pixel loops below index rgba without further checks and rely on this exact size.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "empty or inconsistent picture";
        return false;
    }
    // Cels must come out equal with nothing left over: 96 x 64 with 4 cels and 2 loops gives cels
    // of 24 x 32.
    if (options.cels < 1 || options.loops < 1 || width % options.cels != 0 ||
        height % options.loops != 0) {
        error = "the picture does not divide into " + std::to_string(options.loops) + " loops of " +
                std::to_string(options.cels) + " cels";
        return false;
    }
    for (int used : options.loopCels) {
        if (used < 1 || used > options.cels) {
            error = "a loop uses 1 to " + std::to_string(options.cels) + " cels";
            return false;
        }
    }
    // The colour table: every colour a visible pixel uses, in ascending order from index 1.
    std::map<uint32_t, uint8_t> index;
    // Only the keys matter in this pass; the 0 is a placeholder until the colours are numbered.
    // Fully transparent pixels are passed over so that their hidden colours take no room in the
    // table.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (rgba[i + 3] == 0) continue;
        index[(static_cast<uint32_t>(rgba[i]) << 16) | (rgba[i + 1] << 8) | rgba[i + 2]] = 0;
    }
    if (index.size() > 255) {
        error = "the picture has " + std::to_string(index.size()) + " colours; a view holds 255";
        return false;
    }
    viewcodec::ViewSource view;
    int next = 1;
    // The map is sorted by its red-green-blue key, so numbering does not depend on where a colour
    // first appears: black, blue and red get 1, 2 and 3.
    for (auto& [rgb, idx] : index) {
        idx = static_cast<uint8_t>(next);
        view.colors[next] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb)};
        ++next;
    }
    const int celW = width / options.cels, celH = height / options.loops;
    view.loops.resize(static_cast<size_t>(options.loops));
    for (int l = 0; l < options.loops; ++l) {
        // With 4 cels, 3 loops and loopCels {3, 1}, the loops hold 3, 1 and 4 cels. The cel width
        // stays the same; the unused cells of a row are just not read.
        const int used = static_cast<size_t>(l) < options.loopCels.size()
                             ? options.loopCels[static_cast<size_t>(l)]
                             : options.cels;
        for (int c = 0; c < used; ++c) {
            viewcodec::CelSource cel;
            cel.width = celW;
            cel.height = celH;
            cel.originX = options.originX;
            cel.originY = options.originY;
            cel.pixels.resize(static_cast<size_t>(celW) * celH);
            cel.alpha.resize(cel.pixels.size());
            for (int y = 0; y < celH; ++y)
                for (int x = 0; x < celW; ++x) {
                    // Byte offset in the whole picture. In a picture 8 wide with cels of 4 x 2,
                    // pixel (2, 1) of loop 1, cel 1 is row 3, column 6: pixel 30, byte 120.
                    const size_t src =
                        (static_cast<size_t>(l * celH + y) * width + c * celW + x) * 4;
                    const size_t dst = static_cast<size_t>(y) * celW + x;
                    const uint8_t a = rgba[src + 3];
                    cel.alpha[dst] = a;
                    // Each colour looked up here was collected above, so the lookup adds no entry
                    // to the map. Alpha 0 must be tested first, as such a colour may be absent.
                    cel.pixels[dst] = a == 0 ? 0
                                             : index[(static_cast<uint32_t>(rgba[src]) << 16) |
                                                     (rgba[src + 1] << 8) | rgba[src + 2]];
                }
            view.loops[static_cast<size_t>(l)].push_back(std::move(cel));
        }
    }
    return viewcodec::EncodeView(view, out, &error);
}

bool PngToView(const std::string& pngPath, const ViewOptions& options, std::vector<uint8_t>& out,
               std::string& error) {
    // Read as a regular file only, without blocking (a FIFO in its place is refused).
    std::string file;
    if (!host::ReadFile(pngPath, file, kMaxPngFileBytes)) {
        error = pngPath + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    png_image image;
    // libpng requires a cleared structure with its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        error = pngPath + ": " + image.message;
        return false;
    }
    // Asks libpng to convert whatever the file stores to four bytes per pixel. It must be set
    // before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    // The size the picture declares is bounded before anything is allocated for it.
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767 ||
        uint64_t{image.width} * image.height > kMaxPicturePixels) {
        error = pngPath + ": a picture of " + std::to_string(image.width) + " x " +
                std::to_string(image.height) +
                " pixels; a view is at most 32767 pixels a side and " +
                std::to_string(kMaxPicturePixels) + " pixels in all";
        // The read has begun but will not be finished, so libpng's state has to be released by
        // hand.
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows packed without gaps, top first, as RgbaToView expects. No
    // background colour is given because the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = pngPath + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return RgbaToView(rgba, static_cast<int>(image.width), static_cast<int>(image.height), options,
                      out, error);
}

}  // namespace packer
