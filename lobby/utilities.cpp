#include "lobby/utilities.h"

#include <cstdio>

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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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

bool GuidToString(const host::Guid& g, std::string& text) {
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                          g.data1, g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                          g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    if (n != 38) return false;
    text.assign(buf, 38);
    return true;
}

bool TextToGuid(const std::string& text, host::Guid& guid) {
    guid = host::Guid{};
    if (text.size() != 38 || text[0] != '{' || text[37] != '}') return false;
    // The 32 digits in text order, the dashes where the braced form has them.
    uint8_t value[16] = {};
    int nibble = 0;
    for (size_t i = 1; i < 37; ++i) {
        const bool dashPlace = i == 9 || i == 14 || i == 19 || i == 24;
        if (dashPlace != (text[i] == '-')) return false;
        if (dashPlace) continue;
        int d = HexDigit(text[i]);
        if (d < 0) return false;
        value[nibble / 2] = static_cast<uint8_t>((value[nibble / 2] << 4) | d);
        ++nibble;
    }
    // The first three fields are numbers written most significant digit first.
    guid.data1 =
        (static_cast<uint32_t>(value[0]) << 24) | (value[1] << 16) | (value[2] << 8) | value[3];
    guid.data2 = static_cast<uint16_t>((value[4] << 8) | value[5]);
    guid.data3 = static_cast<uint16_t>((value[6] << 8) | value[7]);
    for (int i = 0; i < 8; ++i) guid.data4[i] = value[8 + i];
    return true;
}

}  // namespace lobby
