// The game window on the null back end: messages become events, the routing order, the
// paint cycle with its dirty rectangles and uploads, window placement, cursors,
// cross-thread sends, the title and the clipboard. (How the sdl back end turns SDL's
// events into messages is tested with the host.)
#include <gtest/gtest.h>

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
#include "host/nullbackend.h"
#include "host/video.h"
#include "host/window.h"

namespace {

// Drives a Window and a FrameBuffer by injecting host messages, taking them back from the queue
// and passing them to Window::Translate, Window::Procedure or host::Dispatch. Fake handlers, a
// fake game and fake planes append their names to the shared g_log as they are called, so a
// routing test compares that log with an expected list. The fixture's tests share one window and
// frame buffer, so lists, log and queue are emptied between them and upload counts are compared
// with a starting value. The placement and cursor tests start the back end again and build their
// own objects.
std::vector<std::string> g_log;

class RecordingHandler : public Object {
public:
    RecordingHandler(std::string name, bool claims) : name_(std::move(name)), claims_(claims) {}
    bool HandleEvent(qorEvent& event) override {
        g_log.push_back(name_);
        // A claim is told twice, by the mark on the event and by the return value, and the two
        // agree here.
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
        // With claims false the && stops early and the event stays unmarked. With claims true the
        // comma expression marks the event and then yields true.
        return claims && (event.Claim(), true);
    }
    bool claims = false;
};

// A plane whose priority, rectangle and flags the test sets. Those a test adds to the window must
// come from new, because TearDown deletes what the plane list holds.
class FakePlane : public WindowPlane {
public:
    FakePlane(std::string name, int32_t priority, host::Rect rect, bool enabled = true,
              bool modal = false)
        : name(std::move(name)), priority(priority), rect(rect), enabled(enabled), modal(modal) {}
    int32_t PlanePriority() const override { return priority; }
    bool PlaneEnabled() const override { return enabled; }
    bool PlaneModal() const override { return modal; }
    host::Rect PlaneRect() const override { return rect; }
    // Drawing is only recorded, but the area is also marked dirty in the current frame buffer, as
    // real drawing would do. Without that mark Paint would call the plane and then have nothing to
    // upload.
    void DrawPlane(const host::Rect& area) override {
        drawn.push_back(area);
        if (FrameBuffer* fb = FrameBuffer::Current()) fb->AddDirty(area);
    }
    void DoitPlane() override { g_log.push_back("doit " + name); }
    // Coordinates arrive already relative to the plane's own corner, so a point left of or above
    // it is negative. The log keeps those local values, which lets a test check the conversion.
    bool HandleEvent(qorEvent& event) override {
        g_log.push_back(name + "@" + std::to_string(event.x) + "," + std::to_string(event.y));
        // Claiming and answering are separate: the return value only says whether the point is
        // inside. The right and bottom edges are outside, so a plane 20 wide takes x from 0 to 19.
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
    // Areas passed to DrawPlane, oldest first; the last one is the latest paint.
    std::vector<host::Rect> drawn;
};

// One window and frame buffer for the whole suite, on the null back end.
class EngineGraphicsWindow : public ::testing::Test {
protected:
    // The back end must run before anything is made on it, and the window comes before the frame
    // buffer, which finds its window without being handed one.
    static void SetUpTestSuite() {
        ASSERT_TRUE(host::null::Start());
        host::null::SetDisplay(1024, 768, {0, 0, 1024, 768});
        window_ = new Window();
        frameBuffer_ = new FrameBuffer(640, 480, 16);
        ASSERT_NE(window_->Handle(), nullptr) << host::LastVideoError();
        ASSERT_NE(frameBuffer_->Screen(), nullptr);
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the frame buffer's screen lives on the window, so the frame
        // buffer goes first.
        delete frameBuffer_;
        delete window_;
        frameBuffer_ = nullptr;
        window_ = nullptr;
    }
    // Messages left from an earlier test would turn up in the next Push result and upset its
    // count.
    void SetUp() override {
        Drain();
        g_log.clear();
    }
    void TearDown() override {
        // This list owns its entries, so the planes made with new in a test are freed here.
        window_->planes.DeleteAll();
        // Reference lists only forget their entries.
        window_->handlersA.DeleteAll();
        // The handlers were locals of the test body and are already destroyed by now, so these
        // lists must drop the pointers without touching what they point to.
        window_->handlersB.DeleteAll();
        window_->keyHandlers.DeleteAll();
        Drain();
    }

    // Everything waiting, paint and move messages left out.
    static std::vector<host::Message> Drain() {
        std::vector<host::Message> out;
        host::Message m;
        // Taking a message removes it without dispatching it. Calls sent from another thread are
        // also run in here, which the Send test relies on.
        while (host::TakeMessage(m))
            if (m.kind != host::Message::kPaint && m.kind != host::Message::kMove) out.push_back(m);
        return out;
    }
    // The window system's input, as the back end hands it over.
    static std::vector<host::Message> Push(const host::Message& m) {
        // The result is whatever waits after the injection, not just the answer to m, so the queue
        // should be empty beforehand.
        host::null::Inject(m);
        return Drain();
    }
    static host::Message Input(host::Message::Kind kind, int32_t key = 0, uint32_t flags = 0,
                               int32_t x = 0, int32_t y = 0) {
        host::Message m;
        m.kind = kind;
        m.key = key;
        m.flags = flags;
        m.x = x;
        m.y = y;
        return m;
    }

    // Static because GoogleTest builds a new fixture object for each test, while these two must
    // outlive them all.
    static Window* window_;
    static FrameBuffer* frameBuffer_;
};

Window* EngineGraphicsWindow::window_ = nullptr;
FrameBuffer* EngineGraphicsWindow::frameBuffer_ = nullptr;

// One message and the event it should turn into. When type is negative the expected key, modifiers
// and position are not looked at.
struct TranslationCase {
    const char* what;
    host::Message input;
    int32_t type;  // -1: the message makes no event
    int32_t key;
    // Bits as the table uses them: 1 shift, 2 control, 4 alt, 8 left button, 16 right button, 32
    // repeat. A button bit names the button the message is about, not one being held: a left up
    // without flags still gives 8.
    uint32_t modifiers;
    int32_t x, y;
};

TEST_F(EngineGraphicsWindow, MessagesBecomeEvents) {
    using M = host::Message;
    const uint32_t shift = host::kFlagShift, control = host::kFlagControl, alt = host::kFlagAlt;
    const uint32_t left = host::kFlagLeftButton, right = host::kFlagRightButton;
    const uint32_t repeat = host::kFlagRepeat;
    // Event types in the table are 0 for a button down, 1 for a button up, 2 for a move, 3 for a
    // key down and 4 for a character.
    const TranslationCase cases[] = {
        // A move carries no modifiers and no buttons.
        {"mouse move", Input(M::kMouseMove, 0, shift | left, 100, 50), 2, 0, 0, 100, 50},
        {"left down with shift", Input(M::kLButtonDown, 0, shift | left, 10, 20), 0, 0, 8 | 1, 10,
         20},
        {"left up", Input(M::kLButtonUp, 0, 0, 11, 21), 1, 0, 8, 11, 21},
        {"right down with control", Input(M::kRButtonDown, 0, control | right, 5, 6), 0, 0, 16 | 2,
         5, 6},
        {"right up with alt", Input(M::kRButtonUp, 0, alt, 5, 6), 1, 0, 16 | 4, 5, 6},
        {"the left alt's own flag is not a modifier",
         Input(M::kLButtonDown, 0, alt | host::kFlagLeftAlt, 1, 2), 0, 0, 8 | 4, 1, 2},
        {"shift+A", Input(M::kKeyDown, 0x41, shift), 3, 0x41, 1, 0, 0},
        {"shift alone", Input(M::kKeyDown, host::vk::kShift, shift), -1, 0, 0, 0, 0},
        {"control alone", Input(M::kKeyDown, host::vk::kControl, control), 3, 0x11, 2, 0, 0},
        {"repeated F5", Input(M::kKeyDown, 0x74, repeat), 3, 0x74, 32, 0, 0},
        {"character", Input(M::kChar, 0xE9, shift), 4, 0xE9, 1, 0, 0},
        {"repeated character", Input(M::kChar, 9, repeat), 4, 9, 32, 0, 0},
        {"control+C character", Input(M::kChar, 3, control), 4, 3, 2, 0, 0},
        {"F10 alone", Input(M::kSysKeyDown, host::vk::kF10), 3, 0x79, 0, 0, 0},
        {"alt+X", Input(M::kSysKeyDown, 0x58, alt), 3, 0x58, 4, 0, 0},
        {"close makes no event", Input(M::kClose), -1, 0, 0, 0, 0},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto messages = Push(c.input);
        // One message in, one out, even for those that make no event: dropping shift alone is the
        // translation's decision, not the queue's.
        ASSERT_EQ(messages.size(), 1u);
        qorEvent event;
        const Window::Translation t = window_->Translate(messages[0], event);
        if (c.type < 0) {
            // Only the absence of an event is required; which of the other results comes back is
            // left open.
            EXPECT_NE(t, Window::Translation::kEvent);
            continue;
        }
        ASSERT_EQ(t, Window::Translation::kEvent);
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(event.key, c.key);
        EXPECT_EQ(event.modifiers, c.modifiers);
        EXPECT_EQ(event.x, c.x);
        EXPECT_EQ(event.y, c.y);
        // A fresh event must reach the first handler unclaimed, or routing would stop before it
        // began.
        EXPECT_EQ(event.claimed, 0);
    }
    // A left button down captures the mouse until the button goes up.
    for (const host::Message& m : Push(Input(M::kLButtonDown, 0, left, 3, 3)))
        window_->Procedure(m);
    // Capture is asked of the back end itself, after the message went through Procedure.
    EXPECT_TRUE(host::null::MouseCaptured());
    for (const host::Message& m : Push(Input(M::kLButtonUp, 0, 0, 3, 3))) window_->Procedure(m);
    // The window is shared, so a capture left in place would also carry over into later tests.
    EXPECT_FALSE(host::null::MouseCaptured());
}

TEST_F(EngineGraphicsWindow, QuitKeysAndCloseEndInTheQuitMessage) {
    using M = host::Message;
    struct Case {
        const char* what;
        host::Message input;
        bool quits;
    };
    // Alt with F4 or F10 quits, but shift added to alt+F4 prevents it, and F4 without alt is an
    // ordinary key.
    const Case cases[] = {
        {"alt+F4", Input(M::kSysKeyDown, host::vk::kF4, host::kFlagAlt | host::kFlagLeftAlt), true},
        {"shift+alt+F4", Input(M::kSysKeyDown, host::vk::kF4, host::kFlagAlt | host::kFlagShift),
         false},
        {"alt+F10", Input(M::kSysKeyDown, host::vk::kF10, host::kFlagAlt), true},
        {"F4", Input(M::kKeyDown, host::vk::kF4), false},
        {"close", Input(M::kClose), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto messages = Push(c.input);
        ASSERT_FALSE(messages.empty());
        // Dispatch takes the whole route through the host to the window, where the test above
        // called Translate directly.
        for (const host::Message& m : messages) host::Dispatch(m);
        const auto after = Drain();
        // The quit is itself a message placed in the queue, so it shows up in the next Drain. The
        // window survives it, which is why the loop can go on with the same one.
        const bool quit =
            !after.empty() && after[0].kind == host::Message::kQuit && after[0].code == 0;
        EXPECT_EQ(quit, c.quits);
    }
    // While rooms change no event is made, but the close still ends in the quit message.
    RecordingGame game;
    RecordingHandler a("A", false);
    window_->handlersA.Add(&a);
    // Busy holds back input before the first handler: not even A, which comes ahead of the game in
    // the order, may see it.
    game.BeginBusy();
    for (const host::Message& m : Push(Input(M::kLButtonDown, 0, 0, 3, 3))) window_->Procedure(m);
    for (const host::Message& m : Push(Input(M::kKeyDown, 0x41))) window_->Procedure(m);
    EXPECT_TRUE(g_log.empty());
    for (const host::Message& m : Push(Input(M::kClose))) window_->Procedure(m);
    const auto after = Drain();
    // Exactly one message: the two inputs swallowed while busy leave nothing behind in the queue.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].kind, host::Message::kQuit);
    game.EndBusy();
    // The same key as before now gets through, so it was the busy state that stopped it.
    for (const host::Message& m : Push(Input(M::kKeyDown, 0x41))) window_->Procedure(m);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "game"}));
    // The button down above had no matching up, so a capture it may have taken is released here
    // for the tests that follow.
    window_->Handle()->CaptureMouse(false);
}

TEST_F(EngineGraphicsWindow, RoutingOrder) {
    // Constructing the game is enough for the window to route to it; nothing registers it.
    RecordingGame game;
    RecordingHandler a("A", false), b("B", false), rc("right-click", false), k("keys", false);
    // Asked for every event in the table below, keys and characters included, between the B
    // handlers and the game.
    game.rightClickHandler = &rc;
    window_->handlersA.Add(&a);
    window_->handlersB.Add(&b);
    window_->keyHandlers.Add(&k);
    auto* room = new FakePlane("room", 0, {0, 0, 640, 480});
    // Disabled and covering the whole window: it must be missing from every event order, yet its
    // doit still runs.
    auto* hidden = new FakePlane("hidden", 10, {0, 0, 640, 480}, false);
    auto* small = new FakePlane("small", 20, {40, 45, 60, 60});
    auto* top = new FakePlane("top", 30, {300, 300, 400, 400});
    // Added with priorities 20, 0, 30, 10, so the positions checked below can only come from
    // AddPlane sorting them in ascending order.
    window_->AddPlane(small);
    window_->AddPlane(room);
    window_->AddPlane(top);
    window_->AddPlane(hidden);
    ASSERT_EQ(window_->planes.At(0), room);
    ASSERT_EQ(window_->planes.At(3), top);

    // Planes are asked from the highest priority down, each with the point moved to its own
    // corner. For a click at 50,50, top gets 50-300 = -250 twice, and small gets 50-40 = 10 and
    // 50-45 = 5. That lies inside its 20 by 15, so room is not asked. The key handlers take part
    // in key downs only, not in characters.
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
        // A plane that answers for the event ends the routing without claiming it, so the result
        // is false even though small or room returned true.
        EXPECT_FALSE(window_->HandleEvent(e));
        EXPECT_EQ(g_log, c.order);
    }

    // The first receiver that claims ends it.
    RecordingHandler claimsB("B claims", true);
    // Put ahead of b in the same list, so the log also shows that a claim stops the rest of that
    // list, not only the later stages.
    window_->handlersB.AddFirst(&claimsB);
    g_log.clear();
    qorEvent e;
    e.type = qorEvent::kButtonDown;
    EXPECT_TRUE(window_->HandleEvent(e));
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B claims"}));
    // Taken out again so that the following checks see the full order.
    window_->handlersB.Remove(&claimsB);

    // A modal plane ends the routing for events outside it too; the game still sees them.
    top->modal = true;
    g_log.clear();
    qorEvent outside;
    outside.type = qorEvent::kButtonDown;
    outside.x = 5;
    outside.y = 5;
    window_->HandleEvent(outside);
    // The point is outside top, at 5-300 = -295, and top returns false, but being modal it still
    // keeps small and room from being asked.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "right-click", "game", "top@-295,-295"}));
    // and only the modal plane runs its doit
    g_log.clear();
    window_->DoitPlanes();
    EXPECT_EQ(g_log, (std::vector<std::string>{"doit top"}));
    top->modal = false;
    g_log.clear();
    window_->DoitPlanes();
    // Without a modal plane, doit runs in ascending priority, the opposite of the event order, and
    // includes the disabled plane.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"doit room", "doit hidden", "doit small", "doit top"}));

    // The game claims: no plane is asked.
    game.claims = true;
    g_log.clear();
    qorEvent claimed;
    EXPECT_TRUE(window_->HandleEvent(claimed));
    // The game being the last entry is enough: planes come after it and would have logged behind
    // it.
    EXPECT_EQ(g_log.back(), "game");
}

TEST_F(EngineGraphicsWindow, PaintUploadsOnlyWhatIsDirty) {
    auto* room = new FakePlane("room", 0, {0, 0, 640, 480});
    window_->AddPlane(room);
    // Whatever was dirty before goes out first.
    window_->Invalidate({0, 0, 640, 480});
    // Called directly, without the queue, so that the counts taken below start from a frame buffer
    // with nothing pending.
    window_->Paint({0, 0, 640, 480});
    // The paint message comes from the invalid area when nothing else waits.
    window_->Invalidate({10, 20, 30, 40});
    bool painted = false;
    host::Message m;
    // The counter runs on through the whole suite, so only differences from this value mean
    // anything.
    const uint64_t uploads0 = frameBuffer_->UploadCount();
    // Drain cannot be used here because it throws paint messages away.
    while (host::TakeMessage(m))
        if (m.kind == host::Message::kPaint) {
            host::Dispatch(m);
            painted = true;
        }
    ASSERT_TRUE(painted);
    ASSERT_FALSE(room->drawn.empty());
    // The plane is handed the 20 by 20 invalid area, not its whole rectangle.
    EXPECT_EQ(room->drawn.back(), (host::Rect{10, 20, 30, 40}));
    // One upload, for the single rectangle that DrawPlane marked dirty.
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);
    EXPECT_TRUE(window_->Dirty().IsEmpty());
    EXPECT_EQ(window_->redrawPending, 0);

    // A paint with nothing dirty shows the texture again and uploads nothing.
    const size_t draws = room->drawn.size();
    const uint64_t presents = frameBuffer_->PresentCount();
    // The area passed in does not make anything dirty: planes are drawn only where Invalidate
    // asked for it. Presenting still happens, one more than before.
    window_->Paint({0, 0, 640, 480});
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);
    EXPECT_EQ(frameBuffer_->PresentCount(), presents + 1);
    EXPECT_EQ(room->drawn.size(), draws);
    frameBuffer_->Present();
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 1);

    // Two apart: two uploads; touching ones merge; too many become one.
    frameBuffer_->AddDirty({0, 0, 10, 10});
    frameBuffer_->AddDirty({100, 100, 110, 110});
    // A gap of 90 pixels in each direction keeps them apart, so each stays its own upload.
    EXPECT_EQ(frameBuffer_->DirtyRects().size(), 2u);
    // It overlaps the first and meets the second only at the corner 100,100, where they share no
    // pixel; touching edges are enough to merge. The union runs from 0,0 to 110,110.
    frameBuffer_->AddDirty({5, 5, 100, 100});  // touches both: all one
    ASSERT_EQ(frameBuffer_->DirtyRects().size(), 1u);
    EXPECT_EQ(frameBuffer_->DirtyRects()[0], (host::Rect{0, 0, 110, 110}));
    frameBuffer_->AddDirty({-50, -50, -10, -10});  // outside: nothing
    frameBuffer_->AddDirty({600, 470, 700, 500});  // clipped
    EXPECT_EQ(frameBuffer_->DirtyRects().back(), (host::Rect{600, 470, 640, 480}));
    frameBuffer_->Present();
    // One upload from the paint earlier, plus one for the merged rectangle and one for the clipped
    // one, makes three. The rectangle outside added none.
    EXPECT_EQ(frameBuffer_->UploadCount(), uploads0 + 3);
    // Twenty strips 5 wide at a spacing of 30 never touch, so only the limit on the list can join
    // them.
    for (int i = 0; i < 20; ++i) frameBuffer_->AddDirty({i * 30, 0, i * 30 + 5, 5});
    // How the strips are joined is left open; only the limit must hold.
    ASSERT_LE(frameBuffer_->DirtyRects().size(), FrameBuffer::kMaxDirtyRects);
    host::Rect all = frameBuffer_->DirtyRects()[0];
    for (const host::Rect& r : frameBuffer_->DirtyRects())
        all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
    // Joining may cover more than was asked for but must lose nothing: the last strip starts at
    // 19*30 = 570 and ends at 575.
    EXPECT_EQ(all, (host::Rect{0, 0, 575, 5}));
}

TEST_F(EngineGraphicsWindow, SendRunsOnTheOwnerThreadAndWaits) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool sent = false;
    // Atomic because the loop below polls it while the other thread runs. The plain variables sent
    // and ranOn are read only after the join.
    std::atomic<bool> finished{false};
    std::thread other([&] {
        // Send returns once the function has run, so capturing local variables by reference is
        // sound.
        sent = window_->Handle()->Send([&] { ranOn = std::this_thread::get_id(); });
        finished = true;
    });
    // The owner has to keep taking messages while it waits. Joining the thread straight away would
    // deadlock, as Send waits for this thread to run its function.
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
    // The join can come before the Drain because Post, unlike Send, does not wait for the owner.
    poster.join();
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, host::Message::kUser);
    EXPECT_EQ(messages[0].code, 77);
}

TEST_F(EngineGraphicsWindow, TitleAndClipboardSpeakWindows1252) {
    // In Windows-1252 the byte E9 is an accented e and 80 is the euro sign. Neither forms valid
    // UTF-8 here, so the title must be kept in single bytes for the same string to come back.
    window_->SetTitle("Velko Casino - Caf\xE9 \x80");
    EXPECT_EQ(window_->Handle()->Title(), "Velko Casino - Caf\xE9 \x80");
    ASSERT_TRUE(host::SetClipboardText("\x80 12,50 na\xEFve"));
    EXPECT_EQ(host::GetClipboardText(), "\x80 12,50 na\xEFve");
}

TEST(EngineGraphicsWindowPlacement, WorkAreaDecidesFullScreen) {
    // A work area of 640 by 480, or one matching only the height, gives a popup at its corner. A
    // larger one gives a framed window centred in it: for 100,30 to 1380,1054, which is 1280 by
    // 1024, left is 100+(1280-640)/2 = 420 and top is 30+(1024-480)/2 = 302.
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
    ASSERT_TRUE(host::null::Start());
    for (const Case& c : cases) {
        // The display reaches to the work area's right and bottom, so an offset work area leaves a
        // strip only at the left and top.
        host::null::SetDisplay(c.work.right, c.work.bottom, c.work);
        Window w;
        ASSERT_NE(w.Create(640, 480, false), nullptr) << host::LastVideoError();
        EXPECT_EQ(w.windowRect, c.windowRect);
        // The drawing area counts from the window's own corner, so it stays at 0,0 wherever the
        // window is placed.
        EXPECT_EQ(w.drawingArea, (host::Rect{0, 0, 640, 480}));
        EXPECT_EQ(w.positionX, c.windowRect.left);
        EXPECT_EQ(w.Handle()->IsPopup(), c.popup);
    }
}

// The frame buffer's screen lives on the window: a window made anew takes the screen
// along, and a window that goes first leaves the frame buffer drawing into memory.
// The first frame reaches the screen as soon as the window opens, whether or not the
// window system ever says the window was exposed (the null back end never does).
TEST(EngineGraphicsWindowPlacement, TheFirstFrameIsPresentedWhenTheWindowOpens) {
    ASSERT_TRUE(host::null::Start());
    // Declared before the frame buffer, so it is destroyed after it.
    auto window = std::make_unique<Window>();
    auto fb = std::make_unique<FrameBuffer>(640, 480, 16);
    ASSERT_NE(fb->Screen(), nullptr);
    // The test itself never calls Present, so this one came from opening. Start also has to begin
    // the count anew for it to be exactly 1.
    EXPECT_EQ(host::null::PresentCount(), 1u);
    const host::null::Frame frame = host::null::PresentedFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 0), 640 * 480);
    // The opening frame counts as shown, so nothing of it is left for the next Present.
    EXPECT_FALSE(fb->IsDirty());
}

// A window (or a screen in it) that cannot be made is reported, not run without.
TEST(EngineGraphicsWindowPlacement, AWindowOrScreenThatCannotBeMadeIsReported) {
    // First neither a window nor a screen can be made, then a window can but its screen cannot.
    // Both must end in the same report.
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "no screen" : "no window");
        ASSERT_TRUE(host::null::Start());
        // Set after Start, which puts it back: the next test calls only Start and expects a
        // working screen.
        host::null::SetVideoAvailable(video, false);
        auto window = std::make_unique<Window>();
        // Capturing begins after the Window object is built, because the report comes while the
        // frame buffer is being made.
        testing::internal::CaptureStderr();
        auto fb = std::make_unique<FrameBuffer>(640, 480, 16);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "box: Error: Unable to create working DIB.\n");
        EXPECT_TRUE(fb->ScreenFailed());
        EXPECT_FALSE(fb->HasPixels());
        EXPECT_EQ(host::null::PresentCount(), 0u);
        fb.reset();
        window.reset();
    }
}

TEST(EngineGraphicsWindowPlacement, FrameBufferFollowsItsWindow) {
    ASSERT_TRUE(host::null::Start());
    // Plain pointers, because this test deletes the window before the frame buffer, against the
    // usual order.
    auto* window = new Window();
    auto* fb = new FrameBuffer(640, 480, 16);
    ASSERT_NE(fb->Screen(), nullptr);
    fb->Present();
    // Still 1: the picture went up when the window opened, and this Present found nothing dirty.
    EXPECT_EQ(fb->UploadCount(), 1u);
    // The same Window object makes its host window again, so the old screen is gone and the frame
    // buffer must get another.
    ASSERT_NE(window->Create(640, 480, false), nullptr);
    ASSERT_NE(fb->Screen(), nullptr);
    fb->Present();  // the new screen gets the whole picture
    // The count belongs to the screen and starts again with the new one; counting on would have
    // given 2.
    EXPECT_EQ(fb->UploadCount(), 1u);
    EXPECT_EQ(fb->Screen()->UploadedPixels(), 640u * 480u);
    delete window;
    // The frame buffer has been told that its window is gone and holds no stale screen.
    EXPECT_EQ(fb->Screen(), nullptr);
    *fb->Pixel16(1, 1) = 0x1234;
    fb->AddDirtyAll();
    fb->Present();
    // The pixels belong to the frame buffer, so they survive the window, and Present without a
    // screen leaves them alone.
    EXPECT_EQ(*fb->Pixel16(1, 1), 0x1234);
    delete fb;
}

TEST(EngineGraphicsCursors, RuleAndPictures) {
    ASSERT_TRUE(host::null::Start());
    // Without a game, or with a dialog open, the answer is -1, and the dialog wins even over busy.
    // Otherwise busy gives 2, a type from 0 to 7 gives itself, and one outside that range, such as
    // 8 or -5, falls back to 1.
    struct Case {
        bool game, dialog, busy;
        int32_t type, shown;
    } cases[] = {{false, false, false, 3, -1}, {true, true, false, 3, -1},
                 {true, false, true, 3, 2},    {true, false, false, 3, 3},
                 {true, false, false, 0, 0},   {true, false, false, 8, 1},
                 {true, false, false, -5, 1},  {true, true, true, 4, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CursorSet::Pick(c.game, c.dialog, c.busy, c.type), c.shown);

    // Indexed by cursor type, x before y, within a 32 by 32 picture, so 31 is the last column or
    // row.
    const int hot[8][2] = {{0, 0}, {0, 0}, {15, 15}, {16, 0}, {16, 31}, {0, 13}, {31, 14}, {0, 0}};
    const int resources[8] = {102, 124, 125, 126, 127, 128, 129, 135};
    for (int t = 0; t < 8; ++t) {
        const CursorPicture& p = CursorSet::Picture(t);
        EXPECT_EQ(p.hotX, hot[t][0]) << t;
        EXPECT_EQ(p.hotY, hot[t][1]) << t;
        EXPECT_EQ(p.resource, resources[t]);
        // Counts the points of the picture that are drawn, out of 32*32 = 1024.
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
    // SetType only stores the wish; what is shown is read after a Refresh.
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 6);
    game.BeginBusy();
    // Set while busy: it must be remembered but not shown until the busy state ends.
    set.SetType(3);
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 2);
    game.EndBusy();
    set.Refresh();
    EXPECT_EQ(set.ShownType(), 3);
}

}  // namespace
