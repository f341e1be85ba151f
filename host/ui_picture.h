// Pictures for the UI thread's windows: device-independent bitmaps (a header, its colour
// table and the rows of pixels, as bitmap resources hold them) read into true-colour
// images. Pictures may be made, read and copied on any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include "host/api.h"

namespace host::ui {

class HOST_API Picture {
public:
    // A bitmap without its file header: the info header, the colour table and the
    // rows. Null when the bytes do not hold a bitmap that can be read.
    static std::shared_ptr<Picture> FromDib(const uint8_t* dib, size_t size);
    // A whole bitmap or PNG file. Null when unreadable.
    static std::shared_ptr<Picture> FromFile(const std::string& bytes);
    // An empty picture of the given size filled with one colour (0xRRGGBB).
    static std::shared_ptr<Picture> Filled(int width, int height, uint32_t rgb);
    ~Picture();

    int Width() const;
    int Height() const;
    // 0xAARRGGBB of a pixel counted from the top left; 0 outside the picture.
    uint32_t Pixel(int x, int y) const;
    // A copy in which every pixel of exactly this colour (0xRRGGBB) is transparent.
    std::shared_ptr<Picture> WithTransparent(uint32_t rgb) const;
    bool SavePng(const std::string& path) const;

    struct Impl;
    explicit Picture(std::unique_ptr<Impl> impl);
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host::ui
