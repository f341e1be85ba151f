// The sdl back end: the game window, its input, the screen, cursors, the clipboard and
// message boxes through SDL2, and the system's monotonic clock. Every SDL call of the
// program is in this file but the audio output's (host/audio_sdl.cpp) and the watch on the
// X connection's socket (host/xwatch_sdl.cpp).
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/backend.h"
#include "host/signals.h"
#include "host/text.h"
#include "host/xwatch.h"

namespace host {
namespace {

// The virtual-key code of an SDL key code, or 0 when the game has none.
int32_t VirtualKeyFromSdl(int32_t sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return 0x41 + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return 0x30 + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return vk::kF1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return vk::kNumpad0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::kControl;
    case SDLK_LALT:
    case SDLK_RALT: return vk::kMenu;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_CAPSLOCK: return vk::kCapital;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPrior;
    case SDLK_PAGEDOWN: return vk::kNext;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_KP_MULTIPLY: return vk::kMultiply;
    case SDLK_KP_PLUS: return vk::kAdd;
    case SDLK_KP_MINUS: return vk::kSubtract;
    case SDLK_KP_PERIOD: return vk::kDecimal;
    case SDLK_KP_DIVIDE: return vk::kDivide;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

uint32_t ModFlags(uint16_t mod) {
    uint32_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= kFlagShift;
    if (mod & KMOD_CTRL) flags |= kFlagControl;
    if (mod & KMOD_ALT) flags |= kFlagAlt;
    if (mod & KMOD_LALT) flags |= kFlagLeftAlt;
    return flags;
}

uint32_t ButtonFlags(uint32_t state) {
    uint32_t flags = 0;
    if (state & SDL_BUTTON_LMASK) flags |= kFlagLeftButton;
    if (state & SDL_BUTTON_RMASK) flags |= kFlagRightButton;
    return flags;
}

// The character a key-down gives on its own when the keyboard layout does not send
// text for it: the control characters. 0 for none.
int32_t ControlCharacter(int32_t sym, uint16_t mod) {
    switch (sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: break;
    }
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z)
        return sym - SDLK_a + 1;
    return 0;
}

void ConvertMouse(const SDL_Event& e, InputSink& sink) {
    Message m;
    if (e.type == SDL_MOUSEMOTION) {
        m.kind = Message::kMouseMove;
        m.x = e.motion.x;
        m.y = e.motion.y;
        m.flags = ModFlags(static_cast<uint16_t>(SDL_GetModState())) | ButtonFlags(e.motion.state);
        sink.Input(e.motion.windowID, m);
        return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (e.button.button == SDL_BUTTON_LEFT)
        m.kind = down ? Message::kLButtonDown : Message::kLButtonUp;
    else if (e.button.button == SDL_BUTTON_RIGHT)
        m.kind = down ? Message::kRButtonDown : Message::kRButtonUp;
    else
        return;
    m.x = e.button.x;
    m.y = e.button.y;
    m.flags = ModFlags(static_cast<uint16_t>(SDL_GetModState())) |
              ButtonFlags(SDL_GetMouseState(nullptr, nullptr));
    sink.Input(e.button.windowID, m);
}

void ConvertKey(const SDL_Event& e, InputSink& sink) {
    const int32_t sym = e.key.keysym.sym;
    const uint16_t mod = e.key.keysym.mod;
    const int32_t key = VirtualKeyFromSdl(sym);
    sink.lastKeyRepeat = e.key.repeat != 0;
    if (key == 0) return;
    Message m;
    m.flags = ModFlags(mod) | (e.key.repeat ? static_cast<uint32_t>(kFlagRepeat) : 0u);
    m.kind = ((mod & KMOD_ALT) || key == vk::kF10) ? Message::kSysKeyDown : Message::kKeyDown;
    m.key = key;
    sink.Input(e.key.windowID, m);
    if (const int32_t c = ControlCharacter(sym, mod)) {
        Message ch = m;
        ch.kind = Message::kChar;
        ch.key = c;
        sink.Input(e.key.windowID, ch);
    }
}

void ConvertText(const SDL_Event& e, InputSink& sink) {
    const uint16_t mod = static_cast<uint16_t>(SDL_GetModState());
    // Text typed with the left Alt held gives no characters (it is a menu key).
    if (mod & KMOD_LALT) return;
    for (char c : Utf8ToCp1252(e.text.text)) {
        const auto code = static_cast<unsigned char>(c);
        if (code == 0) continue;
        Message ch;
        ch.kind = Message::kChar;
        ch.key = code;
        ch.flags = ModFlags(mod) | (sink.lastKeyRepeat ? static_cast<uint32_t>(kFlagRepeat) : 0u);
        sink.Input(e.text.windowID, ch);
    }
}

void ConvertWindow(const SDL_Event& e, InputSink& sink) {
    Message m;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        m.kind = Message::kClose;
        sink.Input(e.window.windowID, m);
        break;
    case SDL_WINDOWEVENT_MOVED:
        m.kind = Message::kMove;
        m.x = e.window.data1;
        m.y = e.window.data2;
        sink.Input(e.window.windowID, m);
        break;
    case SDL_WINDOWEVENT_EXPOSED: sink.Exposed(e.window.windowID); break;
    default: break;
    }
}

void Convert(const SDL_Event& e, InputSink& sink) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: ConvertMouse(e, sink); break;
    case SDL_KEYDOWN: ConvertKey(e, sink); break;
    case SDL_TEXTINPUT: ConvertText(e, sink); break;
    case SDL_WINDOWEVENT: ConvertWindow(e, sink); break;
    default:
        // SDL_QUIT follows the close of the last window, which already gave kClose; the
        // wake-up event only ends a wait.
        break;
    }
}

class SdlWindow : public NativeWindow {
public:
    explicit SdlWindow(SDL_Window* window) : window_(window) {}
    ~SdlWindow() override { SDL_DestroyWindow(window_); }
    SDL_Window* Get() const { return window_; }
    uint32_t Id() const override { return SDL_GetWindowID(window_); }
    void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }
    std::string Title() const override {
        const char* t = SDL_GetWindowTitle(window_);
        return t ? t : "";
    }
    void Show() override { SDL_ShowWindow(window_); }
    void Hide() override { SDL_HideWindow(window_); }
    void Raise() override { SDL_RaiseWindow(window_); }
    void Restore() override { SDL_RestoreWindow(window_); }
    void Minimize() override { SDL_MinimizeWindow(window_); }
    bool IsPopup() const override {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0;
    }
    void GetPosition(int32_t& x, int32_t& y) const override {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window_, &wx, &wy);
        x = wx;
        y = wy;
    }
    void GetSize(int32_t& width, int32_t& height) const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        width = w;
        height = h;
    }
    void SetMaximumSize(int32_t width, int32_t height) override {
        SDL_SetWindowMaximumSize(window_, width, height);
    }

private:
    SDL_Window* window_;
};

class SdlScreen : public NativeScreen {
public:
    SdlScreen(SDL_Renderer* renderer, SDL_Texture* texture)
        : renderer_(renderer), texture_(texture) {}
    ~SdlScreen() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    bool Upload(const uint8_t* first, int32_t pitch, const Rect& area) override {
        const SDL_Rect rect{area.left, area.top, area.Width(), area.Height()};
        return SDL_UpdateTexture(texture_, &rect, first, pitch) == 0;
    }
    void Present() override {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    void Clear() override {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

class SdlCursor : public NativeCursor {
public:
    explicit SdlCursor(SDL_Cursor* cursor) : cursor_(cursor) {}
    ~SdlCursor() override { SDL_FreeCursor(cursor_); }
    SDL_Cursor* Get() const { return cursor_; }

private:
    SDL_Cursor* cursor_;
};

// SDL shows its X11 box from a child process of the calling thread; when the program is
// asked to end while a box waits, that thread's children are ended (killed: they
// inherit the program's own SIGTERM handler), and the box returns.
void EndBoxChildren(pid_t thread) {
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (long pid; children >> pid;)
        if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
}

// The box's child process also ends when the program does, however it ends (a killed
// program leaves no box behind): a child forked while its thread shows a box asks for
// SIGKILL at its parent's death.
thread_local bool t_showingBox = false;
pid_t g_boxParent = 0;

void OnForkInChild() {
    if (!t_showingBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_boxParent) _exit(1);  // the program ended before the line above
}

// A lost connection to the X server ends the program at once: Xlib's own handler calls
// exit(), whose clean-up can wait for ever on the program's other threads (in the box's
// child process, on locks copied at the fork). The handler is set in the X library that
// SDL loads, before any box is shown, so a box's child process has it too.
[[noreturn]] void EndOnXConnectionLost() {
    static const char text[] = "the connection to the X server is lost; the program ends\n";
    [[maybe_unused]] const ssize_t n = write(2, text, sizeof text - 1);
    _exit(1);
}
extern "C" int OnXConnectionLost(void*) { EndOnXConnectionLost(); }

void WatchTheXConnection() {
    if (!std::getenv("DISPLAY")) return;
    static const bool set = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);  // kept for the program
        if (!x11) return false;
        using Handler = int (*)(void*);
        using SetHandler = Handler (*)(Handler);
        auto* setIoErrorHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
        if (!setIoErrorHandler) return false;
        setIoErrorHandler(&OnXConnectionLost);
        return true;
    }();
    (void)set;
}

// Watches for a quit signal while the calling thread shows a box. SDL forks its box's
// process: the watcher must be idle (waiting, holding no lock of the allocator) before
// that, so the constructor returns only once it waits. A signal ends every child of the
// thread until the box returns: one that came before the box's process was made ends
// that process as soon as it appears.
class BoxWatch {
public:
    BoxWatch() : thread_(gettid()), watcher_([this] { Watch(); }) {
        static std::once_flag forkHook;
        std::call_once(forkHook, [] {
            g_boxParent = getpid();
            pthread_atfork(nullptr, nullptr, &OnForkInChild);
        });
        t_showingBox = true;
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return waiting_; });
    }
    ~BoxWatch() {
        t_showingBox = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    bool Ended() const { return ended_; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_ = true;
        ready_.notify_all();
        while (!done_) {
            if (QuitSignalPending()) {
                ended_ = true;
                EndBoxChildren(thread_);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(ended_ ? 10 : 50));
        }
    }
    const pid_t thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ready_;
    bool waiting_ = false;
    bool done_ = false;
    std::atomic<bool> ended_{false};
    std::thread watcher_;
};

int ShowSdlBox(const BoxRequest& box, const std::vector<SDL_MessageBoxButtonData>& buttons) {
    SDL_MessageBoxData data{};
    switch (box.icon) {
    case Icon::Error: data.flags = SDL_MESSAGEBOX_ERROR; break;
    case Icon::Warning: data.flags = SDL_MESSAGEBOX_WARNING; break;
    default: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = box.caption.c_str();
    data.message = box.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int id = -1;
    if (SDL_ShowMessageBox(&data, &id) != 0) return -2;
    return id;
}

// Set before SDL's video part starts. The program handles SIGINT and SIGTERM itself.
// Unless the driver is chosen (SDL_VIDEODRIVER), only a window system will do: SDL would
// otherwise fall back to its window-less drivers when the server cannot be reached, and
// the game would run on unseen. Xlib's handler for a lost server is in place before the
// first connection, so a server lost during the start ends the program too.
void BeforeVideo() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (!chosen || !*chosen || std::strcmp(chosen, "x11") == 0) WatchTheXConnection();
}

class SdlBackend : public Backend {
public:
    const char* Name() const override { return "sdl"; }

    bool StartVideo(std::string& error) override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
        BeforeVideo();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Only drivers that can sleep until an event come are waited on through SDL;
        // the others (dummy, offscreen) have nothing to wait for but our own wake-ups.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        sdlWaits_ = name == "x11" || name == "wayland";
        if (wakeEvent_ == 0) wakeEvent_ = SDL_RegisterEvents(1);
        return true;
    }
    bool VideoStarted() const override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

    bool GetWorkArea(Rect& area) override {
        std::string error;
        if (!StartVideo(error)) return false;
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
            return false;
        area = {r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }

    bool GetDisplaySize(int32_t& width, int32_t& height) override {
        // Asked before anything else is up: the video part is started for the question
        // and left as it was.
        const bool wasUp = VideoStarted();
        if (!wasUp) BeforeVideo();
        if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_DisplayMode mode;
        const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0;
        if (ok) {
            width = mode.w;
            height = mode.h;
        }
        if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return ok;
    }

    std::unique_ptr<NativeWindow> CreateWindow(const std::string& titleUtf8,
                                               const GameWindow::Placement& placement,
                                               std::string& error) override {
        if (!StartVideo(error)) return nullptr;
        Uint32 flags = placement.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (placement.popup) flags |= SDL_WINDOW_BORDERLESS;
        const int x = placement.centred ? SDL_WINDOWPOS_CENTERED : placement.x;
        const int y = placement.centred ? SDL_WINDOWPOS_CENTERED : placement.y;
        SDL_Window* sdl =
            SDL_CreateWindow(titleUtf8.c_str(), x, y, placement.width, placement.height, flags);
        if (!sdl) {
            error = SDL_GetError();
            return nullptr;
        }
        // A lost X server ends the program even where no Xlib call of ours finds out.
        WatchXConnection(sdl, &EndOnXConnectionLost);
        return std::make_unique<SdlWindow>(sdl);
    }

    void PumpEvents(InputSink& sink) override {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Convert(e, sink);
    }

    void WaitEvents(uint32_t timeoutMs) override {
        if (timeoutMs == 0) return;
        if (sdlWaits_ && VideoStarted()) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
            return;
        }
        std::unique_lock<std::mutex> lock(wakeMutex_);
        wakeCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
        woken_ = false;
    }

    void Wake() override {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            woken_ = true;
        }
        wakeCv_.notify_all();
        if (sdlWaits_ && wakeEvent_ != 0 && wakeEvent_ != static_cast<Uint32>(-1)) {
            SDL_Event e{};
            e.type = wakeEvent_;
            SDL_PushEvent(&e);
        }
    }

    void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

    bool GetPointer(int32_t& x, int32_t& y) override {
        if (!VideoStarted()) return false;
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        x = gx;
        y = gy;
        return true;
    }

    std::unique_ptr<NativeScreen> OpenScreen(NativeWindow& window, int32_t width, int32_t height,
                                             bool layout565, std::string& error) override {
        SDL_Window* sdlWindow = static_cast<SdlWindow&>(window).Get();
        SDL_Renderer* renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            error = SDL_GetError();
            return nullptr;
        }
        const Uint32 format = layout565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) {
            error = SDL_GetError();
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
        return std::make_unique<SdlScreen>(renderer, texture);
    }

    std::unique_ptr<NativeCursor> CreateCursor(const uint8_t* data, const uint8_t* mask,
                                               int32_t width, int32_t height, int32_t hotX,
                                               int32_t hotY) override {
        if (!VideoStarted()) return nullptr;
        SDL_Cursor* c = SDL_CreateCursor(data, mask, width, height, hotX, hotY);
        if (!c) return nullptr;
        return std::make_unique<SdlCursor>(c);
    }

    void ShowCursor(const NativeCursor* cursor) override {
        if (!VideoStarted()) return;
        if (!cursor) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SetCursor(static_cast<const SdlCursor*>(cursor)->Get());
        SDL_ShowCursor(SDL_ENABLE);
    }

    bool GetClipboard(std::string& utf8) override {
        std::string error;
        if (!StartVideo(error)) return false;
        utf8.clear();
        if (!SDL_HasClipboardText()) return true;
        char* text = SDL_GetClipboardText();
        if (!text) return false;
        utf8 = text;
        SDL_free(text);
        return true;
    }

    bool SetClipboard(const std::string& utf8) override {
        std::string error;
        if (!StartVideo(error)) return false;
        return SDL_SetClipboardText(utf8.c_str()) == 0;
    }

    bool ShowBox(const BoxRequest& box, Answer& answer) override {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (size_t i = 0; i < box.buttons.size(); ++i) {
            SDL_MessageBoxButtonData b{};
            if (i == box.defaultButton) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (box.buttons[i] == Answer::Cancel ||
                (box.buttons[i] == Answer::No && box.buttons.size() == 2))
                b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            b.buttonid = static_cast<int>(i);
            b.text = AnswerLabel(box.buttons[i]);
            buttons.push_back(b);
        }
        int id = -1;
        // Asked to end before the box is up: no box, it counts as unanswered.
        bool ended = QuitSignalPending();
        if (!ended) {
            WatchTheXConnection();
            BoxWatch watch;
            id = ShowSdlBox(box, buttons);
            ended = watch.Ended();
        }
        if (id == -2 && !ended) return false;
        // Closed without a button, or asked to end while the box was up: it counts as a
        // box nobody answered: Cancel or No (the escape key's button), else the default.
        const bool chosen = !ended && id >= 0 && static_cast<size_t>(id) < box.buttons.size();
        answer = chosen ? box.buttons[static_cast<size_t>(id)]
                        : UnansweredBox(box.buttons, box.defaultButton);
        return true;
    }

    uint32_t NowMs() override {
        const auto d = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    int64_t NowSeconds() override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    void SleepMs(uint32_t ms) override {
        if (ms == 0)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    std::shared_ptr<AudioDevice> OpenAudio(const PcmFormat& output, AudioError* error) override {
        return OpenSdlAudioDevice(output, error);
    }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<bool> sdlWaits_{false};
    Uint32 wakeEvent_ = 0;
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool woken_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace host
