/*
 * Converts a font's metrics between a byte block and glyph boxes, and measures characters from
 * them. The block has a header of six 16-bit numbers, low byte first, then one box per character
 * code. PrepareFontData patches the raw bytes, so it has to run before Parse for its changes to
 * reach the measuring methods.
 */
#include "engine/widgets/font.h"

#include <algorithm>

namespace {

uint16_t Get16(std::span<const uint8_t> data, size_t at) {
    return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

// Resets the object first and checks the sizes before storing a field, so a failed parse leaves
// default metrics, and Get16, which has no bounds check, stays inside the data.
bool FontMetrics::Parse(std::span<const uint8_t> data, std::string* error) {
    *this = FontMetrics();
    if (data.size() < kFontHeaderSize) return Fail(error, "shorter than the font header");
    const size_t entryBytes = data.size() - kFontHeaderSize;
    if (entryBytes % kFontEntrySize != 0) return Fail(error, "ends inside a glyph entry");
    const size_t entries = entryBytes / kFontEntrySize;
    const uint16_t counted = Get16(data, 10);
    if (counted > entries) return Fail(error, "counts more glyph entries than it holds");
    glyphView = Get16(data, 0);
    extraRight = Get16(data, 2);
    extraBottom = Get16(data, 4);
    spacing = Get16(data, 6);
    lineHeight = Get16(data, 8);
    countedEntries = counted;
    // Entries beyond kFontCodes are dropped, while those past the count are kept and Glyph can
    // still return them.
    glyphs.resize(std::min<size_t>(entries, kFontCodes));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const size_t at = kFontHeaderSize + i * kFontEntrySize;
        glyphs[i] = {Get16(data, at), Get16(data, at + 2), Get16(data, at + 4),
                     Get16(data, at + 6)};
    }
    return true;
}

bool FontMetrics::Glyph(uint8_t code, FontGlyph& out) const {
    if (code >= glyphs.size() || !glyphs[code].Valid()) return false;
    out = glyphs[code];
    return true;
}

int32_t FontMetrics::Advance(uint8_t code) const {
    FontGlyph g;
    if (!Glyph(code, g)) return 0;
    // Left and right both belong to the glyph, hence the 1: spacing 2, left 10 and right 17 give 2
    // + 17 - 10 + 1 = 10.
    return spacing + g.right - g.left + 1;
}

int32_t FontMetrics::MaxCharWidth() const {
    int32_t widest = 0;
    // The count limits the search, and the number of glyphs limits the count, which may be larger
    // once Parse has dropped entries.
    const size_t n = std::min<size_t>(static_cast<size_t>(countedEntries), glyphs.size());
    for (size_t i = 0; i < n; ++i)
        if (glyphs[i].Valid()) widest = std::max(widest, glyphs[i].right - glyphs[i].left);
    return widest;
}

int32_t FontMetrics::MaxCharHeight() const {
    int32_t tallest = 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(countedEntries), glyphs.size());
    for (size_t i = 0; i < n; ++i)
        if (glyphs[i].Valid())
            tallest = std::max(tallest, glyphs[i].bottom + extraBottom - glyphs[i].top);
    return tallest;
}

void PrepareFontData(std::span<uint8_t> data, uint16_t fontNumber) {
    if (data.size() < kFontHeaderSize) return;
    if (data[0] == 0 && data[1] == 0) {
        data[0] = static_cast<uint8_t>(fontNumber & 0xFF);
        data[1] = static_cast<uint8_t>(fontNumber >> 8);
    }
    const size_t tab = kFontHeaderSize + 9 * kFontEntrySize;
    const size_t space = kFontHeaderSize + 32 * kFontEntrySize;
    // The tab, code 9, takes the box of the space, code 32, and so its advance; data too short to
    // hold the space's entry keeps its tab.
    if (data.size() >= space + kFontEntrySize)
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(space), kFontEntrySize,
                    data.begin() + static_cast<std::ptrdiff_t>(tab));
}

std::vector<uint8_t> EncodeFont(const FontMetrics& font) {
    std::vector<uint8_t> out;
    out.reserve(kFontHeaderSize + font.glyphs.size() * kFontEntrySize);
    // The order must match the offsets Parse reads; Put16 keeps only the low 16 bits of a value.
    for (int32_t v : {font.glyphView, font.extraRight, font.extraBottom, font.spacing,
                      font.lineHeight, font.countedEntries})
        Put16(out, v);
    for (const FontGlyph& g : font.glyphs) {
        Put16(out, g.top);
        Put16(out, g.left);
        Put16(out, g.bottom);
        Put16(out, g.right);
    }
    return out;
}
