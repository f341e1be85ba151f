/*
 * Records SIGINT and SIGTERM in one process-wide flag that normal code polls or takes; several
 * signals before a take count as one.
 */
#include "host/signals.h"

#include <csignal>

#include <atomic>

namespace host {

namespace {

std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnQuitSignal(int) { NoteQuitSignal(); }

}  // namespace

void NoteQuitSignal() noexcept { g_quitSignal.store(1, std::memory_order_relaxed); }

bool QuitSignalPending() { return g_quitSignal.load(std::memory_order_relaxed) != 0; }

bool TakeQuitSignal() { return g_quitSignal.exchange(0, std::memory_order_relaxed) != 0; }

void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, a blocking call can return with EINTR, giving its caller a chance to
    // check the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace host
