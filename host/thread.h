// Threads of the host with a timed join.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "host/api.h"

namespace host {

class HOST_API Thread {
public:
    Thread();
    ~Thread();  // joins when still joinable (waits for ever)
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread; false when already running or the system refused.
    // A run that has ended (and not yet been joined) is joined first.
    bool Start(std::function<void()> body);
    // Waits at most timeoutMs for the thread to end; true when it ended (and was joined).
    bool Join(uint32_t timeoutMs);
    bool Running() const;
    // When a timed join gave up, the thread can be left to end on its own; the object
    // is then free for a new Start.
    void Detach();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Identifies the calling thread. The main thread is the first one to call
// MarkMainThread (the program's entry does so); before any call, no thread is main.
HOST_API bool IsMainThread();
HOST_API void MarkMainThread();

}  // namespace host
