// Text layout: word wrap, lines that must always advance, measuring, and the pen
// positions of the alignment flags. Widths come from a font whose advances are exact.
#include <gtest/gtest.h>

#include <string>

#include "engine/widgets/textlayout.h"
#include "textfixtures.h"

namespace {

using textfix::FixedFont;

// The characters of each line, as the reader sees them.
std::vector<std::string> LineTexts(const std::string& text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& l : lines)
        out.push_back(
            text.substr(static_cast<size_t>(l.first), static_cast<size_t>(l.last - l.first + 1)));
    return out;
}

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
    std::vector<int> widths;
};

TEST(TextWrap, BreaksAtBlanksCutsLongWordsAndSkipsLeadingSpace) {
    // Every character is 10 pixels wide, '#' 150 (wider than any line here).
    const FontMetrics font = FixedFont(10, {{'#', 150}});
    const WrapCase cases[] = {
        // Two four-letter words fit in 100 pixels (90 with the blank); the third does not.
        {"two words a line",
         "abcd efgh ijkl mnop qrst",
         100,
         {"abcd efgh", "ijkl mnop", "qrst"},
         {90, 90, 40}},
        // At a run of blanks the line ends at the last blank that still fitted; the next
        // line skips the rest.
        {"blanks at the edge", "abcdefghi   jk", 100, {"abcdefghi ", "jk"}, {100, 20}},
        {"word wider than the line", "abcdefghijklmno", 100, {"abcdefghij", "klmno"}, {100, 50}},
        {"exact fit", "abcdefghij", 100, {"abcdefghij"}, {100}},
        // A line feed ends the line; its advance counts in the width.
        {"line feed", "ab\ncd", 100, {"ab", "cd"}, {30, 20}},
        {"line feeds collapse", "ab\n\n\ncd", 100, {"ab", "cd"}, {30, 20}},
        {"ending in a line feed", "abc\n", 100, {"abc"}, {40}},
        {"only blanks", "    ", 100, {}, {}},
        {"empty", "", 100, {}, {}},
        // A glyph wider than the line stands on a line of its own, and the wrap goes on.
        {"glyph wider than the line", "#a#", 100, {"#", "a", "#"}, {150, 10, 150}},
        {"wide glyph after a word", "ab #", 100, {"ab", "#"}, {20, 150}},
        {"zero width", "abc", 0, {"a", "b", "c"}, {10, 10, 10}},
    };
    for (const WrapCase& c : cases) {
        const std::vector<TextLine> lines = LayoutLines(font, c.text, c.width, true);
        EXPECT_EQ(LineTexts(c.text, lines), c.lines) << c.name;
        std::vector<int> widths;
        for (const TextLine& l : lines) widths.push_back(l.width);
        EXPECT_EQ(widths, c.widths) << c.name;
    }
}

TEST(TextWrap, EveryLineTakesACharacterWhateverTheWidth) {
    // A long text of glyphs each wider than the line ends in as many lines as glyphs.
    const FontMetrics font = FixedFont(10, {{'#', 500}});
    const std::string text(2000, '#');
    const std::vector<TextLine> lines = LayoutLines(font, text, 100, true);
    ASSERT_EQ(lines.size(), text.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, static_cast<int32_t>(i));
        EXPECT_EQ(lines[i].last, static_cast<int32_t>(i));
    }
}

TEST(TextWrap, CodesWithoutGlyphsTakeNoRoom) {
    // Codes past the table (200, 255: 8-bit codes read unsigned) and control codes
    // have no glyph.
    const FontMetrics font = FixedFont(10);
    const std::string text =
        "ab\xC8\xFF\x01"
        "c";
    EXPECT_EQ(TextWidth(font, text), 30);
    const std::vector<TextLine> lines = LayoutLines(font, text, 30, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, 30);
}

TEST(TextLayout, WithoutWrapOneLineMeasuredLessTheExtraRight) {
    FontMetrics font = FixedFont(10);
    font.extraRight = 2;
    const std::vector<TextLine> lines = LayoutLines(font, "abc def", 20, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (TextLine{0, 6, 68}));
    EXPECT_EQ(LayoutLines(font, "", 20, false)[0], (TextLine{0, -1, 0}));
}

TEST(TextMeasure, WidthsAndLineCounts) {
    const FontMetrics font = FixedFont(10, {}, 12);
    struct Case {
        const char* name;
        std::string text;
        int width;
        bool wrap;
        TextSize size;
    };
    const Case cases[] = {
        {"no wrap", "abcdef", 30, false, {60, 12}},
        {"no wrap ignores line feeds", "ab\ncd", 30, false, {50, 12}},
        {"line feed starts a line", "ab\ncd", 100, true, {30, 24}},
        // "abc def": after "abc " the next glyph would pass 50, so a line starts and the
        // measure goes on with the second character after the blank.
        {"wraps at the width", "abc defgh", 50, true, {50, 24}},
        {"fits", "abcde", 50, true, {50, 12}},
        {"empty", "", 50, true, {0, 12}},
    };
    for (const Case& c : cases) {
        const TextSize s =
            Measure(font, c.text, 0, static_cast<int32_t>(c.text.size()), c.width, c.wrap);
        EXPECT_EQ(s.width, c.size.width) << c.name;
        EXPECT_EQ(s.height, c.size.height) << c.name;
    }
    // A range of the text.
    EXPECT_EQ(Measure(font, "abcdef", 2, 4, 100, true).width, 20);
    // A text of glyphs wider than the width still ends.
    const std::string wide(1000, 'a');
    EXPECT_EQ(Measure(font, wide, 0, 1000, 5, true).height, 1000 * 12);
}

TEST(TextMeasure, TextWidthCountsALineFeedAsABlank) {
    const FontMetrics font = FixedFont(10, {{' ', 4}, {'\n', 30}});
    EXPECT_EQ(TextWidth(font, "a b"), 24);
    EXPECT_EQ(TextWidth(font, "a\nb"), 24);
}

TEST(TextMeasure, LargestGlyphOverTheCountedEntries) {
    FontMetrics font = FixedFont(10, {{'W', 17}, {'~', 40}}, 9);
    font.extraBottom = 3;
    font.countedEntries = 'W' + 1;  // '~' lies past the counted entries
    EXPECT_EQ(font.MaxCharWidth(), 16);
    EXPECT_EQ(font.MaxCharHeight(), 8 + 3);
}

TEST(TextAlign, PenPositionsOfTheFlags) {
    struct Case {
        uint32_t align;
        int width, margin, lineWidth, penX;
    };
    const Case horizontal[] = {
        {kAlignLeft, 100, 4, 30, 4},
        {kAlignRight, 100, 4, 30, 4 + 100 - 30},
        {kAlignLeft | kAlignRight, 100, 4, 30, 74},  // right wins
        {0, 100, 4, 30, 8},                          // neither: the margin again
        {kAlignCentre, 100, 4, 30, 4 + 35},
        {kAlignCentre | kAlignRight, 100, 0, 31, 34},
        {kAlignRight, 100, 0, 130, -30},  // wider than the area: starts left of it
    };
    for (const Case& c : horizontal)
        EXPECT_EQ(LinePenX(c.align, c.width, c.margin, c.lineWidth), c.penX) << c.align;
    const Case vertical[] = {
        {kAlignTop, 64, 4, 10, 0},
        {kAlignBottom, 64, 4, 10, 54},
        {0, 64, 4, 10, 4},
        {kAlignCentreVertical, 64, 4, 10, 27},
        {kAlignCentreVertical | kAlignTop, 64, 4, 11, 26},
    };
    for (const Case& c : vertical)
        EXPECT_EQ(LineOffsetY(c.align, c.width, c.margin, c.lineWidth), c.penX) << c.align;
}

}  // namespace
