// The null back end: the host's services with no window system at all. It takes
// injected messages as its input, keeps the uploaded frame in memory (for golden
// comparisons), answers message boxes from the scripted answers, and runs on a manual
// clock. The game's logic (rooms, scripts, table games) runs on it in tests with the
// real engine.
//
// The clock moves only when told: AdvanceMs, a sleep (which returns at once with the
// clock moved on), or a wait for input that finds none (the clock moves to the end of
// the wait). So the main loop runs its passes in virtual time, tick after tick.
//
// Displays: one, 1024 x 768 with that whole area usable, unless SetDisplay says else.
// Windows get the native ids 1, 2, ...; a window opens its screen in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/api.h"
#include "host/window.h"

namespace host::null {

// Makes the null back end the one in use, fresh: clock at 0, no input waiting, no
// frame presented, the default display, the clipboard empty, no scripted answers
// (boxes then take their unanswered button). No window may exist (false otherwise).
HOST_API bool Start();

// The manual clock.
HOST_API void AdvanceMs(uint32_t ms);
HOST_API uint32_t NowMs();

// An input message for a window (message.window; null: the first window still open),
// taken by the next pump as if the window system had sent it. Any thread.
HOST_API void Inject(const Message& message);
// Messages injected and not yet taken.
HOST_API size_t PendingInput();
// The pointer on the screen, as the synthetic mouse move reads it.
HOST_API void SetPointer(int32_t screenX, int32_t screenY);
// Whether a window holds the mouse capture.
HOST_API bool MouseCaptured();

// The display: its whole size and its usable area.
HOST_API void SetDisplay(int32_t width, int32_t height, const Rect& workArea);
// From now on no window (video == false) or no screen (screen == false) can be made;
// Start puts both back.
HOST_API void SetVideoAvailable(bool video, bool screen = true);

// The last picture presented on a window's screen: RGB565 or RGB555 pixels, rows top
// first. Stays after the window has gone.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    bool layout565 = true;
    std::vector<uint16_t> pixels;
    uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
HOST_API Frame PresentedFrame();
HOST_API uint64_t PresentCount();
HOST_API uint64_t ClearCount();

// The cursor shown last: its hot spot, or hidden (no pointer), or none shown yet.
struct CursorState {
    bool shown = false;   // a cursor was set at all
    bool hidden = false;  // the pointer is hidden
    int32_t hotX = 0;
    int32_t hotY = 0;
};
HOST_API CursorState ShownCursor();

// The answers the message boxes take, in order (a comma list such as "yes,ok,cancel",
// as HOST_DIALOG_ANSWERS has it). Every box also writes its "box: CAPTION: TEXT" line.
HOST_API void SetAnswers(const std::string& commaList);

}  // namespace host::null
