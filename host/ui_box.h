// Message boxes of the UI thread's windows: owned by one of its windows, or standing
// over every window (the game's window, which cannot own them). Texts are Windows-1252
// and always shown as plain text, never as markup.
//
// In scripted runs (ui.h), and wherever the UI thread cannot run, the box goes to the
// message box service (msgbox.h): its "box: CAPTION: TEXT" line and the next scripted
// answer. With HOST_UI_SHOTS naming a folder, a scripted box is also drawn off screen
// and its picture saved there ("box.png", then "box-2.png", ...).
#pragma once
#include <string>
#include "host/api.h"

#include "host/msgbox.h"
#include "host/ui_form.h"

namespace host::ui {

struct BoxRequest {
    WindowId owner = 0;      // the owning window while it exists; 0: none
    bool stayOnTop = false;  // over every other window
    bool foreground = false;
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultIndex = 0;  // 0 = the first button of the set
};

// Shows the box, waits for the answer. Callable from any thread.
HOST_API Answer ShowBox(const BoxRequest& request);

}  // namespace host::ui
