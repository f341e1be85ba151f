/*
 * Reads bitmaps held in memory as a header, a colour table and pixels, and turns them into
 * pictures and palettes; it also parses colours from text and derives control sizes from font
 * metrics. Loading fetches the bytes, has the header checked before a picture is made, and reads
 * the palette only once that has worked. Multi-byte fields are put together byte by byte, so
 * neither alignment nor the machine's byte order matters.
 */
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
    // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// b must already hold the four bytes from at on; nothing is appended.
void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

DibInfo ReadDibInfo(const uint8_t* dib, size_t size) {
    DibInfo info;
    if (!dib || size < 12) return info;
    info.headerSize = Le32(dib);
    if (info.headerSize == 12) {
        // The 12-byte header has 16-bit sizes, read here as signed: 40000 becomes -25536 and ends
        // up as tooBig below.
        info.width = static_cast<int16_t>(dib[4] | (dib[5] << 8));
        info.height = static_cast<int16_t>(dib[6] | (dib[7] << 8));
        info.bits = dib[10] | (dib[11] << 8);
        info.entrySize = 3;
        info.colours = info.bits == 1 || info.bits == 4 || info.bits == 8 ? (1u << info.bits) : 0;
    } else if (info.headerSize >= 40 && size >= 40) {
        info.width = static_cast<int32_t>(Le32(dib + 4));
        info.height = static_cast<int32_t>(Le32(dib + 8));
        info.bits = dib[14] | (dib[15] << 8);
        const uint32_t used = Le32(dib + 32);
        info.colours = used != 0                                            ? used
                       : info.bits == 1 || info.bits == 4 || info.bits == 8 ? (1u << info.bits)
                                                                            : 0;
    } else {
        return info;
    }
    // The header size is compared first so that the subtraction can't wrap, and dividing the
    // remaining bytes avoids a product that could overflow for a huge colour count. An 8-bit
    // bitmap with the 12-byte header needs 12 + 3 * 256 = 780 bytes to pass.
    if (info.headerSize > size || (size - info.headerSize) / info.entrySize < info.colours)
        return info;
    info.tooBig = info.width < 0 || info.height < 0;
    info.ok = !info.tooBig;
    return info;
}

std::shared_ptr<host::ui::Picture> PictureFromDib(const std::vector<uint8_t>& dib) {
    const DibInfo info = ReadDibInfo(dib.data(), dib.size());
    if (!info.ok) return nullptr;
    if (info.headerSize != 12) return host::ui::Picture::FromDib(dib.data(), dib.size());
    // The old header: made into the 40-byte form, its colour entries widened to four.
    std::vector<uint8_t> out(40, 0);
    PutLe32(out, 0, 40);
    PutLe32(out, 4, static_cast<uint32_t>(info.width));
    PutLe32(out, 8, static_cast<uint32_t>(info.height));
    out[12] = 1;
    out[14] = static_cast<uint8_t>(info.bits);
    PutLe32(out, 32, static_cast<uint32_t>(info.colours));
    // ReadDibInfo has made sure that all the entries lie within dib. With 16 colours the table
    // grows from 48 to 64 bytes, so the pixels move from offset 60 to 104.
    for (size_t i = 0; i < info.colours; ++i) {
        const uint8_t* e = dib.data() + 12 + 3 * i;
        out.insert(out.end(), {e[0], e[1], e[2], 0});
    }
    out.insert(out.end(), dib.begin() + 12 + 3 * info.colours, dib.end());
    return host::ui::Picture::FromDib(out.data(), out.size());
}

// Takes three numbers with exactly one character, whichever it is, between them, after an optional
// bracket. "(255,128,0)" gives 0x020080FF: red in the lowest byte, then green, then blue. Missing
// numbers count as 0, and values over 255 keep their remainder by 256, so 256 becomes 0.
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
    // A count given in the header wins over the one implied by the bit depth, and is the only way
    // to a palette above 8 bits.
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
    // Cleared first, so every failure leaves the caller an empty palette. It is also empty beside
    // a valid picture when the bitmap has no colour table or has the 12-byte header.
    if (palette) palette->clear();
    const std::vector<uint8_t> dib =
        module == Module::kOwn ? OwnBitmap(id) : std::vector<uint8_t>();
    if (dib.empty()) return nullptr;
    auto picture = PictureFromDib(dib);
    if (picture && palette) *palette = CreatePaletteFromDib(dib.data(), dib.size());
    return picture;
}

}  // namespace lobby
