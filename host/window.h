// The game window: one window of the window system, owned by the main thread, with a
// Windows-like message model on top. The back end's input (host/backend.h) becomes
// messages: mouse buttons and moves in client coordinates, key-downs with virtual-key
// codes, characters in Windows-1252, close, move, paint. Other threads post messages
// or send calls that the owner thread runs.
//
// The message source (TakeMessage) is read on the main thread only. It gives, in this
// order: calls sent by other threads (run at once, never returned), posted messages,
// messages made from pending input, and finally one paint message for a window that has
// an invalid area.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/api.h"

namespace host {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

// Virtual-key codes of the keys the game compares.
namespace vk {
constexpr int32_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                  kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20,
                  kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                  kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E, kNumpad0 = 0x60,
                  kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F,
                  kF1 = 0x70, kF4 = 0x73, kF10 = 0x79, kF12 = 0x7B;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
}  // namespace vk

// Flags of a message: the modifier keys and mouse buttons held when the event happened,
// and whether a key message repeats (the key was already down).
enum MessageFlag : uint32_t {
    kFlagShift = 1,
    kFlagControl = 2,
    kFlagAlt = 4,
    kFlagLeftButton = 8,
    kFlagRightButton = 16,
    kFlagRepeat = 32,
    kFlagLeftAlt = 64,  // the left Alt key in particular (text typed with it is dropped)
};

struct Message {
    enum Kind : uint32_t {
        kNone = 0,
        kQuit,       // code: the exit code
        kMouseMove,  // x, y: client position
        kLButtonDown,
        kLButtonUp,
        kRButtonDown,
        kRButtonUp,
        kKeyDown,     // key: virtual-key code
        kSysKeyDown,  // a key-down with Alt held, or F10
        kChar,        // key: the character's Windows-1252 code (1..255)
        kPaint,       // x, y, width, height: the invalid area (taken off the window)
        kMove,        // x, y: the client area's new position on the screen
        kClose,       // the window's close button (or the window manager's close)
        kHelp,
        kUser,  // code: a value posted by the program
    };
    Kind kind = kNone;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t key = 0;
    uint32_t flags = 0;
    int32_t code = 0;
    class GameWindow* window = nullptr;
};

// The back end the host's services run on: "sdl" (the default) or "null"
// (host/nullbackend.h). Chosen at start, before any window, screen or cursor is made;
// false for an unknown name or while a window exists.
HOST_API bool SelectBackend(const std::string& name);
HOST_API const char* BackendName();

// Makes sure the window system is up (main thread). False when no window can be made;
// LastVideoError() then says why.
HOST_API bool InitVideo();
HOST_API bool VideoStarted();
HOST_API std::string LastVideoError();

// The usable area of the first display (desktop without panels); false when unknown.
HOST_API bool GetWorkArea(Rect& area);
// The first display's size; false when unknown.
HOST_API bool GetDisplaySize(int32_t& width, int32_t& height);

class NativeWindow;

class HOST_API GameWindow {
public:
    struct Placement {
        int32_t x = 0;  // client area's top left on the screen
        int32_t y = 0;
        int32_t width = 640;  // client size
        int32_t height = 480;
        bool popup = false;    // no frame and caption (the full-screen case)
        bool centred = false;  // let the window system centre it on the first display
    };

    // Creates and shows the window (main thread; the calling thread becomes its owner).
    // The title is Windows-1252. Null when the window cannot be made.
    static std::unique_ptr<GameWindow> Create(std::string_view title, const Placement& placement);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The window that receives SDL's input (the first one made that still exists).
    static GameWindow* Main();

    void SetTitle(std::string_view titleCp1252);
    std::string Title() const;  // Windows-1252
    void Show();
    void Hide();
    void Raise();
    void Minimize();
    // Mouse capture while a button is held: moves outside the window still arrive.
    void CaptureMouse(bool capture);
    // The pointer in client coordinates (may lie outside the window).
    bool GetPointerPosition(int32_t& x, int32_t& y) const;
    // The client area's position on the screen.
    void GetPosition(int32_t& x, int32_t& y) const;
    void SetMaximumSize(int32_t width, int32_t height);

    // Adds to the invalid area; the message source gives a paint message for it when
    // nothing else is waiting.
    void Invalidate(const Rect& area);
    bool HasInvalidArea() const;

    // Any thread: queues a message for the owner thread.
    void Post(const Message& message);
    // Runs work on the owner thread and waits until it has run. On the owner thread it
    // runs at once. False when the window went away before the work could run.
    bool Send(std::function<void()> work);

    // The message handler that Dispatch hands this window's messages to.
    void SetProcedure(std::function<void(const Message&)> procedure);

    // The id the window system knows the window by (for the host's own tests).
    uint32_t NativeId() const { return id_; }
    // Whether the window was made as a pop-up (no frame and caption).
    bool IsPopup() const;
    bool IsOwnerThread() const;
    // The window system's window, for the host's screen.
    NativeWindow* Native() const { return native_.get(); }

private:
    GameWindow() = default;
    friend bool TakeMessage(Message& out);
    friend void Dispatch(const Message& message);
    friend class WindowInputSink;
    struct Shared;

    std::unique_ptr<NativeWindow> native_;
    uint32_t id_ = 0;
    std::shared_ptr<Shared> shared_;
};

// The main thread's next message without waiting; false when none is waiting.
HOST_API bool TakeMessage(Message& out);
// Waits (main thread) until the back end's clock reaches deadlineMs, or until a message
// arrives that had not arrived at the last return of this wait (input, a post from
// another thread), whichever comes first; true for a message. Messages that wait for
// TakeMessage do not end the next wait again, so a loop that leaves them for later
// does not spin.
HOST_API bool WaitForMessage(uint32_t deadlineMs);
// Hands a message to its window's procedure (a message without a window goes to the
// main window's). Quit messages have no procedure and are dropped here.
HOST_API void Dispatch(const Message& message);
// Queues a quit message (any thread).
HOST_API void PostQuit(int32_t code);
// Queues a message for the main window (any thread). The window is found under the
// lock that guards the queue, so a window that goes away at the same time either takes
// the message with it or never sees it. False when there is no main window.
HOST_API bool PostToMainWindow(const Message& message);

// The clipboard's text in Windows-1252 ("" when it holds none), and setting it.
HOST_API std::string GetClipboardText();
HOST_API bool SetClipboardText(std::string_view textCp1252);

}  // namespace host
