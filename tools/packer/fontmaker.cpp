/*
 * Turns a scalable font into two byte buffers that belong together: a table of glyph rectangles
 * and the picture those rectangles point into. A first pass renders each code to a small ink
 * bitmap and gathers the widest advance and overhang, because the cell size must be known before
 * anything can be placed. A second pass copies the ink into a grid of equal cells and records
 * where each glyph lies. Both passes take a zero advance to mean that the code has no glyph.
 */
#include "tools/packer/fontmaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/platform/viewcodec.h"
#include "engine/widgets/font.h"
#include "host/atomicfile.h"
#include "host/text.h"

namespace packer {

namespace {

constexpr int kGrid = 16;
constexpr uint8_t kInk = 2;  // the glyph pixels' index (any index but the background's)

// A font file larger than this is no font of ours.
constexpr uint64_t kMaxFontFileBytes = 64u << 20;

// Owns the FreeType handles, so each early return in RenderFont releases them. The face goes
// before the library it belongs to, and the null checks cover a start that failed halfway.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// The Unicode code point of a Windows-1252 code, or 0 for a code with no character.
uint32_t CodePoint(int code) {
    if (code < 32 || code == 127) return 0;
    const char c = static_cast<char>(code);
    const std::string utf8 = host::Cp1252ToUtf8(std::string_view(&c, 1));
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    // Undoes the UTF-8 encoding; no Windows-1252 character needs more than three bytes. Code 128,
    // the euro sign, arrives as E2 82 AC: 0x2000 | 0x80 | 0x2C gives 0x20AC.
    uint32_t cp = 0;
    if (utf8.size() == 1)
        cp = u[0];
    else if (utf8.size() == 2)
        cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    else if (utf8.size() == 3)
        cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    // Codes that Windows-1252 leaves undefined come back as "?".
    return (cp == '?' && code != '?') ? 0 : cp;
}

struct Rendered {
    int advance = 0;  // pixels, 0: no glyph
    int left = 0;     // bitmap offset from the pen
    int top = 0;      // bitmap top above the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> ink;  // width x rows, 1 where the glyph paints
};

// Returns true with out left at advance 0 when the code has no glyph; false means that FreeType
// failed on a character that was to be drawn. The ink is copied out because the face has a single
// glyph slot, which the next load overwrites.
bool RenderCode(FT_Face face, int code, Rendered& out) {
    const uint32_t cp = CodePoint(code);
    if (cp == 0) return true;
    if (cp != ' ' && FT_Get_Char_Index(face, cp) == 0) return true;
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    // Advances come in 64ths of a pixel; adding 32 rounds to the nearest pixel, so 480 (7.5
    // pixels) becomes 8.
    out.advance = static_cast<int>((g->advance.x + 32) >> 6);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.width = static_cast<int>(g->bitmap.width);
    out.rows = static_cast<int>(g->bitmap.rows);
    out.ink.assign(static_cast<size_t>(out.width) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y) {
        // Rows are pitch bytes apart, not width, since they can be padded.
        const unsigned char* row = g->bitmap.buffer + static_cast<ptrdiff_t>(y) * g->bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            // A monochrome row packs eight pixels to a byte, leftmost in the highest bit: x = 10
            // is byte 1, shifted right by 5. A bitmap with one byte per pixel is cut at half
            // coverage instead.
            const bool on = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                : row[x] >= 128;
            out.ink[static_cast<size_t>(y) * out.width + x] = on ? 1 : 0;
        }
    }
    return true;
}

}  // namespace

bool RenderFont(const std::string& fontFile, const FontOptions& options,
                std::vector<uint8_t>& fontData, std::vector<uint8_t>& glyphSheet,
                std::string& error) {
    fontData.clear();
    glyphSheet.clear();
    if (options.pixelSize < 4 || options.pixelSize > 200 || options.spacing < 0 ||
        options.spacing > 100 || options.glyphView < 0 || options.glyphView > 65535) {
        error = "font size, spacing or glyph view out of range";
        return false;
    }
    // Read as a regular file only, without blocking (a FIFO in its place is refused);
    // the bytes outlive the face made from them.
    std::string file;
    if (!host::ReadFile(fontFile, file, kMaxFontFileBytes)) {
        error = "cannot read the font file " + fontFile + ": " + std::strerror(errno);
        return false;
    }
    // Declared after file, so it is destroyed first: FreeType reads the caller's bytes in place
    // and does not copy them.
    Library ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(file.data()),
                           static_cast<FT_Long>(file.size()), 0, &ft.face) != 0) {
        error = "the font file " + fontFile + " is not a font FreeType reads";
        return false;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(options.pixelSize)) != 0) {
        error = "the font has no size " + std::to_string(options.pixelSize);
        return false;
    }
    // Both are rounded up to whole pixels so that a fraction of a row still gets one: 705 / 64 is
    // 11.02 and gives 12. FreeType's descender is negative below the baseline, hence the sign
    // change.
    const int ascent = static_cast<int>((ft.face->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-ft.face->size->metrics.descender + 63) >> 6);
    const int cellHeight = ascent + descent;
    std::vector<Rendered> glyphs(kFontCodes);
    int extraRight = 0, cellWidth = 1;
    for (int code = 0; code < kFontCodes; ++code) {
        Rendered& r = glyphs[static_cast<size_t>(code)];
        if (!RenderCode(ft.face, code, r)) {
            error = "FreeType cannot render code " + std::to_string(code);
            return false;
        }
        if (r.advance <= 0) continue;
        // Columns of ink beyond the advance, as in a slanted letter: left 1, width 8 and advance 7
        // need 2 more.
        extraRight = std::max(extraRight, r.left + r.width - r.advance);
        cellWidth = std::max(cellWidth, r.advance);
    }
    // At most 4 spare columns are kept; ink further right is dropped when the cells are filled.
    extraRight = std::clamp(extraRight, 0, 4);
    const int cellStride = cellWidth + extraRight;

    FontMetrics font;
    font.glyphView = options.glyphView;
    font.extraRight = extraRight;
    font.spacing = options.spacing;
    // At least the cell height, so lines set one under the other do not overlap.
    font.lineHeight = std::max(cellHeight, static_cast<int>(ft.face->size->metrics.height >> 6));
    font.countedEntries = kFontCodes;
    font.glyphs.resize(kFontCodes, FontGlyph{0, 1, 0, 0});  // right left of left: no glyph

    viewcodec::ViewSource view;
    view.colors[kInk] = {0, 0, 0};
    viewcodec::CelSource cel;
    cel.width = kGrid * cellStride;
    cel.height = kGrid * cellHeight;
    cel.pixels.assign(static_cast<size_t>(cel.width) * cel.height, 0);
    for (int code = 0; code < kFontCodes; ++code) {
        const Rendered& r = glyphs[static_cast<size_t>(code)];
        if (r.advance <= 0) continue;
        // Code 65 falls in column 1, row 4 of the grid.
        const int cellX = (code % kGrid) * cellStride, cellY = (code / kGrid) * cellHeight;
        // Top, left, bottom, right, with the last two inclusive, hence the - 1. The right edge
        // follows the glyph's own advance and leaves out the spare overhang columns, which the
        // font states once in extraRight.
        font.glyphs[static_cast<size_t>(code)] = {static_cast<uint16_t>(cellY),
                                                  static_cast<uint16_t>(cellX),
                                                  static_cast<uint16_t>(cellY + cellHeight - 1),
                                                  static_cast<uint16_t>(cellX + r.advance - 1)};
        for (int y = 0; y < r.rows; ++y)
            for (int x = 0; x < r.width; ++x) {
                // Puts the baseline at row ascent of the cell: with ascent 12 and top 9, the first
                // bitmap row lands on row 3.
                const int px = r.left + x, py = ascent - r.top + y;
                if (!r.ink[static_cast<size_t>(y) * r.width + x]) continue;
                // Without this test, ink left of the pen or past the cell would paint into a
                // neighbouring glyph.
                if (px < 0 || px >= cellStride || py < 0 || py >= cellHeight) continue;
                cel.pixels[static_cast<size_t>(cellY + py) * cel.width + cellX + px] = kInk;
            }
    }
    view.loops.push_back({std::move(cel)});
    if (!viewcodec::EncodeView(view, glyphSheet, &error)) return false;
    // Reached only once the sheet is encoded, so fontData stays empty when that fails.
    fontData = EncodeFont(font);
    return true;
}

}  // namespace packer
