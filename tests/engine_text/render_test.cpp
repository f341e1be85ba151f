// Painting texts into their bitmaps: glyph shapes copied from the sheet at the pen,
// aligned, wrapped, cut at the bitmap's height, and turned into the text index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/widgets/textrender.h"
#include "textfixtures.h"

namespace {

// The bitmap as rows of characters: '.' index 0, 'o' index 1, '#' index 2, '?' others.
std::vector<std::string> Picture(const VBitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t p = b.PixelAt(x, y);
            row += p == 0 ? '.' : p == 1 ? 'o' : p == 2 ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct RenderCase {
    const char* name;
    std::string text;
    TextStyle style;
    std::vector<std::string> picture;
    TextPen pen;
};

TextStyle Style(int width, int height, int margin, uint32_t align, bool wrap = false,
                uint8_t background = 0) {
    TextStyle s;
    s.width = width;
    s.height = height;
    s.margin = margin;
    s.align = align;
    s.wordWrap = wrap;
    s.backgroundIndex = background;
    return s;
}

TEST(TextRender, GlyphShapesAtThePen) {
    std::vector<uint8_t> sheetBytes;
    const FontMetrics font = textfix::SheetFont(sheetBytes);
    ViewBitmap sheet;
    ASSERT_TRUE(sheet.LoadFromBytes(sheetBytes.data(), sheetBytes.size()));
    const RenderCase cases[] = {
        {"left, top",
         "AB A",
         Style(12, 5, 0, kAlignLeft | kAlignTop),
         {"####...###..", "#####..###..", "#####..###..", "#####..###..", "............"},
         {10, 0}},
        // An opaque background keeps the sheet's transparent pixels.
        {"opaque background",
         "BA",
         Style(6, 4, 0, kAlignLeft | kAlignTop, false, 1),
         {"#o###o", "#####o", "#####o", "#####o"},
         {5, 0}},
        // Right alignment with margin 2 starts at 2 + width - line width.
        {"right with a margin",
         "A",
         Style(6, 4, 2, kAlignRight | kAlignTop),
         {"..........", "..........", ".....###..", ".....###..", ".....###..", ".....###..",
          "..........", ".........."},
         {8, 2}},
        // Codes past the table draw nothing and take no room; centred both ways.
        {"centred, unknown code",
         "A\xE9"
         "A",
         Style(10, 7, 0, kAlignCentre | kAlignCentreVertical),
         {"..........", "..######..", "..######..", "..######..", "..######..", "..........",
          ".........."},
         {8, 1}},
        // Word wrap: three lines of "AB"; the second starts at the bitmap's bottom edge
        // (painted, but nothing of it shows), the third lies below and is not painted.
        {"wrapped and cut",
         "AB AB AB",
         Style(7, 5, 0, kAlignLeft, true),
         {"####...", "#####..", "#####..", "#####..", "......."},
         {5, 5}},
    };
    for (const RenderCase& c : cases) {
        Bitmap bitmap(static_cast<uint16_t>(c.style.width + 2 * c.style.margin),
                      static_cast<uint16_t>(c.style.height + 2 * c.style.margin), 8);
        const TextPen pen = RenderText(font, sheet, c.text, c.style, bitmap);
        EXPECT_EQ(Picture(bitmap), c.picture) << c.name;
        EXPECT_EQ(pen.x, c.pen.x) << c.name;
        EXPECT_EQ(pen.y, c.pen.y) << c.name;
        ASSERT_NE(bitmap.OwnColorMap(), nullptr) << c.name;
    }
}

TEST(TextRender, AnotherTextIndexAndAnEmptySheet) {
    std::vector<uint8_t> sheetBytes;
    const FontMetrics font = textfix::SheetFont(sheetBytes);
    ViewBitmap sheet;
    ASSERT_TRUE(sheet.LoadFromBytes(sheetBytes.data(), sheetBytes.size()));
    TextStyle style = Style(3, 4, 0, kAlignLeft | kAlignTop);
    style.textIndex = 9;
    Bitmap bitmap(3, 4, 8);
    RenderText(font, sheet, "A", style, bitmap);
    EXPECT_EQ(bitmap.PixelAt(1, 1), 9u);
    // A sheet without cels paints nothing (the font's numbers still lay the text out).
    ViewBitmap empty;
    Bitmap blank(3, 4, 8);
    const TextPen pen = RenderText(font, empty, "A", style, blank);
    EXPECT_EQ(Picture(blank), (std::vector<std::string>(4, "...")));
    EXPECT_EQ(pen.x, 3);
}

}  // namespace
