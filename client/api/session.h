// The session state the exports share: the initialisation word, the game status word and
// the UDP port the game gave.
#pragma once
#include <atomic>

namespace api {

struct Session {
    std::atomic<int> initialised{0};
    std::atomic<int> gameConnectStatus{0};
    std::atomic<int> udpPort{0};
    // A fixed port was given: the library opens no UDP game connection of its own.
    std::atomic<bool> fixedUdpPort{false};
};

Session& TheSession();

// The session start and end behind InitializeDLL, InitializeZOLK and CloseDLL.
int StartSession(const char* host, int port);
int EndSession();

}  // namespace api
