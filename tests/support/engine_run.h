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

// A left click at a point of the window (the pointer moves there first).
void ClickAt(int32_t x, int32_t y);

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
