// Colour maps (256 screen pixels for the 8-bit colour indices of pictures) and the
// palette resources ("PAL") that can supply the frame buffer's map.
#pragma once
#include <array>
#include <cstdint>

#include "engine/resources/resource.h"

class PixelFormat;

class ColorMap {
public:
    ColorMap() { entries.fill(0); }
    // Every entry i becomes the packed colour of list entry i (bytes blue, green, red,
    // and one ignored byte). With no pixel format the map stays as it is.
    void SetAll(const uint8_t (*list)[4]);
    void SetAll(const uint8_t (*list)[4], const PixelFormat& format);
    // Entry index (0..255) becomes the packed colour (bytes blue, green, red).
    void SetEntry(int index, const uint8_t* bgr);
    void SetEntry(int index, const uint8_t* bgr, const PixelFormat& format);

    uint16_t operator[](int index) const { return entries[index & 255]; }
    const uint16_t* Data() const { return entries.data(); }

    std::array<uint16_t, 256> entries;
};

// PAL data: 22 bytes of header, a 16-bit colour count n (up to 256) at 22, then n
// entries of red, green, blue and one byte not read.
class VPalette : public Resource {
public:
    explicit VPalette(ResourceManager* owner = nullptr);
    ~VPalette() override;
    // When this is not the selected palette: clears the window's drawing area to black
    // and becomes the selected palette.
    virtual void Select();

    static VPalette* Selected();
};

class Palette : public VPalette {
public:
    explicit Palette(ResourceManager* owner = nullptr);
    ~Palette() override;
    bool Load(const char* name) override;
    // Takes PAL data from memory (as Load does with the bytes it found).
    bool LoadFromBytes(const uint8_t* data, int32_t length);
    // Gives the frame buffer a colour map made from the colour list.
    void Select() override;

    // Copies the colours of PAL data into the list; false for data too short for its
    // header (the list is then untouched). Counts above 256 or beyond the data are cut.
    bool ReadColors(const uint8_t* data, int32_t length);

    uint8_t colors[256][4] = {};  // blue, green, red, 0
};

// Makes the resource manager build Palettes for type 2 and ViewBitmaps for type 5
// (the frame buffer calls it; calling it again does no harm).
void RegisterGraphicsResources();
