#include "host/sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace host {

// ---------------------------------------------------------------------------
// CriticalSection

struct CriticalSection::Impl {
    std::recursive_mutex mutex;
};

CriticalSection::CriticalSection() : impl_(std::make_unique<Impl>()) {}
CriticalSection::~CriticalSection() = default;
void CriticalSection::Enter() { impl_->mutex.lock(); }
bool CriticalSection::TryEnter() { return impl_->mutex.try_lock(); }
void CriticalSection::Leave() { impl_->mutex.unlock(); }

// ---------------------------------------------------------------------------
// Events
//
// All events share one mutex. A waiter registers its own condition variable with
// every event it waits on; Set wakes the registered waiters, and the first one to
// get the mutex back takes an auto-reset event. This makes waiting on several
// events at once simple and free of lost wake-ups.

namespace {
std::mutex& EventMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

struct Event::Impl {
    bool manual = false;
    bool set = false;
    std::vector<std::condition_variable*> waiters;
};

Event::Event(bool manualReset, bool initiallySet) : impl_(std::make_unique<Impl>()) {
    impl_->manual = manualReset;
    impl_->set = initiallySet;
}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard<std::mutex> g(EventMutex());
    impl_->set = true;
    for (auto* cv : impl_->waiters) cv->notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> g(EventMutex());
    impl_->set = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> g(EventMutex());
    return impl_->set;
}

bool Event::Wait(uint32_t timeoutMs) {
    Event* self = this;
    return WaitAny({self}, timeoutMs) == 0;
}

int WaitAny(const std::vector<Event*>& events, uint32_t timeoutMs) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lk(EventMutex());

    auto take = [&]() -> int {
        for (size_t i = 0; i < events.size(); ++i) {
            Event::Impl* e = events[i]->impl_.get();
            if (e->set) {
                if (!e->manual) e->set = false;
                return static_cast<int>(i);
            }
        }
        return kWaitTimeout;
    };

    int got = take();
    if (got != kWaitTimeout || timeoutMs == 0 || events.empty()) return got;

    std::condition_variable cv;
    for (Event* e : events) e->impl_->waiters.push_back(&cv);
    for (;;) {
        if (timeoutMs == kInfinite) {
            cv.wait(lk);
        } else if (cv.wait_until(lk, deadline) == std::cv_status::timeout) {
            got = take();
            break;
        }
        got = take();
        if (got != kWaitTimeout) break;
    }
    for (Event* e : events) {
        auto& w = e->impl_->waiters;
        w.erase(std::find(w.begin(), w.end(), &cv));
    }
    return got;
}

}  // namespace host
