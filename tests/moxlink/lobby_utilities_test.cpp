// The lobby's shared utilities: colour texts, identifiers in brace text, bitmaps and
// their palettes, the string table and text composition, the restore-time format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "client/member/MemberSettings.h"
#include "host/guid.h"
#include "lobby/strings.h"
#include "lobby/utilities.h"

namespace {

using namespace lobby;

// Red goes in the lowest byte, then green, then blue, with 0x02 on top. Blanks separate numbers as
// commas do and the closing bracket may be missing. 300 is 0x12C and keeps only its low byte,
// 0x2C; a text without numbers gives zeros.
TEST(LobbyUtilities, ParseColor) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"(255,0,0", 0x020000FF},  {"12", 0x0200000C},      {"(1,2,3)", 0x02030201},
        {"(300,0,0)", 0x0200002C}, {"", 0x02000000},        {"(0,255,255)", 0x02FFFF00},
        {"(10 20 30", 0x021E140A}, {"Default", 0x02000000},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseColor(text), value) << text;
}

TEST(LobbyUtilities, GuidBraceTextRoundTripsInTheClassicLayout) {
    // The first three groups are stored lowest byte first, so 00112233 becomes 33 22 11 00; the
    // last eight bytes keep the order of the text.
    const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    uint8_t bytes[16];
    ASSERT_TRUE(TextToGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}", bytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16),
              std::vector<uint8_t>(expected, expected + 16));
    EXPECT_EQ(GuidToString(bytes), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    uint8_t lower[16];
    ASSERT_TRUE(TextToGuid("{00112233-4455-6677-8899-aabbccddeeff}", lower));
    EXPECT_EQ(std::vector<uint8_t>(lower, lower + 16), std::vector<uint8_t>(bytes, bytes + 16));
    // A made identifier is a random (version 4) one in the same layout.
    host::Guid made;
    ASSERT_TRUE(host::CreateGuid(made));
    // The version is the top four bits of data3.
    EXPECT_EQ(made.data3 >> 12, 4);
    host::GuidToBytes(made, bytes);
    uint8_t back[16];
    ASSERT_TRUE(TextToGuid(GuidToString(bytes), back));
    EXPECT_EQ(host::GuidFromBytes(back), made);
}

// An info header for a bitmap of the given bits per pixel and colours-used field,
// followed by count colour entries.
std::vector<uint8_t> Header(uint16_t bits, uint32_t used, uint32_t count) {
    std::vector<uint8_t> b(40, 0);
    b[0] = 40;
    b[4] = 1;  // width 1
    b[8] = 1;  // height 1
    b[12] = 1;
    b[14] = uint8_t(bits);
    // The colours-used field is four bytes at offset 32, lowest byte first.
    for (int i = 0; i < 4; ++i) b[32 + i] = uint8_t(used >> (8 * i));
    for (uint32_t i = 0; i < count; ++i) {
        // Entry i holds blue i, green i+1 and red i+2, so entry 1 must come back as red 3, green
        // 2, blue 1. A reader that swapped the channels would fail.
        b.push_back(uint8_t(i));      // blue
        b.push_back(uint8_t(i + 1));  // green
        b.push_back(uint8_t(i + 2));  // red
        b.push_back(0);
    }
    return b;
}

TEST(LobbyUtilities, PaletteFromABitmapsColourTable) {
    // A colours-used field of 0 means the full table for depths up to 8 bits (2, 16 or 256
    // entries) and no table at 24 bits; any other value is the count itself. The last case needs
    // 256 entries but has 10, and gives no palette at all.
    struct Case {
        uint16_t bits;
        uint32_t used, count;
        size_t colours;
    } cases[] = {{1, 0, 2, 2},  {4, 0, 16, 16}, {8, 0, 256, 256}, {8, 5, 5, 5},
                 {24, 0, 0, 0}, {24, 3, 3, 3},  {8, 0, 10, 0}};  // last: table cut short
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = Header(c.bits, c.used, c.count);
        auto palette = CreatePaletteFromDib(dib.data(), dib.size());
        EXPECT_EQ(palette.size(), c.colours) << c.bits << " bits, " << c.used << " used";
        if (!palette.empty()) {
            EXPECT_EQ(palette[1], (PaletteEntry{3, 2, 1}));
        }
    }
}

TEST(LobbyUtilities, TheLogoLoadsWithItsPaletteAndItsGreenGoesTransparent) {
    std::vector<PaletteEntry> palette;
    auto logo = LoadBitmapWithPalette(Module::kOwn, kLogoBitmap, &palette);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Width(), 191);
    EXPECT_EQ(logo->Height(), 88);
    ASSERT_FALSE(palette.empty());
    EXPECT_EQ(palette[0], (PaletteEntry{0, 255, 0}));
    EXPECT_EQ(logo->Pixel(0, 0), 0xFF00FF00u);  // a corner, outside the badge
    EXPECT_EQ(logo->WithTransparent(0x00FF00)->Pixel(0, 0) >> 24, 0u);
    EXPECT_NE(logo->Pixel(95, 44) >> 24, 0u);

    // The list starts with an entry so that the test can tell that a failed load empties it.
    std::vector<PaletteEntry> none = {{1, 2, 3}};
    EXPECT_EQ(LoadBitmapWithPalette(Module::kOwn, 9999, &none), nullptr);
    EXPECT_TRUE(none.empty());
}

TEST(LobbyUtilities, FormatTextNeverReadsItsArgumentsAsFormats) {
    // The first argument is itself "%s". If inserted text were scanned again, the second argument
    // would land there instead of in its own place.
    EXPECT_EQ(FormatText("a %s b %s c", {"%s", "<b>x</b>%2"}), "a %s b <b>x</b>%2 c");
    EXPECT_EQ(FormatText("100%% %s", {"sure"}), "100% sure");
    // A place without an argument becomes empty.
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FormatText("%d stays", {"x"}), "%d stays");
}

TEST(LobbyUtilities, RestoreTimeIsLocalTimeInTheFixedEnglishForm) {
    // 1700000000 is 22:13:20 UTC. Taking off 22 hours and adding 5 minutes gives 00:18, which must
    // read 12:18 AM, not 0:18; taking off 10 hours gives 12:13 PM.
    const std::tuple<const char*, int64_t, const char*> cases[] = {
        {"UTC", 0, "January 1, 1970, 12:00 AM"},
        {"UTC", 1700000000, "November 14, 2023, 10:13 PM"},
        {"Europe/Berlin", 1700000000, "November 14, 2023, 11:13 PM"},
        {"UTC", 1700000000 - 22 * 3600 + 5 * 60, "November 14, 2023, 12:18 AM"},
        {"UTC", 1700000000 - 10 * 3600, "November 14, 2023, 12:13 PM"},
    };
    for (const auto& [zone, t, text] : cases) {
        // The C library takes up the changed TZ at tzset.
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(FormatRestoreTime(t), text) << zone << " " << t;
    }
}

TEST(LobbyUtilities, StringTableEntriesFitAndThePolicyBeginsWithItsRules) {
    for (int id : {kPolicyTextStart, kPolicyTextEnd, kEmailCharacters, kAccessRestricted}) {
        EXPECT_FALSE(LoadResourceString(id).empty()) << id;
        EXPECT_LT(LoadResourceString(id).size(), 511u) << id << " would be cut";
    }
    // Searching backwards from position 0 can only match at the very start.
    EXPECT_EQ(LoadResourceString(kPolicyTextStart).rfind("Rules of conduct as a MOX Member:", 0),
              0u);
    EXPECT_EQ(LoadResourceString(12345), "");
}

}  // namespace
