// The library's exported functions, bound by name by the game at run time. Nothing else
// of the library is visible outside it.
#include "client/api/session.h"

#define MOXLINK_EXPORT extern "C" __attribute__((visibility("default")))

MOXLINK_EXPORT int InitializeDLL(const char* host, int port) {
    return api::StartSession(host, port);
}

// The game window is accepted but not used.
MOXLINK_EXPORT int InitializeZOLK(const char* host, int port, void* gameWindow, int udpPort) {
    api::Session& s = api::TheSession();
    if (s.initialised == 0) s.udpPort = udpPort > 0 ? udpPort : 0;
    return api::StartSession(host, port);
}

MOXLINK_EXPORT int CloseDLL() { return api::EndSession(); }
