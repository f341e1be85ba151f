#include "engine/widgets/textlayout.h"

#include <algorithm>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
uint8_t Code(char c) { return static_cast<uint8_t>(c); }

}  // namespace

TextLine NextLine(const FontMetrics& font, std::string_view text, int32_t from, int32_t width) {
    const auto size = static_cast<int32_t>(text.size());
    int32_t i = std::max(from, 0);
    while (i < size && IsSpace(text[static_cast<size_t>(i)])) ++i;
    TextLine line{i, i - 1, 0};
    bool haveBreak = false;
    TextLine atBreak;
    int32_t running = 0;
    for (; i < size; ++i) {
        const char c = text[static_cast<size_t>(i)];
        if (c == ' ') {
            haveBreak = true;
            atBreak = line;
        }
        running += font.Advance(Code(c));
        if (c == '\n') {
            line.width = running;
            return line;
        }
        if (running > width) {
            if (haveBreak) return atBreak;
            // Nothing fitted: the first character stands alone, so the next line starts
            // further on.
            if (line.last < line.first) line = {line.first, i, running};
            return line;
        }
        line.last = i;
        line.width = running;
    }
    return line;
}

std::vector<TextLine> LayoutLines(const FontMetrics& font, std::string_view text, int32_t width,
                                  bool wordWrap) {
    const auto size = static_cast<int32_t>(text.size());
    if (!wordWrap) {
        const TextSize s = Measure(font, text, 0, size, width, false);
        return {TextLine{0, size - 1, s.width}};
    }
    std::vector<TextLine> lines;
    int32_t from = 0;
    while (from < size) {
        const TextLine line = NextLine(font, text, from, width);
        lines.push_back(line);
        from = line.last + 1;
        if (line.last < line.first) break;  // only white space was left
    }
    if (!lines.empty() && lines.back().width == 0) lines.pop_back();
    return lines;
}

TextSize Measure(const FontMetrics& font, std::string_view text, int32_t from, int32_t to,
                 int32_t width, bool wordWrap) {
    to = std::min(to, static_cast<int32_t>(text.size()));
    int32_t sum = 0, widest = 0, lines = 0;
    int32_t blank = -1;
    bool lineStart = true;
    for (int32_t i = std::max(from, 0); i < to; ++i) {
        const char c = text[static_cast<size_t>(i)];
        sum += font.Advance(Code(c));
        widest = std::max(widest, sum);
        if (!wordWrap) continue;
        if (c == ' ')
            blank = i;
        else if (lineStart)
            blank = 0;
        lineStart = false;
        if (i + 1 >= to) break;
        const char next = text[static_cast<size_t>(i) + 1];
        if (next == '\n') {
            sum = 0;
            blank = -1;
            ++lines;
            lineStart = true;
        } else if (sum + font.Advance(Code(next)) - font.extraRight > width) {
            sum = 0;
            ++lines;
            lineStart = true;
            // The measure goes on with the second character after the blank. The blank
            // lies on the line just ended (each line's first character resets it), so
            // every line starts further on than the one before.
            if (blank > 0) i = blank + 1;
        }
    }
    return {std::max(widest - font.extraRight, 0), (lines + 1) * font.lineHeight};
}

int32_t TextWidth(const FontMetrics& font, std::string_view text) {
    int32_t sum = 0;
    for (char c : text) sum += font.Advance(c == '\n' ? Code(' ') : Code(c));
    return sum;
}

namespace {

// The offset of a line inside the text area along one axis: at the far edge, at the near
// edge, else the margin; centring overrides both.
int32_t AlignOffset(uint32_t align, uint32_t far, uint32_t near, uint32_t centre, int32_t size,
                    int32_t margin, int32_t extent) {
    int32_t offset = margin;
    if (align & far)
        offset = size - extent;
    else if (align & near)
        offset = 0;
    if (align & centre) offset = (size - extent) / 2;
    return offset;
}

}  // namespace

int32_t LinePenX(uint32_t align, int32_t width, int32_t margin, int32_t lineWidth) {
    return margin +
           AlignOffset(align, kAlignRight, kAlignLeft, kAlignCentre, width, margin, lineWidth);
}

int32_t LineOffsetY(uint32_t align, int32_t height, int32_t margin, int32_t lineHeight) {
    return AlignOffset(align, kAlignBottom, kAlignTop, kAlignCentreVertical, height, margin,
                       lineHeight);
}
