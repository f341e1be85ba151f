#include "lobby/utilities.h"

namespace lobby {

namespace {

// A decimal number at text[pos] (none: 0); pos moves past it.
uint32_t ReadNumber(const std::string& text, size_t& pos) {
    uint32_t n = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        n = n * 10 + static_cast<uint32_t>(text[pos++] - '0');
    return n;
}

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

uint32_t ParseColor(const std::string& text) {
    size_t pos = 0;
    if (!text.empty() && text[0] == '(') pos = 1;
    uint32_t red = ReadNumber(text, pos);
    if (pos < text.size()) ++pos;
    uint32_t green = ReadNumber(text, pos);
    if (pos < text.size()) ++pos;
    uint32_t blue = ReadNumber(text, pos);
    return 0x02000000u + (blue % 256) * 65536 + (green % 256) * 256 + red % 256;
}

int GetEditHeight(const LobbyFontMetrics& m) { return m.height + 6; }
int GetChatButtonWidth(const LobbyFontMetrics& m) { return m.privateWidth + 10; }
int GetCaptionHeight(const LobbyFontMetrics& m) { return m.height + 9; }

std::vector<PaletteEntry> CreatePaletteFromDib(const uint8_t* dib, size_t size) {
    std::vector<PaletteEntry> palette;
    if (!dib || size < 40) return palette;
    const uint32_t headerSize = Le32(dib);
    const uint16_t bits = static_cast<uint16_t>(dib[14] | (dib[15] << 8));
    uint32_t colours = bits <= 8 ? (1u << bits) : 0;
    const uint32_t used = Le32(dib + 32);
    if (used != 0) colours = used;
    if (colours == 0 || headerSize < 40 || headerSize > size || (size - headerSize) / 4 < colours)
        return palette;
    const uint8_t* table = dib + headerSize;  // blue, green, red, reserved
    for (uint32_t i = 0; i < colours; ++i)
        palette.push_back({table[4 * i + 2], table[4 * i + 1], table[4 * i]});
    return palette;
}

std::shared_ptr<host::ui::Picture> LoadBitmapWithPalette(Module module, int id,
                                                         std::vector<PaletteEntry>* palette) {
    if (palette) palette->clear();
    const std::vector<uint8_t> dib =
        module == Module::kOwn ? OwnBitmap(id) : std::vector<uint8_t>();
    if (dib.empty()) return nullptr;
    auto picture = host::ui::Picture::FromDib(dib.data(), dib.size());
    if (picture && palette) *palette = CreatePaletteFromDib(dib.data(), dib.size());
    return picture;
}

}  // namespace lobby
