// The game program.
#include <cstdio>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "host/folders.h"
#include "host/signals.h"
#include "host/thread.h"

int main(int argc, char** argv) {
    host::MarkMainThread();
    host::InstallQuitSignalHandlers();

    // The data folder is the working folder, so relative paths of the data resolve.
    const std::string data = host::DataFolder();
    if (!data.empty() && !host::EnterFolder(data))
        std::fprintf(stderr, "tromble: cannot enter the data folder %s\n", data.c_str());

    EntryOptions options;
    options.commandLine = BuildCommandLine(argc, argv);
    return WinMain(options);
}
