// Fonts and glyph sheets from outside, and any text: the font reader checks every count
// against its bytes; layout always ends with lines that move forward inside the text;
// painting stays inside the bitmap whatever the rectangles, codes and alignment.
//
// Input: a 2-byte length (little-endian) and that many bytes of font data, a 2-byte length
// and the text, eight bytes of settings (size, margin, alignment, wrap, colour indices),
// and the glyph sheet's view data in the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/bitmap.h"
#include "engine/widgets/font.h"
#include "engine/widgets/textlayout.h"
#include "engine/widgets/textrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    auto take = [&in](size_t n) {
        n = std::min(n, in.size());
        const std::span<const uint8_t> part = in.first(n);
        in = in.subspan(n);
        return part;
    };
    auto takeSized = [&]() {
        const std::span<const uint8_t> length = take(2);
        return take(length.size() == 2 ? static_cast<size_t>(length[0] | (length[1] << 8)) : 0);
    };
    const std::span<const uint8_t> fontBytes = takeSized();
    const std::span<const uint8_t> textBytes = takeSized();
    uint8_t settings[8] = {};
    const std::span<const uint8_t> given = take(8);
    std::copy(given.begin(), given.end(), settings);
    const std::span<const uint8_t> viewBytes = in;

    std::vector<uint8_t> fontCopy(fontBytes.begin(), fontBytes.end());
    PrepareFontData(fontCopy, 50);
    FontMetrics font;
    if (!font.Parse(fontCopy)) {
        if (!font.glyphs.empty() || font.lineHeight != 0) std::abort();
    }
    if (font.glyphs.size() > static_cast<size_t>(kFontCodes)) std::abort();

    const std::string text(textBytes.begin(), textBytes.end());
    TextStyle style;
    style.width = 1 + settings[0] % 200;
    style.height = 1 + settings[1] % 100;
    style.margin = settings[2] % 8;
    style.align = settings[3] & 63;
    style.wordWrap = settings[4] & 1;
    style.backgroundIndex = settings[5] & 1;
    style.textIndex = static_cast<uint8_t>(settings[6] | 2);

    // Layout: every line lies inside the text, and each starts after the one before.
    const std::vector<TextLine> lines = LayoutLines(font, text, style.width, true);
    int32_t previous = -1;
    for (const TextLine& l : lines) {
        if (l.first <= previous || l.last < l.first || l.width < 0) std::abort();
        if (l.last >= static_cast<int32_t>(text.size())) std::abort();
        previous = l.last;
    }
    if (lines.size() > text.size()) std::abort();
    (void)Measure(font, text, 0, static_cast<int32_t>(text.size()), style.width, style.wordWrap);
    (void)Measure(font, text, settings[7], static_cast<int32_t>(text.size()) - settings[7],
                  style.width, true);
    (void)TextWidth(font, text);
    (void)font.MaxCharWidth();
    (void)font.MaxCharHeight();

    ViewBitmap sheet;
    sheet.LoadFromBytes(viewBytes.data(), viewBytes.size());
    Bitmap bitmap(static_cast<uint16_t>(style.width + 2 * style.margin),
                  static_cast<uint16_t>(style.height + 2 * style.margin), 8);
    RenderText(font, sheet, text, style, bitmap);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const uint32_t p = bitmap.PixelAt(x, y);
            if (p != style.backgroundIndex && p != style.textIndex) std::abort();
        }
    return 0;
}
