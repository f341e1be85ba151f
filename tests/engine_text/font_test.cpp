// The font reader: every count checked against the bytes, codes past the table and
// malformed entries without glyphs, the tab and glyph-view fix-ups, and the font maker
// (FreeType, DejaVu) giving the same bytes every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/font.h"
#include "textfixtures.h"
#include "tools/packer/fontmaker.h"

namespace {

// The font maker tests read this installed system font, so they need it at exactly this path.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds the font header as six 16-bit words, low byte first, 12 bytes in all. The argument order
// is the order in the file, which puts the low byte of the entry count at offset 10.
std::vector<uint8_t> Header(uint16_t view, uint16_t extraRight, uint16_t extraBottom,
                            uint16_t spacing, uint16_t lineHeight, uint16_t counted) {
    std::vector<uint8_t> d;
    for (uint16_t v : {view, extraRight, extraBottom, spacing, lineHeight, counted}) {
        d.push_back(static_cast<uint8_t>(v & 0xFF));
        d.push_back(static_cast<uint8_t>(v >> 8));
    }
    return d;
}

// Appends one 8-byte table entry in file order. An entry carries no code of its own: the nth call
// describes code n. The edges are inclusive, so left 0 and right 4 make a glyph five pixels wide.
void AddEntry(std::vector<uint8_t>& d, uint16_t top, uint16_t left, uint16_t bottom,
              uint16_t right) {
    for (uint16_t v : {top, left, bottom, right}) {
        d.push_back(static_cast<uint8_t>(v & 0xFF));
        d.push_back(static_cast<uint8_t>(v >> 8));
    }
}

TEST(FontReader, RefusesDataThatEndsEarlyOrCountsPastItsEnd) {
    std::vector<uint8_t> two = Header(0, 0, 0, 1, 9, 2);
    AddEntry(two, 0, 0, 8, 4);
    AddEntry(two, 0, 5, 8, 5);
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool ok;
    };
    std::vector<uint8_t> countedPast = two;
    // The header now claims three entries while the data holds two.
    countedPast[10] = 3;
    // The whole font is 12 + 2 * 8 = 28 bytes. The short cases keep 11 bytes, one less than a
    // header, and 27 bytes, one less than the second entry needs.
    const Case cases[] = {
        {"whole", two, true},
        {"header only", Header(0, 0, 0, 0, 9, 0), true},
        {"empty", {}, false},
        {"short header", std::vector<uint8_t>(two.begin(), two.begin() + 11), false},
        {"inside an entry", std::vector<uint8_t>(two.begin(), two.end() - 1), false},
        {"counts past the end", countedPast, false},
    };
    for (const Case& c : cases) {
        FontMetrics f;
        std::string error;
        EXPECT_EQ(f.Parse(c.data, &error), c.ok) << c.name;
        // A refused font must leave the metrics empty, so that a caller who ignores the result
        // draws nothing instead of using half a table.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.name;
            EXPECT_TRUE(f.glyphs.empty()) << c.name;
            EXPECT_EQ(f.lineHeight, 0) << c.name;
        }
    }
    FontMetrics f;
    ASSERT_TRUE(f.Parse(two));
    EXPECT_EQ(f.spacing, 1);
    // The advance is the inclusive width plus the spacing: 5 + 1 = 6 here, and 1 + 1 = 2 for the
    // second entry, whose left and right edges are equal.
    EXPECT_EQ(f.Advance(0), 1 + 4 - 0 + 1);
    EXPECT_EQ(f.Advance(1), 2);
    EXPECT_EQ(f.Advance(2), 0);  // past the table
}

TEST(FontReader, EightBitCodesAreUnsignedAndMalformedEntriesHaveNoGlyph) {
    // The header counts 0 entries, yet the glyphs below are found: the table's length follows from
    // the data, not from this field.
    std::vector<uint8_t> d = Header(0, 0, 0, 0, 9, 0);
    for (int c = 0; c < 300; ++c) AddEntry(d, 0, 0, 8, static_cast<uint16_t>(c % 7));
    // Code 200: right left of left; code 201: bottom above top.
    const size_t at200 = kFontHeaderSize + 200 * kFontEntrySize;
    // Offset 2 is the low byte of left. The entry's right edge is 200 % 7 = 4, so a left of 9 lies
    // past it.
    d[at200 + 2] = 9;
    const size_t at201 = kFontHeaderSize + 201 * kFontEntrySize;
    // Offset 0 is the low byte of top, and 9 lies below the bottom edge of 8.
    d[at201] = 9;
    FontMetrics f;
    ASSERT_TRUE(f.Parse(d));
    EXPECT_EQ(f.glyphs.size(), 256u);  // entries past code 255 are never used
    // As a signed char this code would be -1. Read unsigned it selects entry 255, whose advance is
    // 3 + 1 = 4.
    EXPECT_EQ(f.Advance(static_cast<uint8_t>('\xFF')), 255 % 7 + 1);
    FontGlyph g;
    EXPECT_FALSE(f.Glyph(200, g));
    EXPECT_EQ(f.Advance(200), 0);
    EXPECT_FALSE(f.Glyph(201, g));
    EXPECT_TRUE(f.Glyph(202, g));
}

TEST(FontReader, PreparingGivesTabTheSpaceAndAZeroViewTheFontsNumber) {
    std::vector<uint8_t> d = Header(0, 0, 0, 0, 9, 0);
    // Each entry's left edge is its own code, so the value read back tells which entry was copied
    // where.
    for (int c = 0; c < 40; ++c)
        AddEntry(d, 0, static_cast<uint16_t>(c), 8, static_cast<uint16_t>(c));
    PrepareFontData(d, 1234);
    FontMetrics f;
    ASSERT_TRUE(f.Parse(d));
    EXPECT_EQ(f.glyphView, 1234);
    // The tab's entry now holds the copy of entry 32, the space, while its neighbour 8 is
    // unchanged.
    EXPECT_EQ(f.glyphs[9].left, 32);
    EXPECT_EQ(f.glyphs[8].left, 8);
    // A font that names its glyph view keeps it; one too short for the space keeps its tab.
    std::vector<uint8_t> named = Header(77, 0, 0, 0, 9, 0);
    // Twenty entries end before code 32, so there is no space to copy from.
    for (int c = 0; c < 20; ++c)
        AddEntry(named, 0, static_cast<uint16_t>(c), 8, static_cast<uint16_t>(c));
    PrepareFontData(named, 1234);
    // The same object is parsed again, so the checks below also show that Parse replaces what an
    // earlier font left behind.
    ASSERT_TRUE(f.Parse(named));
    EXPECT_EQ(f.glyphView, 77);
    EXPECT_EQ(f.glyphs[9].left, 9);
    std::vector<uint8_t> tiny(5, 0);
    PrepareFontData(tiny, 1);  // too short for the header: untouched
    EXPECT_EQ(tiny, std::vector<uint8_t>(5, 0));
}

TEST(FontReader, EncodeReadsBackTheSame) {
    FontMetrics f = textfix::FixedFont(7, {{'W', 11}}, 13);
    f.glyphView = 9002;
    f.extraRight = 1;
    f.extraBottom = 2;
    f.spacing = 3;
    FontMetrics back;
    ASSERT_TRUE(back.Parse(EncodeFont(f)));
    EXPECT_EQ(back.glyphView, 9002);
    EXPECT_EQ(back.extraRight, 1);
    EXPECT_EQ(back.extraBottom, 2);
    EXPECT_EQ(back.spacing, 3);
    EXPECT_EQ(back.lineHeight, 13);
    EXPECT_EQ(back.countedEntries, f.countedEntries);
    ASSERT_EQ(back.glyphs.size(), f.glyphs.size());
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        EXPECT_EQ(back.glyphs[i].left, f.glyphs[i].left) << i;
        EXPECT_EQ(back.glyphs[i].right, f.glyphs[i].right) << i;
    }
}

TEST(FontMaker, DejaVuGivesAFullTableAndTheSameBytesTwice) {
    packer::FontOptions options;
    options.pixelSize = 12;
    // Two separate sets of outputs, so the second run cannot pass by leaving the first run's bytes
    // in place.
    std::vector<uint8_t> font, sheet, font2, sheet2;
    std::string error;
    ASSERT_TRUE(packer::RenderFont(kDejaVu, options, font, sheet, error)) << error;
    ASSERT_TRUE(packer::RenderFont(kDejaVu, options, font2, sheet2, error)) << error;
    EXPECT_EQ(font, font2);
    EXPECT_EQ(sheet, sheet2);

    FontMetrics f;
    ASSERT_TRUE(f.Parse(font));
    EXPECT_EQ(f.glyphs.size(), 256u);
    EXPECT_EQ(f.countedEntries, 256);
    EXPECT_EQ(f.glyphView, 0);
    EXPECT_GE(f.lineHeight, 12);
    // Control codes and codes Windows-1252 leaves undefined have no glyph; letters,
    // the blank and the euro sign (code 128) do.
    for (int code : {0, 9, 10, 13, 31, 127, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(f.Advance(static_cast<uint8_t>(code)), 0) << code;
    for (int code : {0x20, 0x41, 0x6D, 0x57, 0x30, 0x80, 0xE9})
        EXPECT_GT(f.Advance(static_cast<uint8_t>(code)), 0) << code;
    // The widths must come from the individual glyphs; a fixed cell width would make these two
    // equal.
    EXPECT_GT(f.Advance('W'), f.Advance('i'));
    // Every glyph is one cell high, so glyphs copied at one pen share a baseline.
    FontGlyph a, g;
    ASSERT_TRUE(f.Glyph('A', a));
    EXPECT_LE(a.bottom - a.top + 1, f.lineHeight);
    for (int code = 0; code < 256; ++code)
        if (f.Glyph(static_cast<uint8_t>(code), g)) {
            EXPECT_EQ(g.bottom - g.top, a.bottom - a.top) << code;
        }

    // The pixel size stays 12, so any difference from the first font comes from these two options.
    options.glyphView = 9002;
    options.spacing = 2;
    std::vector<uint8_t> spaced, spacedSheet;
    ASSERT_TRUE(packer::RenderFont(kDejaVu, options, spaced, spacedSheet, error)) << error;
    FontMetrics s;
    ASSERT_TRUE(s.Parse(spaced));
    EXPECT_EQ(s.glyphView, 9002);
    // Spacing belongs to the metrics alone: it widens the advance by exactly 2, while the sheet's
    // pixels stay the same.
    EXPECT_EQ(s.Advance('A'), f.Advance('A') + 2);
    EXPECT_EQ(spacedSheet, sheet);
}

TEST(FontMaker, RefusesAMissingFileAndOddSizes) {
    packer::FontOptions options;
    std::vector<uint8_t> font, sheet;
    std::string error;
    EXPECT_FALSE(packer::RenderFont("/nonexistent/font.ttf", options, font, sheet, error));
    EXPECT_FALSE(error.empty());
    // The font file is good this time, so the size alone must cause the refusal, and the output
    // must stay empty.
    options.pixelSize = 1;
    EXPECT_FALSE(packer::RenderFont(kDejaVu, options, font, sheet, error));
    EXPECT_TRUE(font.empty());
}

}  // namespace
