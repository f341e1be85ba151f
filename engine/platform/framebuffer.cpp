/*
 * Keeps the game's picture in memory and carries the changed parts of it to the window. A
 * constructor makes the pixel format and the pixels and enters the object as the current buffer;
 * the one with a window also opens a screen and shows a first frame. Drawing then reports areas
 * through AddDirty, which clips and merges them, and Present uploads the list and empties it. The
 * pixels outlive the screen, so ReleaseScreen and OpenScreen can part and rejoin the two without
 * redrawing.
 */
#include "engine/platform/framebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/bitmap.h"
#include "engine/platform/window.h"
#include "host/msgbox.h"
#include "host/video.h"

namespace {

FrameBuffer* g_current = nullptr;

void ErrorBox(const char* text) {
    host::MessageBox("Error", text, host::Buttons::Ok, host::Icon::Information);
}

// Edges count as touching: rectangles spanning x 0 to 10 and x 10 to 20 in the same rows pass, so
// neighbours join into one upload.
bool Touches(const host::Rect& a, const host::Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

FrameBuffer* FrameBuffer::Current() { return g_current; }

FrameBuffer::FrameBuffer(int32_t width, int32_t height, int32_t bitsPerPixel)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel) {
    RegisterGraphicsResources();
    ChannelMasks masks;
    const int32_t depth = DetectScreenFormat(masks);
    if (depth != bitsPerPixel) {
        ErrorBox(kNot16BitText);
        // _Exit runs no destructors and no atexit handlers, so nothing half made here is torn
        // down.
        std::_Exit(kNot16BitExitCode);
    }
    Window* window = Window::Main();
    if (window && !window->Handle()) window->Create(width, height, false, true);
    PixelFormat::SetCurrent(std::make_unique<PixelFormat>(masks));
    MakePixels();
    g_current = this;
    AddDirtyAll();
    if (!window) return;  // a frame buffer of its own, for tools
    // Without a window, or without a screen in it, nothing the game draws could be
    // seen: the player is told and the program ends (Run checks ScreenFailed).
    if (window->Handle()) screen_ = host::Screen::Open(*window->Handle(), width, height);
    if (!screen_) {
        ErrorBox("Unable to create working DIB.");
        // The row pointer must go together with the memory it points into; HasPixels, OpenScreen
        // and Present all test it.
        topRow_ = nullptr;
        pixels_.reset();
        screenFailed_ = true;
        return;
    }
    // The first frame goes to the screen at once, whatever the window system's expose
    // messages do (some never come, and under some drivers none ever does): the window
    // appears with it.
    ShowWithFrame();
}

void FrameBuffer::ShowWithFrame() {
    Window* window = Window::Main();
    if (window) window->Show();
    // A newly opened screen holds nothing of the picture, so all of it must be uploaded, not just
    // the latest changes.
    AddDirtyAll();
    Present();
}

void FrameBuffer::ReleaseScreen() { screen_.reset(); }

void FrameBuffer::OpenScreen() {
    Window* window = Window::Main();
    // A buffer that lost its pixels in the constructor stays without a screen. If only the opening
    // fails here, the window is still shown and ScreenFailed keeps its value.
    if (!topRow_ || !window || !window->Handle()) return;
    screen_ = host::Screen::Open(*window->Handle(), width_, height_);
    if (screen_)
        ShowWithFrame();
    else
        window->Show();
}

FrameBuffer::FrameBuffer(int32_t width, int32_t height, const ChannelMasks& masks)
    : width_(width), height_(height), bitsPerPixel_(16) {
    RegisterGraphicsResources();
    PixelFormat::SetCurrent(std::make_unique<PixelFormat>(masks));
    MakePixels();
    g_current = this;
}

FrameBuffer::~FrameBuffer() {
    // The test keeps the destruction of an older buffer from clearing the pointer to a newer one.
    if (g_current == this) g_current = nullptr;
}

void FrameBuffer::MakePixels() {
    // A size of zero or less leaves the row pointer null, which HasPixels reports.
    if (width_ <= 0 || height_ <= 0) return;
    int32_t bytesPerPixel = 0;
    switch (bitsPerPixel_) {
    case 8: bytesPerPixel = 1; break;
    case 16: bytesPerPixel = 2; break;
    case 32: bytesPerPixel = 4; break;
    default: ErrorBox("FrameBuffer only works with 8. 16, and 32 bit dibs."); return;
    }
    // Rows are kept top first (a positive row step) so that the texture upload can take
    // them as they are.
    rowStep_ = width_ * bytesPerPixel;
    // Widened before multiplying, so the product is not limited to 32 bits. 640 x 480 at 16 bits
    // gives a row step of 1280 and 614400 bytes, all starting as zero.
    const size_t bytes = static_cast<size_t>(rowStep_) * height_;
    pixels_.reset(new uint8_t[bytes]());
    topRow_ = pixels_.get();
}

void FrameBuffer::SetColorMap(ColorMap* map) { colorMap_.reset(map); }

void FrameBuffer::AddDirty(const host::Rect& area) {
    // Clipping keeps Present from reading outside the pixels: in a buffer 640 wide, x from -5 to
    // 650 becomes 0 to 640.
    AddDirtyRect(dirty_,
                 {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width_),
                  std::min(area.bottom, height_)},
                 kMaxDirtyRects);
}

namespace {

int64_t Area(const host::Rect& r) { return static_cast<int64_t>(r.Width()) * r.Height(); }

void MergeTouching(std::vector<host::Rect>& rects, host::Rect r) {
    // The union may touch others in turn: repeat until none does.
    for (bool merged = true; merged;) {
        // Each merge makes r larger and the list shorter, so the scan starts over but must end.
        // With spans 0 to 10 and 20 to 30 listed in the same rows, adding 10 to 20 takes in the
        // first, then as 0 to 20 reaches the second and ends as 0 to 30.
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (Touches(rects[i], r)) {
                r = UnionRect(rects[i], r);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

}  // namespace

void AddDirtyRect(std::vector<host::Rect>& rects, host::Rect area, size_t maxRects) {
    if (area.IsEmpty()) return;
    MergeTouching(rects, area);
    // The floor of 1 keeps the loop from running with a single rectangle, where there is no pair
    // to merge.
    while (rects.size() > std::max<size_t>(maxRects, 1)) {
        size_t a = 0, b = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // The cost is the area the union covers beyond the two: 10 x 10 squares side by
                // side with a gap of 5 make 25 x 10, so 250 - 200 = 50.
                const int64_t added =
                    Area(UnionRect(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (added < best) {
                    best = added;
                    a = i;
                    b = j;
                }
            }
        const host::Rect r = UnionRect(rects[a], rects[b]);
        // b is greater than a, so it goes first; erasing a first would shift b's position.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(a));
        // The union may now touch other rectangles, so it goes through the merge again. The list
        // shrinks by at least one each round.
        MergeTouching(rects, r);
    }
}

void FrameBuffer::Present() {
    if (!topRow_ || !screen_) {
        // Without a screen the changes can be forgotten, because OpenScreen marks the whole buffer
        // dirty.
        dirty_.clear();
        return;
    }
    if (bitsPerPixel_ == 16) {
        for (const host::Rect& r : dirty_) {
            // Address of the rectangle's top left pixel, two bytes per pixel: left 10, top 2 with
            // a row step of 1280 starts at byte 2580. The full row step goes along so that the
            // upload can skip to the next row.
            const uint8_t* first =
                topRow_ + static_cast<size_t>(r.top) * rowStep_ + 2 * static_cast<size_t>(r.left);
            screen_->Upload(first, rowStep_, r);
        }
    }
    dirty_.clear();
    // Runs even when no rectangle was dirty, so the texture is shown again.
    screen_->Present();
}

void FrameBuffer::ClearScreen() {
    if (screen_) screen_->Clear();
    AddDirtyAll();
}

// The screen does the counting, so both counts read 0 while there is none.
uint64_t FrameBuffer::UploadCount() const { return screen_ ? screen_->UploadCount() : 0; }

uint64_t FrameBuffer::PresentCount() const { return screen_ ? screen_->PresentCount() : 0; }
