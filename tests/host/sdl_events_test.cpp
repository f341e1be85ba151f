// The sdl back end on SDL's dummy video driver: SDL's events become the host's messages
// (virtual keys, characters in Windows-1252, the control characters of key-downs, the
// modifier and repeat flags, close and expose), and the window's title speaks UTF-8 to
// SDL. Only the host's own tests reach SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/window.h"

namespace {

// Hand-made SDL events go into SDL's queue, and the host messages that come out are compared with
// what is expected. One window serves the whole suite: it is made once after the sdl back end is
// selected, and each event carries its id. Before each test the queue is emptied and the modifier
// state cleared, so nothing is left over from the window's creation or an earlier test. Most
// translations are rows of one table; painting, the title and the clipboard have tests of their
// own.
struct Expected {
    host::Message::Kind kind;
    int32_t key;
    uint32_t flags;
    int32_t x, y;
};

class HostSdlEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The back end has to be chosen before the window is made, since it cannot be changed
        // while a window is open.
        ASSERT_TRUE(host::SelectBackend("sdl"));
        host::GameWindow::Placement placement;
        placement.x = 100;
        placement.y = 100;
        // Ownership passes to the static pointer, and TearDownTestSuite deletes the window.
        window_ = host::GameWindow::Create("Events", placement).release();
        ASSERT_NE(window_, nullptr) << host::LastVideoError();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        Drain();
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    // Everything waiting, paint and move messages left out.
    static std::vector<host::Message> Drain() {
        std::vector<host::Message> out;
        host::Message m;
        // Every waiting message is taken, including those left out of the result, so the queue is
        // empty afterwards.
        while (host::TakeMessage(m))
            if (m.kind != host::Message::kPaint && m.kind != host::Message::kMove) out.push_back(m);
        return out;
    }
    static std::vector<host::Message> Push(SDL_Event e) {
        // SDL copies the event into its queue, so the local one may go. One event can yield no
        // message, one, or two.
        SDL_PushEvent(&e);
        return Drain();
    }
    // A key event carries its modifiers itself, so the table's rows for keys leave the held state
    // at none.
    static SDL_Event Key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_->NativeId();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window_->NativeId();
        // The copy stops one byte short of the buffer, and the event was zeroed, so the text is
        // always terminated.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event Button(bool down, uint8_t button, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_->NativeId();
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->NativeId();
        e.window.event = id;
        return e;
    }

    // Static because the suite's set-up and tear-down are static and the tests share the window.
    static host::GameWindow* window_;
};

host::GameWindow* HostSdlEvents::window_ = nullptr;

// An empty expected list means the event must produce no message at all.
struct Case {
    const char* what;
    SDL_Event event;
    SDL_Keymod held;  // keyboard state for mouse and text events
    std::vector<Expected> expected;
};

TEST_F(HostSdlEvents, SdlEventsBecomeMessages) {
    using M = host::Message;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_->NativeId();
    motion.motion.x = 100;
    motion.motion.y = 50;
    motion.motion.state = SDL_BUTTON_LMASK;
    // Text typed with the left alt held is dropped, while the right alt lets it through with flag
    // 4; many keyboard layouts use the right alt to type characters.
    const auto lAlt = static_cast<SDL_Keymod>(KMOD_LALT);
    // The flags add up: 1 shift, 2 control, 4 alt, 8 left button held, 32 repeat, and 64 in the
    // row with the left alt. A shifted drag is thus 1 | 8. Keys that also stand for a control
    // character give two messages, key-down first: control+C is key 0x43 and character 0x43 - 0x40
    // = 3, control+V is 0x56 and 22. With alt held, and for F10 alone, the kind is kSysKeyDown and
    // no character follows.
    const std::vector<Case> cases = {
        {"mouse move", motion, KMOD_SHIFT, {{M::kMouseMove, 0, 1 | 8, 100, 50}}},
        {"left down with shift",
         Button(true, SDL_BUTTON_LEFT, 10, 20),
         KMOD_LSHIFT,
         {{M::kLButtonDown, 0, 1, 10, 20}}},
        {"left up",
         Button(false, SDL_BUTTON_LEFT, 11, 21),
         KMOD_NONE,
         {{M::kLButtonUp, 0, 0, 11, 21}}},
        {"right down with control",
         Button(true, SDL_BUTTON_RIGHT, 5, 6),
         KMOD_LCTRL,
         {{M::kRButtonDown, 0, 2, 5, 6}}},
        {"right up with the right alt",
         Button(false, SDL_BUTTON_RIGHT, 5, 6),
         KMOD_RALT,
         {{M::kRButtonUp, 0, 4, 5, 6}}},
        {"middle button", Button(true, SDL_BUTTON_MIDDLE, 5, 6), KMOD_NONE, {}},
        {"shift+A", Key(SDLK_a, KMOD_LSHIFT), KMOD_NONE, {{M::kKeyDown, 0x41, 1, 0, 0}}},
        {"shift alone", Key(SDLK_LSHIFT, KMOD_LSHIFT), KMOD_NONE, {{M::kKeyDown, 0x10, 1, 0, 0}}},
        {"control alone", Key(SDLK_RCTRL, KMOD_RCTRL), KMOD_NONE, {{M::kKeyDown, 0x11, 2, 0, 0}}},
        {"repeated F5", Key(SDLK_F5, KMOD_NONE, true), KMOD_NONE, {{M::kKeyDown, 0x74, 32, 0, 0}}},
        {"digit 7", Key(SDLK_7), KMOD_NONE, {{M::kKeyDown, 0x37, 0, 0, 0}}},
        {"left arrow", Key(SDLK_LEFT), KMOD_NONE, {{M::kKeyDown, 0x25, 0, 0, 0}}},
        {"page down", Key(SDLK_PAGEDOWN), KMOD_NONE, {{M::kKeyDown, 0x22, 0, 0, 0}}},
        {"keypad 3", Key(SDLK_KP_3), KMOD_NONE, {{M::kKeyDown, 0x63, 0, 0, 0}}},
        {"delete", Key(SDLK_DELETE), KMOD_NONE, {{M::kKeyDown, 0x2E, 0, 0, 0}}},
        {"a key the game has no code for", Key(SDLK_APPLICATION), KMOD_NONE, {}},
        {"backspace",
         Key(SDLK_BACKSPACE),
         KMOD_NONE,
         {{M::kKeyDown, 0x08, 0, 0, 0}, {M::kChar, 8, 0, 0, 0}}},
        {"return",
         Key(SDLK_RETURN),
         KMOD_NONE,
         {{M::kKeyDown, 0x0D, 0, 0, 0}, {M::kChar, 13, 0, 0, 0}}},
        {"keypad enter",
         Key(SDLK_KP_ENTER),
         KMOD_NONE,
         {{M::kKeyDown, 0x0D, 0, 0, 0}, {M::kChar, 13, 0, 0, 0}}},
        {"escape",
         Key(SDLK_ESCAPE),
         KMOD_NONE,
         {{M::kKeyDown, 0x1B, 0, 0, 0}, {M::kChar, 27, 0, 0, 0}}},
        {"tab repeated",
         Key(SDLK_TAB, KMOD_NONE, true),
         KMOD_NONE,
         {{M::kKeyDown, 0x09, 32, 0, 0}, {M::kChar, 9, 32, 0, 0}}},
        {"control+C",
         Key(SDLK_c, KMOD_LCTRL),
         KMOD_NONE,
         {{M::kKeyDown, 0x43, 2, 0, 0}, {M::kChar, 3, 2, 0, 0}}},
        {"control+V",
         Key(SDLK_v, KMOD_RCTRL),
         KMOD_NONE,
         {{M::kKeyDown, 0x56, 2, 0, 0}, {M::kChar, 22, 2, 0, 0}}},
        {"F10 alone", Key(SDLK_F10), KMOD_NONE, {{M::kSysKeyDown, 0x79, 0, 0, 0}}},
        {"alt+X", Key(SDLK_x, KMOD_RALT), KMOD_NONE, {{M::kSysKeyDown, 0x58, 4, 0, 0}}},
        {"left alt+F4", Key(SDLK_F4, KMOD_LALT), KMOD_NONE, {{M::kSysKeyDown, 0x73, 4 | 64, 0, 0}}},
        {"text a", Text("a"), KMOD_NONE, {{M::kChar, 'a', 0, 0, 0}}},
        {"text e acute", Text("\xC3\xA9"), KMOD_LSHIFT, {{M::kChar, 0xE9, 1, 0, 0}}},
        {"text euro and b",
         Text("\xE2\x82\xAC"
              "b"),
         KMOD_NONE,
         {{M::kChar, 0x80, 0, 0, 0}, {M::kChar, 'b', 0, 0, 0}}},
        {"text with the left alt", Text("q"), lAlt, {}},
        {"text with the right alt", Text("q"), KMOD_RALT, {{M::kChar, 'q', 4, 0, 0}}},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), KMOD_NONE, {{M::kClose, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the event goes in, because mouse and text events have no modifiers of their
        // own and take them from this state.
        SDL_SetModState(c.held);
        const auto messages = Push(c.event);
        // The loop below indexes both lists, so a different count must stop the test here.
        ASSERT_EQ(messages.size(), c.expected.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            const Expected& want = c.expected[i];
            EXPECT_EQ(messages[i].kind, want.kind) << i;
            EXPECT_EQ(messages[i].key, want.key) << i;
            EXPECT_EQ(messages[i].flags, want.flags) << i;
            EXPECT_EQ(messages[i].x, want.x) << i;
            EXPECT_EQ(messages[i].y, want.y) << i;
            EXPECT_EQ(messages[i].window, window_) << i;
        }
    }
}

TEST_F(HostSdlEvents, AnExposedWindowGetsOnePaintOfItsWholeArea) {
    // Takes away any paint still pending from before, so that only the two exposes below can
    // count.
    Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));  // paints are left out by Drain
    SDL_Event e = WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    SDL_PushEvent(&e);
    SDL_PushEvent(&e);
    std::vector<host::Message> paints;
    host::Message m;
    // Drain would discard the very messages wanted here, so the queue is read directly.
    while (host::TakeMessage(m))
        if (m.kind == host::Message::kPaint) paints.push_back(m);
    // Two exposes with no message taken between them are merged into one paint.
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].window, window_);
    EXPECT_EQ(paints[0].x, 0);
    EXPECT_EQ(paints[0].y, 0);
    // The suite's placement sets only a position, so 640 by 480 is the size a window gets by
    // default.
    EXPECT_EQ(paints[0].width, 640);
    EXPECT_EQ(paints[0].height, 480);
}

TEST_F(HostSdlEvents, TitleAndClipboardSpeakUtf8ToSdl) {
    // The host's side is Windows-1252, one byte a character: E9 is the e with an acute accent, 80
    // the euro sign.
    window_->SetTitle("Velko Casino - Caf\xE9 \x80");
    std::string title;
    // SDL is asked directly, to see the bytes it was given. Its window ids are small numbers
    // counting from 1, and only the one matching the window's own id is used.
    for (uint32_t id = 1; id < 16 && title.empty(); ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && id == window_->NativeId())
            title = SDL_GetWindowTitle(w);
    // E9 has become the two bytes C3 A9 and 80 the three bytes E2 82 AC, while the host still
    // returns its own form below.
    EXPECT_EQ(title, "Velko Casino - Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(window_->Title(), "Velko Casino - Caf\xE9 \x80");
    // Not every video driver offers a clipboard. The title is already checked by now, so only the
    // clipboard part is skipped.
    if (!host::SetClipboardText("\x80 12,50 na\xEFve")) GTEST_SKIP() << "no clipboard here";
    EXPECT_EQ(host::GetClipboardText(), "\x80 12,50 na\xEFve");
    SDL_SetClipboardText("\xC3\xBC\xE2\x98\x83");  // a character with no Windows-1252 form
    // C3 BC becomes the single byte FC. The three bytes of the second character give one question
    // mark, not three.
    EXPECT_EQ(host::GetClipboardText(), "\xFC?");
}

}  // namespace
