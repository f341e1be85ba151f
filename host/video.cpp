#include "host/video.h"

#include <SDL.h>

#include <algorithm>

namespace host {
namespace {

std::string g_error;

}  // namespace

std::unique_ptr<Screen> Screen::Open(GameWindow& window, int32_t width, int32_t height,
                                     Layout layout) {
    auto* sdlWindow = static_cast<SDL_Window*>(window.SdlWindow());
    if (!sdlWindow || width <= 0 || height <= 0) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return nullptr;
    const Uint32 format =
        layout == Layout::kRgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    std::unique_ptr<Screen> screen(new Screen());
    screen->renderer_ = renderer;
    screen->texture_ = texture;
    screen->width_ = width;
    screen->height_ = height;
    screen->layout_ = layout;
    return screen;
}

Screen::~Screen() {
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
}

void Screen::GetMasks(uint32_t& red, uint32_t& green, uint32_t& blue) const {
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
    const Rect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width_),
                 std::min(area.bottom, height_)};
    if (r.IsEmpty() || !pixels) return false;
    // pixels is the area's own top-left; clipping moves it.
    const auto* first = static_cast<const uint8_t*>(pixels) +
                        static_cast<ptrdiff_t>(r.top - area.top) * pitch + 2 * (r.left - area.left);
    const SDL_Rect rect{r.left, r.top, r.Width(), r.Height()};
    if (SDL_UpdateTexture(static_cast<SDL_Texture*>(texture_), &rect, first, pitch) != 0)
        return false;
    ++uploads_;
    uploadedPixels_ += static_cast<uint64_t>(r.Width()) * r.Height();
    return true;
}

void Screen::Present() {
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    SDL_RenderCopy(renderer, static_cast<SDL_Texture*>(texture_), nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++presents_;
}

void Screen::Clear() {
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace host
