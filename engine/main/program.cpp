/*
 * Passes function pointers for the game object, the quit dialog and the converter test down to the
 * layers that call them, then starts the program.
 */
#include "engine/main/program.h"

#include "engine/platform/winmain.h"
#include "engine/scene/game.h"
#include "engine/sound/wave.h"
#include "engine/widgets/dialog.h"

namespace {

// The caller owns the object; VApplication::Run deletes it after the main loop.
AppGame* MakeBareGame() { return new qorGame(); }

bool ConverterOpens(const std::vector<uint8_t>& format) {
    return AcmConverter().Open(format.data(), format.size());
}

}  // namespace

void InstallGameParts(VApplication::GameFactory makeGame) {
    VApplication::SetGameFactory(makeGame ? makeGame : &MakeBareGame);
    qorGame::SetQuitDialogMaker(&MakeQuitDialog);
    SetAudioConverterProbe(&ConverterOpens);
}

int GameMain(const char* programName, int argc, char** argv, VApplication::GameFactory makeGame) {
    // Installed first, because CreateGame returns null until a factory is set.
    InstallGameParts(makeGame);
    return ProgramMain(programName, argc, argv);
}
