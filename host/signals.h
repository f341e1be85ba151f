// SIGINT and SIGTERM: the program ends as a quit does. The handler only notes the
// signal; the main loop turns it into a forced quit, and a message box being shown
// stops waiting for its answer.
#pragma once
#include "host/api.h"

namespace host {

HOST_API void InstallQuitSignalHandlers();
// What the handler does (tests call it too). Async-signal-safe.
HOST_API void NoteQuitSignal() noexcept;
// Whether a quit signal came and was not yet taken.
HOST_API bool QuitSignalPending();
// Takes the noted signal (true when there was one).
HOST_API bool TakeQuitSignal();

}  // namespace host
