// The session state the exports share: the initialisation word and the UDP port the game
// gave. The game status word and the fixed-port flag belong to the client session
// (ClientSession, LobbyState), which the start makes.
#pragma once
#include <atomic>

namespace api {

struct Session {
    std::atomic<int> initialised{0};
    std::atomic<int> udpPort{0};  // above 0: a fixed port
};

Session& TheSession();

// The session start and end behind InitializeDLL, InitializeZOLK and CloseDLL.
int StartSession(const char* host, int port);
int EndSession();

}  // namespace api
