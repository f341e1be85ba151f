/*
 * Keeps a 16-bit picture in a native screen and shows it in a game window. Open makes the native
 * screen from the window's native half, Upload copies changed rectangles into it, and Present puts
 * the result in the window.
 */
#include "host/video.h"

#include <algorithm>

#include "host/backend.h"

namespace host {

std::unique_ptr<Screen> Screen::Open(GameWindow& window, int32_t width, int32_t height,
                                     Layout layout) {
    if (!window.Native() || width <= 0 || height <= 0) return nullptr;
    std::string error;
    std::unique_ptr<NativeScreen> native = CurrentBackend().OpenScreen(
        *window.Native(), width, height, layout == Layout::kRgb565, error);
    if (!native) return nullptr;
    std::unique_ptr<Screen> screen(new Screen());
    screen->native_ = std::move(native);
    screen->width_ = width;
    screen->height_ = height;
    screen->layout_ = layout;
    return screen;
}

// Defined here because the header only forward-declares NativeScreen, and unique_ptr needs the
// full type to delete it.
Screen::~Screen() = default;

void Screen::GetMasks(uint32_t& red, uint32_t& green, uint32_t& blue) const {
    // Green has six bits in 565; in 555 each channel has five and the top bit belongs to none.
    if (layout_ == Layout::kRgb565) {
        red = 0xF800;
        green = 0x07E0;
        blue = 0x001F;
    } else {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    }
}

bool Screen::Upload(const void* pixels, int32_t pitch, const Rect& area) {
    // An area with left -10 and top -5 at pitch 1280 moves the start by 5 * 1280 + 2 * 10 = 6420
    // bytes, two bytes to a pixel.
    const Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width_),
                 std::min(area.bottom, height_)};
    if (r.IsEmpty() || !pixels) return false;
    // pixels is the area's own top-left; clipping moves it.
    const auto* first = static_cast<const uint8_t*>(pixels) +
                        static_cast<ptrdiff_t>(r.top - area.top) * pitch + 2 * (r.left - area.left);
    if (!native_->Upload(first, pitch, r)) return false;
    ++uploads_;
    uploadedPixels_ += static_cast<uint64_t>(r.Width()) * r.Height();
    return true;
}

void Screen::Present() {
    native_->Present();
    ++presents_;
}

void Screen::Clear() { native_->Clear(); }

}  // namespace host
