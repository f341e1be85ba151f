// The base of the game's worker threads. The worker and the thread that starts and
// stops it share only the stop event.
#pragma once
#include <cstdint>

#include "host/sync.h"
#include "host/thread.h"

class ThreadBase {
public:
    enum class Priority { Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

    ThreadBase();
    // Stops the thread. A class that overrides Run must call Stop in its own
    // destructor, so that Run never runs on a half-destroyed object.
    virtual ~ThreadBase();
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // The thread's body; the base waits for the stop event and returns 1.
    virtual uint32_t Run();
    // Starts the thread (a running one is left as it is); false when it could not be
    // created.
    virtual bool Start();
    // When running: signals the stop event and waits for the thread to end.
    virtual void Stop();

    bool Running() const { return thread_.Running(); }
    // The priority is kept for the record; threads here all run at the normal one.
    void SetPriority(Priority p) { priority_ = p; }
    Priority GetPriority() const { return priority_; }
    // The value Run returned the last time it ended.
    uint32_t ExitCode() const { return exitCode_; }

protected:
    host::Event& StopEvent() { return stopEvent_; }

private:
    host::Thread thread_;
    host::Event stopEvent_{false, false};  // auto-reset, not signalled
    bool started_ = false;
    Priority priority_ = Priority::Normal;
    uint32_t exitCode_ = 0;
};
