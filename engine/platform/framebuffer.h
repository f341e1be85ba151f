// The frame buffer: the one off-screen picture everything is drawn into, 640 x 480 in
// the screen's 16-bit layout, kept top row first. What drawing changes is recorded as
// dirty rectangles; Present uploads only those to the window's texture and shows it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/object.h"
#include "engine/platform/palette.h"
#include "engine/platform/pixelformat.h"
#include "host/window.h"

namespace host {
class Screen;
}

class FrameBuffer : public Object {
public:
    // Detects the screen format (a depth other than the one asked for ends the program
    // with exit code 3 after its box), lets the main window create its window when it
    // has none, makes the current pixel format and the pixel memory, opens the window's
    // screen and presents the first frame. When no window or no screen can be made it
    // shows "Unable to create working DIB." and has no pixels (ScreenFailed).
    FrameBuffer(int32_t width, int32_t height, int32_t bitsPerPixel);
    // A frame buffer with pixel memory only (no window, no screen), for tests and tools;
    // the pixel format is made from the masks given.
    FrameBuffer(int32_t width, int32_t height, const ChannelMasks& masks);
    ~FrameBuffer() override;

    // The application's frame buffer (the last one made that still exists).
    static FrameBuffer* Current();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BitsPerPixel() const { return bitsPerPixel_; }
    int32_t RowStep() const { return rowStep_; }  // bytes from one row to the next below
    bool HasPixels() const { return topRow_ != nullptr; }
    uint8_t* TopRow() { return topRow_; }
    // Pixel (x, y) of a 16-bit buffer; no check.
    uint16_t* Pixel16(int32_t x, int32_t y) {
        return reinterpret_cast<uint16_t*>(topRow_ + y * rowStep_) + x;
    }
    uint8_t* Pixel8(int32_t x, int32_t y) { return topRow_ + y * rowStep_ + x; }

    // The colour map for 8-bit pictures without one of their own (null until a palette
    // is selected). SetColorMap deletes the old map and takes the new one.
    ColorMap* CurrentColorMap() const { return colorMap_.get(); }
    void SetColorMap(ColorMap* map);

    // Records a changed area (clipped to the buffer); drawing operations call it.
    void AddDirty(const host::Rect& area);
    void AddDirtyAll() { AddDirty({0, 0, width_, height_}); }
    const std::vector<host::Rect>& DirtyRects() const { return dirty_; }
    bool IsDirty() const { return !dirty_.empty(); }

    // Uploads the dirty rectangles to the window's texture (nothing when none is dirty)
    // and shows the texture; the dirty list is emptied.
    void Present();
    // Shows black in the window (the frame buffer keeps its pixels; all of it becomes
    // dirty so that the next Present puts it back).
    void ClearScreen();

    // Uploads made so far (one per rectangle) and presents, for tests and benchmarks.
    uint64_t UploadCount() const;
    uint64_t PresentCount() const;
    host::Screen* Screen() const { return screen_.get(); }
    // Lets go of the window's screen (the window is going away); drawing goes on into
    // the pixels, and Present shows nothing until OpenScreen.
    void ReleaseScreen();
    // Opens the screen on the main window again (after it was made anew) and presents.
    void OpenScreen();
    // Whether the window or its screen could not be made (the program cannot run).
    bool ScreenFailed() const { return screenFailed_; }

    // At most this many separate dirty rectangles are kept; more are merged.
    static constexpr size_t kMaxDirtyRects = 16;

private:
    void MakePixels();
    // Shows the main window and presents the whole picture on its screen.
    void ShowWithFrame();
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bitsPerPixel_ = 0;
    int32_t rowStep_ = 0;
    uint8_t* topRow_ = nullptr;
    std::unique_ptr<uint8_t[]> pixels_;
    std::unique_ptr<ColorMap> colorMap_;
    std::unique_ptr<host::Screen> screen_;
    std::vector<host::Rect> dirty_;
    bool screenFailed_ = false;
};

// Adds an area to a list of dirty rectangles: it is merged with every rectangle it
// touches, so that no two overlap; beyond maxRects, the two whose union adds the least
// area are merged until the list fits.
void AddDirtyRect(std::vector<host::Rect>& rects, host::Rect area, size_t maxRects);

// The fatal texts and the exit code of a screen that is not 16-bit.
inline constexpr const char* kNot16BitText = "Velko Casino must be run in 16-bit color mode.";
inline constexpr int kNot16BitExitCode = 3;
// The exit code when the game's window or its screen cannot be made.
inline constexpr int kNoScreenExitCode = 1;
