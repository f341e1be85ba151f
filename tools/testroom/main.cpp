// tromble_testroom: the game program with the engine test room as its only room. It
// starts as the game does (the checks, the settings, the data folder's archives) and
// runs until its window is closed.
//
//   TROMBLE_DATA=build/release/data build/release/tools/testroom/tromble_testroom
#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "tools/testroom/testroom.h"

int main(int argc, char** argv) {
    VApplication::SetGameFactory(&testroom::MakeTestRoomGame);
    return ProgramMain("tromble_testroom", argc, argv);
}
