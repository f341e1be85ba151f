// tromble_testroom: the game program with the engine test room as its only room. It
// starts as the game does (the checks, the settings, the data folder's archives) and
// runs until its window is closed.
//
//   TROMBLE_DATA=build/release/data build/release/tools/testroom/tromble_testroom
#include "engine/main/program.h"
#include "tools/testroom/testroom.h"

int main(int argc, char** argv) {
    return GameMain("tromble_testroom", argc, argv, &testroom::MakeTestRoomGame);
}
