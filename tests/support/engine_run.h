// The game program's own start-up and main loop in a test: on the null back end, with a
// settings file naming the archives to read, and the player's input injected as the
// window system would send it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/application.h"
#include "host/window.h"

namespace testsupport {

// One input message as the window system sends it.
host::Message Input(host::Message::Kind kind, int32_t x = 0, int32_t y = 0, uint32_t flags = 0,
                    int32_t key = 0);

// The sound's share of one main-loop pass on the null back end: the manual audio device
// plays a tick's worth (1/60 s) and the sound manager takes its next step, so that lines
// end and cue their scripts. A test calls it after each pass it makes.
void PlaySoundTick();
// A left click at a point of the window (the pointer moves there first).
void ClickAt(int32_t x, int32_t y);
// A key typed: its key-down message and its character.
void TypeKey(int32_t character);

// The player's first moves in a room, right after entering it: a click at (x, y) and a
// key typed, queued in the pass that made the room, as the window system sends them. Every
// room test makes them (its game's NewRoom calls ClickAndTypeOnEntry after the room's
// Init) and checks what the room did with them, so that a room that leaves the game busy
// (the window then drops every click and key) fails its test.
void ClickAndTypeOnEntry(int32_t x, int32_t y, int32_t character);
// How many of the four events of the last ClickAndTypeOnEntry (button down, button up,
// key down, character) reached the main window's routing in the pass that queued them.
int EntryInputReached();

// Where the game's archives are.
struct Archives {
    std::string resource;
    std::string audio;
    std::string sync;
};

// The archives the build makes into `folder`.
Archives DataSetIn(const std::string& folder);

// Starts the null back end, writes the game's settings naming `archives`, installs the
// game program's parts (InstallGameParts) with the game `factory` makes, and runs the
// application to its end: its exit code (-1: no null back end).
int RunApplication(VApplication::GameFactory factory, const Archives& archives);

}  // namespace testsupport
