// Work for the lobby's windows handed over from any thread and done on the UI thread in
// the order it came, a slice at a time: a slice stops after a few milliseconds and the
// rest waits for the next one, so that the windows keep answering the member while a
// flood of server messages is shown. Work that can stop part way (a batch of changes)
// is given the slice's end and stays first in line until it says it is done. After
// each slice a refresh (the command buttons, the sorts asked for) runs once for all the
// work of the slice.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lobby {

class UiQueue {
public:
    using Work = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    // Does what it can before the time given; true when it is all done.
    using Part = std::function<bool(Clock::time_point until)>;
    // afterSlice runs on the UI thread at the end of each slice that did work.
    explicit UiQueue(Work afterSlice,
                     std::chrono::microseconds slice = std::chrono::milliseconds(2));
    ~UiQueue();
    UiQueue(const UiQueue&) = delete;
    UiQueue& operator=(const UiQueue&) = delete;

    // Any thread. Dropped once stopped.
    void Push(Work work);
    void PushPart(Part work);
    // UI thread: everything waiting, now (tests, and before the window closes).
    void RunAll();
    // No more work is taken or done; what waits is dropped.
    void Stop();
    size_t Waiting() const;

private:
    struct Item {
        Work work;
        Part part;
    };
    struct State;
    void PushItem(Item item);
    void Schedule();
    static void RunSlice(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

}  // namespace lobby
