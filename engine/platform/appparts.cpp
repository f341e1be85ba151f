/*
 * Keeps the current game and sound side in two plain pointers; a deleted game clears its pointer
 * only while still current.
 */
#include "engine/platform/appparts.h"

namespace {
AppGame* g_game = nullptr;
AppSound* g_sound = nullptr;
}  // namespace

AppGame::AppGame() { g_game = this; }

AppGame::~AppGame() { LeaveCurrent(); }

void AppGame::LeaveCurrent() {
    if (g_game == this) g_game = nullptr;
}

AppGame* AppGame::Current() { return g_game; }

AppSound* AppSound::Current() { return g_sound; }

void AppSound::SetCurrent(AppSound* sound) { g_sound = sound; }
