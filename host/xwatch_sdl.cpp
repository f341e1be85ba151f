// The watch on the game window's X connection: Xlib learns that its server went only
// when the program next speaks to it through Xlib, and a thread that waits on the server
// by another road (the GL stack's own connection, a reply it waits for) never does, so a
// lost server could leave the program asleep for ever. A thread of its own polls the
// connection's socket for the server's end closing. Kept apart from host/sdlbackend.cpp:
// the window system's header that this needs defines names that clash with ours.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "host/xwatch.h"

namespace host {

void WatchXConnection(SDL_Window* window, void (*lost)()) {
    static std::once_flag once;
    std::call_once(once, [window, lost] {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return;
        // The X library SDL loaded (never a second copy).
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        using Number = int (*)(Display*);
        auto* number = x11 ? reinterpret_cast<Number>(dlsym(x11, "XConnectionNumber")) : nullptr;
        if (!number) return;
        const int fd = number(info.info.x11.display);
        if (fd < 0) return;
        // SDL keeps the connection open until the process ends: the descriptor stays ours.
        std::thread([fd, lost] {
            pollfd p{fd, 0, 0};  // no events asked: only a hang-up or an error wakes it
            for (;;) {
                p.revents = 0;
                if (poll(&p, 1, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if (p.revents & (POLLHUP | POLLERR)) lost();
                if (p.revents & POLLNVAL) return;
            }
        }).detach();
    });
}

}  // namespace host
