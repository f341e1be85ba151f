// The table of what a back end does for the host's services: the game window and its
// input, the screen upload, cursors, the clipboard, message boxes and the clock. One
// back end is in use, chosen at start (SelectBackend in host/window.h): "sdl", the real
// window system, or "null" (host/nullbackend.h), which takes injected messages, keeps
// the uploaded frame in memory, answers boxes from the scripted answers and runs on a
// manual clock.
//
// The host's own header: the rest of the program reaches these operations through the
// service headers (window.h, video.h, cursor.h, msgbox.h, clock.h), never directly.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/msgbox.h"
#include "host/window.h"

namespace host {

// A window of the window system; the host's GameWindow holds one.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // The id that the back end's input messages name the window by.
    virtual uint32_t Id() const = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    virtual std::string Title() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Raise() = 0;
    virtual void Minimize() = 0;
    virtual bool IsPopup() const = 0;
    // The client area's top left on the screen, and its size.
    virtual void GetPosition(int32_t& x, int32_t& y) const = 0;
    virtual void GetSize(int32_t& width, int32_t& height) const = 0;
    virtual void SetMaximumSize(int32_t width, int32_t height) = 0;
};

// The picture a window shows: a texture in a 16-bit layout.
class NativeScreen {
public:
    virtual ~NativeScreen() = default;
    // Copies a rectangle (already clipped to the screen) of a picture whose top-left
    // pixel of that rectangle is `first`.
    virtual bool Upload(const uint8_t* first, int32_t pitch, const Rect& area) = 0;
    virtual void Present() = 0;
    virtual void Clear() = 0;
};

class NativeCursor {
public:
    virtual ~NativeCursor() = default;
};

// What the back end's input pump hands to the host: messages for a window named by its
// native id (0 for none), and windows whose contents the window system lost.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void Input(uint32_t windowId, const Message& message) = 0;
    virtual void Exposed(uint32_t windowId) = 0;
    // The last key-down repeated (the characters it types repeat too).
    bool lastKeyRepeat = false;
};

struct BoxRequest {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    std::vector<Answer> buttons;
    size_t defaultButton = 0;
    Icon icon = Icon::None;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // The window system. StartVideo is idempotent; false (with the reason) when no
    // window can be made.
    virtual bool StartVideo(std::string& error) = 0;
    virtual bool VideoStarted() const = 0;
    // The first display's usable area (without panels); false when unknown.
    virtual bool GetWorkArea(Rect& area) = 0;
    // The first display's whole size; false when unknown.
    virtual bool GetDisplaySize(int32_t& width, int32_t& height) = 0;
    virtual std::unique_ptr<NativeWindow> CreateWindow(const std::string& titleUtf8,
                                                       const GameWindow::Placement& placement,
                                                       std::string& error) = 0;

    // Input. PumpEvents hands every waiting native event to the sink. WaitEvents
    // returns when a native event is waiting, Wake was called, or timeoutMs passed on
    // the back end's clock. Wake may be called from any thread.
    virtual void PumpEvents(InputSink& sink) = 0;
    virtual void WaitEvents(uint32_t timeoutMs) = 0;
    virtual void Wake() = 0;
    virtual void CaptureMouse(bool capture) = 0;
    // The pointer on the screen; false when unknown.
    virtual bool GetPointer(int32_t& x, int32_t& y) = 0;

    // The screen of a window, in RGB565 (layout565) or RGB555.
    virtual std::unique_ptr<NativeScreen> OpenScreen(NativeWindow& window, int32_t width,
                                                     int32_t height, bool layout565,
                                                     std::string& error) = 0;

    // Monochrome cursors (host/cursor.h has the bit layout); null shows no pointer.
    virtual std::unique_ptr<NativeCursor> CreateCursor(const uint8_t* data, const uint8_t* mask,
                                                       int32_t width, int32_t height, int32_t hotX,
                                                       int32_t hotY) = 0;
    virtual void ShowCursor(const NativeCursor* cursor) = 0;

    // The clipboard's text in UTF-8.
    virtual bool GetClipboard(std::string& utf8) = 0;
    virtual bool SetClipboard(const std::string& utf8) = 0;

    // Shows a box and waits for its answer; false when no box can be shown (the caller
    // then answers it as a box without a player). Called with the box lock held.
    virtual bool ShowBox(const BoxRequest& box, Answer& answer) = 0;

    // The clock: milliseconds since the back end started (wrapping like the multimedia
    // clock), wall-clock seconds, and a sleep of the calling thread.
    virtual uint32_t NowMs() = 0;
    virtual int64_t NowSeconds() = 0;
    virtual void SleepMs(uint32_t ms) = 0;

    // later: audio output device (the sound manager's device: mixed in the audio
    // callback on sdl, driven by render(frames) on null)
};

// A button's label ("OK", "Cancel", ...).
const char* AnswerLabel(Answer answer);
// The answer of a box that nobody answers: Cancel or No where the box has one, else
// its default button (so that no retry loop spins in a run without a player).
Answer UnansweredBox(const std::vector<Answer>& buttons, size_t defaultButton);

// Drops every message waiting for the main thread (a back end starting afresh).
void DiscardMessages();
// The message boxes' scripted answers: replaced (the null back end's), or forgotten so
// that the next box reads HOST_DIALOG_ANSWERS again.
void ReplaceScriptedAnswers(const std::string& commaList, bool scripted);
void ForgetScriptedAnswers();

// The back end in use (the sdl one until SelectBackend picks another).
Backend& CurrentBackend();

// The two back ends.
std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeNullBackend();

}  // namespace host
