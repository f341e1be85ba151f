// The game window's screen: a renderer and a streaming texture in the frame buffer's
// 16-bit layout. The frame buffer is uploaded rectangle by rectangle (only what
// changed) and the texture is then shown in the window.
#pragma once
#include <cstdint>
#include <memory>

#include "host/api.h"
#include "host/window.h"

namespace host {

class NativeScreen;

class HOST_API Screen {
public:
    enum class Layout { kRgb565, kRgb555 };

    // Main thread. Null when the window system cannot give the window a screen.
    static std::unique_ptr<Screen> Open(GameWindow& window, int32_t width, int32_t height,
                                        Layout layout = Layout::kRgb565);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The texture's channel masks and its bits per pixel (16).
    void GetMasks(uint32_t& red, uint32_t& green, uint32_t& blue) const;
    int32_t BitsPerPixel() const { return 16; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Copies one rectangle of a 16-bit picture into the texture. pixels is the
    // picture's top-left pixel and pitch its row step in bytes; the rectangle is clipped
    // to the texture. False when nothing was copied.
    bool Upload(const void* pixels, int32_t pitch, const Rect& area);
    // Shows the texture in the window.
    void Present();
    // Shows black in the window until the next Present.
    void Clear();

    // Counters for tests and benchmarks.
    uint64_t UploadCount() const { return uploads_; }
    uint64_t UploadedPixels() const { return uploadedPixels_; }
    uint64_t PresentCount() const { return presents_; }

private:
    Screen() = default;
    std::unique_ptr<NativeScreen> native_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Layout layout_ = Layout::kRgb565;
    uint64_t uploads_ = 0;
    uint64_t uploadedPixels_ = 0;
    uint64_t presents_ = 0;
};

}  // namespace host
