// The session state the exports share: the initialisation word and the UDP port the game
// gave, and the session start and end behind InitializeDLL, InitializeZOLK and CloseDLL.
// The game status word, the roster and the connections belong to the client session
// (ClientSession), which the start makes and the end releases.
#pragma once
#include <atomic>

class ClientSession;

namespace api {

struct Session {
    std::atomic<int> initialised{0};
    std::atomic<int> udpPort{0};  // above 0: a fixed port
};

Session& TheSession();

// The client session while the library is initialised, else null.
ClientSession* Live();

int StartSession(const char* host, int port);
// Ends the session: new notifications stop and those under way are waited for, the
// session's registrations are cleared, the status word goes to 0 and the application
// object closes. 0 when the library was not initialised.
int EndSession();

}  // namespace api
