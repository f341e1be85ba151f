/*
 * Turns the back end's input, other threads' posts and calls, and invalid areas into one stream of
 * messages for the main thread. A loop sleeps in WaitForMessage, fetches with TakeMessage and
 * hands over with Dispatch. Other threads queue under g_postMutex, raise g_arrivals, release the
 * lock and then wake the back end. That lock is not recursive, so sent work, window procedures and
 * CurrentBackend, which may take it while selecting, run outside it.
 */
#include "host/window.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/backend.h"
#include "host/text.h"

namespace host {

// What the message functions need of a window. The invalid rectangle means something only while
// hasInvalid is set.
struct GameWindow::Shared {
    std::function<void(const Message&)> procedure;
    Rect invalid;
    bool hasInvalid = false;
    std::thread::id owner;
};

namespace {

// One piece of work sent from another thread. The sender blocks on done until finished is set; ran
// then tells whether the work ran or the window went away first. Queue and sender share it by
// shared_ptr, so it lives until the last of them lets go.
struct Call {
    std::function<void()> work;
    GameWindow* window = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;
};

// The post lock guards the posted messages, the sent calls and the list of windows, so
// that another thread can find the main window and queue for it while the main thread
// makes or destroys windows.
std::mutex g_postMutex;
std::deque<Message> g_posted;               // guarded by g_postMutex
std::deque<std::shared_ptr<Call>> g_calls;  // guarded by g_postMutex
std::vector<GameWindow*> g_windows;         // guarded by g_postMutex; changed on the main thread
std::deque<Message> g_input;                // main thread: messages made from the back end's input
// Reason of the last failed InitVideo or Create; a later success does not clear it.
std::string g_lastError;
// Carries the repeat state from one PumpInput to the next, since each makes a new sink.
bool g_lastKeyRepeat = false;
// Messages (posted, sent or from input) that have arrived, and how many the last
// WaitForMessage had seen.
std::atomic<uint64_t> g_arrivals{0};
uint64_t g_arrivalsSeen = 0;

Backend*& BackendSlot() {
    static Backend* current = nullptr;
    return current;
}

void Finish(const std::shared_ptr<Call>& call, bool ran) {
    // The flags change under the call's own mutex, so the sender cannot miss the notify between
    // its test and its sleep.
    std::lock_guard<std::mutex> lock(call->mutex);
    call->ran = ran;
    call->finished = true;
    call->done.notify_all();
}

// Runs the calls sent by other threads, then takes the first posted message (false
// when none waits): one look under the post lock for each call and for the message.
bool RunCallsAndTakePosted(Message& out) {
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(g_postMutex);
            if (g_calls.empty()) {
                if (g_posted.empty()) return false;
                out = g_posted.front();
                g_posted.pop_front();
                return true;
            }
            call = g_calls.front();
            g_calls.pop_front();
        }
        // Run without the post lock, because the work may itself post, or make or destroy windows,
        // which takes that lock.
        if (call->work) call->work();
        Finish(call, true);
    }
}

// Queues under the post lock (held by the caller) and wakes a waiting main thread.
void QueueLocked(const Message& message) {
    g_posted.push_back(message);
    ++g_arrivals;
}

}  // namespace

// The back end's input, turned into the main thread's messages.
class WindowInputSink : public InputSink {
public:
    void Input(uint32_t windowId, const Message& message) override {
        Message m = message;
        // A window already set in the message is kept. An unknown id gives the first window, and
        // null when there is none.
        if (!m.window) m.window = WindowById(windowId);
        g_input.push_back(m);
        ++g_arrivals;
    }
    void Exposed(uint32_t windowId) override {
        GameWindow* w = WindowById(windowId);
        if (!w) return;
        int32_t width = 0, height = 0;
        w->native_->GetSize(width, height);
        w->Invalidate({0, 0, width, height});
    }

private:
    static GameWindow* WindowById(uint32_t id) {
        std::lock_guard<std::mutex> lock(g_postMutex);
        for (GameWindow* w : g_windows)
            if (w->id_ == id) return w;
        return g_windows.empty() ? nullptr : g_windows.front();
    }
};

namespace {

void PumpInput() {
    WindowInputSink sink;
    sink.lastKeyRepeat = g_lastKeyRepeat;
    CurrentBackend().PumpEvents(sink);
    g_lastKeyRepeat = sink.lastKeyRepeat;
}

}  // namespace

Backend& CurrentBackend() {
    Backend*& current = BackendSlot();
    // The first use settles on sdl. SelectBackend takes the post lock, so a caller must not hold
    // it here.
    if (!current) SelectBackend("sdl");
    return *current;
}

bool SelectBackend(const std::string& name) {
    // Each back end is made once and never destroyed: another thread may still be
    // waking the one that was in use.
    static Backend* sdl = nullptr;
    static Backend* none = nullptr;
    Backend* chosen = nullptr;
    if (name == "sdl") {
        if (!sdl) sdl = MakeSdlBackend().release();
        chosen = sdl;
    } else if (name == "null") {
        if (!none) none = MakeNullBackend().release();
        chosen = none;
    } else {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        // Naming the back end already in use succeeds even with windows open; a switch is refused,
        // as the native halves of those windows came from the old one.
        if (!g_windows.empty() && BackendSlot() != chosen) return false;
    }
    BackendSlot() = chosen;
    // The sdl back end takes its box answers from HOST_DIALOG_ANSWERS, read afresh.
    if (chosen == sdl) ForgetScriptedAnswers();
    return true;
}

const char* BackendName() { return CurrentBackend().Name(); }

void DiscardMessages() {
    {
        // g_calls is left alone: each sender in it is blocked until its call is finished, so
        // dropping one would hang that thread.
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_posted.clear();
    }
    g_input.clear();
    // Marks what was thrown away as seen, so the next wait does not end because of it.
    g_arrivalsSeen = g_arrivals.load();
}

bool InitVideo() {
    std::string error;
    if (CurrentBackend().StartVideo(error)) return true;
    g_lastError = error;
    return false;
}

bool VideoStarted() { return CurrentBackend().VideoStarted(); }

std::string LastVideoError() { return g_lastError; }

bool GetWorkArea(Rect& area) { return CurrentBackend().GetWorkArea(area); }

bool GetDisplaySize(int32_t& width, int32_t& height) {
    return CurrentBackend().GetDisplaySize(width, height);
}

std::unique_ptr<GameWindow> GameWindow::Create(std::string_view title, const Placement& placement) {
    std::string error;
    std::unique_ptr<NativeWindow> native =
        CurrentBackend().CreateWindow(Cp1252ToUtf8(title), placement, error);
    if (!native) {
        g_lastError = error;
        return nullptr;
    }
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->id_ = native->Id();
    window->native_ = std::move(native);
    window->shared_ = std::make_shared<Shared>();
    window->shared_->owner = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(g_postMutex);
    // Listed last, when fully set up, because from here on other threads can find it. The first
    // window in the list is the main one.
    g_windows.push_back(window.get());
    return window;
}

GameWindow::~GameWindow() {
    // Calls for this window are moved out under the lock and finished after it, so that their
    // senders return false from Send instead of waiting forever.
    std::vector<std::shared_ptr<Call>> cancelled;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
        g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(),
                                      [this](const Message& m) { return m.window == this; }),
                       g_posted.end());
        for (auto it = g_calls.begin(); it != g_calls.end();) {
            if ((*it)->window == this) {
                cancelled.push_back(*it);
                it = g_calls.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& call : cancelled) Finish(call, false);
    g_input.erase(std::remove_if(g_input.begin(), g_input.end(),
                                 [this](const Message& m) { return m.window == this; }),
                  g_input.end());
}

GameWindow* GameWindow::Main() {
    std::lock_guard<std::mutex> lock(g_postMutex);
    return g_windows.empty() ? nullptr : g_windows.front();
}

void GameWindow::SetTitle(std::string_view titleCp1252) {
    native_->SetTitle(Cp1252ToUtf8(titleCp1252));
}

std::string GameWindow::Title() const { return Utf8ToCp1252(native_->Title()); }

void GameWindow::Show() { native_->Show(); }
void GameWindow::Hide() { native_->Hide(); }
void GameWindow::Raise() { native_->Raise(); }
void GameWindow::Restore() { native_->Restore(); }
void GameWindow::Minimize() { native_->Minimize(); }
bool GameWindow::IsPopup() const { return native_->IsPopup(); }

void GameWindow::CaptureMouse(bool capture) { CurrentBackend().CaptureMouse(capture); }

bool GameWindow::GetPointerPosition(int32_t& x, int32_t& y) const {
    int32_t gx = 0, gy = 0, wx = 0, wy = 0;
    if (!CurrentBackend().GetPointer(gx, gy)) return false;
    native_->GetPosition(wx, wy);
    // With the pointer at 500 and the window at 420, x is 80; left of or above the client area the
    // result is negative.
    x = gx - wx;
    y = gy - wy;
    return true;
}

void GameWindow::GetPosition(int32_t& x, int32_t& y) const { native_->GetPosition(x, y); }

void GameWindow::SetMaximumSize(int32_t width, int32_t height) {
    native_->SetMaximumSize(width, height);
}

void GameWindow::Invalidate(const Rect& area) {
    if (area.IsEmpty()) return;
    Shared& s = *shared_;
    if (!s.hasInvalid) {
        s.invalid = area;
        s.hasInvalid = true;
    } else {
        // Grows to the box around both: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}, so a
        // paint may cover parts nobody marked.
        s.invalid = {std::min(s.invalid.left, area.left), std::min(s.invalid.top, area.top),
                     std::max(s.invalid.right, area.right),
                     std::max(s.invalid.bottom, area.bottom)};
    }
}

bool GameWindow::HasInvalidArea() const { return shared_->hasInvalid; }

bool GameWindow::IsOwnerThread() const { return shared_->owner == std::this_thread::get_id(); }

void GameWindow::Post(const Message& message) {
    Message m = message;
    m.window = this;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        QueueLocked(m);
    }
    CurrentBackend().Wake();
}

bool GameWindow::Send(std::function<void()> work) {
    // Queuing from the owner thread would deadlock: it would wait for a call that only it can run.
    if (IsOwnerThread()) {
        if (work) work();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    call->window = this;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_calls.push_back(call);
        ++g_arrivals;
    }
    CurrentBackend().Wake();
    std::unique_lock<std::mutex> lock(call->mutex);
    // The predicate covers a call that finished before this thread began to wait, and spurious
    // wake-ups.
    call->done.wait(lock, [&] { return call->finished; });
    return call->ran;
}

void GameWindow::SetProcedure(std::function<void(const Message&)> procedure) {
    shared_->procedure = std::move(procedure);
}

bool TakeMessage(Message& out) {
    if (RunCallsAndTakePosted(out)) return true;
    // The back end is asked only when the queue has run dry. This comes before the lock below,
    // which the sink takes to look windows up.
    if (g_input.empty()) PumpInput();
    if (!g_input.empty()) {
        out = g_input.front();
        g_input.pop_front();
        return true;
    }
    std::lock_guard<std::mutex> lock(g_postMutex);
    for (GameWindow* w : g_windows) {
        if (w->shared_->hasInvalid) {
            const Rect r = w->shared_->invalid;
            // Cleared before the message goes out, so an area invalidated while painting starts
            // afresh and gets its own paint message.
            w->shared_->hasInvalid = false;
            out = Message{};
            out.kind = Message::kPaint;
            out.window = w;
            out.x = r.left;
            out.y = r.top;
            out.width = r.Width();
            out.height = r.Height();
            return true;
        }
    }
    return false;
}

bool WaitForMessage(uint32_t deadlineMs) {
    Backend& backend = CurrentBackend();
    for (;;) {
        PumpInput();
        // Read once, so that a message arriving after this line still ends the next wait. With 3
        // seen and 5 arrived this returns once; the next return for a message needs a sixth.
        const uint64_t arrivals = g_arrivals.load();
        if (arrivals != g_arrivalsSeen) {
            g_arrivalsSeen = arrivals;
            return true;
        }
        // The clock wraps like the multimedia clock: the distance is taken signed.
        const int32_t left = static_cast<int32_t>(deadlineMs - backend.NowMs());
        // Deadline 5 with the clock at 0xFFFFFFFB leaves 10 ms, although the deadline is the
        // smaller number.
        if (left <= 0) return false;
        backend.WaitEvents(static_cast<uint32_t>(left));
    }
}

void Dispatch(const Message& message) {
    if (message.kind == Message::kQuit) return;
    GameWindow* w = message.window;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        // A message without a window goes to the main one. Otherwise the pointer is only compared
        // with the list, and a window no longer listed is not dereferenced.
        if (!w) w = g_windows.empty() ? nullptr : g_windows.front();
        // The window may be gone when the message was made without one.
        if (!w || std::find(g_windows.begin(), g_windows.end(), w) == g_windows.end()) return;
    }
    // Called after the lock is released, so the procedure can post messages or make windows.
    if (w->shared_->procedure) w->shared_->procedure(message);
}

void PostQuit(int32_t code) {
    // Carries no window, so the destruction of a window does not take it off the queue.
    Message m;
    m.kind = Message::kQuit;
    m.code = code;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        QueueLocked(m);
    }
    CurrentBackend().Wake();
}

bool PostToMainWindow(const Message& message) {
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (g_windows.empty()) return false;
        Message m = message;
        m.window = g_windows.front();
        QueueLocked(m);
    }
    CurrentBackend().Wake();
    return true;
}

std::string GetClipboardText() {
    std::string utf8;
    // A failed read looks the same to the caller as an empty clipboard.
    if (!CurrentBackend().GetClipboard(utf8)) return "";
    return Utf8ToCp1252(utf8);
}

bool SetClipboardText(std::string_view textCp1252) {
    return CurrentBackend().SetClipboard(Cp1252ToUtf8(textCp1252));
}

}  // namespace host
