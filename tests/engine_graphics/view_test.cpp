// The view codec (encode, parse, decode), malformed views, the three row decoders, the
// bitmaps, and clipping at every edge.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/pixelformat.h"
#include "engine/platform/viewcodec.h"
#include "engine/resources/resourcemanager.h"

namespace {

using viewcodec::CelSource;
using viewcodec::ViewSource;

// With these masks white is 0xFFFF and a blend clears bit 5, the lowest green bit; several
// expected values below depend on both.
const ChannelMasks k565{0xF800, 0x07E0, 0x001F};

// A row of runs written by hand: {kind, count, payload...}.
std::vector<uint8_t> RunBytes(uint8_t kind, int count, std::vector<uint8_t> payload = {}) {
    // The count takes two bytes, low byte first, so 300 is written as 0x2C, 0x01. Kind 1 is a
    // transparent run without payload, kind 2 lists one index per pixel, kind 4 lists index and
    // alpha pairs, and kind 8 repeats a single index. Nothing here checks the payload against the
    // count.
    std::vector<uint8_t> r{kind, static_cast<uint8_t>(count & 0xFF),
                           static_cast<uint8_t>(count >> 8)};
    for (uint8_t b : payload) r.push_back(b);
    return r;
}

// Joins byte groups in order, so that a test can spell out a row or a whole view field by field.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The cel depends on the order of the calls to rng. Adding or moving a draw changes each later
// pixel and also the cels built afterwards from the same generator.
CelSource RandomCel(std::mt19937& rng, int w, int h, bool withAlpha) {
    CelSource c;
    c.width = w;
    c.height = h;
    // The remainder is 0 to 40, so origins run from -20 to 20 and negative values get encoded too.
    c.originX = static_cast<int>(rng() % 41) - 20;
    c.originY = static_cast<int>(rng() % 41) - 20;
    c.extra[0] = 3;
    c.extra[1] = -4;
    c.pixels.resize(static_cast<size_t>(w) * h);
    // Without an alpha plane index 0 means transparent. With one the alpha decides, so an index 0
    // pixel may be opaque and another index may be hidden.
    if (withAlpha) c.alpha.resize(c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        // runs of equal pixels now and then, so that every run kind appears
        c.pixels[i] = (i > 0 && rng() % 3 == 0) ? c.pixels[i - 1] : static_cast<uint8_t>(rng() % 6);
        if (withAlpha) {
            // About a quarter of the pixels are transparent, a quarter get an alpha from 1 to 254,
            // and half are opaque.
            const unsigned a = rng() % 4;
            c.alpha[i] = a == 0 ? 0 : a == 1 ? static_cast<uint8_t>(1 + rng() % 254) : 255;
        }
    }
    return c;
}

ViewSource RandomView(uint32_t seed) {
    std::mt19937 rng(seed);
    ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                       static_cast<uint8_t>(i * 7)};
    v.loops.resize(3);
    // This must stay the first cel and have pixels: the malformed-view test patches its header and
    // first row at fixed offsets.
    v.loops[0].push_back(RandomCel(rng, 17, 9, false));
    v.loops[0].push_back(RandomCel(rng, 1, 1, true));
    v.loops[1].push_back(RandomCel(rng, 40, 3, true));
    v.loops[1].push_back(RandomCel(rng, 0, 0, false));  // an empty cel
    // loop 2 has no cels
    return v;
}

std::vector<uint8_t> Encode(const ViewSource& v) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A fatal assertion needs a function returning void, so a failure is recorded here and the
    // caller still receives the bytes.
    EXPECT_TRUE(viewcodec::EncodeView(v, bytes, &error)) << error;
    return bytes;
}

// What a decoded pixel should be: transparent pixels come back with alpha 0 and index 0.
void ExpectSamePixels(const CelSource& in, const CelSource& out) {
    // The sizes are checked fatally because the loop below indexes the output by the input's pixel
    // count. A fatal failure leaves this helper but not the test that called it.
    ASSERT_EQ(in.width, out.width);
    ASSERT_EQ(in.height, out.height);
    EXPECT_EQ(in.originX, out.originX);
    EXPECT_EQ(in.originY, out.originY);
    EXPECT_EQ(in.extra[0], out.extra[0]);
    EXPECT_EQ(in.extra[1], out.extra[1]);
    for (size_t i = 0; i < in.pixels.size(); ++i) {
        // A cel without an alpha plane is given the alpha its indices imply: 0 for index 0 and 255
        // for the others.
        const uint8_t a = in.alpha.empty() ? (in.pixels[i] == 0 ? 0 : 255) : in.alpha[i];
        ASSERT_EQ(out.alpha[i], a) << i;
        // The index under a transparent pixel is not stored, so a source pixel with index 4 and
        // alpha 0 has nothing to compare.
        if (a != 0) {
            ASSERT_EQ(out.pixels[i], in.pixels[i]) << i;
        }
    }
}

TEST(EngineGraphicsView, EncodedViewDecodesToTheSamePixels) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const ViewSource v = RandomView(seed);
        const auto bytes = Encode(v);
        // The decoded view is not a plain copy: its alpha is filled in even for cels that had
        // none, and indices under transparent pixels are lost. Encoding it again must still give
        // the same bytes, so the encoder has to treat both forms alike.
        ViewSource back;
        ASSERT_TRUE(viewcodec::DecodeView(bytes, back));
        EXPECT_EQ(back.colors, v.colors);
        ASSERT_EQ(back.loops.size(), v.loops.size());
        for (size_t l = 0; l < v.loops.size(); ++l) {
            ASSERT_EQ(back.loops[l].size(), v.loops[l].size());
            for (size_t c = 0; c < v.loops[l].size(); ++c)
                ExpectSamePixels(v.loops[l][c], back.loops[l][c]);
        }
        // Encoding is deterministic.
        EXPECT_EQ(Encode(back), Encode(v));
    }
}

TEST(EngineGraphicsView, LayoutOfAnEncodedView) {
    ViewSource v;
    v.colors[1] = {10, 20, 30};
    CelSource c;
    c.width = 6;
    c.height = 1;
    c.originX = -2;
    c.originY = 5;
    // One row that needs three kinds of run: two transparent pixels, three equal ones and a single
    // literal.
    c.pixels = {0, 0, 7, 7, 7, 9};
    v.loops = {{c}};
    const auto b = Encode(v);
    // colour table red, green, blue at 8
    EXPECT_EQ(b[8 + 3], 10);
    EXPECT_EQ(b[8 + 4], 20);
    EXPECT_EQ(b[8 + 5], 30);
    // Eight header bytes and 256 * 3 colour bytes put the loop count at 776.
    const std::vector<uint8_t> tail(b.begin() + 776, b.end());
    // After the loop and cel counts come the twelve bytes of the cel: width, height, origin x of
    // -2 as 0xFE, 0xFF, origin y and the two extras. The row length 11 is the size of its runs, 3
    // + 4 + 4, and does not include its own two bytes.
    const std::vector<uint8_t> expected = Cat({{1, 0},
                                               {1, 0},
                                               {6, 0, 1, 0, 0xFE, 0xFF, 5, 0, 0, 0, 0, 0},
                                               {11, 0},
                                               RunBytes(1, 2),
                                               RunBytes(8, 3, {7}),
                                               RunBytes(2, 1, {9})});
    EXPECT_EQ(tail, expected);
}

TEST(EngineGraphicsView, EncoderRefusesWhatTheFormatCannotHold) {
    // The cases are a negative width, a width one above the signed 16-bit limit of 32767, three
    // pixels for a 2 by 2 cel, and an alpha plane one entry short.
    struct Case {
        int w, h, pixels, alpha;
    } cases[] = {{-1, 1, 0, 0}, {32768, 1, 32768, 0}, {2, 2, 3, 0}, {2, 2, 4, 3}};
    for (const Case& k : cases) {
        ViewSource v;
        CelSource c;
        c.width = k.w;
        c.height = k.h;
        c.pixels.assign(static_cast<size_t>(std::max(0, k.pixels)), 1);
        c.alpha.assign(static_cast<size_t>(k.alpha), 255);
        v.loops = {{c}};
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(viewcodec::EncodeView(v, out, &error)) << k.w;
        EXPECT_FALSE(error.empty());
    }
    // Translucent pixels take two bytes each: a row of 20000 needs more than 32767 bytes.
    ViewSource v;
    CelSource c;
    c.width = 20000;
    c.height = 1;
    c.pixels.assign(20000, 1);
    c.alpha.assign(20000, 100);
    v.loops = {{c}};
    std::vector<uint8_t> out;
    // The error pointer is left out here, so the encoder has to cope without one.
    EXPECT_FALSE(viewcodec::EncodeView(v, out));
}

// Every strict prefix of a valid view is malformed, and so are the corruptions below;
// each loads empty and nothing is read outside the data (the sanitizers check).
TEST(EngineGraphicsView, MalformedViewsLoadEmpty) {
    const auto good = Encode(RandomView(3));
    // The empty prefix is included and the full length is not. A failed parse must leave no loops
    // behind, even when the cut falls in the last row.
    for (size_t n = 0; n < good.size(); ++n) {
        viewcodec::ParsedView parsed;
        ASSERT_FALSE(viewcodec::ParseView({good.data(), n}, parsed)) << n;
        EXPECT_TRUE(parsed.loops.empty());
    }
    // The unpatched view has to load, otherwise the failures below would prove nothing about the
    // patches.
    ViewBitmap full;
    ASSERT_TRUE(full.LoadFromBytes(good.data(), good.size()));
    EXPECT_EQ(full.LoopCount(), 3);

    // The loop count is at 776 and the first loop's cel count at 778, so its first cel starts at
    // 780. Twelve bytes later, at 792, is the length of the first row, and its first run starts at
    // 794.
    const size_t firstCel = 778 + 2;
    const size_t firstRowLength = firstCel + 12;
    // The bytes overwrite the view from the given offset. Values are little-endian and signed:
    // 0xFF, 0x7F is 32767 and 0x00, 0x80 is -32768.
    struct Patch {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    } patches[] = {
        {"negative loop count", 776, {0xFF, 0xFF}},
        {"huge loop count", 776, {0xFF, 0x7F}},
        {"negative cel count", 778, {0x00, 0x80}},
        {"huge cel count", 778, {0xFF, 0x7F}},
        {"negative width", firstCel, {0xFF, 0xFF}},
        {"negative height", firstCel + 2, {0xFF, 0xFF}},
        {"huge height", firstCel + 2, {0xFF, 0x7F}},
        {"row length past the end", firstRowLength, {0xFF, 0x7F}},
        {"negative row length", firstRowLength, {0x00, 0x80}},
        {"unknown run kind", firstRowLength + 2, {3}},
        {"run count past the row", firstRowLength + 2, {2, 0xFF, 0x7F}},
    };
    for (const Patch& p : patches) {
        // Each patch starts from a fresh copy and keeps the length, so a refusal comes from that
        // one changed field.
        auto bad = good;
        std::memcpy(bad.data() + p.at, p.bytes.data(), p.bytes.size());
        ViewBitmap view;
        EXPECT_FALSE(view.LoadFromBytes(bad.data(), bad.size())) << p.what;
        EXPECT_EQ(view.LoopCount(), 0) << p.what;
        EXPECT_FALSE(view.IsLoaded()) << p.what;
        // An empty view must still answer queries and accept draw calls, because callers may use
        // it after a failed load.
        EXPECT_FALSE(view.IsTransparentAt(0, 0, 0, 0));
        FrameBuffer fb(8, 8, k565);
        view.DrawCel(0, 0, fb, 0, 0, {0, 0, 4, 4}, 255);  // draws nothing
        EXPECT_FALSE(fb.IsDirty()) << p.what;
    }
}

// The row decoders on hand-made rows.
class EngineGraphicsRowDecoders : public ::testing::Test {
protected:
    EngineGraphicsRowDecoders() : format(k565) {
        // The colour gives away its index: 0x1003 can have come from index 3 and no other, so a
        // wrong skip is easy to recognise.
        for (int i = 0; i < 256; ++i) map[i] = static_cast<uint16_t>(0x1000 + i);
        // Index 9 is white, so that blending it over black yields plain table values.
        map[9] = 0xFFFF;
    }
    PixelFormat format;
    uint16_t map[256];
};

TEST_F(EngineGraphicsRowDecoders, SkipLandsInsideTheRightRun) {
    // 5 transparent, then indices 1..6: skipping 7 lands on the third index (3).
    const auto row = Cat({RunBytes(1, 5), RunBytes(2, 6, {1, 2, 3, 4, 5, 6})});
    uint8_t d8[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // The arguments are the row, the pixels to skip and the pixels to produce. Five of the seven
    // skipped pixels use up the transparent run and two go into the literal run.
    viewcodec::DecodeRow8(row, 7, 4, d8);
    EXPECT_EQ(std::vector<uint8_t>(d8, d8 + 4), (std::vector<uint8_t>{3, 4, 5, 6}));
    uint16_t d16[3] = {7, 7, 7};
    // Skipping three leaves two transparent pixels, which must not touch the output, and then
    // index 1.
    viewcodec::DecodeRowOpaque(row, 3, 3, d16, map, format);
    EXPECT_EQ(d16[0], 7);  // still transparent
    EXPECT_EQ(d16[1], 7);
    EXPECT_EQ(d16[2], map[1]);
    // Producing more than the row holds leaves the rest unchanged.
    uint16_t over[4] = {7, 7, 7, 7};
    // The row has eleven pixels, so after skipping nine just two can be produced although four are
    // asked for.
    viewcodec::DecodeRowOpaque(row, 9, 4, over, map, format);
    EXPECT_EQ(over[0], map[5]);
    EXPECT_EQ(over[1], map[6]);
    EXPECT_EQ(over[2], 7);
    EXPECT_EQ(over[3], 7);
}

TEST_F(EngineGraphicsRowDecoders, RepeatAndIndexZeroAreDrawn) {
    const auto row = Cat({RunBytes(8, 4, {0}), RunBytes(2, 2, {0, 9})});
    uint16_t d[6] = {1, 1, 1, 1, 1, 1};
    // One pixel of the repeat run is skipped and three remain, then the literal 0 and 9 follow.
    // Transparency belongs to run kind 1, so index 0 in the other kinds is drawn as map[0]. The
    // sixth output lies past the five requested and keeps its value.
    viewcodec::DecodeRowOpaque(row, 1, 5, d, map, format);
    EXPECT_EQ(d[0], map[0]);
    EXPECT_EQ(d[2], map[0]);
    EXPECT_EQ(d[3], map[0]);
    EXPECT_EQ(d[4], map[9]);
    EXPECT_EQ(d[5], 1);
}

TEST_F(EngineGraphicsRowDecoders, TranslucentLevels) {
    // A kind-4 pixel of alpha 255 drawn opaquely blends at level 31; at opacity 128 at
    // level 15; kind 2 at opacity 7 leaves the destination, at 8 blends at level 1.
    const auto alphaRow = RunBytes(4, 1, {9, 255});
    const auto indexRow = RunBytes(2, 1, {9});
    // A kind-2 pixel blends at opacity / 8, so 128 gives 16. A kind-4 pixel blends at alpha *
    // opacity / 2048: 255 * 128 = 32640 gives 15, and 255 * 8 = 2040 gives 0.
    struct Case {
        const std::vector<uint8_t>* row;
        int opacity;  // 255: the opaque decoder
        int level;
    } cases[] = {{&alphaRow, 255, 31}, {&alphaRow, 128, 15}, {&alphaRow, 8, 0},   {&indexRow, 7, 0},
                 {&indexRow, 8, 1},    {&indexRow, 254, 31}, {&indexRow, 128, 16}};
    for (const Case& c : cases) {
        uint16_t d = 0;
        if (c.opacity == 255)
            viewcodec::DecodeRowOpaque(*c.row, 0, 1, &d, map, format);
        else
            viewcodec::DecodeRowTranslucent(*c.row, 0, 1, &d, map, format, c.opacity);
        EXPECT_EQ(d, format.Blend(0, 0xFFFF, c.level)) << c.opacity;
    }
    // Kind 2 at opacity 7 leaves a non-black destination exactly as it was.
    uint16_t d = 0x1234 & ~0x20;
    // The start value 0x1214 already has bit 5 clear, so the green bit lost in blending cannot
    // show as a change.
    viewcodec::DecodeRowTranslucent(indexRow, 0, 1, &d, map, format, 7);
    EXPECT_EQ(d, 0x1234 & ~0x20);
}

TEST_F(EngineGraphicsRowDecoders, RowsThatLieDoNotLeadOutside) {
    // Heads cut short, payloads cut short, unknown kinds: every decoder stops.
    const std::vector<std::vector<uint8_t>> rows = {{2},
                                                    {2, 5, 0, 1, 2},
                                                    {8, 3, 0},
                                                    {4, 2, 0, 1, 255, 2},
                                                    {7, 1, 0, 1},
                                                    Cat({RunBytes(1, 2), {2, 200}}),
                                                    {1, 0xFF, 0xFF, 2},
                                                    {}};
    // For example, {2, 5, 0, 1, 2} promises five indices and holds two, and {4, 2, 0, 1, 255, 2}
    // lacks the alpha of its second pixel. No output is compared; the calls must return without
    // leaving the row or the buffers.
    for (const auto& row : rows) {
        uint8_t d8[8] = {};
        uint16_t d16[8] = {};
        viewcodec::DecodeRow8(row, 1, 8, d8);
        viewcodec::DecodeRowOpaque(row, 0, 8, d16, map, format);
        // Six pixels are requested after a skip of two; the skip moves the position in the row and
        // not in the output.
        viewcodec::DecodeRowTranslucent(row, 2, 6, d16, map, format, 100);
        // Kind 8 is the highest in use, so the answer must stay within that even when the row ends
        // before the pixel asked for.
        EXPECT_LE(viewcodec::RunKindAt(row, 3), 8);
    }
}

// A view drawn with its top-left at (x, y) of a small frame buffer must show exactly the
// part of the cel inside the buffer: a reference is built pixel by pixel.
class Clipping : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Clipping, CelIsClippedAtEveryEdge) {
    const auto [x, y] = GetParam();
    std::mt19937 rng(11);
    ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(i * 20), 200};
    v.loops = {{RandomCel(rng, 9, 7, false)}};
    const auto bytes = Encode(v);
    FrameBuffer fb(20, 12, k565);
    ViewBitmap view;
    ASSERT_TRUE(view.LoadFromBytes(bytes.data(), bytes.size()));
    ASSERT_NE(view.ViewColorMap(), nullptr);
    // Blue is 200 in each colour above and packs to 25, while the background has 21 there, so a
    // drawn pixel cannot be mistaken for an untouched one.
    const uint16_t background = 0x5555;
    for (int r = 0; r < fb.Height(); ++r)
        for (int c = 0; c < fb.Width(); ++c) *fb.Pixel16(c, r) = background;

    PlaneArea plane;
    // The clip is the whole buffer, so the cuts in this test come from the buffer's own edges.
    plane.clip = {0, 0, fb.Width(), fb.Height()};
    view.DrawInPlane(0, 0, x, y, plane, 255);

    const CelSource& cel = v.loops[0][0];
    for (int r = 0; r < fb.Height(); ++r)
        for (int c = 0; c < fb.Width(); ++c) {
            // Turns a buffer position into a cel position. Drawn at x = -4, the cel shows its
            // column 4 in buffer column 0.
            const int cx = c - x, cy = r - y;
            uint16_t expected = background;
            if (cx >= 0 && cy >= 0 && cx < cel.width && cy < cel.height) {
                // The reference reads the source pixels and not the decoded view, so a decoding
                // fault cannot hide in both.
                const uint8_t idx = cel.pixels[static_cast<size_t>(cy) * cel.width + cx];
                // This cel has no alpha plane, so index 0 leaves the background.
                if (idx != 0) expected = (*view.ViewColorMap())[idx];
            }
            ASSERT_EQ(*fb.Pixel16(c, r), expected)
                << "at " << c << "," << r << " drawn at " << x << "," << y;
        }
    // The transparency test agrees with the cel inside it and answers false outside.
    for (int cy = -1; cy <= cel.height; ++cy)
        for (int cx = -1; cx <= cel.width; ++cx) {
            // The loops run one pixel past the cel on each side, where the answer must be false
            // even though nothing is drawn there.
            const bool inside = cx >= 0 && cy >= 0 && cx < cel.width && cy < cel.height;
            const bool expected =
                inside && cel.pixels[static_cast<size_t>(cy) * cel.width + cx] == 0;
            ASSERT_EQ(view.IsTransparentAt(cx, cy, 0, 0), expected) << cx << "," << cy;
        }
}

// The cel is 9 by 7 and the buffer 20 by 12. After one place fully inside come a cut at the left,
// right, top and bottom edge and at two corners. At -9, 20 and 12 the cel just misses the buffer,
// which catches an error of one, and the last place is far outside.
INSTANTIATE_TEST_SUITE_P(EngineGraphicsClip, Clipping,
                         ::testing::Values(std::pair{5, 2}, std::pair{-4, 2}, std::pair{16, 3},
                                           std::pair{6, -5}, std::pair{6, 9}, std::pair{-3, -3},
                                           std::pair{15, 8}, std::pair{-9, 0}, std::pair{20, 0},
                                           std::pair{0, 12}, std::pair{-20, -20}));

// Cels with translucent (kind-4) runs, drawn through a plane with an offset and a clip
// rectangle, opaquely and translucently: a cut-off left part must skip into the middle
// of index-and-alpha runs as well. The reference blends pixel by pixel.
TEST(EngineGraphicsClip, TranslucentCelClippedInAPlane) {
    std::mt19937 rng(23);
    ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i * 50), 90, static_cast<uint8_t>(255 - i * 30)};
    v.loops = {{RandomCel(rng, 13, 6, true)}};
    const auto bytes = Encode(v);
    const CelSource& cel = v.loops[0][0];
    PlaneArea plane;
    plane.left = 3;
    plane.top = 2;
    // The clip is in buffer coordinates and is not moved by left and top: the reference compares
    // it with c and r directly.
    plane.clip = {4, 1, 17, 10};
    const uint16_t background = 0x39E7;
    // With the plane offset, x = -5 puts the cel at column -2, so six columns are skipped to reach
    // the clip at 4. At x = -12 all thirteen are cut and nothing may show. The place 7, 4 is cut
    // at the right and the bottom.
    const std::pair<int, int> places[] = {{0, 0}, {-5, 1}, {-1, -3}, {7, 4}, {-12, 0}, {2, -4}};
    // These opacities give opaque pixels the plain colour and then levels 25, 12, 1 and 0. The
    // background 0x39E7 has bit 5 set, so a level 0 blend turns it into 0x39C7 and differs from a
    // pixel left alone.
    for (const int opacity : {255, 200, 100, 8, 7}) {
        for (const auto& [x, y] : places) {
            SCOPED_TRACE(::testing::Message() << "opacity " << opacity << " at " << x << "," << y);
            FrameBuffer fb(20, 12, k565);
            ViewBitmap view;
            ASSERT_TRUE(view.LoadFromBytes(bytes.data(), bytes.size()));
            // Taken anew for each frame buffer, so the reference does not outlive the buffer it
            // was obtained with.
            const PixelFormat& format = *PixelFormat::Current();
            for (int r = 0; r < fb.Height(); ++r)
                for (int c = 0; c < fb.Width(); ++c) *fb.Pixel16(c, r) = background;
            view.DrawInPlane(0, 0, x, y, plane, opacity);
            for (int r = 0; r < fb.Height(); ++r)
                for (int c = 0; c < fb.Width(); ++c) {
                    const int cx = c - x - plane.left, cy = r - y - plane.top;
                    uint16_t expected = background;
                    const bool inClip = c >= plane.clip.left && c < plane.clip.right &&
                                        r >= plane.clip.top && r < plane.clip.bottom;
                    if (inClip && cx >= 0 && cy >= 0 && cx < cel.width && cy < cel.height) {
                        const size_t at = static_cast<size_t>(cy) * cel.width + cx;
                        // Looked up for index 0 as well, because in a cel with an alpha plane that
                        // index is drawn whenever its alpha is not 0.
                        const uint16_t colour = (*view.ViewColorMap())[cel.pixels[at]];
                        const int alpha = cel.alpha[at];
                        // Opaque pixels need their own rule. At opacity 200 they blend at 200 >> 3
                        // = 25, while the product rule would give 255 * 200 / 2048 = 24. An alpha
                        // of 100 gives 100 >> 3 = 12 at full opacity and 100 * 200 / 2048 = 9 at
                        // 200.
                        if (alpha == 255)
                            expected = opacity == 255
                                           ? colour
                                           : format.Blend(background, colour, opacity >> 3);
                        else if (alpha != 0)
                            expected =
                                format.Blend(background, colour,
                                             opacity == 255 ? alpha >> 3 : alpha * opacity / 2048);
                    }
                    ASSERT_EQ(*fb.Pixel16(c, r), expected) << "at " << c << "," << r;
                }
        }
    }
}

TEST(EngineGraphicsClip, ClipPairCases) {
    struct Case {
        host::Rect dest, destBounds, src, srcBounds, wantDest, wantSrc;
    } cases[] = {
        // inside both
        {{2, 2, 6, 6}, {0, 0, 10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {2, 2, 6, 6}, {0, 0, 4, 4}},
        // off the destination's left and top
        {{-2, -1, 2, 3}, {0, 0, 10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {0, 0, 2, 3}, {2, 1, 4, 4}},
        // off the destination's right and bottom
        {{8, 9, 12, 13}, {0, 0, 10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {8, 9, 10, 10}, {0, 0, 2, 1}},
        // source larger than its bounds
        {{0, 0, 6, 6}, {0, 0, 10, 10}, {-1, -1, 5, 5}, {0, 0, 4, 4}, {1, 1, 5, 5}, {0, 0, 4, 4}},
        // widths differ: nothing
        {{0, 0, 5, 4}, {0, 0, 10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // wholly outside: nothing
        {{20, 0, 24, 4}, {0, 0, 10, 10}, {0, 0, 4, 4}, {0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // ClipPair changes both rectangles in place, so it works on copies and the messages can
        // still name the original position.
        host::Rect d = c.dest, s = c.src;
        // A cut on one rectangle must be made on the other too. In the third case the destination
        // loses two columns and three rows, which shrinks the source to {0, 0, 2, 1}. In the
        // fourth, raising the source's left from -1 to 0 moves the destination's left to 1. A
        // refused pair comes back as two zero rectangles.
        ClipPair(d, c.destBounds, s, c.srcBounds);
        EXPECT_EQ(d, c.wantDest) << c.dest.left << "," << c.dest.top;
        EXPECT_EQ(s, c.wantSrc) << c.dest.left << "," << c.dest.top;
    }
}

TEST(EngineGraphicsClip, SourceWiderThanDestinationDrawsNothing) {
    FrameBuffer fb(16, 16, k565);
    ViewSource v;
    CelSource c;
    c.width = c.height = 4;
    // Each pixel has index 3, so a single copied pixel would show in the target.
    c.pixels.assign(16, 3);
    v.loops = {{c}};
    const auto bytes = Encode(v);
    ViewBitmap view;
    ASSERT_TRUE(view.LoadFromBytes(bytes.data(), bytes.size()));
    VBitmap target(2, 2, 8);
    // A 4 by 4 source does not fit a 2 by 2 destination, and the copy is refused, neither scaled
    // nor cut. The next call passes equal sizes and must work.
    view.CopyCel(0, 0, target, {0, 0, 2, 2}, {0, 0, 4, 4});
    EXPECT_EQ(target.PixelAt(0, 0), 0u);
    view.CopyCel(0, 0, target, {0, 0, 2, 2}, {1, 1, 3, 3});
    EXPECT_EQ(target.PixelAt(1, 1), 3u);
    // Loops and cels that do not exist draw nothing.
    view.DrawCel(1, 0, fb, 0, 0, {0, 0, 4, 4}, 255);
    view.DrawCel(0, 1, fb, 0, 0, {0, 0, 4, 4}, 255);
    view.DrawCel(-1, 0, fb, 0, 0, {0, 0, 4, 4}, 255);
    EXPECT_FALSE(fb.IsDirty());
}

TEST(EngineGraphicsBitmap, EightBitBitmapDrawsThroughItsColourMap) {
    FrameBuffer fb(10, 10, k565);
    PixelFormat f(k565);
    Bitmap bmp(5, 3, 8);
    // Rows are padded: five one-byte pixels take eight bytes.
    EXPECT_EQ(bmp.Stride(), 8);
    // Right and bottom are exclusive, so this fills columns 1 to 3 of rows 0 and 1 and leaves
    // pixel 0, 0 at index 0.
    bmp.Fill({1, 0, 4, 2}, 7);
    bmp.Fill({-5, 2, 100, 100}, 2);  // clipped to the bitmap
    // The plane moves the bitmap by 2, 3, so bitmap pixel 1, 0 lands on buffer pixel 3, 3.
    PlaneArea plane{2, 3, {0, 0, 10, 10}};
    // Neither an own map nor a frame-buffer map: nothing is drawn.
    bmp.DrawInPlane(0, 0, plane, 255);
    EXPECT_FALSE(fb.IsDirty());
    // The test does not delete this map after handing it to the bitmap, and the second bitmap
    // below gets a copy of its own instead of the same pointer.
    auto* map = new ColorMap();
    for (int i = 0; i < 256; ++i) map->entries[i] = static_cast<uint16_t>(0x100 + i);
    bmp.SetColorMap(map);
    *fb.Pixel16(2, 3) = 0x4321;
    bmp.DrawInPlane(0, 0, plane, 255);
    EXPECT_EQ(*fb.Pixel16(2, 3), 0x4321);  // index 0 is transparent
    EXPECT_EQ(*fb.Pixel16(3, 3), 0x107);
    EXPECT_EQ(*fb.Pixel16(6, 5), 0x102);
    // One draw marks one rectangle, the full 5 by 3 area at 2, 3, including the transparent pixel
    // that was not written.
    ASSERT_EQ(fb.DirtyRects().size(), 1u);
    EXPECT_EQ(fb.DirtyRects()[0], (host::Rect{2, 3, 7, 6}));
    // Translucent at 128: level 16 over what is there.
    *fb.Pixel16(3, 4) = 0;
    bmp.DrawInPlane(0, 0, plane, 128);
    EXPECT_EQ(*fb.Pixel16(3, 4), f.Blend(0, 0x107, 16));
    // A plane clip cuts it: only column 9 is left of a bitmap at x 7 + 2.
    Bitmap edge(5, 1, 8);
    edge.Fill({0, 0, 5, 1}, 1);
    edge.SetColorMap(new ColorMap(*map));
    *fb.Pixel16(8, 0) = 0;
    // Position 7, -3 plus the plane offset gives 9, 0. The clip ends before column 10, so four of
    // the five columns are cut.
    edge.DrawInPlane(7, -3, plane, 255);
    EXPECT_EQ(*fb.Pixel16(9, 0), 0x101);
    EXPECT_EQ(*fb.Pixel16(8, 0), 0);
    // Reading outside the bitmap yields 0.
    EXPECT_EQ(bmp.PixelAt(99, 0), 0u);
    EXPECT_EQ(bmp.PixelAt(1, 1), 7u);
}

TEST(EngineGraphicsBitmap, SixteenBitBitmapSkipsZeroOnlyWhenBlending) {
    FrameBuffer fb(4, 1, k565);
    VBitmap bmp(2, 1, 16);
    uint16_t px[2] = {0, 0xFFFF};
    // Both two-byte pixels lie next to each other in the single row, so four bytes fill it.
    std::memcpy(bmp.Pixels(), px, 4);
    *fb.Pixel16(0, 0) = 0x1111;
    *fb.Pixel16(1, 0) = 0;
    // Opacity 16 blends at level 2, and a pixel of value 0 counts as transparent and is skipped.
    bmp.DrawTo(fb, 0, 0, {0, 0, 2, 1}, 16);
    EXPECT_EQ(*fb.Pixel16(0, 0), 0x1111);
    EXPECT_EQ(*fb.Pixel16(1, 0), PixelFormat(k565).Blend(0, 0xFFFF, 2));
    // At full opacity the pixels are copied as they are, so the 0 now overwrites 0x1111.
    bmp.DrawTo(fb, 0, 0, {0, 0, 2, 1}, 255);
    EXPECT_EQ(*fb.Pixel16(0, 0), 0);
    EXPECT_EQ(*fb.Pixel16(1, 0), 0xFFFF);
}

TEST(EngineGraphicsBitmap, CopyToHonoursTheTransparentFlag) {
    VBitmap src(3, 1, 8), dst(3, 1, 8);
    src.Fill({0, 0, 3, 1}, 4);
    src.Pixels()[1] = 0;
    dst.Fill({0, 0, 3, 1}, 9);
    // With the flag set, the 0 in the middle leaves the 9 beneath it.
    src.CopyTo(dst, {0, 0, 3, 1}, {0, 0, 3, 1}, true);
    EXPECT_EQ(dst.PixelAt(1, 0), 9u);
    EXPECT_EQ(dst.PixelAt(0, 0), 4u);
    // The last source column falls off the edge. Pixel 2 receives the source's 0, because without
    // the flag zeros are copied like other values.
    src.CopyTo(dst, {1, 0, 4, 1}, {0, 0, 3, 1}, false);  // clipped at the right edge
    EXPECT_EQ(dst.PixelAt(1, 0), 4u);
    EXPECT_EQ(dst.PixelAt(2, 0), 0u);
}

TEST(EngineGraphicsView, ResourceManagerBuildsViewsAndPalettes) {
    // Registration comes before the manager is asked for a view or a palette, so that it can build
    // both types.
    RegisterGraphicsResources();
    ResourceManager manager;
    // A name that cannot be found still yields an object of the right type instead of null, and
    // each one obtained is handed back with Release.
    Resource* view = manager.GetByName(kResView, "4242.TEX");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<ViewBitmap*>(view), nullptr);
    EXPECT_EQ(dynamic_cast<ViewBitmap*>(view)->LoopCount(), 0);  // missing: empty
    manager.Release(view);
    Resource* pal = manager.GetByName(kResPalette, "4242.PAL");
    ASSERT_NE(pal, nullptr);
    EXPECT_NE(dynamic_cast<Palette*>(pal), nullptr);
    manager.Release(pal);
}

}  // namespace
