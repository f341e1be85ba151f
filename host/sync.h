// Synchronisation primitives of the host: critical sections and events (auto-reset or
// manual-reset) with a wait on several events at once.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/api.h"

namespace host {

// A recursive lock (the same thread may enter it again).
class HOST_API CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void Enter();
    bool TryEnter();
    void Leave();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Scoped Enter/Leave.
class HOST_API Lock {
public:
    explicit Lock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~Lock() { cs_.Leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& cs_;
};

constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr int kWaitTimeout = -1;

// An event that, once set, releases exactly one waiter and resets itself
// (or, with manual reset, stays set until Reset).
class HOST_API Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void Set();
    void Reset();
    // True when the event was set within timeoutMs (kInfinite waits for ever; 0 looks
    // without waiting). An auto-reset event is reset by the wait that reports it.
    bool Wait(uint32_t timeoutMs = kInfinite);
    // The current state, without waiting and without resetting it.
    bool IsSet() const;
    struct Impl;

private:
    friend int WaitAny(const std::vector<Event*>&, uint32_t);
    std::unique_ptr<Impl> impl_;
};

// Waits until one of the events is set; returns its index (the lowest when several
// are set; an auto-reset event that is reported is reset), or kWaitTimeout.
HOST_API int WaitAny(const std::vector<Event*>& events, uint32_t timeoutMs = kInfinite);

}  // namespace host
