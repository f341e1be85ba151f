#include "host/ui.h"

#include <QApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "host/msgbox.h"
#include "host/ui_private.h"

namespace host::ui {

namespace {

enum class State { kNotStarted, kStarting, kRunning, kFailed, kStopped };

std::mutex g_mutex;
std::condition_variable g_changed;
State g_state = State::kNotStarted;
std::thread::id g_uiThread;
// Made on the UI thread and never deleted: the application object must outlive every
// window, and Qt cannot be started again on another thread in the same process.
QApplication* g_app = nullptr;
QObject* g_context = nullptr;
std::thread* g_thread = nullptr;

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

// Without a platform named and without a display, creating the application object
// would end the process; a scripted run draws off screen instead.
bool ChoosePlatform(bool& offscreen) {
    offscreen = false;
    if (HasEnv("QT_QPA_PLATFORM")) return true;
    if (Scripted()) {
        offscreen = true;
        return true;
    }
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

void SetState(State s) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_state = s;
    g_changed.notify_all();
}

void UiMain() {
    bool offscreen = false;
    if (!ChoosePlatform(offscreen)) {
        SetState(State::kFailed);
        return;
    }
    // The arguments must outlive the application object.
    static char name[] = "moxlink";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformFlag, platform, nullptr};
    static int argc = offscreen ? 3 : 1;
    g_app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    g_context = new QObject();
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_uiThread = std::this_thread::get_id();
    }
    SetState(State::kRunning);
    QApplication::exec();
    SetState(State::kStopped);
}

// At process exit the UI thread leaves its loop before the libraries' own globals go.
void StopAtExit() {
    {
        std::lock_guard<std::mutex> g(g_mutex);
        if (g_state != State::kRunning) return;
    }
    QMetaObject::invokeMethod(
        g_context, []() { QApplication::quit(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lk(g_mutex);
    bool stopped =
        g_changed.wait_for(lk, std::chrono::seconds(2), [] { return g_state == State::kStopped; });
    lk.unlock();
    if (stopped && g_thread && g_thread->joinable())
        g_thread->join();
    else if (g_thread && g_thread->joinable())
        g_thread->detach();
}

}  // namespace

bool Start() {
    std::unique_lock<std::mutex> lk(g_mutex);
    if (g_state == State::kNotStarted) {
        g_state = State::kStarting;
        lk.unlock();
        g_thread = new std::thread(UiMain);
        std::atexit(StopAtExit);
        lk.lock();
    }
    g_changed.wait(lk, [] { return g_state != State::kStarting; });
    return g_state == State::kRunning;
}

bool OnUiThread() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_state == State::kRunning && std::this_thread::get_id() == g_uiThread;
}

bool Call(const std::function<void()>& work) {
    if (OnUiThread()) {
        work();
        return true;
    }
    if (!Start()) return false;
    // The job is shared so that a call still queued when the caller stops waiting (the
    // UI thread left its loop at exit) never reaches a finished caller's stack.
    struct Job {
        std::function<void()> work;
        bool done = false;
    };
    auto job = std::make_shared<Job>();
    job->work = work;
    QMetaObject::invokeMethod(
        g_context,
        [job]() {
            job->work();
            std::lock_guard<std::mutex> g(g_mutex);
            job->done = true;
            g_changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lk(g_mutex);
    g_changed.wait(lk, [&] { return job->done || g_state != State::kRunning; });
    return job->done;
}

bool Post(std::function<void()> work) {
    if (!Start()) return false;
    QMetaObject::invokeMethod(g_context, std::move(work), Qt::QueuedConnection);
    return true;
}

namespace {

std::atomic<bool> g_waitCursor{false};
bool g_waitCursorApplied = false;  // UI thread only

// The posts of two threads may run in either order: each brings the cursor to the state
// asked last, so that an early "off" running after a late "on" cannot leave it on.
void ApplyWaitCursor() {
    const bool on = g_waitCursor;
    if (on == g_waitCursorApplied) return;
    g_waitCursorApplied = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace

void SetWaitCursor(bool on) {
    if (g_waitCursor.exchange(on) == on) return;
    Post(ApplyWaitCursor);
}

bool WaitCursorShown() { return g_waitCursor; }

bool Scripted() { return FormsScripted() || HasEnv("HOST_DIALOG_ANSWERS") || BoxesScripted(); }

}  // namespace host::ui
