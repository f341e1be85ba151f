// Fonts and glyph sheets built by the text tests, so that every width is exact.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/viewcodec.h"
#include "engine/widgets/font.h"

namespace textfix {

// A font in which every code from 32 to 126 and the line feed is `advance` pixels wide
// (spacing 0), with some exceptions, its glyphs side by side in one row of the sheet.
// Codes 0..31 but 10 have no glyph.
inline FontMetrics FixedFont(int advance, std::vector<std::pair<char, int>> widths = {},
                             int lineHeight = 10) {
    FontMetrics f;
    f.lineHeight = lineHeight;
    f.countedEntries = 128;
    f.glyphs.assign(128, FontGlyph{0, 1, 0, 0});
    int x = 0;
    for (int c = 0; c < 128; ++c) {
        if (c < 32 && c != 10) continue;
        if (c == 127) continue;
        int w = advance;
        for (const auto& [ch, cw] : widths)
            if (static_cast<unsigned char>(ch) == c) w = cw;
        f.glyphs[static_cast<size_t>(c)] = {0, static_cast<uint16_t>(x),
                                            static_cast<uint16_t>(lineHeight - 1),
                                            static_cast<uint16_t>(x + w - 1)};
        x += w;
    }
    return f;
}

// A small sheet font for painting: 'A' a solid 3 x 4 block of index 5, 'B' a 2 x 4
// block of index 7 whose top-right pixel is transparent, ' ' 2 pixels of nothing; every
// glyph cell is 4 rows high and the line height is 5. Codes past 'B' are not in the
// table. Returns the font; the sheet's view bytes go to sheet.
inline FontMetrics SheetFont(std::vector<uint8_t>& sheet, int extraRight = 0) {
    viewcodec::ViewSource view;
    view.colors[5] = {255, 0, 0};
    view.colors[7] = {0, 0, 255};
    viewcodec::CelSource cel;
    cel.width = 12;
    cel.height = 4;
    cel.pixels.assign(48, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) cel.pixels[static_cast<size_t>(y * 12 + x)] = 5;
        for (int x = 4; x < 6; ++x)
            if (!(y == 0 && x == 5)) cel.pixels[static_cast<size_t>(y * 12 + x)] = 7;
    }
    view.loops.push_back({cel});
    viewcodec::EncodeView(view, sheet);
    FontMetrics f;
    f.lineHeight = 5;
    f.extraRight = extraRight;
    f.countedEntries = 'B' + 1;
    f.glyphs.assign('B' + 1, FontGlyph{0, 1, 0, 0});
    f.glyphs[' '] = {0, 8, 3, 9};
    f.glyphs['A'] = {0, 0, 3, 2};
    f.glyphs['B'] = {0, 4, 3, 5};
    return f;
}

}  // namespace textfix
