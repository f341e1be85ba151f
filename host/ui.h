// The UI thread: one thread per process on which every window and dialog of the client
// library lives. It is started on first use and lives until the process ends (its
// application object is made once and never deleted). Other threads hand work to it
// and wait (Call) or queue it (Post); on the UI thread itself both run the work at once
// or in order. Never Call while holding a lock that work on the UI thread may take.
//
// Scripted runs: when HOST_UI_SCRIPT or HOST_DIALOG_ANSWERS is set (or a test installed
// a script), dialogs and boxes are answered from the script (ui_form.h, msgbox.h) and the
// UI thread draws off screen unless QT_QPA_PLATFORM names another platform. Without a
// script and without a display, the UI thread does not start: dialogs then end as
// cancelled and boxes fall back to the message box service.
#pragma once
#include <functional>
#include "host/api.h"

namespace host::ui {

// Starts the UI thread when needed; true while it runs.
HOST_API bool Start();
HOST_API bool OnUiThread();

// Runs work on the UI thread and waits until it has returned. False (and work not run)
// when the UI thread cannot run.
HOST_API bool Call(const std::function<void()>& work);
// Queues work for the UI thread without waiting. False when the UI thread cannot run.
HOST_API bool Post(std::function<void()> work);

// True when dialogs and boxes are answered from a script instead of a person.
HOST_API bool Scripted();

// The wait cursor over every window of the UI thread, on or off (not counted: one off
// ends any number of ons). Callable from any thread.
HOST_API void SetWaitCursor(bool on);
HOST_API bool WaitCursorShown();

}  // namespace host::ui
