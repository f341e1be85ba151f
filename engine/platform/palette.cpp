/*
 * Fills tables of 256 packed screen pixels from colour lists and keeps track of the one selected
 * palette. Colours travel in two steps: ReadColors turns the red, green, blue entries of a
 * resource into a blue, green, red list, and Select packs that list through the current pixel
 * format into a new map for the frame buffer. The selection is held both in g_selected and in the
 * application's palette pointer, so selecting and destroying a palette must update both.
 */
#include "engine/platform/palette.h"

#include "engine/platform/application.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/pixelformat.h"
#include "engine/platform/viewcodec.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"

namespace {

VPalette* g_selected = nullptr;

Resource* MakePalette(int32_t, ResourceManager* owner) { return new Palette(owner); }
Resource* MakeView(int32_t, ResourceManager* owner) { return new ViewBitmap(owner); }

}  // namespace

void ColorMap::SetAll(const uint8_t (*list)[4], const PixelFormat& format) {
    for (int i = 0; i < 256; ++i) entries[i] = format.Pack(list[i][2], list[i][1], list[i][0]);
}

void ColorMap::SetAll(const uint8_t (*list)[4]) {
    if (const PixelFormat* format = PixelFormat::Current()) SetAll(list, *format);
}

void ColorMap::SetEntry(int index, const uint8_t* bgr, const PixelFormat& format) {
    if (index < 0 || index > 255) return;
    entries[index] = format.Pack(bgr[2], bgr[1], bgr[0]);
}

void ColorMap::SetEntry(int index, const uint8_t* bgr) {
    if (const PixelFormat* format = PixelFormat::Current()) SetEntry(index, bgr, *format);
}

VPalette::VPalette(ResourceManager* owner) : Resource(kResPalette, owner) {}

VPalette::~VPalette() {
    if (g_selected == this) {
        // Without this, Selected() would go on returning a destroyed object. The application's
        // pointer is cleared only when it still points here.
        g_selected = nullptr;
        if (VApplication* app = VApplication::Instance(); app && app->palette == this)
            app->palette = nullptr;
    }
}

VPalette* VPalette::Selected() { return g_selected; }

void VPalette::Select() {
    if (g_selected == this) return;
    if (Window* window = Window::Main()) window->Clear(host::Rect{});
    g_selected = this;
    if (VApplication* app = VApplication::Instance()) app->palette = this;
}

Palette::Palette(ResourceManager* owner) : VPalette(owner) {}

Palette::~Palette() = default;

bool Palette::ReadColors(const uint8_t* data, int32_t length) {
    if (!data || length < 24) return false;
    int32_t n = data[22] | (data[23] << 8);
    if (n > 256) n = 256;
    // Whole 4-byte entries behind the first 24 bytes count: a length of 34 holds (34 - 24) / 4 = 2
    // colours, even if the count field says 256. List entries from n on keep their earlier values.
    const int32_t held = (length - 24) / 4;
    if (n > held) n = held;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = data + 24 + 4 * i;
        colors[i][0] = e[2];
        colors[i][1] = e[1];
        colors[i][2] = e[0];
        colors[i][3] = 0;
    }
    return true;
}

bool Palette::Load(const char* name) {
    if (!Resource::Load(name)) return false;
    ReadColors(Data(), Length());
    return IsLoaded();
}

bool Palette::LoadFromBytes(const uint8_t* data, int32_t length) {
    ClearData();
    if (!data || length <= 0) return false;
    data_.reset(new uint8_t[static_cast<size_t>(length)]);
    std::copy(data, data + length, data_.get());
    length_ = length;
    ReadColors(Data(), Length());
    return true;
}

void Palette::Select() {
    // The base returns early for a palette that is already selected, but the map below is built on
    // every call, so a repeated Select hands over any changed colours. With no current pixel
    // format the new map stays all zeros.
    VPalette::Select();
    if (FrameBuffer* fb = FrameBuffer::Current()) {
        auto* map = new ColorMap();
        map->SetAll(colors);
        fb->SetColorMap(map);
    }
}

namespace {

bool UsableView(const char*, const uint8_t* data, size_t size) {
    viewcodec::ParsedView view;
    return viewcodec::ParseView({data, size}, view);
}

}  // namespace

void RegisterGraphicsResources() {
    ResourceManager::RegisterType(kResPalette, &MakePalette);
    ResourceManager::RegisterType(kResView, &MakeView);
    ResourceManager::RegisterLooseCheck(kResView, &UsableView);
}
