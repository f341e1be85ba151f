#include "host/cursor.h"

#include <SDL.h>

namespace host {

std::unique_ptr<Cursor> Cursor::CreateMonochrome(const uint8_t* data, const uint8_t* mask,
                                                 int32_t width, int32_t height, int32_t hotX,
                                                 int32_t hotY) {
    if (!data || !mask || width <= 0 || height <= 0 || width % 8 != 0) return nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    SDL_Cursor* c = SDL_CreateCursor(data, mask, width, height, hotX, hotY);
    if (!c) return nullptr;
    std::unique_ptr<Cursor> cursor(new Cursor());
    cursor->cursor_ = c;
    cursor->hotX_ = hotX;
    cursor->hotY_ = hotY;
    return cursor;
}

Cursor::~Cursor() {
    if (cursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
}

void SetCursor(const Cursor* cursor) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!cursor || !cursor->cursor_) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor->cursor_));
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace host
