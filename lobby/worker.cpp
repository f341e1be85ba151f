/*
 * Runs queued requests one at a time on its own thread. lock_ guards the queue and both flags;
 * changed_ wakes the loop for work and Drain for idleness.
 */
#include "lobby/worker.h"

namespace lobby {

// thread_ is declared last, so the lock, queue and flags exist before Loop uses them.
Worker::Worker() : thread_([this] { Loop(); }) {}

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
        requests_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Worker::Run(std::function<void()> request) {
    if (OnWorker()) {
        request();  // a request that asks for another does it in place
        return;
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        if (stop_) return;
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

void Worker::Drain() {
    // A request that waited here would wait for its own end.
    if (OnWorker()) return;
    std::unique_lock<std::mutex> lk(lock_);
    changed_.wait(lk, [this] { return stop_ || (requests_.empty() && !busy_); });
}

void Worker::Loop() {
    std::unique_lock<std::mutex> lk(lock_);
    for (;;) {
        changed_.wait(lk, [this] { return stop_ || !requests_.empty(); });
        if (stop_) return;
        std::function<void()> r = std::move(requests_.front());
        requests_.pop_front();
        busy_ = true;
        lk.unlock();
        r();
        // Frees what the request captured before Drain can see the worker idle.
        r = nullptr;
        lk.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace lobby
