// The game program as the quit process test runs it: the same start-up as tromble, with
// a game object whose first room is an empty room outside the intro.
#include <cstdio>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "host/folders.h"
#include "host/signals.h"
#include "host/thread.h"
#include "tests/engine_widgets/empty_room_game.h"

namespace {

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
