// Threads of the host with a timed join.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace host {

class Thread {
public:
    Thread();
    ~Thread();  // joins when still joinable (waits for ever)
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread; false when already running or the system refused.
    bool Start(std::function<void()> body);
    // Waits at most timeoutMs for the thread to end; true when it ended (and was joined).
    bool Join(uint32_t timeoutMs);
    bool Running() const;
    // When a timed join gave up, the thread can be left to end on its own.
    void Detach();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Identifies the calling thread; the main thread is the one that first called this
// function with markMain (the program's entry does so).
bool IsMainThread();
void MarkMainThread();

}  // namespace host
