// View data from outside (archives, the patch folder): the parser must refuse what is
// malformed, and every cel it accepts must decode with all three row decoders, with any
// skip and count, without leaving the row or the destination. Every cel is also drawn
// the way the game draws it, clipped into a frame buffer through a plane, at places
// inside, across each edge and corner, and off the screen (the middle and three places
// the data picks, for eight cels an input), opaque and translucent, and
// copied into an 8-bit bitmap: nothing may change outside the clip rectangle. An accepted
// view also encodes again and parses to the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/pixelformat.h"
#include "engine/platform/viewcodec.h"

namespace {

constexpr uint16_t kBackground = 0x5AA5;
constexpr uint8_t kBackground8 = 0xA5;

// The frame buffer the cels are drawn into (made before the view is loaded, so that the
// view gets its colour map as it does in the game).
FrameBuffer& Screen() {
    static FrameBuffer* fb = new FrameBuffer(32, 24, ChannelMasks{0xF800, 0x07E0, 0x001F});
    return *fb;
}

// The harness's own checks below scan the whole frame a dozen times an input: they carry
// no coverage feedback of their own (it was most of the time of a run), and read the
// pixels by rows.
#if defined(__clang__)
#define TROMBLE_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define TROMBLE_UNTRACED  // the replay build has no coverage to leave out
#endif

// The background everywhere, and nothing dirty (a frame buffer without a screen only
// forgets its dirty rectangles when presented).
TROMBLE_UNTRACED void Clear(FrameBuffer& fb) {
    for (int32_t y = 0; y < fb.Height(); ++y) {
        uint16_t* row = fb.Pixel16(0, y);
        for (int32_t x = 0; x < fb.Width(); ++x) row[x] = kBackground;
    }
    fb.Present();
}

TROMBLE_UNTRACED bool Inside(const host::Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Nothing outside the area was drawn, and what was marked dirty lies inside it.
TROMBLE_UNTRACED void CheckOnlyInside(FrameBuffer& fb, const host::Rect& area) {
    for (int32_t y = 0; y < fb.Height(); ++y) {
        const uint16_t* row = fb.Pixel16(0, y);
        for (int32_t x = 0; x < fb.Width(); ++x)
            if (row[x] != kBackground && !Inside(area, x, y)) std::abort();
    }
    for (const host::Rect& d : fb.DirtyRects())
        if (!d.IsEmpty() && (d.left < area.left || d.top < area.top || d.right > area.right ||
                             d.bottom > area.bottom))
            std::abort();
}

// The same for an 8-bit bitmap.
TROMBLE_UNTRACED void CheckOnlyInside(const VBitmap& target, const host::Rect& area) {
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x)
            if (!Inside(area, x, y) && target.PixelAt(x, y) != kBackground8) std::abort();
}

// Draws every cel at places around the plane's clip rectangle, and through the lower
// level with a source rectangle the data chooses.
void DrawEveryCel(ViewBitmap& view, const uint8_t* data, size_t size) {
    FrameBuffer& fb = Screen();
    const host::Rect screen{0, 0, fb.Width(), fb.Height()};
    // A plane with an offset and a clip inside the screen, and one whose clip reaches
    // past the screen on every side (the frame buffer then clips).
    const PlaneArea planes[] = {{3, 2, {5, 4, 27, 20}}, {-2, -1, {-10, -10, 42, 34}}};
    auto tail = [&](size_t back) {
        return size >= back ? static_cast<int8_t>(data[size - back]) : 0;
    };
    // Every cel draws through the same code: eight keep each input quick.
    int32_t budget = 8;
    // Which of the places around the clip each cel is drawn at: the middle always, and
    // three more the data chooses (so that the fuzzer steers them), at both opacities
    // in turn.
    uint32_t pick = size >= 12 ? static_cast<uint32_t>(data[size - 10]) |
                                     (static_cast<uint32_t>(data[size - 11]) << 8) |
                                     (static_cast<uint32_t>(data[size - 12]) << 16)
                               : 0;
    for (int32_t loop = 0; loop < view.LoopCount(); ++loop)
        for (int32_t c = 0; c < view.CelCount(loop) && budget-- > 0; ++c) {
            const viewcodec::CelInfo* cel = view.Cel(loop, c);
            const int32_t w = cel->width, h = cel->height;
            for (const PlaneArea& plane : planes) {
                const host::Rect& clip = plane.clip;
                // Places of the cel's top-left in the plane's own coordinates.
                const int32_t left = clip.left - plane.left, top = clip.top - plane.top;
                const int32_t right = clip.right - plane.left, bottom = clip.bottom - plane.top;
                const int32_t xs[] = {(left + right - w) / 2,
                                      left - w / 2,
                                      right - w / 2,
                                      left - w - 3,
                                      right + 3,
                                      -100000,
                                      100000};
                const int32_t ys[] = {(top + bottom - h) / 2, top - h / 2, bottom - h / 2,
                                      top - h - 3, bottom + 3};
                constexpr uint32_t kPlaces = std::size(xs) * std::size(ys);
                const host::Rect allowed = IntersectRect(clip, screen);
                for (int n = 0; n < 4; ++n) {
                    const uint32_t place = n == 0 ? 0 : (pick + 7u * n) % kPlaces;
                    pick = pick * 1103515245u + 12345u;
                    Clear(fb);
                    view.DrawInPlane(loop, c, xs[place % std::size(xs)], ys[place / std::size(xs)],
                                     plane, n % 2 == 0 ? 255 : 100);
                    CheckOnlyInside(fb, allowed);
                }
            }
            // The lower level: a source rectangle that may reach past the cel or be
            // inverted, at a place that may be off the screen.
            const host::Rect source{tail(3), tail(4), w + tail(5), h + tail(6)};
            const int32_t x = tail(7), y = tail(8);
            Clear(fb);
            view.DrawCel(loop, c, fb, x, y, source, tail(9));
            CheckOnlyInside(fb,
                            IntersectRect({x, y, x + source.Width(), y + source.Height()}, screen));
            // Into an 8-bit bitmap, which has no spare pixels around it for ASan to miss:
            // the copy stays inside the destination rectangle.
            VBitmap target(20, 12, 8);
            target.Fill(target.Bounds(), kBackground8);
            const host::Rect destination{x / 8, y / 8, x / 8 + source.Width(),
                                         y / 8 + source.Height()};
            view.CopyCel(loop, c, target, destination, source);
            CheckOnlyInside(target, destination);
            // The transparency test inside the cel and just outside it.
            for (const int32_t px : {-1, 0, w / 2, w - 1, w})
                for (const int32_t py : {-1, 0, h / 2, h - 1, h})
                    if (view.IsTransparentAt(px, py, loop, c) &&
                        (px < 0 || py < 0 || px >= w || py >= h))
                        std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PixelFormat format({0xF800, 0x07E0, 0x001F});
    static uint16_t map[256];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<uint16_t>(i * 257);
        ready = true;
    }
    const std::span<const uint8_t> bytes(data, size);
    viewcodec::ParsedView view;
    if (!viewcodec::ParseView(bytes, view)) {
        if (!view.loops.empty()) std::abort();  // a refused view is empty
        return 0;
    }
    // The skip and count come from the data's last bytes so the fuzzer can steer them.
    const int skip = size >= 2 ? data[size - 2] % 40 : 0;
    const int opacity = size >= 1 ? data[size - 1] : 128;
    for (const auto& loop : view.loops)
        for (const auto& cel : loop) {
            if (cel.rows.size() != static_cast<size_t>(cel.height)) std::abort();
            const int width = cel.width;
            std::vector<uint8_t> d8(static_cast<size_t>(width) + 1, 0);
            std::vector<uint16_t> d16(static_cast<size_t>(width) + 1, 0);
            for (const auto& row : cel.rows) {
                if (row.offset > size || row.length > size - row.offset) std::abort();
                const auto r = bytes.subspan(row.offset, row.length);
                const int s = skip < width ? skip : 0;
                viewcodec::DecodeRow8(r, s, width - s, d8.data());
                viewcodec::DecodeRowOpaque(r, 0, width, d16.data(), map, format);
                viewcodec::DecodeRowTranslucent(r, s, width - s, d16.data(), map, format,
                                                opacity % 255);
                (void)viewcodec::RunKindAt(r, s);
            }
            if (d8[static_cast<size_t>(width)] != 0 || d16[static_cast<size_t>(width)] != 0)
                std::abort();
        }
    {
        Screen();
        ViewBitmap drawn;
        if (!drawn.LoadFromBytes(data, size) ||
            drawn.LoopCount() != static_cast<int32_t>(view.loops.size()))
            std::abort();
        DrawEveryCel(drawn, data, size);
    }
    // Keep the full decode small: a few kilobytes can describe huge empty cels.
    size_t pixels = 0;
    for (const auto& loop : view.loops)
        for (const auto& cel : loop)
            pixels += static_cast<size_t>(cel.width) * static_cast<size_t>(cel.height);
    if (pixels > (1u << 18)) return 0;
    viewcodec::ViewSource source;
    if (!viewcodec::DecodeView(bytes, source)) std::abort();
    std::vector<uint8_t> again;
    if (!viewcodec::EncodeView(source, again)) return 0;  // e.g. rows that grow past 32767 bytes
    viewcodec::ParsedView reparsed;
    if (!viewcodec::ParseView(again, reparsed)) std::abort();
    if (reparsed.loops.size() != view.loops.size()) std::abort();
    for (size_t l = 0; l < view.loops.size(); ++l) {
        if (reparsed.loops[l].size() != view.loops[l].size()) std::abort();
        for (size_t c = 0; c < view.loops[l].size(); ++c)
            if (reparsed.loops[l][c].width != view.loops[l][c].width ||
                reparsed.loops[l][c].height != view.loops[l][c].height)
                std::abort();
    }
    return 0;
}
