// Windows of the UI thread that stay open while the program goes on (the lobby window,
// the game chat, the news windows): a form (ui_form.h) shown modeless, with its handler
// called on the UI thread for everything the user does. Other threads reach a window
// through With (waits) or PostTo (queued); both run the work on the UI thread with the
// window's Form, and do nothing once the window is gone.
//
// Also here: what the windows need to know of the machine: the desktop, the screen's
// resolution, the system's colours and language, text widths in a font, the beep.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "host/api.h"

#include "host/ui_form.h"

namespace host::ui {

// Opens the window (shown unless show is false) and returns its id; 0 when the UI
// thread cannot run. The handler must outlive the window. A window is placed where
// SetFrame puts it, else centred on the desktop.
HOST_API WindowId OpenWindow(const FormSpec& spec, FormHandler& handler, bool show = true);
// Closes and destroys the window (as its form's End does). Waits for the UI thread.
HOST_API void CloseWindow(WindowId id);
// Runs work with the window's form on the UI thread and waits; false (work not run)
// when the window does not exist.
HOST_API bool With(WindowId id, const std::function<void(Form&)>& work);
// Queues work for the window; it is dropped when the window is gone by then.
HOST_API bool PostTo(WindowId id, std::function<void(Form&)> work);

// Test hooks: a key pressed on, and a left click in the middle of, a control of a window
// (0: the window itself), given to it as the window system gives them (the window's key
// filter sees them first). On the UI thread or from any other.
HOST_API void SendKey(WindowId id, int control, const KeyPress& key);
HOST_API void SendClick(WindowId id, int control);

// The desktop's work area (without the panels of the system).
HOST_API Area DesktopArea();
// The name of the window system platform the UI thread draws on ("xcb", "offscreen",
// ...); empty when the UI thread does not run.
HOST_API std::string PlatformName();
// A picture of the whole screen as the window system shows it (every program's
// windows); null when it cannot be taken.
HOST_API std::shared_ptr<Picture> GrabScreen();
// Vertical dots per logical inch of the screen.
HOST_API int ScreenDpiY();
// The width in pixels of text in a font of that face and size (tenths of a point).
HOST_API int FontTextWidth(const std::string& face, int tenths, const std::string& text);

enum class SystemColour {
    kActiveCaption,
    kCaptionText,
    kButtonFace,
    kButtonText,
    kHighlight,
    kHighlightText,
    kWindow,
    kWindowText
};
// 0xRRGGBB.
HOST_API uint32_t GetSystemColour(SystemColour which);

// The primary language of the user's locale as the service numbers languages: 7
// German, 9 English, 12 French, ...; 0 when unknown. From LC_ALL, LC_MESSAGES or LANG.
HOST_API int SystemPrimaryLanguage();

// Opens a web page in the user's browser: only http and https addresses, anything else
// is refused (false). In scripted runs nothing is opened: the address is written to
// standard error as "web: ADDRESS".
HOST_API bool OpenWebPage(const std::string& address);

// The default beep; BeepCount counts them (for tests).
HOST_API void Beep();
HOST_API int BeepCount();

}  // namespace host::ui
