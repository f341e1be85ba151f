#include "lobby/uiqueue.h"

#include "host/ui.h"

namespace lobby {

struct UiQueue::State {
    std::mutex lock;
    std::deque<Work> work;
    bool posted = false;
    bool stopped = false;
    int depth = 0;  // slices running (a box shown by work runs the next one inside)
    Work afterSlice;
    std::chrono::microseconds slice;

    bool Take(Work* w) {
        std::lock_guard<std::mutex> g(lock);
        if (stopped || work.empty()) return false;
        *w = std::move(work.front());
        work.pop_front();
        return true;
    }
};

UiQueue::UiQueue(Work afterSlice, std::chrono::microseconds slice)
    : state_(std::make_shared<State>()) {
    state_->afterSlice = std::move(afterSlice);
    state_->slice = slice;
}

UiQueue::~UiQueue() { Stop(); }

void UiQueue::Push(Work work) {
    bool post = false;
    {
        std::lock_guard<std::mutex> g(state_->lock);
        if (state_->stopped) return;
        state_->work.push_back(std::move(work));
        post = !state_->posted;
        state_->posted = true;
    }
    if (post) Schedule();
}

void UiQueue::Schedule() {
    std::shared_ptr<State> state = state_;
    if (!host::ui::Post([state] { RunSlice(state); })) {
        std::lock_guard<std::mutex> g(state->lock);
        state->posted = false;
    }
}

void UiQueue::RunSlice(const std::shared_ptr<State>& s) {
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->posted = false;
        if (s->stopped) return;
    }
    ++s->depth;
    const auto end = std::chrono::steady_clock::now() + s->slice;
    bool did = false;
    Work w;
    while (s->Take(&w)) {
        w();
        w = nullptr;
        did = true;
        if (std::chrono::steady_clock::now() >= end) break;
    }
    --s->depth;
    bool more = false;
    {
        std::lock_guard<std::mutex> g(s->lock);
        more = !s->stopped && !s->work.empty() && !s->posted;
        if (more) s->posted = true;
    }
    if (did && s->depth == 0 && s->afterSlice) s->afterSlice();
    if (more) host::ui::Post([s] { RunSlice(s); });
}

void UiQueue::RunAll() {
    Work w;
    bool did = true;
    while (did) {  // the refresh after the work may leave work of its own
        did = false;
        while (state_->Take(&w)) {
            w();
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
