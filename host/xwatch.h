// The watch on the game window's connection to the X server (host/xwatch_sdl.cpp), for
// the sdl back end; not part of the host's API.
#pragma once

struct SDL_Window;

namespace host {

// Once a process: when the window's connection to its X server closes at the server's
// end, lost() is called from a thread of its own (it ends the program). Nothing for a
// window of another window system.
void WatchXConnection(SDL_Window* window, void (*lost)());

}  // namespace host
