// The screen's 16-bit pixel layout: packing of 8-bit intensities into pixels and the
// 32 x 32 x 32 blend table that every translucent drawing uses. Three sets of routines
// exist: 5-6-5, 5-5-5 and a general one for any other channel masks; all give the same
// results for the same masks.
#pragma once
#include <cstdint>
#include <memory>

struct ChannelMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};

// What a screen's bitmap description reports: its bit count, whether it carries
// bit-field masks, and those masks.
struct ScreenDescription {
    int32_t bitCount = 0;
    bool bitFields = false;
    ChannelMasks masks;
};

// The depth and masks a screen description stands for: bit-field masks give the bits
// of their union (15 counts as 16); a plain 16-bit screen is 5-5-5; anything else has
// no masks and its bit count.
int32_t ScreenFormatFromDescription(const ScreenDescription& description, ChannelMasks& masks);

// The game window's screen format. The screen here is the window's 16-bit texture
// (5-6-5), so the answer is 16 with the 5-6-5 masks.
int32_t DetectScreenFormat(ChannelMasks& masks);

class PixelFormat {
public:
    enum class Routines { k565, k555, kGeneral };

    explicit PixelFormat(const ChannelMasks& masks);

    uint16_t Pack(uint8_t red, uint8_t green, uint8_t blue) const {
        switch (routines_) {
        case Routines::k565:
            return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
        case Routines::k555:
            return static_cast<uint16_t>(((red & 0xF8) << 7) | ((green & 0xF8) << 2) | (blue >> 3));
        default: return PackGeneral(red, green, blue);
        }
    }

    // One blended pixel: level 0..31 is the weight of the source in 32nds.
    uint16_t Blend(uint16_t destination, uint16_t source, int level) const {
        const uint8_t* t = table_.get() + (level & 31);
        switch (routines_) {
        case Routines::k565:
            return static_cast<uint16_t>(
                (t[((source >> 11) & 31) * 1024 + ((destination >> 11) & 31) * 32] << 11) |
                (t[((source >> 6) & 31) * 1024 + ((destination >> 6) & 31) * 32] << 6) |
                t[(source & 31) * 1024 + (destination & 31) * 32]);
        case Routines::k555:
            return static_cast<uint16_t>(
                (t[((source >> 10) & 31) * 1024 + ((destination >> 10) & 31) * 32] << 10) |
                (t[((source >> 5) & 31) * 1024 + ((destination >> 5) & 31) * 32] << 5) |
                t[(source & 31) * 1024 + (destination & 31) * 32]);
        default: return BlendGeneral(destination, source, level);
        }
    }

    // Two pixels in one 32-bit word (first pixel in the low half); equals two Blends.
    uint32_t BlendPair(uint32_t destination, uint32_t source, int level) const {
        return Blend(static_cast<uint16_t>(destination), static_cast<uint16_t>(source), level) |
               (static_cast<uint32_t>(Blend(static_cast<uint16_t>(destination >> 16),
                                            static_cast<uint16_t>(source >> 16), level))
                << 16);
    }

    // Blend table entry (i, j, k): source value i over destination value j at level k.
    uint8_t TableEntry(int i, int j, int k) const {
        return table_[(i & 31) * 1024 + (j & 31) * 32 + (k & 31)];
    }

    Routines WhichRoutines() const { return routines_; }
    const ChannelMasks& Masks() const { return masks_; }
    // Per channel (0 red, 1 green, 2 blue).
    int Position(int channel) const { return position_[channel]; }
    int Loss(int channel) const { return loss_[channel]; }
    int LowBit(int channel) const { return low_[channel]; }
    int RotationHigh(int channel) const { return rotHigh_[channel]; }
    int RotationMid(int channel) const { return rotMid_[channel]; }

    // Forces the general routines (to compare them with the special ones).
    void UseGeneralRoutines() { routines_ = Routines::kGeneral; }

    // The current pixel format (made and replaced by the frame buffer); null before.
    static PixelFormat* Current();
    static void SetCurrent(std::unique_ptr<PixelFormat> format);

private:
    uint16_t PackGeneral(uint8_t red, uint8_t green, uint8_t blue) const;
    uint16_t BlendGeneral(uint16_t destination, uint16_t source, int level) const;
    uint32_t Top5(uint32_t pixel, int channel) const;
    uint32_t Place5(uint32_t value, int channel) const;

    ChannelMasks masks_;
    uint32_t mask_[3] = {};
    int position_[3] = {};
    int loss_[3] = {};
    int low_[3] = {};
    int rotHigh_[3] = {};
    int rotMid_[3] = {};
    std::unique_ptr<uint8_t[]> table_;  // 32,768 entries
    Routines routines_ = Routines::kGeneral;
};
