// Mouse cursors of the game window: 32 x 32 monochrome pictures with a hot spot.
#pragma once
#include <cstdint>
#include <memory>

#include "host/api.h"

namespace host {

class NativeCursor;

class HOST_API Cursor {
public:
    // data and mask hold one bit per pixel, rows top first, most significant bit left
    // (width / 8 bytes a row). Per pixel: mask 1 and data 1 black, mask 1 and data 0
    // white, mask 0 and data 0 transparent, mask 0 and data 1 inverted.
    // Null when the system cannot make cursors (for instance without a display).
    static std::unique_ptr<Cursor> CreateMonochrome(const uint8_t* data, const uint8_t* mask,
                                                    int32_t width, int32_t height, int32_t hotX,
                                                    int32_t hotY);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int32_t HotX() const { return hotX_; }
    int32_t HotY() const { return hotY_; }

private:
    Cursor() = default;
    std::unique_ptr<NativeCursor> native_;
    int32_t hotX_ = 0;
    int32_t hotY_ = 0;
    friend HOST_API void SetCursor(const Cursor* cursor);
};

// Shows the cursor over the game window; null shows no pointer at all.
HOST_API void SetCursor(const Cursor* cursor);

}  // namespace host
