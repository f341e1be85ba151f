// Painting a text into its own 8-bit bitmap: the lines laid out and aligned, each glyph
// copied as a shape from the font's glyph sheet, then every painted pixel turned into
// the text index, so that the bitmap's colour map alone gives the text its colours.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/widgets/font.h"
#include "engine/widgets/textlayout.h"

class VBitmap;
class ViewBitmap;

struct TextStyle {
    int32_t width = 128;  // the text area, without the margin
    int32_t height = 64;
    int32_t margin = 0;
    uint32_t align = kAlignLeft | kAlignTop;
    bool wordWrap = false;
    uint8_t backgroundIndex = 0;  // 0 transparent, 1 opaque background
    uint8_t textIndex = 2;
    uint8_t background[3] = {255, 255, 255};  // blue, green, red
    uint8_t foreground[3] = {0, 0, 0};
};

// Where the pen ended: after the last painted glyph, and at the top of the last painted
// line, in bitmap pixels.
struct TextPen {
    int32_t x = 0;
    int32_t y = 0;
};

// Fills the bitmap with the background index and paints the text into it; lines whose
// top lies below the bitmap's height less the margin are not painted. The glyph sheet is
// cel 0 of loop 0 of the view. The bitmap is 8-bit and (width + 2 x margin) x (height +
// 2 x margin) as its maker sized it.
TextPen RenderText(const FontMetrics& font, ViewBitmap& sheet, std::string_view text,
                   const TextStyle& style, VBitmap& bitmap);

// Gives the bitmap a colour map of its own: entries 0 and 1 the background colour,
// 2 to 254 the text colour.
void ApplyTextColours(const TextStyle& style, VBitmap& bitmap);
