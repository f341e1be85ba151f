/*
 * Derives shifts and a blend table from three channel masks, then uses them to pack and blend
 * 16-bit pixels of any layout. The constructor does all the derivation and picks the routines; the
 * inline Pack and Blend of the class come here only for the general ones. Blending works on the
 * top five bits of each channel: Top5 extracts them, the table mixes them and Place5 puts the
 * result back.
 */
#include "engine/platform/pixelformat.h"

#include <bit>

namespace {

std::unique_ptr<PixelFormat> g_current;

}  // namespace

int32_t ScreenFormatFromDescription(const ScreenDescription& description, ChannelMasks& masks) {
    if (description.bitFields) {
        masks = description.masks;
        const int bits = std::popcount(masks.red | masks.green | masks.blue);
        return bits == 15 ? 16 : bits;
    }
    if (description.bitCount == 16) {
        masks = {0x7C00, 0x03E0, 0x001F};
        return 16;
    }
    masks = {};
    return description.bitCount;
}

int32_t DetectScreenFormat(ChannelMasks& masks) {
    // The window shows a streaming texture of the frame buffer's own layout: the
    // desktop's depth does not matter, and the texture is always 5-6-5.
    ScreenDescription description;
    description.bitCount = 16;
    description.bitFields = true;
    description.masks = {0xF800, 0x07E0, 0x001F};
    return ScreenFormatFromDescription(description, masks);
}

PixelFormat::PixelFormat(const ChannelMasks& masks) : masks_(masks), table_(new uint8_t[32768]) {
    mask_[0] = masks.red;
    mask_[1] = masks.green;
    mask_[2] = masks.blue;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = mask_[c];
        const int bits = std::popcount(m);
        // countr_zero of 0 is 32, so an empty mask gets 0 here to keep the later shifts in range.
        const int low = m ? std::countr_zero(m) : 0;
        low_[c] = low;
        loss_[c] = 8 - bits;
        // Shift that brings a channel's top five bits down to bit 0. In 5-6-5, green has 6 bits
        // from bit 5: 6 + 5 - 5 = 6. It is negative for a narrow channel near bit 0, which Top5
        // and Place5 handle by shifting the other way.
        position_[c] = bits + low - 5;
        rotHigh_[c] = ((42 - position_[c]) % 32 + 32) % 32;
        rotMid_[c] = ((37 - position_[c]) % 32 + 32) % 32;
    }
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k) {
                // Level k weighs source i by k/32, so even level 31 is not a full copy: i = 31
                // over j = 0 gives 30.03 + 0.5, truncated to 30.
                int v = static_cast<int>(i * k / 32.0 + j * (32 - k) / 32.0 + 0.5);
                if (v < 0) v = 0;
                if (v > 31) v = 31;
                table_[i * 1024 + j * 32 + k] = static_cast<uint8_t>(v);
            }
    if (masks.red == 0xF800 && masks.green == 0x07E0 && masks.blue == 0x001F)
        routines_ = Routines::k565;
    else if (masks.red == 0x7C00 && masks.green == 0x03E0 && masks.blue == 0x001F)
        routines_ = Routines::k555;
    else
        routines_ = Routines::kGeneral;
}

uint16_t PixelFormat::PackGeneral(uint8_t red, uint8_t green, uint8_t blue) const {
    const uint8_t v[3] = {red, green, blue};
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t x = v[c];
        // A channel wider than 8 bits has a negative loss and is shifted up instead.
        x = loss_[c] >= 0 ? x >> loss_[c] : x << -loss_[c];
        pixel |= (x << low_[c]) & mask_[c];
    }
    return static_cast<uint16_t>(pixel);
}

uint32_t PixelFormat::Top5(uint32_t pixel, int c) const {
    const int p = position_[c];
    return (p >= 0 ? pixel >> p : pixel << -p) & 31;
}

uint32_t PixelFormat::Place5(uint32_t value, int c) const {
    const int p = position_[c];
    return (p >= 0 ? value << p : value >> -p) & mask_[c];
}

uint16_t PixelFormat::BlendGeneral(uint16_t destination, uint16_t source, int level) const {
    uint32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
        if (!mask_[c]) continue;
        const uint32_t i = Top5(source, c);
        const uint32_t j = Top5(destination, c);
        pixel |= Place5(table_[i * 1024 + j * 32 + (level & 31)], c);
    }
    return static_cast<uint16_t>(pixel);
}

PixelFormat* PixelFormat::Current() { return g_current.get(); }

// The previous format is destroyed here, so pointers obtained earlier from Current() must not be
// used afterwards.
void PixelFormat::SetCurrent(std::unique_ptr<PixelFormat> format) { g_current = std::move(format); }
