/*
 * Holds one process-wide pointer in an atomic, so any thread can read it.
 */
#include "client/connections/LobbyWindows.h"

#include <atomic>

namespace {
std::atomic<LobbyWindows*> g_windows{nullptr};
}  // namespace

void SetLobbyWindows(LobbyWindows* windows) { g_windows = windows; }
LobbyWindows* GetLobbyWindows() { return g_windows.load(); }
