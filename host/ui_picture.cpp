/*
 * Turns bitmap bytes, image files or a plain colour into a Picture, and reads, recolours and saves
 * it. The ways of making one end in Wrap, which gives the pixels one common format; the methods
 * that look at pixels rely on that format. A failed read or an empty size comes back as a null
 * pointer, so callers test the result before using it.
 */
#include "host/ui_picture.h"

#include <QByteArray>
#include <QImage>

#include "host/ui_private.h"

namespace host::ui {

namespace {

uint32_t Le32(const uint8_t* p) {
    // The top byte is widened to unsigned before its shift, since a value of 0x80 or more shifted
    // by 24 would not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::shared_ptr<Picture> Wrap(QImage image) {
    if (image.isNull()) return nullptr;
    auto impl = std::make_unique<Picture::Impl>();
    // WithTransparent walks the rows as 32-bit QRgb values, so another pixel format must not get
    // past this point.
    impl->image = image.convertToFormat(QImage::Format_ARGB32);
    return std::make_shared<Picture>(std::move(impl));
}

}  // namespace

Picture::Picture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;

std::shared_ptr<Picture> Picture::FromDib(const uint8_t* dib, size_t size) {
    // The image reader wants a whole file: a 14-byte file header whose offset field
    // tells where the pixels start, after the info header and its colour table.
    if (!dib || size < 40) return nullptr;
    const uint32_t headerSize = Le32(dib);
    if (headerSize < 40 || headerSize > size) return nullptr;
    const uint16_t bitCount = static_cast<uint16_t>(dib[14] | (dib[15] << 8));
    uint32_t colours = Le32(dib + 32);
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    // An 8-bit bitmap with a 40-byte header and a colour count of 0 has 1 << 8 = 256 colours, so
    // its pixels start at 14 + 40 + 4 * 256 = 1078. The sum is done in 64 bits so that a huge
    // count cannot wrap round and pass the size test.
    const uint64_t offset = 14ull + headerSize + 4ull * colours;
    if (offset > 14ull + size) return nullptr;
    QByteArray file(static_cast<int>(14 + size), '\0');
    auto* p = reinterpret_cast<uint8_t*>(file.data());
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, static_cast<uint32_t>(14 + size));
    PutLe32(p + 10, static_cast<uint32_t>(offset));
    std::copy(dib, dib + size, p + 14);
    QImage image;
    if (!image.loadFromData(file, "BMP")) return nullptr;
    return Wrap(image);
}

std::shared_ptr<Picture> Picture::FromFile(const std::string& bytes) {
    QImage image;
    if (!image.loadFromData(QByteArray(bytes.data(), static_cast<int>(bytes.size()))))
        return nullptr;
    return Wrap(image);
}

std::shared_ptr<Picture> Picture::Filled(int width, int height, uint32_t rgb) {
    if (width <= 0 || height <= 0) return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(0xFF000000u | rgb));
    return Wrap(image);
}

int Picture::Width() const { return impl_->image.width(); }
int Picture::Height() const { return impl_->image.height(); }

uint32_t Picture::Pixel(int x, int y) const {
    if (!impl_->image.valid(x, y)) return 0;
    return impl_->image.pixel(x, y);
}

std::shared_ptr<Picture> Picture::WithTransparent(uint32_t rgb) const {
    QImage copy = impl_->image.copy();
    // The key is opaque, so pixels that are already partly transparent do not match even when
    // their colour does.
    const QRgb key = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (int y = 0; y < copy.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if (row[x] == key) row[x] = 0;
    }
    return Wrap(copy);
}

bool Picture::SavePng(const std::string& path) const {
    return impl_->image.save(QString::fromStdString(path), "PNG");
}

}  // namespace host::ui
