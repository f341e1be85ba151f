// Laying text out in a bitmap font: breaking it into lines (one line, or word-wrapped
// to a width), measuring it, and placing each line by the alignment flags. Plain code
// over a font's metrics, used by the text views.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/widgets/font.h"

// Alignment flags of a text.
enum TextAlign : uint32_t {
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignTop = 4,
    kAlignBottom = 8,
    kAlignCentreVertical = 16,
    kAlignCentre = 32,
};

// One laid-out line: the indices of its first and last characters (last = first - 1 for
// a line without characters) and its width in pixels.
struct TextLine {
    int32_t first = 0;
    int32_t last = -1;
    int32_t width = 0;
    bool operator==(const TextLine&) const = default;
};

// The line that starts at index from (after the white space there), word-wrapped to
// width. It ends before a line feed (its width counting the line feed's advance), or,
// when the next character would make it wider than width, at the last blank, else after
// the last character that fitted. A line always takes at least one character, so a glyph
// wider than the width stands on a line of its own.
TextLine NextLine(const FontMetrics& font, std::string_view text, int32_t from, int32_t width);

// The lines of a text: without word wrap one line over the whole text (width as Measure
// gives it); with word wrap the lines of NextLine from index 0 on, each starting after the
// previous one's last character, without an empty last line.
std::vector<TextLine> LayoutLines(const FontMetrics& font, std::string_view text, int32_t width,
                                  bool wordWrap);

struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The size of the characters from index from up to (not including) to, as the dialog
// boxes size their messages: the widest running sum of advances less the extra right
// (never below 0), and (lines + 1) x line height, lines counting the breaks that word
// wrap makes at width.
TextSize Measure(const FontMetrics& font, std::string_view text, int32_t from, int32_t to,
                 int32_t width, bool wordWrap);
// The sum of the advances of all characters, a line feed counting as a blank.
int32_t TextWidth(const FontMetrics& font, std::string_view text);

// Where a line's first glyph goes inside a text bitmap of (width + 2 x margin) x
// (height + 2 x margin): its horizontal pen position, and the vertical offset added to the
// pen for a text without word wrap.
int32_t LinePenX(uint32_t align, int32_t width, int32_t margin, int32_t lineWidth);
int32_t LineOffsetY(uint32_t align, int32_t height, int32_t margin, int32_t lineHeight);
