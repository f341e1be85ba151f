/*
 * Makes cursors through the back end in use; no Cursor is handed out without its native picture.
 */
#include "host/cursor.h"

#include "host/backend.h"

namespace host {

std::unique_ptr<Cursor> Cursor::CreateMonochrome(const uint8_t* data, const uint8_t* mask,
                                                 int32_t width, int32_t height, int32_t hotX,
                                                 int32_t hotY) {
    // Rows are whole bytes: width 16 gives 2 a row, width 12 is refused.
    if (!data || !mask || width <= 0 || height <= 0 || width % 8 != 0) return nullptr;
    std::unique_ptr<NativeCursor> native =
        CurrentBackend().CreateCursor(data, mask, width, height, hotX, hotY);
    if (!native) return nullptr;
    std::unique_ptr<Cursor> cursor(new Cursor());
    cursor->native_ = std::move(native);
    cursor->hotX_ = hotX;
    cursor->hotY_ = hotY;
    return cursor;
}

// Defined here because deleting native_ needs the complete NativeCursor type.
Cursor::~Cursor() = default;

void SetCursor(const Cursor* cursor) {
    CurrentBackend().ShowCursor(cursor ? cursor->native_.get() : nullptr);
}

}  // namespace host
