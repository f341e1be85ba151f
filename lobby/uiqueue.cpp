/*
 * Queues work from any thread and runs it on the UI thread in short slices, each posted to the
 * UI's own message handling. Pushing adds an item under the lock and posts a slice only if none is
 * pending; a slice takes items until its time is up and posts a successor if work is left. The
 * state is shared with the posted slices, so one that arrives after the queue is destroyed still
 * finds it, sees it stopped and does nothing.
 */
#include "lobby/uiqueue.h"

#include "host/ui.h"

namespace lobby {

struct UiQueue::State {
    std::mutex lock;
    std::deque<Item> work;
    bool posted = false;
    bool stopped = false;
    int depth = 0;  // slices running (a box shown by work runs the next one inside)
    Work afterSlice;
    std::chrono::microseconds slice;

    bool Take(Item* w) {
        std::lock_guard<std::mutex> g(lock);
        if (stopped || work.empty()) return false;
        *w = std::move(work.front());
        work.pop_front();
        return true;
    }
    // Work not done yet goes back first in line.
    void PutBack(Item w) {
        std::lock_guard<std::mutex> g(lock);
        if (!stopped) work.push_front(std::move(w));
    }
    // Runs an item until the time given; false when it is not done.
    static bool Run(Item& w, Clock::time_point until) {
        // Plain work can't be interrupted; the time limit only reaches work that has a part.
        if (!w.part) {
            w.work();
            return true;
        }
        return w.part(until);
    }
};

UiQueue::UiQueue(Work afterSlice, std::chrono::microseconds slice)
    : state_(std::make_shared<State>()) {
    state_->afterSlice = std::move(afterSlice);
    state_->slice = slice;
}

UiQueue::~UiQueue() { Stop(); }

void UiQueue::Push(Work work) { PushItem(Item{std::move(work), nullptr}); }

void UiQueue::PushPart(Part work) { PushItem(Item{nullptr, std::move(work)}); }

void UiQueue::PushItem(Item item) {
    bool post = false;
    {
        std::lock_guard<std::mutex> g(state_->lock);
        if (state_->stopped) return;
        state_->work.push_back(std::move(item));
        post = !state_->posted;
        state_->posted = true;
    }
    if (post) Schedule();
}

void UiQueue::Schedule() {
    std::shared_ptr<State> state = state_;
    if (!host::ui::Post([state] { RunSlice(state); })) {
        std::lock_guard<std::mutex> g(state->lock);
        // Cleared after a failed post, so that the next push tries again instead of relying on a
        // slice that won't come.
        state->posted = false;
    }
}

void UiQueue::RunSlice(const std::shared_ptr<State>& s) {
    {
        std::lock_guard<std::mutex> g(s->lock);
        // Cleared before the work runs, so a push made during this slice posts another, which a
        // box's message loop can run while the outer slice is still waiting.
        s->posted = false;
        if (s->stopped) return;
    }
    ++s->depth;
    const auto end = Clock::now() + s->slice;
    bool did = false;
    Item w;
    while (s->Take(&w)) {
        const bool done = State::Run(w, end);
        did = true;
        if (!done) {
            s->PutBack(std::move(w));
            break;
        }
        w = Item{};
        // Checked after an item, so each slice with work does at least one. With a 2 ms slice and
        // three items of 1 ms each, about two run now and the third in the next.
        if (Clock::now() >= end) break;
    }
    --s->depth;
    bool more = false;
    {
        std::lock_guard<std::mutex> g(s->lock);
        more = !s->stopped && !s->work.empty() && !s->posted;
        if (more) s->posted = true;
    }
    // A slice nested inside another skips the refresh; the outermost one does it when its own work
    // is over.
    if (did && s->depth == 0 && s->afterSlice) s->afterSlice();
    if (more) host::ui::Post([s] { RunSlice(s); });
}

void UiQueue::RunAll() {
    Item w;
    bool did = true;
    while (did) {  // the refresh after the work may leave work of its own
        did = false;
        while (state_->Take(&w)) {
            // With no time limit in effect, a part that returns false is simply called again until
            // it is done.
            while (!State::Run(w, Clock::time_point::max())) {
            }
            did = true;
        }
        if (did && state_->afterSlice) state_->afterSlice();
    }
}

void UiQueue::Stop() {
    std::lock_guard<std::mutex> g(state_->lock);
    state_->stopped = true;
    state_->work.clear();
}

size_t UiQueue::Waiting() const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->work.size();
}

}  // namespace lobby
