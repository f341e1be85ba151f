// A game program's parts wired together. The engine's layers name nothing above
// them, so the program tells them what to run: the game object (the one its maker makes,
// or a bare game object with no rooms), the quit dialog the game asks in, and the audio
// converter that the "-audtest" test asks.
#pragma once
#include "engine/platform/application.h"

// Installs the parts; a null maker installs the bare game object's.
void InstallGameParts(VApplication::GameFactory makeGame = nullptr);

// A game program's main: InstallGameParts, then ProgramMain.
int GameMain(const char* programName, int argc, char** argv,
             VApplication::GameFactory makeGame = nullptr);
