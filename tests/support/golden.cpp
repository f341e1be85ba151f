/*
 * Compares 16-bit pictures with PNG files, or writes those files when the environment asks for it.
 * MatchesGolden checks the area, finds its first pixel, and then either stores the area as the
 * golden picture or reads the golden one back and compares them pixel by pixel. WritePng565 and
 * ReadPng565 convert between RGB565 and 8-bit RGB; reading must undo writing exactly, or an
 * unchanged frame would no longer match its own file. A missing golden picture, another size or a
 * differing pixel makes the code write the actual picture beside the golden one.
 */
#include "tests/support/golden.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/platform/framebuffer.h"

namespace testsupport {

namespace {

// Repeating the top bits below stretches the range to the full 0 to 255, and the shift in
// ReadPng565 restores the value: 16 becomes 128 | 4 = 132, and 132 >> 3 is 16 again.
uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

bool UpdateRequested() {
    const char* value = std::getenv("TROMBLE_UPDATE_GOLDEN");
    // Only the exact value 1 counts; any other text leaves the comparison on.
    return value && std::strcmp(value, "1") == 0;
}

std::string Hex(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

}  // namespace

std::string GoldenPath(const std::string& name) {
    return std::string(TROMBLE_GOLDEN_DIR) + "/" + name + ".png";
}

bool WritePng565(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height,
                 int32_t rowStep) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        // rowStep counts bytes, so the row is found through a byte pointer. It exceeds width * 2
        // when the picture is part of a wider frame.
        const auto* row = reinterpret_cast<const uint16_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * rowStep);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Red is the top 5 bits, green the middle 6 and blue the low 5: 0xF800 gives 255, 0,
            // 0.
            out[0] = Widen5(row[x] >> 11);
            out[1] = Widen6((row[x] >> 5) & 63);
            out[2] = Widen5(row[x] & 31);
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface needs the structure zeroed and the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool ReadPng565(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width,
                int32_t& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asking for RGB makes libpng convert a file of another layout, such as one with a palette, to
    // three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The outputs are touched only once the whole file has been read.
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint16_t>(((rgb[3 * i] >> 3) << 11) | ((rgb[3 * i + 1] >> 2) << 5) |
                                          (rgb[3 * i + 2] >> 3));
    return true;
}

::testing::AssertionResult MatchesGolden(const uint16_t* pixels, int32_t width, int32_t height,
                                         int32_t rowStep, const std::string& name,
                                         const host::Rect& area) {
    // The right and bottom edges lie outside the area, so they may equal width and height.
    if (!pixels || area.IsEmpty() || area.left < 0 || area.top < 0 || area.right > width ||
        area.bottom > height)
        return ::testing::AssertionFailure() << "the area to compare lies outside the picture";
    const int32_t w = area.Width(), h = area.Height();
    const uint16_t* first =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                          static_cast<size_t>(area.top) * rowStep) +
        area.left;
    const std::string golden = GoldenPath(name);
    if (UpdateRequested()) {
        if (!WritePng565(golden, first, w, h, rowStep))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "wrote " << golden;
    }
    const std::string actual = GoldenPath(name + ".actual");
    std::vector<uint16_t> expected;
    int32_t ew = 0, eh = 0;
    // An unreadable golden file is treated like a missing one.
    if (!ReadPng565(golden, expected, ew, eh)) {
        WritePng565(actual, first, w, h, rowStep);
        return ::testing::AssertionFailure()
               << "no golden picture " << golden << "; the actual one is " << actual
               << " (TROMBLE_UPDATE_GOLDEN=1 writes the golden one)";
    }
    if (ew != w || eh != h) {
        WritePng565(actual, first, w, h, rowStep);
        return ::testing::AssertionFailure()
               << golden << " is " << ew << " x " << eh << ", the area " << w << " x " << h
               << "; the actual picture is " << actual;
    }
    int64_t differing = 0;
    int32_t fx = -1, fy = -1;
    uint16_t fe = 0, fa = 0;
    for (int32_t y = 0; y < h; ++y) {
        // The area's rows keep the whole picture's rowStep, while the golden picture is packed at
        // w pixels a row.
        const auto* row = reinterpret_cast<const uint16_t*>(
            reinterpret_cast<const uint8_t*>(first) + static_cast<size_t>(y) * rowStep);
        for (int32_t x = 0; x < w; ++x) {
            const uint16_t e = expected[static_cast<size_t>(y) * w + x];
            if (row[x] == e) continue;
            if (differing++ == 0) {
                fx = x;
                fy = y;
                fe = e;
                fa = row[x];
            }
        }
    }
    if (differing == 0) {
        std::error_code ec;
        std::filesystem::remove(actual, ec);  // an old failure's picture
        return ::testing::AssertionSuccess();
    }
    WritePng565(actual, first, w, h, rowStep);
    std::ostringstream out;
    // fx and fy count from the area's corner; adding left and top gives the place in the whole
    // picture, so (3, 2) in an area at (10, 10) is reported as (13, 12).
    out << differing << " pixels differ from " << golden << "; the first at (" << fx + area.left
        << ", " << fy + area.top << "): expected " << Hex(fe) << ", actual " << Hex(fa)
        << "; the actual picture is " << actual;
    return ::testing::AssertionFailure() << out.str();
}

::testing::AssertionResult MatchesGolden(FrameBuffer& frame, const std::string& name,
                                         const host::Rect& area) {
    if (!frame.HasPixels() || frame.BitsPerPixel() != 16)
        return ::testing::AssertionFailure() << "the frame buffer has no 16-bit pixels";
    return MatchesGolden(frame.Pixel16(0, 0), frame.Width(), frame.Height(), frame.RowStep(), name,
                         area);
}

}  // namespace testsupport
