// The game program as the quit process test runs it: the same start-up as tromble, with
// a game object whose first room is an empty black room outside the intro (the casino's
// rooms come with the casino), so that closing the window asks the quit question.
#include <cstdio>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "host/folders.h"
#include "host/signals.h"
#include "host/thread.h"

namespace {

class EmptyRoomGame : public qorGame {
public:
    EmptyRoomGame() { pendingRoom = kRoomMap; }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        if (number < 0) return;
        auto* room = new qorRoom();
        SetRoom(room);
        room->Init();
        // A black background in place of a room picture, so that a box that goes leaves
        // nothing behind.
        if (qorPlane* plane = room->RoomPlane()) plane->SetImage(new Bitmap(640, 480, 16));
        EndBusy();
    }
};

qorGame* MakeGame() { return new EmptyRoomGame(); }

}  // namespace

int main(int argc, char** argv) {
    host::MarkMainThread();
    host::InstallQuitSignalHandlers();
    const std::string data = host::DataFolder();
    if (!data.empty() && !host::EnterFolder(data))
        std::fprintf(stderr, "quit_test_game: cannot enter the data folder %s\n", data.c_str());
    VApplication::SetGameFactory(&MakeGame);
    EntryOptions options;
    options.commandLine = BuildCommandLine(argc, argv);
    return WinMain(options);
}
