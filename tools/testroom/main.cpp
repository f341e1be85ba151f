// tromble_testroom: the game program with the engine test room as its only room. It
// starts as the game does (the checks, the settings, the data folder's archives) and
// runs until its window is closed.
//
//   TROMBLE_DATA=build/release/data build/release/tools/testroom/tromble_testroom
#include <cstdio>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "host/folders.h"
#include "host/signals.h"
#include "host/thread.h"
#include "tools/testroom/testroom.h"

int main(int argc, char** argv) {
    host::MarkMainThread();
    host::InstallQuitSignalHandlers();
    const std::string data = host::DataFolder();
    if (!data.empty() && !host::EnterFolder(data))
        std::fprintf(stderr, "tromble_testroom: cannot enter the data folder %s\n", data.c_str());
    VApplication::SetGameFactory(&testroom::MakeTestRoomGame);
    EntryOptions options;
    options.commandLine = BuildCommandLine(argc, argv);
    return WinMain(options);
}
