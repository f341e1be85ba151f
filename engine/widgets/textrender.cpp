/*
 * Paints text in two stages, so that colour never matters while glyphs are copied. RenderText
 * clears the bitmap, takes its lines from LayoutLines and walks the pen along them, then flattens
 * the result to two indices. ApplyTextColours finally attaches the colours, and needs no
 * repainting to change them.
 */
#include "engine/widgets/textrender.h"

#include "engine/platform/bitmap.h"
#include "engine/platform/palette.h"

TextPen RenderText(const FontMetrics& font, ViewBitmap& sheet, std::string_view text,
                   const TextStyle& style, VBitmap& bitmap) {
    bitmap.Fill(bitmap.Bounds(), style.backgroundIndex);
    // Word-wrapped text of nothing but white space yields no lines, so this starting pen is
    // returned.
    TextPen pen{style.margin, style.margin};
    const std::vector<TextLine> lines = LayoutLines(font, text, style.width, style.wordWrap);
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        int32_t y = n > 0 ? pen.y + font.lineHeight : pen.y;
        if (!style.wordWrap)
            y += LineOffsetY(style.align, style.height, style.margin, font.lineHeight);
        // Leaving before pen.y is stored keeps the returned pen on the last painted line.
        if (y > bitmap.Height() - style.margin) break;
        pen.y = y;
        int32_t x = LinePenX(style.align, style.width, style.margin, line.width);
        for (int32_t i = line.first; i <= line.last; ++i) {
            const auto code = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
            FontGlyph g;
            if (!font.Glyph(code, g)) continue;
            // Glyph edges are inclusive, hence the 1: left 10, right 14 and extraRight 1 give 6
            // columns.
            const int32_t w = g.right - g.left + 1 + font.extraRight;
            const int32_t h = g.bottom - g.top + 1 + font.extraBottom;
            sheet.CopyCel(0, 0, bitmap, {x, pen.y, x + w, pen.y + h},
                          {g.left, g.top, g.left + w, g.top + h});
            x += font.Advance(code);
        }
        pen.x = x;
    }
    // One pass makes every painted pixel the text index.
    for (int32_t row = 0; row < bitmap.Height(); ++row) {
        uint8_t* p = bitmap.Pixels() + static_cast<size_t>(row) * bitmap.Stride();
        for (int32_t col = 0; col < bitmap.Width(); ++col)
            if (p[col] != style.backgroundIndex) p[col] = style.textIndex;
    }
    ApplyTextColours(style, bitmap);
    return pen;
}

void ApplyTextColours(const TextStyle& style, VBitmap& bitmap) {
    auto* map = new ColorMap();
    map->SetEntry(0, style.background);
    map->SetEntry(1, style.background);
    // Entry 255 is not set here, so a textIndex outside 2 to 254 misses the foreground colour.
    for (int i = 2; i <= 254; ++i) map->SetEntry(i, style.foreground);
    bitmap.SetColorMap(map);
}
