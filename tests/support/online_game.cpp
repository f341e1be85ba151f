/*
 * Drives a casino game by script from start-up to its end. Run stores the script's maker and
 * registers the rooms before GameMain, because the game's constructor calls that maker. On each
 * pass Doit notes a change of room, checks the step's time, goes on line once in the intro, and
 * otherwise calls Pass, whose true restarts the clock.
 */
#include "tests/support/online_game.h"

#include "engine/main/program.h"
#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "online/netroom.h"
#include "online/zolklink.h"
#include "world/casino.h"
#include "world/rooms/firstrooms.h"

namespace onlinegame {

void PlayScript::Doit() {
    qorScript::Doit();
    qorGame* game = qorGame::Instance();
    if (!game) return;
    const int32_t room = game->currentRoomNumber;
    if (room != room_) {
        room_ = room;
        since_ = GameTime();
        Entered(*game, room);
    }
    if (!done && GameTime() - since_ > stepTicks_) {
        Fail("timeout in room " + std::to_string(room) + TimeoutDetail());
        // Restarting the clock keeps the same timeout from being reported on every pass until the
        // game has quit.
        since_ = GameTime();
        return;
    }
    if (room == kRoomIntro && !online_) {
        online_ = true;
        BeforeOnline();
        game->StartOnline();
        if (!dynamic_cast<ZolkLink*>(game->Session())) Fail("not on line");
        Say("online");
        return;
    }
    if (Pass(*game, room)) since_ = GameTime();
}

namespace {

PlayScript* (*g_makeScript)() = nullptr;

class TestGame : public Casino {
public:
    TestGame() {
        SetScript(g_makeScript());
        pendingRoom = kRoomIntro;
    }
};

AppGame* MakeGame() { return new TestGame(); }

}  // namespace

int Run(const char* programName, int argc, char** argv, void (*registerRooms)(),
        PlayScript* (*makeScript)()) {
    g_makeScript = makeScript;
    OnlineReminderFlags::onlineAlso = false;
    RegisterOnlineSession();
    RegisterCasino();
    RegisterFirstRooms();
    registerRooms();
    return GameMain(programName, argc, argv, &MakeGame);
}

}  // namespace onlinegame
