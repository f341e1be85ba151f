// The null back end: the manual clock, injected input, the frame kept in memory, the
// display, cursors, the clipboard and boxes answered from the script; and the wait for
// the next message, which it shares with the sdl back end.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "host/clock.h"
#include "host/cursor.h"
#include "host/msgbox.h"
#include "host/nullbackend.h"
#include "host/video.h"
#include "host/window.h"

namespace {

class HostNullBackend : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host::null::Start()); }

    static std::unique_ptr<host::GameWindow> MakeWindow() {
        host::GameWindow::Placement p;
        p.x = 30;
        p.y = 40;
        return host::GameWindow::Create("Null", p);
    }
};

TEST_F(HostNullBackend, TheClockMovesOnlyWhenTold) {
    EXPECT_EQ(host::NowMs(), 0u);
    EXPECT_EQ(host::NowMs(), 0u);
    host::null::AdvanceMs(25);
    EXPECT_EQ(host::NowMs(), 25u);
    host::SleepMs(10);  // a sleep returns at once, the clock moved on
    EXPECT_EQ(host::NowMs(), 35u);
    EXPECT_EQ(host::NowSeconds(), 1000000000);  // a fixed day
    host::null::AdvanceMs(2000);
    EXPECT_EQ(host::NowSeconds(), 1000000002);
    EXPECT_TRUE(host::null::Start());
    EXPECT_EQ(host::NowMs(), 0u);
}

TEST_F(HostNullBackend, AWaitWithNothingComingRunsTheClockToItsEnd) {
    auto window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(host::WaitForMessage(17));
    EXPECT_EQ(host::NowMs(), 17u);
    // An injected message ends the wait at once; the same message does not end the next
    // wait again while it waits to be taken.
    host::Message key;
    key.kind = host::Message::kKeyDown;
    key.key = 0x41;
    host::null::Inject(key);
    EXPECT_TRUE(host::WaitForMessage(40));
    EXPECT_EQ(host::NowMs(), 17u);
    EXPECT_FALSE(host::WaitForMessage(40));
    EXPECT_EQ(host::NowMs(), 40u);
    host::Message m;
    ASSERT_TRUE(host::TakeMessage(m));
    EXPECT_EQ(m.kind, host::Message::kKeyDown);
    EXPECT_EQ(m.window, window.get());  // injected without a window: the first one
    // A post from another thread ends a wait too.
    std::thread([] {
        host::Message user;
        user.kind = host::Message::kUser;
        user.code = 5;
        EXPECT_TRUE(host::PostToMainWindow(user));
    }).join();
    EXPECT_TRUE(host::WaitForMessage(100));
    EXPECT_EQ(host::NowMs(), 40u);
    ASSERT_TRUE(host::TakeMessage(m));
    EXPECT_EQ(m.kind, host::Message::kUser);
    EXPECT_EQ(m.window, window.get());
    EXPECT_FALSE(host::TakeMessage(m));
}

TEST_F(HostNullBackend, TheScreenKeepsThePresentedFrameInMemory) {
    auto window = MakeWindow();
    ASSERT_NE(window, nullptr);
    auto screen = host::Screen::Open(*window, 8, 4);
    ASSERT_NE(screen, nullptr);
    std::vector<uint16_t> picture(8 * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i + 1);
    EXPECT_TRUE(screen->Upload(&picture[0], 16, {0, 0, 8, 4}));
    EXPECT_EQ(host::null::PresentCount(), 0u);
    screen->Present();
    host::null::Frame f = host::null::PresentedFrame();
    ASSERT_EQ(f.width, 8);
    ASSERT_EQ(f.height, 4);
    EXPECT_EQ(f.At(0, 0), 1);
    EXPECT_EQ(f.At(7, 3), 32);
    // Only what is uploaded changes; clipping moves the source with it.
    std::vector<uint16_t> patch(4, 0xAAAA);
    EXPECT_TRUE(screen->Upload(&patch[0], 4, {6, 3, 8, 5}));
    EXPECT_EQ(host::null::PresentedFrame().At(6, 3), 31);  // not presented yet
    screen->Present();
    f = host::null::PresentedFrame();
    EXPECT_EQ(f.At(6, 3), 0xAAAA);
    EXPECT_EQ(f.At(7, 3), 0xAAAA);
    EXPECT_EQ(f.At(5, 3), 30);
    EXPECT_EQ(host::null::PresentCount(), 2u);
    screen.reset();
    window.reset();
    EXPECT_EQ(host::null::PresentedFrame().At(0, 0), 1);  // the frame stays

    // A cleared screen shows black in its own size and layout.
    window = MakeWindow();
    ASSERT_NE(window, nullptr);
    screen = host::Screen::Open(*window, 4, 2, host::Screen::Layout::kRgb555);
    ASSERT_NE(screen, nullptr);
    screen->Clear();
    f = host::null::PresentedFrame();
    EXPECT_EQ(host::null::ClearCount(), 1u);
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.height, 2);
    EXPECT_FALSE(f.layout565);
    EXPECT_EQ(f.pixels, std::vector<uint16_t>(8, 0));
}

TEST_F(HostNullBackend, DisplayVideoCursorsAndClipboard) {
    host::null::SetDisplay(800, 600, {0, 24, 800, 600});
    host::Rect work;
    ASSERT_TRUE(host::GetWorkArea(work));
    EXPECT_EQ(work, (host::Rect{0, 24, 800, 600}));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(host::GetDisplaySize(w, h));
    EXPECT_EQ(w, 800);

    host::null::SetVideoAvailable(false);
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_FALSE(host::LastVideoError().empty());
    host::null::SetVideoAvailable(true, false);
    auto window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host::Screen::Open(*window, 640, 480), nullptr);

    const uint8_t bits[128] = {};
    auto cursor = host::Cursor::CreateMonochrome(bits, bits, 32, 32, 16, 31);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(host::null::ShownCursor().shown);
    host::SetCursor(cursor.get());
    EXPECT_EQ(host::null::ShownCursor().hotY, 31);
    EXPECT_FALSE(host::null::ShownCursor().hidden);
    host::SetCursor(nullptr);
    EXPECT_TRUE(host::null::ShownCursor().hidden);

    host::null::SetPointer(130, 90);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(window->GetPointerPosition(x, y));
    EXPECT_EQ(x, 100);  // the window's client area starts at (30, 40)
    EXPECT_EQ(y, 50);

    ASSERT_TRUE(host::SetClipboardText("caf\xE9"));
    EXPECT_EQ(host::GetClipboardText(), "caf\xE9");
}

TEST_F(HostNullBackend, BoxesAreAnsweredFromTheScript) {
    host::null::SetAnswers("retry");
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::MessageBox("A", "one", host::Buttons::RetryCancel), host::Answer::Retry);
    EXPECT_EQ(host::MessageBox("A", "two", host::Buttons::RetryCancel), host::Answer::Cancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "box: A: one\nbox: A: two\n");
}

TEST_F(HostNullBackend, NoBackEndChangeWhileAWindowIsOpen) {
    auto window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(host::SelectBackend("sdl"));
    EXPECT_FALSE(host::null::Start());
    EXPECT_FALSE(host::SelectBackend("nonesuch"));
    EXPECT_STREQ(host::BackendName(), "null");
    window.reset();
    EXPECT_TRUE(host::null::Start());
}

}  // namespace
