// The lobby window on a real X server (Xvfb, the xcb platform) beside the game's own SDL
// window, in one process: both windows are made and shown, the lobby's tree and chat
// fill, and a picture of the whole screen is kept in artefacts/moxlink/lobby/xvfb.png.
// Run by CTest on a private X server (tests/moxlink/x_server_run.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/ui_picture.h"
#include "host/ui_window.h"
#include "host/video.h"
#include "host/window.h"
#include "lobby_window_fixture.h"

namespace {

using namespace lobby::lw;

TEST(LobbyUnderX, TheLobbyWindowStandsBesideTheGamesWindow) {
    ASSERT_TRUE(host::SelectBackend("sdl"));
    host::GameWindow::Placement place;
    place.x = 16;
    place.y = 16;
    auto game = host::GameWindow::Create("Tromble", place);
    ASSERT_NE(game, nullptr) << "the game's window";

    moxtest::LobbyWindowFixture lobby;
    ASSERT_TRUE(lobby.created);
    EXPECT_EQ(host::ui::PlatformName(), "xcb");
    lobby.AddRoom("Lounge", 2, 3);
    lobby.AddRoom("Poker Room", 3, 5);
    lobby.Tree().InitTree();
    lobby.With([](host::ui::Form& f) {
        f.SetFrame({680, 16, f.Frame().width, f.Frame().height});
        f.ChatAppend(kChatDisplay, {{" <Bob> ", 0x000080}, {"Hello from the lobby\r\n", 0}});
    });
    bool shown = false;
    host::ui::Area frame;
    lobby.With([&](host::ui::Form& f) {
        shown = f.Shown();
        frame = f.Frame();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame.x, 680);

    // The game shows its frame (a green felt) while the lobby is up.
    auto gameScreen = host::Screen::Open(*game, place.width, place.height);
    ASSERT_NE(gameScreen, nullptr);
    const uint16_t felt = (3 << 11) | (40 << 5) | 8;  // RGB565
    std::vector<uint16_t> pixels(static_cast<size_t>(place.width * place.height), felt);
    std::shared_ptr<host::ui::Picture> screen;
    for (int tries = 0; tries < 200; ++tries) {
        gameScreen->Upload(pixels.data(), place.width * 2,
                           host::Rect{0, 0, place.width, place.height});
        gameScreen->Present();
        screen = host::ui::GrabScreen();
        ASSERT_NE(screen, nullptr);
        if ((screen->Pixel(place.x + 100, place.y + 100) & 0xFFFFFF) != 0xFFFFFF) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The game's window shows its felt, not the lobby drawn where it first stood.
    const uint32_t felted = screen->Pixel(place.x + 300, place.y + 300) & 0xFFFFFF;
    EXPECT_LT(felted >> 16, 0x40u) << std::hex << felted;
    EXPECT_GT((felted >> 8) & 0xFF, 0x80u) << std::hex << felted;
    EXPECT_TRUE(screen->SavePng(moxtest::ArtefactFolder("lobby") + "/xvfb.png"));
    // The lobby window is on the screen where it was put: its picture differs from the
    // bare screen (white: Xvfb -wr) inside its frame.
    int drawn = 0;
    for (int y = frame.y + 10; y < frame.y + frame.height - 10; y += 7)
        for (int x = frame.x + 10; x < frame.x + frame.width - 10; x += 7)
            drawn += (screen->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, 100);
}

}  // namespace
