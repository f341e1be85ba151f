/*
 * Clips, copies and draws two kinds of picture, raw pixel buffers and view cels stored as coded
 * rows, into the frame buffer or into another 8-bit bitmap. A plane draw turns plane coordinates
 * into window coordinates, cuts them to the plane's clip and passes the rest to a point draw,
 * which clips again with ClipPair. The row loops depend on that clipping and check no ranges
 * themselves. A view must keep its loaded bytes while it is in use, because its parsed rows are
 * only offsets and lengths into them.
 */
#include "engine/platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/framebuffer.h"
#include "engine/platform/pixelformat.h"

namespace {

bool Inverted(const host::Rect& r) { return r.right < r.left || r.bottom < r.top; }

int32_t ClampOpacity(int32_t opacity) { return std::clamp(opacity, 0, 255); }

}  // namespace

host::Rect IntersectRect(const host::Rect& a, const host::Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

host::Rect UnionRect(const host::Rect& a, const host::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void ClipPair(host::Rect& destination, const host::Rect& destinationBounds, host::Rect& source,
              const host::Rect& sourceBounds) {
    const host::Rect empty{0, 0, 0, 0};
    // Nothing here scales, so unequal widths cannot be paired. Heights are not compared, which is
    // why the row loops take the smaller of the two.
    if (destination.Width() != source.Width()) {
        destination = source = empty;
        return;
    }
    host::Rect s = IntersectRect(source, sourceBounds);
    host::Rect d = destination;
    d.left += s.left - source.left;
    d.top += s.top - source.top;
    d.right += s.right - source.right;
    d.bottom += s.bottom - source.bottom;
    // A source outside its bounds leaves crossed edges here. The source is tested again below,
    // since with different heights only one of the two may be inverted.
    if (!Inverted(d)) {
        const host::Rect dc = IntersectRect(d, destinationBounds);
        s.left += dc.left - d.left;
        s.top += dc.top - d.top;
        s.right += dc.right - d.right;
        s.bottom += dc.bottom - d.bottom;
        if (!Inverted(s) && !Inverted(dc)) {
            destination = dc;
            source = s;
            return;
        }
    }
    destination = source = empty;
}

// ---------------------------------------------------------------------------------------
// VBitmap

VBitmap::VBitmap(uint16_t width, uint16_t height, int32_t bitsPerPixel)
    : Resource(kResBitmap, nullptr),
      bitsPerPixel_(bitsPerPixel == 16 ? 16 : 8),
      width_(width),
      height_(height),
      stride_(bitsPerPixel_ == 16 ? 2 * width : (width + 3) & ~3) {
    // Rows of 8-bit pixels are padded to four bytes, so a width of 13 gives a stride of 16; 16-bit
    // rows are not padded and give 26. Steps between rows must therefore use stride_, not the
    // width.
    const size_t bytes = static_cast<size_t>(stride_) * height_;
    pixels_.reset(new uint8_t[bytes ? bytes : 1]());
}

VBitmap::~VBitmap() = default;

void VBitmap::Fill(const host::Rect& area, uint8_t index) {
    if (bitsPerPixel_ != 8) return;
    const host::Rect r = IntersectRect(area, Bounds());
    if (r.IsEmpty()) return;
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memset(pixels_.get() + static_cast<size_t>(y) * stride_ + r.left, index, r.Width());
}

uint32_t VBitmap::PixelAt(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    const uint8_t* p = pixels_.get() + static_cast<size_t>(row) * stride_;
    if (bitsPerPixel_ == 16) {
        uint16_t v;
        std::memcpy(&v, p + 2 * column, 2);
        return v;
    }
    return p[column];
}

// Picks a pixel loop by the depths of both sides: 8 to 8, 8 to 16 through a colour map, or 16 to
// 16. An 8-bit buffer ignores the opacity and takes no 16-bit bitmap. The early returns leave the
// dirty area alone, since nothing was drawn.
void VBitmap::DrawTo(FrameBuffer& fb, int32_t x, int32_t y, const host::Rect& sourceArea,
                     int32_t opacity) {
    if (!fb.HasPixels()) return;
    opacity = ClampOpacity(opacity);
    host::Rect source = sourceArea;
    host::Rect dest{x, y, x + source.Width(), y + source.Height()};
    ClipPair(dest, {0, 0, fb.Width(), fb.Height()}, source, Bounds());
    if (source.IsEmpty() || dest.IsEmpty()) return;
    const int32_t w = source.Width();
    const int32_t h = std::min(source.Height(), dest.Height());
    const PixelFormat* format = PixelFormat::Current();

    if (fb.BitsPerPixel() == 8) {
        if (bitsPerPixel_ != 8) return;
        for (int32_t i = 0; i < h; ++i) {
            const uint8_t* s =
                pixels_.get() + static_cast<size_t>(source.top + i) * stride_ + source.left;
            uint8_t* d = fb.Pixel8(dest.left, dest.top + i);
            // Index 0 is see-through: the buffer keeps its pixel there.
            for (int32_t k = 0; k < w; ++k)
                if (s[k]) d[k] = s[k];
        }
    } else if (fb.BitsPerPixel() == 16) {
        if (opacity != 255 && !format) return;
        // Blend gets a level of 0 to 31: an opacity of 128 becomes 16 and 254 becomes 31, while
        // 255 takes the opaque loops.
        const int level = opacity >> 3;
        if (bitsPerPixel_ == 8) {
            // The bitmap's own map wins over the buffer's; with neither, the indices have no
            // colours and nothing is drawn.
            const ColorMap* map = colorMap_ ? colorMap_.get() : fb.CurrentColorMap();
            if (!map) return;
            for (int32_t i = 0; i < h; ++i) {
                const uint8_t* s =
                    pixels_.get() + static_cast<size_t>(source.top + i) * stride_ + source.left;
                uint16_t* d = fb.Pixel16(dest.left, dest.top + i);
                if (opacity == 255) {
                    for (int32_t k = 0; k < w; ++k)
                        if (s[k]) d[k] = map->entries[s[k]];
                } else {
                    for (int32_t k = 0; k < w; ++k)
                        if (s[k]) d[k] = format->Blend(d[k], map->entries[s[k]], level);
                }
            }
        } else {
            for (int32_t i = 0; i < h; ++i) {
                const uint8_t* s = pixels_.get() + static_cast<size_t>(source.top + i) * stride_ +
                                   2 * static_cast<size_t>(source.left);
                uint16_t* d = fb.Pixel16(dest.left, dest.top + i);
                if (opacity == 255) {
                    // Opaque 16-bit rows are copied whole, zero pixels included; only the blended
                    // loop below skips zeros.
                    std::memcpy(d, s, 2 * static_cast<size_t>(w));
                } else {
                    for (int32_t k = 0; k < w; ++k) {
                        uint16_t v;
                        std::memcpy(&v, s + 2 * k, 2);
                        if (v) d[k] = format->Blend(d[k], v, level);
                    }
                }
            }
        }
    } else {
        return;
    }
    fb.AddDirty({dest.left, dest.top, dest.left + w, dest.top + h});
}

void VBitmap::CopyTo(VBitmap& target, const host::Rect& destinationArea,
                     const host::Rect& sourceArea, bool transparent) {
    if (bitsPerPixel_ != 8 || target.bitsPerPixel_ != 8) return;
    host::Rect dest = destinationArea;
    host::Rect source = sourceArea;
    ClipPair(dest, target.Bounds(), source, Bounds());
    if (source.IsEmpty() || dest.IsEmpty()) return;
    CopyRows(target, dest, source, transparent);
}

// Does no clipping or depth test: both rectangles must already lie inside their bitmaps and both
// bitmaps must be 8-bit, as CopyTo ensures.
void VBitmap::CopyRows(VBitmap& target, const host::Rect& dest, const host::Rect& source,
                       bool transparent) {
    const int32_t w = source.Width();
    const int32_t h = std::min(source.Height(), dest.Height());
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s =
            pixels_.get() + static_cast<size_t>(source.top + i) * stride_ + source.left;
        uint8_t* d =
            target.pixels_.get() + static_cast<size_t>(dest.top + i) * target.stride_ + dest.left;
        if (!transparent) {
            std::memmove(d, s, static_cast<size_t>(w));
        } else {
            for (int32_t k = 0; k < w; ++k)
                if (s[k]) d[k] = s[k];
        }
    }
}

// With the plane at 100, x at 20 and a width of 50, the bitmap spans 120 to 170; a clip starting
// at 130 makes the source start at column 10. The window coordinates go to DrawTo unchanged as
// frame-buffer coordinates.
void Bitmap::DrawInPlane(int32_t x, int32_t y, const PlaneArea& plane, int32_t opacity) {
    const host::Rect own{x + plane.left, y + plane.top, x + plane.left + width_,
                         y + plane.top + height_};
    const host::Rect r = IntersectRect(own, plane.clip);
    if (r.IsEmpty()) return;
    const host::Rect source{r.left - own.left, r.top - own.top, r.right - own.left,
                            r.bottom - own.top};
    if (FrameBuffer* fb = FrameBuffer::Current()) DrawTo(*fb, r.left, r.top, source, opacity);
}

// ---------------------------------------------------------------------------------------
// ViewBitmap

ViewBitmap::ViewBitmap(ResourceManager* owner) : Resource(kResView, owner) {}

ViewBitmap::~ViewBitmap() = default;

// Rebuilds what is derived from data_. The old cels and colour map go first, so a missing or
// failed load cannot leave rows that refer to bytes already gone.
void ViewBitmap::Parse() {
    view_ = {};
    colorMap_.reset();
    if (!data_ || length_ <= 0) return;
    if (!viewcodec::ParseView({data_.get(), static_cast<size_t>(length_)}, view_)) {
        // A malformed view is empty: no loops, nothing drawn, not loaded.
        view_ = {};
        ClearData();
        name_.clear();
        return;
    }
    FrameBuffer* fb = FrameBuffer::Current();
    const PixelFormat* format = PixelFormat::Current();
    // The map is converted once, for the format current at load time. A view parsed without a
    // 16-bit buffer or a format gets no map of its own, and DrawCel then falls back to the
    // buffer's.
    if (fb && fb->BitsPerPixel() == 16 && format) {
        uint8_t list[256][4];
        for (int i = 0; i < 256; ++i) {
            list[i][0] = view_.colors[i].blue;
            list[i][1] = view_.colors[i].green;
            list[i][2] = view_.colors[i].red;
            list[i][3] = 0;
        }
        colorMap_ = std::make_unique<ColorMap>();
        colorMap_->SetAll(list, *format);
    }
}

// The base load's result is not looked at: Parse treats missing bytes as an empty view, and
// IsLoaded is asked last because Parse may have cleared malformed data.
bool ViewBitmap::Load(const char* name) {
    Resource::Load(name);
    Parse();
    return IsLoaded();
}

// The old bytes go before the new ones are copied, so data must not point into this view's own
// buffer.
bool ViewBitmap::LoadFromBytes(const uint8_t* data, size_t length) {
    ClearData();
    // length_ is a signed 32-bit value, so a longer block is refused. Parse still runs, to drop
    // the cels of the view held before.
    if (!data || length == 0 || length > static_cast<size_t>(INT32_MAX)) {
        Parse();
        return false;
    }
    data_.reset(new uint8_t[length]);
    std::memcpy(data_.get(), data, length);
    length_ = static_cast<int32_t>(length);
    Parse();
    return IsLoaded();
}

int32_t ViewBitmap::CelCount(int32_t loop) const {
    if (loop < 0 || loop >= LoopCount()) return 0;
    return static_cast<int32_t>(view_.loops[static_cast<size_t>(loop)].size());
}

const viewcodec::CelInfo* ViewBitmap::Cel(int32_t loop, int32_t cel) const {
    if (cel < 0 || cel >= CelCount(loop)) return nullptr;
    return &view_.loops[static_cast<size_t>(loop)][static_cast<size_t>(cel)];
}

std::span<const uint8_t> ViewBitmap::Row(const viewcodec::CelInfo& cel, int32_t row) const {
    if (!data_ || row < 0 || static_cast<size_t>(row) >= cel.rows.size()) return {};
    const viewcodec::RowRef& r = cel.rows[static_cast<size_t>(row)];
    // Comparing with the bytes left after the offset avoids a sum that could wrap. With 100 bytes
    // loaded, an offset of 90 and a length of 20, the length exceeds the remaining 10 and the row
    // comes back empty.
    if (r.offset > static_cast<uint32_t>(length_) ||
        r.length > static_cast<uint32_t>(length_) - r.offset)
        return {};
    return {data_.get() + r.offset, r.length};
}

void ViewBitmap::DrawInPlane(int32_t loop, int32_t celNumber, int32_t x, int32_t y,
                             const PlaneArea& plane, int32_t opacity) {
    const viewcodec::CelInfo* cel = Cel(loop, celNumber);
    if (!cel) return;
    const host::Rect own{x + plane.left, y + plane.top, x + plane.left + cel->width,
                         y + plane.top + cel->height};
    const host::Rect r = IntersectRect(own, plane.clip);
    if (r.IsEmpty()) return;
    const host::Rect source{r.left - own.left, r.top - own.top, r.right - own.left,
                            r.bottom - own.top};
    if (FrameBuffer* fb = FrameBuffer::Current())
        DrawCel(loop, celNumber, *fb, r.left, r.top, source, opacity);
}

// Clips as VBitmap::DrawTo does, then gives each row to a decoder with its first column and pixel
// count, since a cel has no pixel buffer to index. On a 16-bit buffer even an opaque draw needs
// the pixel format, because both decoders take it.
void ViewBitmap::DrawCel(int32_t loop, int32_t celNumber, FrameBuffer& fb, int32_t x, int32_t y,
                         const host::Rect& sourceArea, int32_t opacity) {
    const viewcodec::CelInfo* cel = Cel(loop, celNumber);
    if (!cel || !fb.HasPixels()) return;
    opacity = ClampOpacity(opacity);
    host::Rect source = sourceArea;
    host::Rect dest{x, y, x + source.Width(), y + source.Height()};
    ClipPair(dest, {0, 0, fb.Width(), fb.Height()}, source, {0, 0, cel->width, cel->height});
    if (source.IsEmpty() || dest.IsEmpty()) return;
    const int32_t w = source.Width();
    const int32_t h = std::min(source.Height(), dest.Height());
    if (fb.BitsPerPixel() == 8) {
        for (int32_t i = 0; i < h; ++i)
            viewcodec::DecodeRow8(Row(*cel, source.top + i), source.left, w,
                                  fb.Pixel8(dest.left, dest.top + i));
    } else if (fb.BitsPerPixel() == 16) {
        const PixelFormat* format = PixelFormat::Current();
        const ColorMap* map = colorMap_ ? colorMap_.get() : fb.CurrentColorMap();
        if (!format || !map) return;
        for (int32_t i = 0; i < h; ++i) {
            uint16_t* d = fb.Pixel16(dest.left, dest.top + i);
            if (opacity == 255)
                viewcodec::DecodeRowOpaque(Row(*cel, source.top + i), source.left, w, d,
                                           map->Data(), *format);
            else
                viewcodec::DecodeRowTranslucent(Row(*cel, source.top + i), source.left, w, d,
                                                map->Data(), *format, opacity);
        }
    } else {
        return;
    }
    fb.AddDirty({dest.left, dest.top, dest.left + w, dest.top + h});
}

void ViewBitmap::CopyCel(int32_t loop, int32_t celNumber, VBitmap& target,
                         const host::Rect& destinationArea, const host::Rect& sourceArea) {
    const viewcodec::CelInfo* cel = Cel(loop, celNumber);
    if (!cel || target.BitsPerPixel() != 8) return;
    host::Rect dest = destinationArea;
    host::Rect source = sourceArea;
    ClipPair(dest, target.Bounds(), source, {0, 0, cel->width, cel->height});
    if (source.IsEmpty() || dest.IsEmpty()) return;
    CopyCelRows(*cel, target, dest, source);
}

// Expects a region already clipped to the cel and the target. The row pointer counts one byte per
// pixel, so the target must be 8-bit.
void ViewBitmap::CopyCelRows(const viewcodec::CelInfo& cel, VBitmap& target, const host::Rect& dest,
                             const host::Rect& source) {
    const int32_t w = source.Width();
    const int32_t h = std::min(source.Height(), dest.Height());
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* d =
            target.Pixels() + static_cast<size_t>(dest.top + i) * target.Stride() + dest.left;
        viewcodec::DecodeRow8(Row(cel, source.top + i), source.left, w, d);
    }
}

bool ViewBitmap::IsTransparentAt(int32_t x, int32_t y, int32_t loop, int32_t celNumber) const {
    const viewcodec::CelInfo* cel = Cel(loop, celNumber);
    if (!cel) return false;
    if (x < 0 || y < 0 || x >= cel->width || y >= cel->height) return false;
    const PixelFormat* format = PixelFormat::Current();
    if (!colorMap_ || !format) {
        // Without a colour map only the runs can tell: a kind-1 pixel (or one the row
        // does not reach) shows nothing.
        const uint8_t kind = viewcodec::RunKindAt(Row(*cel, y), x);
        return kind == 0 || kind == viewcodec::kRunTransparent;
    }
    const uint16_t entry0 = colorMap_->entries[0];
    // The probe starts as entry 0 and one pixel is decoded over it. A transparent pixel leaves it
    // alone, and a pixel whose colour equals entry 0 gives the same value, so both count as
    // showing nothing.
    uint16_t probe = entry0;
    viewcodec::DecodeRowOpaque(Row(*cel, y), x, 1, &probe, colorMap_->Data(), *format);
    return probe == entry0;
}
