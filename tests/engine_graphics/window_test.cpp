// The game window on SDL's dummy video driver: SDL events become messages and events,
// the routing order, the paint cycle with its dirty rectangles and uploads, window
// placement, cursors, cross-thread sends, the title and the clipboard.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/cursors.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "host/video.h"
#include "host/window.h"

namespace {

std::vector<std::string> g_log;

class RecordingHandler : public Object {
public:
    RecordingHandler(std::string name, bool claims) : name_(std::move(name)), claims_(claims) {}
    bool HandleEvent(qorEvent& event) override {
        g_log.push_back(name_);
        if (claims_) event.Claim();
        return claims_;
    }

private:
    std::string name_;
    bool claims_;
};

class RecordingGame : public qorGame {
public:
    bool HandleEvent(qorEvent& event) override {
        g_log.push_back("game");
        return claims && (event.Claim(), true);
    }
    bool claims = false;
};

class FakePlane : public WindowPlane {
public:
    FakePlane(std::string name, int32_t priority, host::Rect rect, bool enabled = true,
              bool modal = false)
        : name(std::move(name)), priority(priority), rect(rect), enabled(enabled), modal(modal) {}
    int32_t PlanePriority() const override { return priority; }
    bool PlaneEnabled() const override { return enabled; }
    bool PlaneModal() const override { return modal; }
    host::Rect PlaneRect() const override { return rect; }
    void DrawPlane(const host::Rect& area) override {
        drawn.push_back(area);
        if (FrameBuffer* fb = FrameBuffer::Current()) fb->AddDirty(area);
    }
    void DoitPlane() override { g_log.push_back("doit " + name); }
    bool HandleEvent(qorEvent& event) override {
        g_log.push_back(name + "@" + std::to_string(event.x) + "," + std::to_string(event.y));
        if (claims) event.Claim();
        // A plane answers for every event inside it.
        return event.x >= 0 && event.y >= 0 && event.x < rect.Width() && event.y < rect.Height();
    }
    std::string name;
    int32_t priority;
    host::Rect rect;
    bool enabled;
    bool modal;
    bool claims = false;
    std::vector<host::Rect> drawn;
};

// One window and frame buffer for the whole program: SDL keeps its video state.
class EngineGraphicsWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const host::Rect work{0, 0, 1024, 768};
        Window::SetWorkAreaForTest(&work);
        window_ = new Window();
        frameBuffer_ = new FrameBuffer(640, 480, 16);
        ASSERT_NE(window_->Handle(), nullptr) << host::LastVideoError();
        ASSERT_NE(frameBuffer_->Screen(), nullptr);
    }
    static void TearDownTestSuite() {
        delete frameBuffer_;
        delete window_;
        frameBuffer_ = nullptr;
        window_ = nullptr;
        Window::SetWorkAreaForTest(nullptr);
    }
    void SetUp() override {
        Drain();
        g_log.clear();
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        window_->planes.DeleteAll();
        // Reference lists only forget their entries.
        window_->handlersA.DeleteAll();
        window_->handlersB.DeleteAll();
        window_->keyHandlers.DeleteAll();
        SDL_SetModState(KMOD_NONE);
        Drain();
    }

    // Everything waiting, paint and move messages left out.
    static std::vector<WindowMessage> Drain() {
        std::vector<WindowMessage> out;
        WindowMessage m;
        while (pump_.TakeMessage(m))
            if (m.id != kMsgPaint && m.id != kMsgMove) out.push_back(m);
        return out;
    }
    static std::vector<WindowMessage> Push(SDL_Event e) {
        SDL_PushEvent(&e);
        return Drain();
    }
    static SDL_Event Key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_->Handle()->SdlWindowId();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window_->Handle()->SdlWindowId();
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event Button(bool down, uint8_t button, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_->Handle()->SdlWindowId();
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    static Window* window_;
    static FrameBuffer* frameBuffer_;
    static GameWindowPump pump_;
};

Window* EngineGraphicsWindow::window_ = nullptr;
FrameBuffer* EngineGraphicsWindow::frameBuffer_ = nullptr;
GameWindowPump EngineGraphicsWindow::pump_;

struct Expected {
    uint32_t id;
    int32_t type;  // -1: the message makes no event
    int32_t key;
    uint32_t modifiers;
    int32_t x, y;
};

struct TranslationCase {
    const char* what;
    SDL_Event event;
    SDL_Keymod held;  // keyboard state for mouse and text events
    std::vector<Expected> expected;
};

TEST_F(EngineGraphicsWindow, SdlEventsBecomeMessagesAndEvents) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_->Handle()->SdlWindowId();
    motion.motion.x = 100;
    motion.motion.y = 50;
    const uint16_t kLAlt = KMOD_LALT;
    const std::vector<TranslationCase> cases = {
        {"mouse move", motion, KMOD_SHIFT, {{kMsgMouseMove, 2, 0, 0, 100, 50}}},
        {"left down with shift",
         Button(true, SDL_BUTTON_LEFT, 10, 20),
         KMOD_LSHIFT,
         {{kMsgLButtonDown, 0, 0, 8 | 1, 10, 20}}},
        {"left up",
         Button(false, SDL_BUTTON_LEFT, 11, 21),
         KMOD_NONE,
         {{kMsgLButtonUp, 1, 0, 8, 11, 21}}},
        {"right down with control",
         Button(true, SDL_BUTTON_RIGHT, 5, 6),
         KMOD_LCTRL,
         {{kMsgRButtonDown, 0, 0, 16 | 2, 5, 6}}},
        {"right up with alt",
         Button(false, SDL_BUTTON_RIGHT, 5, 6),
         KMOD_RALT,
         {{kMsgRButtonUp, 1, 0, 16 | 4, 5, 6}}},
        {"middle button", Button(true, SDL_BUTTON_MIDDLE, 5, 6), KMOD_NONE, {}},
        {"shift+A", Key(SDLK_a, KMOD_LSHIFT), KMOD_NONE, {{kMsgKeyDown, 3, 0x41, 1, 0, 0}}},
        {"shift alone", Key(SDLK_LSHIFT, KMOD_LSHIFT), KMOD_NONE, {{kMsgKeyDown, -1, 0, 0, 0, 0}}},
        {"control alone",
         Key(SDLK_RCTRL, KMOD_RCTRL),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x11, 2, 0, 0}}},
        {"repeated F5",
         Key(SDLK_F5, KMOD_NONE, true),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x74, 32, 0, 0}}},
        {"digit 7", Key(SDLK_7), KMOD_NONE, {{kMsgKeyDown, 3, 0x37, 0, 0, 0}}},
        {"left arrow", Key(SDLK_LEFT), KMOD_NONE, {{kMsgKeyDown, 3, 0x25, 0, 0, 0}}},
        {"page down", Key(SDLK_PAGEDOWN), KMOD_NONE, {{kMsgKeyDown, 3, 0x22, 0, 0, 0}}},
        {"keypad 3", Key(SDLK_KP_3), KMOD_NONE, {{kMsgKeyDown, 3, 0x63, 0, 0, 0}}},
        {"delete", Key(SDLK_DELETE), KMOD_NONE, {{kMsgKeyDown, 3, 0x2E, 0, 0, 0}}},
        {"backspace",
         Key(SDLK_BACKSPACE),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x08, 0, 0, 0}, {kMsgChar, 4, 8, 0, 0, 0}}},
        {"return",
         Key(SDLK_RETURN),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x0D, 0, 0, 0}, {kMsgChar, 4, 13, 0, 0, 0}}},
        {"keypad enter",
         Key(SDLK_KP_ENTER),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x0D, 0, 0, 0}, {kMsgChar, 4, 13, 0, 0, 0}}},
        {"escape",
         Key(SDLK_ESCAPE),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x1B, 0, 0, 0}, {kMsgChar, 4, 27, 0, 0, 0}}},
        {"tab repeated",
         Key(SDLK_TAB, KMOD_NONE, true),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x09, 32, 0, 0}, {kMsgChar, 4, 9, 32, 0, 0}}},
        {"control+C",
         Key(SDLK_c, KMOD_LCTRL),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x43, 2, 0, 0}, {kMsgChar, 4, 3, 2, 0, 0}}},
        {"control+V",
         Key(SDLK_v, KMOD_RCTRL),
         KMOD_NONE,
         {{kMsgKeyDown, 3, 0x56, 2, 0, 0}, {kMsgChar, 4, 22, 2, 0, 0}}},
        {"F10 alone", Key(SDLK_F10), KMOD_NONE, {{kMsgSysKeyDown, 3, 0x79, 0, 0, 0}}},
        {"alt+X", Key(SDLK_x, KMOD_RALT), KMOD_NONE, {{kMsgSysKeyDown, 3, 0x58, 4, 0, 0}}},
        {"text a", Text("a"), KMOD_NONE, {{kMsgChar, 4, 'a', 0, 0, 0}}},
        {"text e acute", Text("\xC3\xA9"), KMOD_LSHIFT, {{kMsgChar, 4, 0xE9, 1, 0, 0}}},
        {"text euro and b",
         Text("\xE2\x82\xAC"
              "b"),
         KMOD_NONE,
         {{kMsgChar, 4, 0x80, 0, 0, 0}, {kMsgChar, 4, 'b', 0, 0, 0}}},
        {"text with the left alt", Text("q"), static_cast<SDL_Keymod>(kLAlt), {}},
        {"text with the right alt", Text("q"), KMOD_RALT, {{kMsgChar, 4, 'q', 4, 0, 0}}},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_SetModState(c.held);
        const auto messages = Push(c.event);
        ASSERT_EQ(messages.size(), c.expected.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            const Expected& want = c.expected[i];
            EXPECT_EQ(messages[i].id, want.id) << i;
            qorEvent event;
            const Window::Translation t = window_->Translate(messages[i], event);
            if (want.type < 0) {
                EXPECT_EQ(t, Window::Translation::kNone);
                continue;
            }
            ASSERT_EQ(t, Window::Translation::kEvent) << i;
            EXPECT_EQ(event.type, want.type) << i;
            EXPECT_EQ(event.key, want.key) << i;
            EXPECT_EQ(event.modifiers, want.modifiers) << i;
            EXPECT_EQ(event.x, want.x) << i;
            EXPECT_EQ(event.y, want.y) << i;
            EXPECT_EQ(event.claimed, 0);
        }
    }
    SDL_SetModState(KMOD_NONE);
    Push(Button(false, SDL_BUTTON_LEFT, 0, 0));  // release the capture
}

TEST_F(EngineGraphicsWindow, QuitKeysAndCloseEndInTheQuitMessage) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool quits;
    };
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = window_->Handle()->SdlWindowId();
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    const Case cases[] = {
        {"alt+F4", Key(SDLK_F4, KMOD_LALT), true},
        {"shift+alt+F4", Key(SDLK_F4, KMOD_LALT | KMOD_LSHIFT), false},
        {"alt+F10", Key(SDLK_F10, KMOD_LALT), true},
        {"F4", Key(SDLK_F4), false},
        {"close", close, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto messages = Push(c.event);
        ASSERT_FALSE(messages.empty());
        for (const WindowMessage& m : messages) pump_.DispatchMessage(m);
        const auto after = Drain();
        const bool quit = !after.empty() && after[0].id == kMsgQuit && after[0].wParam == 0;
        EXPECT_EQ(quit, c.quits);
    }
    // While rooms change no event is made, but the close still ends in the quit message.
    RecordingGame game;
    RecordingHandler a("A", false);
    window_->handlersA.Add(&a);
    game.BeginBusy();
    for (const WindowMessage& m : Push(Button(true, SDL_BUTTON_LEFT, 3, 3))) window_->Procedure(m);
    for (const WindowMessage& m : Push(Key(SDLK_a))) window_->Procedure(m);
    EXPECT_TRUE(g_log.empty());
    for (const WindowMessage& m : Push(close)) window_->Procedure(m);
    const auto after = Drain();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, kMsgQuit);
    game.EndBusy();
    for (const WindowMessage& m : Push(Key(SDLK_a))) window_->Procedure(m);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "game"}));
}

TEST_F(EngineGraphicsWindow, RoutingOrder) {
    RecordingGame game;
    RecordingHandler a("A", false), b("B", false), rc("right-click", false), k("keys", false);
    game.rightClickHandler = &rc;
    window_->handlersA.Add(&a);
    window_->handlersB.Add(&b);
    window_->keyHandlers.Add(&k);
    auto* room = new FakePlane("room", 0, {0, 0, 640, 480});
    auto* hidden = new FakePlane("hidden", 10, {0, 0, 640, 480}, false);
    auto* small = new FakePlane("small", 20, {40, 45, 60, 60});
    auto* top = new FakePlane("top", 30, {300, 300, 400, 400});
    window_->AddPlane(small);
    window_->AddPlane(room);
    window_->AddPlane(top);
    window_->AddPlane(hidden);
    ASSERT_EQ(window_->planes.At(0), room);
    ASSERT_EQ(window_->planes.At(3), top);

    struct Case {
        const char* what;
        int32_t type, x, y;
        std::vector<std::string> order;
    } cases[] = {
        // inside "small": localised to it, and it ends the routing
        {"click in small",
         qorEvent::kButtonDown,
         50,
         50,
         {"A", "B", "right-click", "game", "top@-250,-250", "small@10,5"}},
        // outside every plane but the room
        {"click on the room",
         qorEvent::kButtonDown,
         5,
         5,
         {"A", "B", "right-click", "game", "top@-295,-295", "small@-35,-40", "room@5,5"}},
        {"key down",
         qorEvent::kKeyDown,
         0,
         0,
         {"A", "B", "right-click", "keys", "game", "top@-300,-300", "small@-40,-45", "room@0,0"}},
        {"character",
         qorEvent::kChar,
         0,
         0,
         {"A", "B", "right-click", "game", "top@-300,-300", "small@-40,-45", "room@0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        qorEvent e;
        e.type = c.type;
        e.x = c.x;
        e.y = c.y;
        EXPECT_FALSE(window_->HandleEvent(e));
        EXPECT_EQ(g_log, c.order);
    }

    // The first receiver that claims ends it.
    RecordingHandler claimsB("B claims", true);
    window_->handlersB.AddFirst(&claimsB);
    g_log.clear();
    qorEvent e;
    e.type = qorEvent::kButtonDown;
    EXPECT_TRUE(window_->HandleEvent(e));
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B claims"}));
    window_->handlersB.Remove(&claimsB);

    // A modal plane ends the routing for events outside it too; the game still sees them.
    top->modal = true;
    g_log.clear();
    qorEvent outside;
    outside.type = qorEvent::kButtonDown;
    outside.x = 5;
    outside.y = 5;
    window_->HandleEvent(outside);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "right-click", "game", "top@-295,-295"}));
    // and only the modal plane runs its doit
    g_log.clear();
    window_->DoitPlanes();
    EXPECT_EQ(g_log, (std::vector<std::string>{"doit top"}));
    top->modal = false;
    g_log.clear();
    window_->DoitPlanes();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"doit room", "doit hidden", "doit small", "doit top"}));

    // The game claims: no plane is asked.
    game.claims = true;
    g_log.clear();
    qorEvent claimed;
    EXPECT_TRUE(window_->HandleEvent(claimed));
    EXPECT_EQ(g_log.back(), "game");
}

TEST_F(EngineGraphicsWindow, PaintUploadsOnlyWhatIsDirty) {
    auto* room = new FakePlane("room", 0, {0, 0, 640, 480});
    window_->AddPlane(room);
    // Whatever was dirty before goes out first.
    window_->Invalidate({0, 0, 640, 480});
    window_->Paint({0, 0, 640, 480});
    // The paint message comes from the invalid area when nothing else waits.
    window_->Invalidate({10, 20, 30, 40});
    bool painted = false;
    WindowMessage m;
    const uint64_t uploads0 = frameBuffer_->UploadCount();
    while (pump_.TakeMessage(m))
        if (m.id == kMsgPaint) {
            window_->Procedure(m);
            painted = true;
        }
    ASSERT_TRUE(painted);
    ASSERT_FALSE(room->drawn.empty());
    EXPECT_EQ(room->drawn.back(), (host::Rect{10, 20, 30, 40}));
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);
    EXPECT_TRUE(window_->dirty.IsEmpty());
    EXPECT_EQ(window_->redrawPending, 0);

    // A paint with nothing dirty shows the texture again and uploads nothing.
    const size_t draws = room->drawn.size();
    const uint64_t presents = frameBuffer_->PresentCount();
    window_->Paint({0, 0, 640, 480});
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);
    EXPECT_EQ(frameBuffer_->PresentCount(), presents + 1);
    EXPECT_EQ(room->drawn.size(), draws);
    frameBuffer_->Present();
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);

    // Two apart: two uploads; touching ones merge; too many become one.
    frameBuffer_->AddDirty({0, 0, 10, 10});
    frameBuffer_->AddDirty({100, 100, 110, 110});
    EXPECT_EQ(frameBuffer_->DirtyRects().size(), 2u);
    frameBuffer_->AddDirty({5, 5, 100, 100});  // touches both: all one
    ASSERT_EQ(frameBuffer_->DirtyRects().size(), 1u);
    EXPECT_EQ(frameBuffer_->DirtyRects()[0], (host::Rect{0, 0, 110, 110}));
    frameBuffer_->AddDirty({-50, -50, -10, -10});  // outside: nothing
    frameBuffer_->AddDirty({600, 470, 700, 500});  // clipped
    EXPECT_EQ(frameBuffer_->DirtyRects().back(), (host::Rect{600, 470, 640, 480}));
    frameBuffer_->Present();
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 3);
    for (int i = 0; i < 20; ++i) frameBuffer_->AddDirty({i * 30, 0, i * 30 + 5, 5});
    ASSERT_LE(frameBuffer_->DirtyRects().size(), FrameBuffer::kMaxDirtyRects);
    host::Rect all = frameBuffer_->DirtyRects()[0];
    for (const host::Rect& r : frameBuffer_->DirtyRects())
        all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
    EXPECT_EQ(all, (host::Rect{0, 0, 575, 5}));
}

TEST_F(EngineGraphicsWindow, SendRunsOnTheOwnerThreadAndWaits) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool sent = false;
    std::atomic<bool> finished{false};
    std::thread other([&] {
        sent = window_->Handle()->Send([&] { ranOn = std::this_thread::get_id(); });
        finished = true;
    });
    while (!finished) {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    other.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(ranOn, mainThread);
    // Posting from another thread arrives on this one.
    std::thread poster([] {
        host::Message m;
        m.kind = host::Message::kUser;
        m.code = 77;
        window_->Handle()->Post(m);
    });
    poster.join();
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, kMsgUser);
    EXPECT_EQ(messages[0].wParam, 77u);
}

TEST_F(EngineGraphicsWindow, TitleAndClipboardSpeakWindows1252) {
    window_->SetTitle("Velko Casino - Caf\xE9 \x80");
    EXPECT_EQ(
        std::string(SDL_GetWindowTitle(static_cast<SDL_Window*>(window_->Handle()->SdlWindow()))),
        "Velko Casino - Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(window_->Handle()->Title(), "Velko Casino - Caf\xE9 \x80");
    if (!host::SetClipboardText("\x80 12,50 na\xEFve")) GTEST_SKIP() << "no clipboard here";
    EXPECT_EQ(host::GetClipboardText(), "\x80 12,50 na\xEFve");
    SDL_SetClipboardText("\xC3\xBC\xE2\x98\x83");  // a character with no Windows-1252 form
    EXPECT_EQ(host::GetClipboardText(), "\xFC?");
}

TEST(EngineGraphicsWindowPlacement, WorkAreaDecidesFullScreen) {
    struct Case {
        host::Rect work;
        bool popup;
        host::Rect windowRect;
    } cases[] = {
        {{0, 0, 640, 480}, true, {0, 0, 640, 480}},
        {{0, 0, 800, 480}, true, {0, 0, 640, 480}},
        {{0, 0, 1024, 768}, false, {192, 144, 832, 624}},
        {{100, 30, 1380, 1054}, false, {420, 302, 1060, 782}},
    };
    for (const Case& c : cases) {
        Window::SetWorkAreaForTest(&c.work);
        Window w;
        ASSERT_NE(w.Create(640, 480, false), nullptr) << host::LastVideoError();
        EXPECT_EQ(w.windowRect, c.windowRect);
        EXPECT_EQ(w.drawingArea, (host::Rect{0, 0, 640, 480}));
        EXPECT_EQ(w.positionX, c.windowRect.left);
        const uint32_t flags =
            SDL_GetWindowFlags(static_cast<SDL_Window*>(w.Handle()->SdlWindow()));
        EXPECT_EQ((flags & SDL_WINDOW_BORDERLESS) != 0, c.popup);
    }
    Window::SetWorkAreaForTest(nullptr);
}

// The frame buffer's screen lives on the window: a window made anew takes the screen
// along, and a window that goes first leaves the frame buffer drawing into memory.
TEST(EngineGraphicsWindowPlacement, FrameBufferFollowsItsWindow) {
    const host::Rect work{0, 0, 1024, 768};
    Window::SetWorkAreaForTest(&work);
    auto* window = new Window();
    auto* fb = new FrameBuffer(640, 480, 16);
    ASSERT_NE(fb->Screen(), nullptr);
    fb->Present();
    EXPECT_EQ(fb->UploadCount(), 1u);
    ASSERT_NE(window->Create(640, 480, false), nullptr);
    ASSERT_NE(fb->Screen(), nullptr);
    fb->Present();  // the new screen gets the whole picture
    EXPECT_EQ(fb->UploadCount(), 1u);
    EXPECT_EQ(fb->Screen()->UploadedPixels(), 640u * 480u);
    delete window;
    EXPECT_EQ(fb->Screen(), nullptr);
    *fb->Pixel16(1, 1) = 0x1234;
    fb->AddDirtyAll();
    fb->Present();
    EXPECT_EQ(*fb->Pixel16(1, 1), 0x1234);
    delete fb;
    Window::SetWorkAreaForTest(nullptr);
}

TEST(EngineGraphicsCursors, RuleAndPictures) {
    struct Case {
        bool game, dialog, busy;
        int32_t type, shown;
    } cases[] = {{false, false, false, 3, -1}, {true, true, false, 3, -1},
                 {true, false, true, 3, 2},    {true, false, false, 3, 3},
                 {true, false, false, 0, 0},   {true, false, false, 8, 1},
                 {true, false, false, -5, 1},  {true, true, true, 4, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CursorSet::Pick(c.game, c.dialog, c.busy, c.type), c.shown);

    const int hot[8][2] = {{0, 0}, {0, 0}, {15, 15}, {16, 0}, {16, 31}, {0, 13}, {31, 14}, {0, 0}};
    const int resources[8] = {102, 124, 125, 126, 127, 128, 129, 135};
    for (int t = 0; t < 8; ++t) {
        const CursorPicture& p = CursorSet::Picture(t);
        EXPECT_EQ(p.hotX, hot[t][0]) << t;
        EXPECT_EQ(p.hotY, hot[t][1]) << t;
        EXPECT_EQ(p.resource, resources[t]);
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) drawn += p.Drawn(x, y);
        if (t == 0) {
            EXPECT_EQ(drawn, 0);  // the invisible pointer
        } else {
            EXPECT_GT(drawn, 60) << t;
            EXPECT_TRUE(p.Drawn(p.hotX, p.hotY)) << "the hot spot lies on the picture, type " << t;
        }
    }

    // The set starts at type 1; -1 leaves the type; the busy cursor while busy, the
    // type set last again afterwards.
    RecordingGame game;
    CursorSet set;
    EXPECT_EQ(set.Type(), 1);
    set.SetType(6);
    set.SetType(-1);
    EXPECT_EQ(set.Type(), 6);
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 6);
    game.BeginBusy();
    set.SetType(3);
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 2);
    game.EndBusy();
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 3);
}

}  // namespace
