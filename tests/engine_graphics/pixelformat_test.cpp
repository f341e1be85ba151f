// Pixel packing, the blend table and routines, screen format detection, colour maps and
// palette resources.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/platform/framebuffer.h"
#include "engine/platform/palette.h"
#include "engine/platform/pixelformat.h"

namespace {

// The masks stand in the order red, green, blue. 5-6-5 uses all sixteen bits and 5-5-5 leaves bit
// 15 clear, so white packs to 0xFFFF in one and 0x7FFF in the other.
const ChannelMasks k565{0xF800, 0x07E0, 0x001F};
const ChannelMasks k555{0x7C00, 0x03E0, 0x001F};

struct PackCase {
    ChannelMasks masks;
    uint8_t r, g, b;
    uint16_t expected;
};

TEST(EngineGraphicsPixelFormat, PackGivesTheWorkedValues) {
    // Packing cuts low bits off without rounding. In 5-6-5 the triple 8, 4, 8 is the smallest that
    // sets the lowest bit of each field, 0x0800 | 0x0020 | 0x0001 = 0x0821, while 7, 3, 7 gives 0.
    // In the last row 0x80, 0x40 and 0x20 become 16, 8 and 4, which 5-5-5 places at bits 10, 5 and
    // 0 as 0x4104.
    const PackCase cases[] = {
        {k565, 255, 255, 255, 0xFFFF}, {k555, 255, 255, 255, 0x7FFF},
        {k565, 8, 4, 8, 0x0821},       {k565, 0, 0, 0, 0x0000},
        {k565, 255, 0, 0, 0xF800},     {k565, 0, 255, 0, 0x07E0},
        {k565, 0, 0, 255, 0x001F},     {k555, 255, 0, 0, 0x7C00},
        {k555, 0, 255, 0, 0x03E0},     {k555, 8, 8, 8, 0x0421},
        {k565, 7, 3, 7, 0x0000},       {k555, 0x80, 0x40, 0x20, 0x4104},
    };
    for (const PackCase& c : cases) {
        PixelFormat f(c.masks);
        EXPECT_EQ(f.Pack(c.r, c.g, c.b), c.expected)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
        // The same object must give the same value after the switch, so one expected column serves
        // both paths.
        f.UseGeneralRoutines();
        EXPECT_EQ(f.Pack(c.r, c.g, c.b), c.expected) << "general " << int(c.r);
    }
}

TEST(EngineGraphicsPixelFormat, BlendTableEntries) {
    PixelFormat f(k565);
    // The arguments are source, destination and level, and the values fit (source * level +
    // destination * (32 - level) + 16) / 32. Here 31 * 16 + 16 = 512, and 512 / 32 = 16.
    EXPECT_EQ(f.TableEntry(31, 0, 16), 16);  // 15.5 rounds up
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) EXPECT_EQ(f.TableEntry(i, j, 0), j);
    // The two weights add up to 32, so white blended with white must stay white at each level.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(f.TableEntry(31, 31, k), 31);
    // Level 31: 31/32 of the source and 1/32 of the destination, rounded.
    EXPECT_EQ(f.TableEntry(31, 0, 31), 30);
    EXPECT_EQ(f.TableEntry(0, 31, 31), 1);
    EXPECT_EQ(f.TableEntry(10, 20, 8), 18);  // 2.5 + 15 + 0.5
}

TEST(EngineGraphicsPixelFormat, ChannelGeometryFromMasks) {
    PixelFormat f(k565);
    EXPECT_EQ(f.WhichRoutines(), PixelFormat::Routines::k565);
    // LowBit is where a channel starts and Position is where its five blended bits start. Green in
    // 5-6-5 has six bits from bit 5, so its top five start at bit 6.
    EXPECT_EQ(f.Position(0), 11);
    EXPECT_EQ(f.Position(1), 6);
    EXPECT_EQ(f.Position(2), 0);
    EXPECT_EQ(f.Loss(1), 2);
    EXPECT_EQ(f.LowBit(1), 5);
    EXPECT_EQ(f.RotationHigh(0), 31);  // (42 - 11) mod 32
    EXPECT_EQ(f.RotationMid(2), 5);    // (37 - 0) mod 32
    EXPECT_EQ(PixelFormat(k555).WhichRoutines(), PixelFormat::Routines::k555);
    // The field widths are those of 5-6-5 but red and blue have changed places, so neither special
    // routine fits.
    EXPECT_EQ(PixelFormat({0x001F, 0x07E0, 0xF800}).WhichRoutines(),
              PixelFormat::Routines::kGeneral);
}

TEST(EngineGraphicsPixelFormat, BlendWorkedValues) {
    PixelFormat f(k565);
    EXPECT_EQ(f.Blend(0x0000, 0xFFFF, 16), 0x8410);  // each channel 16, lowest green bit 0
    // Bit 5 is cleared beforehand, giving 0x1214, because even a level 0 blend does not hand back
    // the sixth green bit.
    EXPECT_EQ(f.Blend(0x1234 & ~0x0020, 0xFFFF, 0), 0x1234 & ~0x0020);
    EXPECT_EQ(f.Blend(0xFFFF, 0x0000, 0), 0xFFDF);  // the lowest green bit is dropped
    EXPECT_EQ(f.Blend(0x0000, 0xFFFF, 31), (30 << 11) | (30 << 6) | 30);
    PixelFormat g(k555);
    EXPECT_EQ(g.Blend(0x0000, 0x7FFF, 16), (16 << 10) | (16 << 5) | 16);
}

// The general routines must give what the special ones give for their masks, and the
// pair routine what two single blends give.
TEST(EngineGraphicsPixelFormat, GeneralRoutinesAgreeWithSpecialOnes) {
    std::mt19937 rng(7);
    for (const ChannelMasks& masks : {k565, k555}) {
        PixelFormat special(masks);
        PixelFormat general(masks);
        general.UseGeneralRoutines();
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 5)
                for (int b = 0; b < 256; b += 7)
                    ASSERT_EQ(special.Pack(r, g, b), general.Pack(r, g, b));
        for (int n = 0; n < 20000; ++n) {
            // Raw random words are used, so 5-5-5 pixels with the unused bit 15 set are compared
            // too.
            const uint16_t d = static_cast<uint16_t>(rng()), s = static_cast<uint16_t>(rng());
            const int level = static_cast<int>(rng() % 32);
            ASSERT_EQ(special.Blend(d, s, level), general.Blend(d, s, level))
                << d << " " << s << " " << level;
            const uint32_t d2 = rng(), s2 = rng();
            // Each half of the word is one pixel. Checking the halves apart would show a carry
            // that leaks from the low pixel into the high one.
            const uint32_t pair = special.BlendPair(d2, s2, level);
            ASSERT_EQ(pair & 0xFFFF, special.Blend(d2 & 0xFFFF, s2 & 0xFFFF, level));
            ASSERT_EQ(pair >> 16, special.Blend(d2 >> 16, s2 >> 16, level));
        }
    }
}

// Opacity 0..254 blends at opacity / 8.
TEST(EngineGraphicsPixelFormat, OpacityLevels) {
    // The opacities sit on both sides of a step, such as 7 and 8 or 15 and 16. Even 254 reaches
    // level 31 and not 32, so a little of the destination remains.
    struct Case {
        int opacity;
        int level;
    } cases[] = {{0, 0},    {7, 0},    {8, 1},    {15, 1},  {16, 2},
                 {128, 16}, {200, 25}, {248, 31}, {254, 31}};
    PixelFormat f(k565);
    for (const Case& c : cases) {
        // white over black: every 5-bit channel equals the table entry (31, 0, level)
        const uint16_t v = f.Blend(0, 0xFFFF, c.opacity >> 3);
        // Shifting by 11 leaves the red channel alone, which is enough to tell the level.
        EXPECT_EQ(v >> 11, f.TableEntry(31, 0, c.level)) << c.opacity;
    }
}

struct DetectCase {
    ScreenDescription description;
    int32_t depth;
    ChannelMasks masks;
};

TEST(EngineGraphicsPixelFormat, ScreenDescriptionsGiveDepthAndMasks) {
    const DetectCase cases[] = {
        {{16, true, k565}, 16, k565},
        {{16, true, k555}, 16, k555},  // 15 mask bits count as 16
        {{16, false, {}}, 16, k555},   // plain 16-bit is 5-5-5
        {{32, true, {0xFF0000, 0xFF00, 0xFF}}, 24, {0xFF0000, 0xFF00, 0xFF}},
        {{24, false, {}}, 24, {}},
        {{8, false, {}}, 8, {}},
    };
    for (const DetectCase& c : cases) {
        // The start values are nonzero so that a mask left unwritten would show; without masks,
        // depths 24 and 8 must set all three to zero.
        ChannelMasks m{1, 2, 3};
        EXPECT_EQ(ScreenFormatFromDescription(c.description, m), c.depth);
        EXPECT_EQ(m.red, c.masks.red);
        EXPECT_EQ(m.green, c.masks.green);
        EXPECT_EQ(m.blue, c.masks.blue);
    }
    ChannelMasks m;
    EXPECT_EQ(DetectScreenFormat(m), 16);
    EXPECT_EQ(m.red, 0xF800u);
}

std::vector<uint8_t> PalData(int n, int entriesHeld) {
    // A 24-byte header precedes four-byte entries. The declared count sits at offset 22, low byte
    // first, and is passed apart from the number of entries held so that the two can disagree.
    std::vector<uint8_t> d(24 + 4 * entriesHeld, 0);
    d[22] = static_cast<uint8_t>(n & 0xFF);
    d[23] = static_cast<uint8_t>(n >> 8);
    for (int i = 0; i < entriesHeld; ++i) {
        d[24 + 4 * i] = static_cast<uint8_t>(i + 1);      // red
        d[24 + 4 * i + 1] = static_cast<uint8_t>(2 * i);  // green
        d[24 + 4 * i + 2] = 0xFF;                         // blue
        d[24 + 4 * i + 3] = 0x77;                         // not read
    }
    return d;
}

TEST(EngineGraphicsPalette, ColoursAreStoredBlueGreenRed) {
    // The number of colours set is the smallest of the declared count, the entries held and 256: a
    // count of 300 stops at 256, and a count of 20 with five entries stops at 5. None of these
    // mismatches makes the load fail.
    struct Case {
        int n, held, set;
    } cases[] = {{16, 16, 16}, {256, 256, 256}, {300, 256, 256}, {20, 5, 5}, {0, 10, 0}};
    for (const Case& c : cases) {
        Palette p;
        const auto data = PalData(c.n, c.held);
        ASSERT_TRUE(p.LoadFromBytes(data.data(), static_cast<int32_t>(data.size())));
        for (int i = 0; i < 256; ++i) {
            if (i < c.set) {
                EXPECT_EQ(p.colors[i][0], 0xFF);
                // The product is formed before the mask is applied, so entry 200 expects 400 &
                // 0xFF = 144, matching the byte written by PalData.
                EXPECT_EQ(p.colors[i][1], 2 * i & 0xFF);
                EXPECT_EQ(p.colors[i][2], (i + 1) & 0xFF);
                EXPECT_EQ(p.colors[i][3], 0);
            } else {
                EXPECT_EQ(p.colors[i][0] | p.colors[i][1] | p.colors[i][2], 0)
                    << "n " << c.n << " i " << i;
            }
        }
    }
    Palette shortOne;
    // Ten bytes cannot hold the 24-byte header, so reading must report failure.
    const uint8_t tiny[10] = {};
    EXPECT_FALSE(shortOne.ReadColors(tiny, sizeof tiny));
}

TEST(EngineGraphicsPalette, SelectGivesTheFrameBufferAColourMapOnce) {
    FrameBuffer fb(64, 32, k565);
    Palette a, b;
    const auto data = PalData(16, 16);
    a.LoadFromBytes(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(fb.CurrentColorMap(), nullptr);
    a.Select();
    ASSERT_NE(fb.CurrentColorMap(), nullptr);
    EXPECT_EQ(VPalette::Selected(), &a);
    // entry 3: red 4, green 6, blue 255
    EXPECT_EQ((*fb.CurrentColorMap())[3], PixelFormat(k565).Pack(4, 6, 255));
    // The data holds 16 entries, so entry 200 was never filled and packs to black.
    EXPECT_EQ((*fb.CurrentColorMap())[200], 0);
    b.Select();
    EXPECT_EQ(VPalette::Selected(), &b);
    {
        // The inner scope destroys this palette while it is selected. The selection must then
        // become null; it does not go back to b, which is still alive.
        Palette c;
        c.Select();
        EXPECT_EQ(VPalette::Selected(), &c);
    }
    EXPECT_EQ(VPalette::Selected(), nullptr);  // deleted while selected
}

TEST(EngineGraphicsPalette, ColorMapEntries) {
    PixelFormat f(k565);
    ColorMap map;
    // The bytes run blue, green, red, the order in which Palette stores its colours.
    const uint8_t bgr[3] = {8, 4, 8};
    map.SetEntry(7, bgr, f);
    EXPECT_EQ(map[7], 0x0821);
    map.SetEntry(256, bgr, f);  // ignored
    map.SetEntry(-1, bgr, f);
    uint8_t list[256][4] = {};
    list[255][2] = 255;  // red
    // All 256 entries are replaced, so entry 7 set above must turn black.
    map.SetAll(list, f);
    EXPECT_EQ(map[255], 0xF800);
    EXPECT_EQ(map[7], 0);
}

}  // namespace
