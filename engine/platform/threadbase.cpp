/*
 * Runs a body on a worker thread and ends it by setting an event and joining. started_ stays true
 * after Run returns by itself, so the thread still gets joined.
 */
#include "engine/platform/threadbase.h"

ThreadBase::ThreadBase() = default;

ThreadBase::~ThreadBase() { Stop(); }

uint32_t ThreadBase::Run() { return stopEvent_.Wait(host::kInfinite) ? 1 : 0; }

bool ThreadBase::Start() {
    if (started_ && thread_.Running()) return true;
    if (started_) thread_.Join(host::kInfinite);  // a run that ended on its own
    // Clears a stop signal that the last run never consumed; otherwise the new Run could end at
    // once.
    stopEvent_.Reset();
    started_ = thread_.Start([this] { exitCode_ = Run(); });
    return started_;
}

void ThreadBase::Stop() {
    if (!started_) return;
    stopEvent_.Set();
    thread_.Join(host::kInfinite);
    started_ = false;
}
