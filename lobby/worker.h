// The lobby's worker thread: the member's requests to the servers, which may wait (a
// connection replaced and its thread stopped, a connect, a ping, a send that the
// socket holds back), run here one after the other, so that the UI thread never waits
// on the network. What a request has to show goes back through the boxes or the UI
// queue.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace lobby {

class Worker {
public:
    Worker();
    ~Worker();  // waits for the request under way; drops the others
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Run(std::function<void()> request);
    // Waits until every request given so far is done (tests; the session's end).
    void Drain();
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Loop();
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> requests_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace lobby
