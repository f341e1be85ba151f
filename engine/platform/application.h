// The application object: made by the program's entry once the machine checks have
// passed. It owns the settings file, the random generators, the clock and (as they
// are made) the main window, the cursor set, the frame buffer and the resource
// managers; it makes the game object and runs it, pumps the window messages for the
// main loop, paces each pass and, at the end, tears everything down in order and
// saves the settings.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/gamesettings.h"
#include "engine/platform/inifile.h"
#include "engine/platform/random.h"
#include "engine/scene/list.h"
#include "engine/scene/object.h"

class qorGame;
class Timer;
class VPalette;

// The messages of the main window's queue.
enum WindowMessageId : uint32_t {
    kMsgNone = 0,
    kMsgQuit,       // wParam: the exit code
    kMsgMouseMove,  // lParam: y in the high 16 bits, x in the low 16 bits; wParam: key flags
    kMsgLButtonDown,
    kMsgLButtonUp,
    kMsgRButtonDown,
    kMsgRButtonUp,
    kMsgKeyDown,  // wParam: virtual-key code
    kMsgSysKeyDown,
    kMsgChar,  // wParam: character code
    kMsgPaint,
    kMsgMove,
    kMsgClose,
    kMsgHelp,
    kMsgUser = 0x400,
};

struct WindowMessage {
    uint32_t id = kMsgNone;
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    static uint32_t PackPoint(int32_t x, int32_t y) {
        return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
    }
    int32_t X() const { return static_cast<int16_t>(lParam & 0xFFFF); }
    int32_t Y() const { return static_cast<int16_t>(lParam >> 16); }
};

// A queue of window messages: posted from any thread, taken on the main thread.
class WindowMessageQueue {
public:
    void Post(const WindowMessage& message);
    bool Take(WindowMessage& out);
    size_t Size() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<WindowMessage> messages_;
};

// The main window's side of the message pump. Until the game window exists, the
// application uses QueuedMessagePump below.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // The next message, without waiting; false when none is queued.
    virtual bool TakeMessage(WindowMessage& out) = 0;
    // Keyboard messages give their character messages (queued behind them).
    virtual void TranslateMessage(const WindowMessage& message) {}
    virtual void DispatchMessage(const WindowMessage& message) = 0;
    // Hands a message to the main window directly, not through the queue.
    virtual void SendToMainWindow(const WindowMessage& message) { DispatchMessage(message); }
    // The pointer's position in the main window's client coordinates; false while
    // there is no window.
    virtual bool GetPointerClientPosition(int32_t& x, int32_t& y) { return false; }
    // Queues a message for the main thread (any thread).
    virtual void PostMessage(const WindowMessage& message) = 0;
};

// A pump over a message queue; dispatched messages go to a handler (the window
// procedure, or a test's recorder).
class QueuedMessagePump : public MessagePump {
public:
    bool TakeMessage(WindowMessage& out) override { return queue.Take(out); }
    void DispatchMessage(const WindowMessage& message) override {
        if (onDispatch) onDispatch(message);
    }
    void SendToMainWindow(const WindowMessage& message) override {
        if (onSend)
            onSend(message);
        else
            DispatchMessage(message);
    }
    bool GetPointerClientPosition(int32_t& x, int32_t& y) override {
        if (!pointer) return false;
        return pointer(x, y);
    }
    void PostMessage(const WindowMessage& message) override { queue.Post(message); }

    WindowMessageQueue queue;
    std::function<void(const WindowMessage&)> onDispatch;
    std::function<void(const WindowMessage&)> onSend;
    std::function<bool(int32_t&, int32_t&)> pointer;
};

// A resource manager's cache as the application's trim sees it.
class PurgeableCache {
public:
    virtual ~PurgeableCache() = default;
    // Frees unreferenced cached resources, oldest first, while the program's allocated
    // bytes exceed targetBytes.
    virtual void PurgeUnreferenced(int64_t targetBytes) = 0;
};

class VApplication : public Object {
public:
    VApplication();
    ~VApplication() override;  // saves the settings (the keys that need no game object)

    // The one application object (null before it exists and after its deletion).
    static VApplication* Instance();

    // Creates the objects, runs the game, tears down; returns the exit code.
    virtual int Run();
    // The idle step of a pass (the application's own does only that).
    virtual void Doit();
    // Sets the quit-requested flag.
    virtual void Quit();

    // The end-of-pass sleep: the rest of the 10 ms after the pass's start, when at
    // least 2 ms remain.
    virtual void PaceFrame(uint32_t passStartMs);
    // The sleep PaceFrame makes, in milliseconds of the clock.
    static uint32_t PaceWait(uint32_t passStartMs, uint32_t nowMs);

    // While the allocated bytes exceed the target (-1: the memory budget), each
    // resource manager in turn frees its unreferenced cached resources.
    void PurgeResources(int64_t targetBytes = -1);

    void LoadSettings();
    void SaveSettings();
    void LoadSettingsForEdit();
    void ApplyEditedSettings();

    // The clock's current tick (60 per second).
    uint32_t GetClockTicks() const;

    // Where the settings and the patch folder are.
    static std::string SettingsFilePath();
    const std::string& PatchPath() const { return patchPath_; }

    // The game object Run makes. The casino's game object registers its maker here;
    // without one, a bare game object (with no rooms) runs.
    using GameFactory = qorGame* (*)();
    static void SetGameFactory(GameFactory factory);

    Timer* clock = nullptr;
    Object* mainWindow = nullptr;
    int32_t quitRequested = 0;
    VPalette* palette = nullptr;
    Object* resourceManager = nullptr;
    List<Object> resourceManagers;  // each manager adds itself; the trim walks them
    IniFile* settingsFile = nullptr;
    Random* tableRandom = nullptr;
    R250Random random;
    R250Random random2;  // seeded like the first, never drawn from
    GameSettings settings;
    int32_t exitCode = 0;
    Object* frameBuffer = nullptr;

protected:
    virtual qorGame* CreateGame();

private:
    std::string patchPath_;
};

class Application : public VApplication {
public:
    static constexpr int kMaxMessagesPerPass = 25;

    Application();
    ~Application() override;

    // The idle step and the message pump.
    void Doit() override;

    // The pump the application takes messages from (a queue until the game window
    // supplies its own).
    MessagePump& Pump() { return *pump_; }
    void SetPump(std::unique_ptr<MessagePump> pump) { pump_ = std::move(pump); }
    // Queues the quit message with its exit code.
    void PostQuitMessage(int32_t code);

    int16_t lastMouseX = 0;  // the pointer at the last mouse move, frame-buffer coordinates
    int16_t lastMouseY = 0;
    Object* cursorSet = nullptr;
    bool dropMouseMoves = true;  // system mouse moves are dropped (the options sheet clears it)

private:
    std::unique_ptr<MessagePump> pump_;
};
