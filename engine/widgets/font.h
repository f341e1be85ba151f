// Bitmap fonts ("FNT", resource type 4): a table of glyph rectangles into cel 0 of
// loop 0 of a view (the glyph sheet). Little-endian unsigned 16-bit values:
//
//   0   glyph view number; 0 means the font's own number
//   2   extra right: pixels copied to the right of each glyph beyond its advance
//   4   extra bottom: pixels copied below each glyph
//   6   spacing added to every character's advance
//   8   line height
//   10  number of glyph entries taken into account for the largest glyph size
//   12  8 bytes per character code 0, 1, 2 ...: top, left, bottom, right (inclusive)
//
// A character's advance is spacing + right - left + 1. Codes past the table, and
// entries whose right edge lies left of their left edge (or bottom above top), have no
// glyph: they draw nothing and take no room.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr size_t kFontHeaderSize = 12;
constexpr size_t kFontEntrySize = 8;
// Character codes are 8-bit: entries past 255 are never used.
constexpr int kFontCodes = 256;

struct FontGlyph {
    uint16_t top = 0;
    uint16_t left = 0;
    uint16_t bottom = 0;
    uint16_t right = 0;
    bool Valid() const { return right >= left && bottom >= top; }
};

// A font's numbers, read from its data with every count checked against its bytes.
class FontMetrics {
public:
    // Reads font data. False (with a reason in *error) when the data is shorter than the
    // header, ends inside a glyph entry, or counts more entries for the largest glyph
    // size than it holds; the metrics are then empty (no glyphs, line height 0).
    bool Parse(std::span<const uint8_t> data, std::string* error = nullptr);

    // Whether the code has a glyph; the glyph's rectangle in the sheet when it does.
    bool Glyph(uint8_t code, FontGlyph& out) const;
    // spacing + right - left + 1, or 0 without a glyph.
    int32_t Advance(uint8_t code) const;
    // The largest right - left, and bottom + extra bottom - top, over the counted entries.
    int32_t MaxCharWidth() const;
    int32_t MaxCharHeight() const;

    int32_t glyphView = 0;
    int32_t extraRight = 0;
    int32_t extraBottom = 0;
    int32_t spacing = 0;
    int32_t lineHeight = 0;
    int32_t countedEntries = 0;
    std::vector<FontGlyph> glyphs;  // codes 0 .. size-1 (at most 256)
};

// Makes loaded font data ready for use, in place: the tab's entry (code 9) becomes a copy
// of the space's (code 32), and a glyph view number of 0 becomes the font's number.
// Nothing for data that does not reach those fields.
void PrepareFontData(std::span<uint8_t> data, uint16_t fontNumber);

// The bytes of a font: header fields and one entry per glyph.
std::vector<uint8_t> EncodeFont(const FontMetrics& font);
