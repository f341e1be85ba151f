// The game program on the null back end, started as a new player starts it: its first
// room is not built yet, so it goes on to the map; the map shows every spot; a right press
// opens the menu over the room; a click on a spot whose room exists goes there, and F1
// there opens that room's help page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/help.h"
#include "host/nullbackend.h"
#include "host/window.h"
#include "tests/support/engine_run.h"
#include "world/casino.h"
#include "world/casinomap.h"
#include "world/rightclick.h"
#include "world/roomtable.h"

namespace worldtest {
namespace {

std::function<void(int pass)> g_atPass;
int g_passes = 0;

// The game's script: it runs at every pass before the room and the paint.
class PassScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_passes;
        g_atPass(pass);
        if (pass >= 400) qorGame::Instance()->Quit(true);  // a test gone wrong
    }
};

AppGame* MakeScriptedCasino() {
    auto* casino = new Casino();
    casino->SetScript(new PassScript());
    return casino;
}

class TableRoom : public qorRoom {
public:
    void Init() override {
        qorRoom::Init();
        qorGame::Instance()->EndBusy();
    }
};
qorRoom* MakeTableRoom(const RoomRow&) { return new TableRoom(); }

// Input at a point of the window; the pointer goes there too (the screen's pointer, which
// each pass's own mouse move reads, is the window's position further on).
void Inject(host::Message::Kind kind, int32_t x, int32_t y, uint32_t flags = 0, int32_t key = 0) {
    int32_t wx = 0, wy = 0;
    if (host::GameWindow* main = host::GameWindow::Main()) main->GetPosition(wx, wy);
    host::null::SetPointer(wx + x, wy + y);
    host::null::Inject(testsupport::Input(kind, x, y, flags, key));
}

TEST(WorldProgram, ANewPlayerReachesTheMapUsesTheMenuAndWalksToARoomThatExists) {
    setenv("TROMBLE_DATA", TROMBLE_DATA_DIR, 1);  // the help pages are the data set's
    RegisterCasino();
    RegisterRoomMaker(451, &MakeTableRoom);
    std::vector<std::string> pages;
    host::SetHelpOpenHook([&pages](const std::string& page) {
        pages.push_back(std::filesystem::path(page).filename().string());
        return true;
    });
    std::vector<int32_t> rooms;
    int shownSpots = -1;
    bool lit = false, menuOpen = false, menuClosed = false;
    g_passes = 0;
    g_atPass = [&](int pass) {
        qorGame* game = qorGame::Instance();
        if (rooms.empty() || rooms.back() != game->currentRoomNumber)
            rooms.push_back(game->currentRoomNumber);
        auto* map = dynamic_cast<CasinoMap*>(game->Room());
        switch (pass) {
        case 10:
            if (map) {
                shownSpots = 0;
                for (CasinoMapView* spot : map->Spots()) shownSpots += spot->IsHidden() ? 0 : 1;
            }
            Inject(host::Message::kMouseMove, 200, 215);
            break;
        case 12:
            lit = map && map->Highlighted() && map->Highlighted()->RoomNumber() == 451;
            Inject(host::Message::kRButtonDown, 60, 60, host::kFlagRightButton);
            Inject(host::Message::kRButtonUp, 60, 60);
            break;
        case 14:
            menuOpen = TheRightClickMenu() && !TheRightClickMenu()->IsHidden();
            Inject(host::Message::kLButtonDown, 600, 470, host::kFlagLeftButton);
            Inject(host::Message::kLButtonUp, 600, 470);
            break;
        case 16:
            menuClosed = TheRightClickMenu() && TheRightClickMenu()->IsHidden();
            Inject(host::Message::kLButtonDown, 200, 215, host::kFlagLeftButton);
            Inject(host::Message::kLButtonUp, 200, 215);
            break;
        case 20: Inject(host::Message::kKeyDown, 0, 0, 0, host::vk::kF1); break;
        case 22: game->Quit(true); break;
        default: break;
        }
    };
    const int code =
        testsupport::RunApplication(&MakeScriptedCasino, testsupport::DataSetIn(TROMBLE_DATA_DIR));
    host::SetHelpOpenHook(nullptr);
    RegisterRoomMaker(451, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rooms, (std::vector<int32_t>{100, kRoomMap, 451}));
    EXPECT_EQ(shownSpots, 23);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(menuClosed);
    EXPECT_EQ(pages, std::vector<std::string>{"241.html"});
}

}  // namespace
}  // namespace worldtest
