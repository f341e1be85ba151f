// Pictures drawn into the frame buffer: plain bitmaps made at run time (8-bit indexed
// or 16-bit) and view resources ("TEX"), whose cels are decoded row by row straight from
// the loaded data. Every drawing operation clips against both the source and the
// destination, so nothing is read or written outside either.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/palette.h"
#include "engine/platform/viewcodec.h"
#include "engine/resources/resource.h"
#include "host/window.h"

class FrameBuffer;

// Where a plane puts what is drawn in it: its left and top edges in window coordinates
// and its clip rectangle (window coordinates).
struct PlaneArea {
    int32_t left = 0;
    int32_t top = 0;
    host::Rect clip;
};

// The intersection of two rectangles (empty rectangles may come out inverted).
host::Rect IntersectRect(const host::Rect& a, const host::Rect& b);
// The smallest rectangle holding both.
host::Rect UnionRect(const host::Rect& a, const host::Rect& b);

// Clips two equally wide rectangles together: the source against its bounds and the
// destination against its bounds, each edge moving the other by the same amount. Both
// become (0, 0, 0, 0) when the widths differ or nothing is left.
void ClipPair(host::Rect& destination, const host::Rect& destinationBounds, host::Rect& source,
              const host::Rect& sourceBounds);

class VBitmap : public Resource {
public:
    // Allocates a zero-filled pixel buffer; bits per pixel 8 or 16 (anything else is
    // taken as 8).
    VBitmap(uint16_t width, uint16_t height, int32_t bitsPerPixel);
    ~VBitmap() override;

    int32_t BitsPerPixel() const { return bitsPerPixel_; }
    uint16_t Width() const { return width_; }
    uint16_t Height() const { return height_; }
    int32_t Stride() const { return stride_; }
    uint8_t* Pixels() { return pixels_.get(); }
    const uint8_t* Pixels() const { return pixels_.get(); }

    // The bitmap's own colour map (owned; null: the frame buffer's is used).
    ColorMap* OwnColorMap() const { return colorMap_.get(); }
    void SetColorMap(ColorMap* map) { colorMap_.reset(map); }

    // 8-bit fill of the part of the rectangle inside the bitmap.
    void Fill(const host::Rect& area, uint8_t index);
    // The byte (8-bit) or pixel (16-bit) at a place; 0 outside the bitmap.
    virtual uint32_t PixelAt(int32_t column, int32_t row) const;
    // Draws the source rectangle with its top-left at the destination point, clipped to
    // the bitmap and the frame buffer. Opacity 255 is opaque.
    virtual void DrawTo(FrameBuffer& frameBuffer, int32_t x, int32_t y, const host::Rect& source,
                        int32_t opacity);
    virtual void Nothing1() {}
    // Copies an 8-bit region into another 8-bit bitmap, clipped to both; with the flag
    // set, index 0 is not copied.
    virtual void CopyTo(VBitmap& target, const host::Rect& destination, const host::Rect& source,
                        bool transparent);
    virtual int32_t OriginX() const { return 0; }
    virtual int32_t OriginY() const { return 0; }
    virtual void Nothing2() {}
    virtual void Nothing3() {}
    // Copies rows of an already clipped region.
    virtual void CopyRows(VBitmap& target, const host::Rect& destination, const host::Rect& source,
                          bool transparent);

    host::Rect Bounds() const { return {0, 0, width_, height_}; }

protected:
    int32_t bitsPerPixel_;
    uint16_t width_;
    uint16_t height_;
    int32_t stride_;
    std::unique_ptr<uint8_t[]> pixels_;
    std::unique_ptr<ColorMap> colorMap_;
};

class Bitmap : public VBitmap {
public:
    using VBitmap::VBitmap;
    // Draws the whole bitmap with its top-left at (x, y) of the plane.
    void DrawInPlane(int32_t x, int32_t y, const PlaneArea& plane, int32_t opacity);
};

class ViewBitmap : public Resource {
public:
    explicit ViewBitmap(ResourceManager* owner = nullptr);
    ~ViewBitmap() override;

    // Loads the named view; a view whose data is missing or malformed is empty.
    bool Load(const char* name) override;
    // Takes view data from memory (copied), as Load does with the bytes it found.
    bool LoadFromBytes(const uint8_t* data, size_t length);

    int32_t LoopCount() const { return static_cast<int32_t>(view_.loops.size()); }
    int32_t CelCount(int32_t loop) const;
    // The cel, or null for a loop or cel that does not exist.
    const viewcodec::CelInfo* Cel(int32_t loop, int32_t cel) const;
    bool HasCels() const { return !view_.loops.empty(); }
    ColorMap* ViewColorMap() const { return colorMap_.get(); }
    const std::array<viewcodec::Rgb, 256>& Colors() const { return view_.colors; }

    // Clips the cel at (x, y) of the plane and draws it.
    void DrawInPlane(int32_t loop, int32_t cel, int32_t x, int32_t y, const PlaneArea& plane,
                     int32_t opacity);
    // Draws the source rectangle of a cel with its top-left at the destination point;
    // the rectangle is clipped again to the cel and the frame buffer.
    virtual void DrawCel(int32_t loop, int32_t cel, FrameBuffer& frameBuffer, int32_t x, int32_t y,
                         const host::Rect& source, int32_t opacity);
    // Copies a cel region into an 8-bit bitmap with the 8-bit decoder.
    void CopyCel(int32_t loop, int32_t cel, VBitmap& target, const host::Rect& destination,
                 const host::Rect& source);
    virtual void CopyCelRows(const viewcodec::CelInfo& cel, VBitmap& target,
                             const host::Rect& destination, const host::Rect& source);
    // Whether the cel shows nothing at (x, y); false outside the cel.
    bool IsTransparentAt(int32_t x, int32_t y, int32_t loop, int32_t cel) const;

    // The bytes of one row of a cel (empty for a row that does not exist).
    std::span<const uint8_t> Row(const viewcodec::CelInfo& cel, int32_t row) const;

private:
    void Parse();
    viewcodec::ParsedView view_;
    std::unique_ptr<ColorMap> colorMap_;
};
