// The library's own bitmaps, drawn in code as 8-bit bitmaps with a colour table (as
// bitmap resources hold them), so that the palette road is the one real resources take.
#include <array>

#include "lobby/utilities.h"

namespace lobby {

namespace {

struct Canvas {
    int width, height;
    std::vector<uint8_t> pixels;  // one palette index per pixel, top row first
    Canvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
};

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Info header, colour table (blue, green, red, 0) and the rows, bottom row first, each
// padded to four bytes.
std::vector<uint8_t> ToDib(const Canvas& c, const std::vector<PaletteEntry>& palette) {
    const uint32_t stride = (uint32_t(c.width) + 3) & ~3u;
    std::vector<uint8_t> b;
    Put32(b, 40);
    Put32(b, uint32_t(c.width));
    Put32(b, uint32_t(c.height));
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, stride * uint32_t(c.height));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, uint32_t(palette.size()));
    Put32(b, 0);
    for (const PaletteEntry& p : palette) {
        b.push_back(p.blue);
        b.push_back(p.green);
        b.push_back(p.red);
        b.push_back(0);
    }
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) b.push_back(c.pixels[size_t(y) * c.width + x]);
        for (uint32_t pad = uint32_t(c.width); pad < stride; ++pad) b.push_back(0);
    }
    return b;
}

// 5 x 7 block letters of the logo.
const std::array<const char*, 7> kM = {"X...X", "XX.XX", "X.X.X", "X.X.X",
                                       "X...X", "X...X", "X...X"};
const std::array<const char*, 7> kO = {".XXX.", "X...X", "X...X", "X...X",
                                       "X...X", "X...X", ".XXX."};
const std::array<const char*, 7> kX = {"X...X", "X...X", ".X.X.", "..X..",
                                       ".X.X.", "X...X", "X...X"};

// The logo: a dark red badge with a gold rim and the service's name, on pure green
// (drawn transparent).
std::vector<uint8_t> Logo() {
    enum : uint8_t { kGreen, kRed, kGold, kWhite };
    const std::vector<PaletteEntry> palette = {
        {0, 255, 0}, {128, 0, 16}, {255, 204, 0}, {255, 255, 255}};
    Canvas c(191, 88, kGreen);
    const double cx = 95, cy = 43.5, rx = 94, ry = 43;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0) c.Set(x, y, d > 0.86 ? kGold : kRed);
        }
    const int scale = 6, letterW = 5 * scale, gap = 8;
    int x0 = (c.width - (3 * letterW + 2 * gap)) / 2;
    const int y0 = (c.height - 7 * scale) / 2;
    for (const auto* letter : {&kM, &kO, &kX}) {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if ((*letter)[row][col] == 'X')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            c.Set(x0 + col * scale + sx, y0 + row * scale + sy, kWhite);
        x0 += letterW + gap;
    }
    return ToDib(c, palette);
}

}  // namespace

std::vector<uint8_t> OwnBitmap(int id) {
    if (id == kLogoBitmap) return Logo();
    return {};
}

}  // namespace lobby
