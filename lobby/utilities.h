// Small utilities shared by the lobby's windows: colour texts, layout metrics, bitmaps
// with their palettes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ui_picture.h"

namespace lobby {

// "(r,g,b)": red, then green and blue each after one separating character; a missing
// number counts 0, the closing parenthesis is not needed. The palette-relative colour
// value 0x02000000 + blue * 65536 + green * 256 + red (components modulo 256).
uint32_t ParseColor(const std::string& text);

// The lobby font's height in pixels (F) and the width of "Private" in it (W).
struct LobbyFontMetrics {
    int height = 0;
    int privateWidth = 0;
};
int GetEditHeight(const LobbyFontMetrics& m);       // F + 6
int GetChatButtonWidth(const LobbyFontMetrics& m);  // W + 10
int GetCaptionHeight(const LobbyFontMetrics& m);    // F + 9

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const PaletteEntry&) const = default;
};
// The palette of a bitmap's info header and colour table: 2^bits colours for 8 bits per
// pixel or fewer (a non-zero colours-used field replaces that), none above. Empty when
// there is none or the table does not fit in size bytes.
std::vector<PaletteEntry> CreatePaletteFromDib(const uint8_t* dib, size_t size);

// The form of a bitmap's header (40 bytes, or the old 12) and what it holds; ok is false
// when the header cannot be read, tooBig when its width or height is negative.
struct DibInfo {
    bool ok = false;
    bool tooBig = false;
    int width = 0, height = 0, bits = 0;
    size_t headerSize = 0;
    size_t colours = 0;    // the colour table's entries
    size_t entrySize = 4;  // 4 bytes (blue, green, red, 0), or 3 in the old form
};
DibInfo ReadDibInfo(const uint8_t* dib, size_t size);
// A bitmap of either header form as a picture; null when it cannot be read or is too
// big (a negative width or height).
std::shared_ptr<host::ui::Picture> PictureFromDib(const std::vector<uint8_t>& dib);

// Where bitmaps come from: the library's own resources (the resource library comes with
// the lobby window).
enum class Module { kOwn };
constexpr int kLogoBitmap = 328;
// The bitmap of that id as a picture, with its palette when palette is given. Null (and
// no palette) when the module has no such bitmap.
std::shared_ptr<host::ui::Picture> LoadBitmapWithPalette(Module module, int id,
                                                         std::vector<PaletteEntry>* palette);
// The raw bitmap (info header, colour table, rows) of the library's own resources.
std::vector<uint8_t> OwnBitmap(int id);

}  // namespace lobby
