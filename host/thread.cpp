#include "host/thread.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/sync.h"

namespace host {

struct Thread::Impl {
    std::thread thread;
    Event done{true, false};  // manual reset: set when the body has returned
    std::atomic<bool> started{false};
};

Thread::Thread() : impl_(std::make_shared<Impl>()) {}

Thread::~Thread() {
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool Thread::Start(std::function<void()> body) {
    if (Running()) return false;
    if (impl_->thread.joinable()) impl_->thread.join();  // an earlier run that ended
    impl_->done.Reset();
    // The new thread holds its own reference, so that a detached thread that outlives
    // this object still has its state.
    std::shared_ptr<Impl> state = impl_;
    impl_->started = true;
    try {
        impl_->thread = std::thread([state, body = std::move(body)]() {
            if (body) body();
            state->done.Set();
        });
    } catch (const std::system_error&) {
        impl_->started = false;
        impl_->done.Set();
        return false;
    }
    return true;
}

bool Thread::Join(uint32_t timeoutMs) {
    if (!impl_->thread.joinable()) return true;
    if (!impl_->done.Wait(timeoutMs)) return false;
    impl_->thread.join();
    impl_->started = false;
    return true;
}

bool Thread::Running() const { return impl_->started && !impl_->done.IsSet(); }

void Thread::Detach() {
    if (impl_->thread.joinable()) impl_->thread.detach();
    // A detached run is no longer ours: a new state lets Start begin afresh.
    impl_ = std::make_shared<Impl>();
}

namespace {
std::once_flag g_mainOnce;
std::thread::id g_mainId;
std::atomic<bool> g_mainMarked{false};
}  // namespace

void MarkMainThread() {
    std::call_once(g_mainOnce, [] {
        g_mainId = std::this_thread::get_id();
        g_mainMarked = true;
    });
}

bool IsMainThread() { return g_mainMarked && std::this_thread::get_id() == g_mainId; }

}  // namespace host
