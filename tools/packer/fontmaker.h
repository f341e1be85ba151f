// Rendering a scalable font file with FreeType into the game's bitmap font format: the
// font data ("FNT") and its glyph sheet, a one-cel view ("TEX").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

struct FontOptions {
    int pixelSize = 12;  // the font's size in pixels (FreeType's pixel size)
    int glyphView = 0;   // the glyph sheet's view number; 0: the font's own number
    int spacing = 0;     // pixels added to every advance
};

// Renders the 256 character codes of Windows-1252 (control codes and codes the font has
// no glyph for get no glyph) as shapes, hinted for monochrome output, one cell per code
// in a 16 x 16 grid. Every cell is one line high with the baseline at the font's ascent,
// so glyphs copied at a pen line up. The output depends only on the font file, the
// options and the FreeType version.
bool RenderFont(const std::string& fontFile, const FontOptions& options,
                std::vector<uint8_t>& fontData, std::vector<uint8_t>& glyphSheet,
                std::string& error);

}  // namespace packer
