#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/text.h"

namespace host {

struct GameWindow::Shared {
    std::function<void(const Message&)> procedure;
    Rect invalid;
    bool hasInvalid = false;
    std::thread::id owner;
};

namespace {

struct Call {
    std::function<void()> work;
    GameWindow* window = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;
};

std::mutex g_postMutex;
std::deque<Message> g_posted;               // guarded by g_postMutex
std::deque<std::shared_ptr<Call>> g_calls;  // guarded by g_postMutex
std::vector<GameWindow*> g_windows;         // main thread
std::deque<Message> g_input;                // main thread: messages made from SDL events
std::string g_lastError;
bool g_lastKeyRepeat = false;

void Finish(const std::shared_ptr<Call>& call, bool ran) {
    std::lock_guard<std::mutex> lock(call->mutex);
    call->ran = ran;
    call->finished = true;
    call->done.notify_all();
}

void RunCalls() {
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(g_postMutex);
            if (g_calls.empty()) return;
            call = g_calls.front();
            g_calls.pop_front();
        }
        if (call->work) call->work();
        Finish(call, true);
    }
}

GameWindow* WindowById(uint32_t id) {
    for (GameWindow* w : g_windows)
        if (w->SdlWindowId() == id) return w;
    return g_windows.empty() ? nullptr : g_windows.front();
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

void Convert(const SDL_Event& e) {
    Message m;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        m.kind = Message::kMouseMove;
        m.window = WindowById(e.motion.windowID);
        m.x = e.motion.x;
        m.y = e.motion.y;
        m.flags = ModFlags(static_cast<uint16_t>(SDL_GetModState())) | ButtonFlags(e.motion.state);
        g_input.push_back(m);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT)
            m.kind = down ? Message::kLButtonDown : Message::kLButtonUp;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            m.kind = down ? Message::kRButtonDown : Message::kRButtonUp;
        else
            break;
        m.window = WindowById(e.button.windowID);
        m.x = e.button.x;
        m.y = e.button.y;
        m.flags = ModFlags(static_cast<uint16_t>(SDL_GetModState())) |
                  ButtonFlags(SDL_GetMouseState(nullptr, nullptr));
        g_input.push_back(m);
        break;
    }
    case SDL_KEYDOWN: {
        const int32_t sym = e.key.keysym.sym;
        const uint16_t mod = e.key.keysym.mod;
        const int32_t key = VirtualKeyFromSdl(sym);
        g_lastKeyRepeat = e.key.repeat != 0;
        if (key == 0) break;
        m.window = WindowById(e.key.windowID);
        m.flags = ModFlags(mod) | (e.key.repeat ? static_cast<uint32_t>(kFlagRepeat) : 0u);
        m.kind = ((mod & KMOD_ALT) || key == vk::kF10) ? Message::kSysKeyDown : Message::kKeyDown;
        m.key = key;
        g_input.push_back(m);
        if (const int32_t c = ControlCharacter(sym, mod)) {
            Message ch = m;
            ch.kind = Message::kChar;
            ch.key = c;
            g_input.push_back(ch);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        const uint16_t mod = static_cast<uint16_t>(SDL_GetModState());
        // Text typed with the left Alt held gives no characters (it is a menu key).
        if (mod & KMOD_LALT) break;
        const std::string text = Utf8ToCp1252(e.text.text);
        for (char c : text) {
            const auto code = static_cast<unsigned char>(c);
            if (code == 0) continue;
            Message ch;
            ch.kind = Message::kChar;
            ch.window = WindowById(e.text.windowID);
            ch.key = code;
            ch.flags = ModFlags(mod) | (g_lastKeyRepeat ? static_cast<uint32_t>(kFlagRepeat) : 0u);
            g_input.push_back(ch);
        }
        break;
    }
    case SDL_WINDOWEVENT: {
        GameWindow* w = WindowById(e.window.windowID);
        m.window = w;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            m.kind = Message::kClose;
            g_input.push_back(m);
            break;
        case SDL_WINDOWEVENT_MOVED:
            m.kind = Message::kMove;
            m.x = e.window.data1;
            m.y = e.window.data2;
            g_input.push_back(m);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (w) {
                int width = 0, height = 0;
                SDL_GetWindowSize(static_cast<SDL_Window*>(w->SdlWindow()), &width, &height);
                w->Invalidate({0, 0, width, height});
            }
            break;
        default: break;
        }
        break;
    }
    default:
        // SDL_QUIT follows the close of the last window, which already gave kClose.
        break;
    }
}

}  // namespace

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

bool InitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        g_lastError = SDL_GetError();
        return false;
    }
    return true;
}

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::string LastVideoError() { return g_lastError; }

bool GetWorkArea(Rect& area) {
    if (!InitVideo()) return false;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return false;
    area = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

std::unique_ptr<GameWindow> GameWindow::Create(std::string_view title, const Placement& placement) {
    if (!InitVideo()) return nullptr;
    const std::string utf8 = Cp1252ToUtf8(title);
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (placement.popup) flags |= SDL_WINDOW_BORDERLESS;
    const int x = placement.centred ? SDL_WINDOWPOS_CENTERED : placement.x;
    const int y = placement.centred ? SDL_WINDOWPOS_CENTERED : placement.y;
    SDL_Window* sdl =
        SDL_CreateWindow(utf8.c_str(), x, y, placement.width, placement.height, flags);
    if (!sdl) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->window_ = sdl;
    window->id_ = SDL_GetWindowID(sdl);
    window->shared_ = std::make_shared<Shared>();
    window->shared_->owner = std::this_thread::get_id();
    g_windows.push_back(window.get());
    return window;
}

GameWindow::~GameWindow() {
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
    std::vector<std::shared_ptr<Call>> cancelled;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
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
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

GameWindow* GameWindow::Main() { return g_windows.empty() ? nullptr : g_windows.front(); }

void GameWindow::SetTitle(std::string_view titleCp1252) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), Cp1252ToUtf8(titleCp1252).c_str());
}

std::string GameWindow::Title() const {
    const char* t = SDL_GetWindowTitle(static_cast<SDL_Window*>(window_));
    return Utf8ToCp1252(t ? t : "");
}

void GameWindow::Show() { SDL_ShowWindow(static_cast<SDL_Window*>(window_)); }
void GameWindow::Hide() { SDL_HideWindow(static_cast<SDL_Window*>(window_)); }
void GameWindow::Raise() { SDL_RaiseWindow(static_cast<SDL_Window*>(window_)); }
void GameWindow::Restore() { SDL_RestoreWindow(static_cast<SDL_Window*>(window_)); }
void GameWindow::Minimize() { SDL_MinimizeWindow(static_cast<SDL_Window*>(window_)); }

void GameWindow::CaptureMouse(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

bool GameWindow::GetPointerPosition(int32_t& x, int32_t& y) const {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window_), &wx, &wy);
    x = gx - wx;
    y = gy - wy;
    return true;
}

void GameWindow::GetPosition(int32_t& x, int32_t& y) const {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window_), &wx, &wy);
    x = wx;
    y = wy;
}

void GameWindow::SetMaximumSize(int32_t width, int32_t height) {
    SDL_SetWindowMaximumSize(static_cast<SDL_Window*>(window_), width, height);
}

void GameWindow::Invalidate(const Rect& area) {
    if (area.IsEmpty()) return;
    Shared& s = *shared_;
    if (!s.hasInvalid) {
        s.invalid = area;
        s.hasInvalid = true;
    } else {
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
    std::lock_guard<std::mutex> lock(g_postMutex);
    g_posted.push_back(m);
}

bool GameWindow::Send(std::function<void()> work) {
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
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    call->done.wait(lock, [&] { return call->finished; });
    return call->ran;
}

void GameWindow::SetProcedure(std::function<void(const Message&)> procedure) {
    shared_->procedure = std::move(procedure);
}

bool TakeMessage(Message& out) {
    RunCalls();
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (!g_posted.empty()) {
            out = g_posted.front();
            g_posted.pop_front();
            return true;
        }
    }
    if (g_input.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (g_input.empty() && SDL_PollEvent(&e)) Convert(e);
    }
    if (!g_input.empty()) {
        out = g_input.front();
        g_input.pop_front();
        return true;
    }
    for (GameWindow* w : g_windows) {
        if (w->shared_->hasInvalid) {
            const Rect r = w->shared_->invalid;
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

void Dispatch(const Message& message) {
    if (message.kind == Message::kQuit) return;
    GameWindow* w = message.window ? message.window : GameWindow::Main();
    if (!w) return;
    // The window may be gone when the message was posted without one.
    if (std::find(g_windows.begin(), g_windows.end(), w) == g_windows.end()) return;
    if (w->shared_->procedure) w->shared_->procedure(message);
}

void PostQuit(int32_t code) {
    Message m;
    m.kind = Message::kQuit;
    m.code = code;
    std::lock_guard<std::mutex> lock(g_postMutex);
    g_posted.push_back(m);
}

std::string GetClipboardText() {
    if (!InitVideo() || !SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    if (!text) return "";
    std::string result = Utf8ToCp1252(text);
    SDL_free(text);
    return result;
}

bool SetClipboardText(std::string_view textCp1252) {
    if (!InitVideo()) return false;
    return SDL_SetClipboardText(Cp1252ToUtf8(textCp1252).c_str()) == 0;
}

}  // namespace host
