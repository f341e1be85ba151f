// The game program as the quit process test runs it: the same start-up as tromble, with
// a game object whose first room is an empty room outside the intro.
#include "engine/platform/application.h"
#include "engine/platform/winmain.h"
#include "tests/engine_widgets/empty_room_game.h"

namespace {

qorGame* MakeGame() { return new EmptyRoomGame(); }

}  // namespace

int main(int argc, char** argv) {
    VApplication::SetGameFactory(&MakeGame);
    return ProgramMain("quit_test_game", argc, argv);
}
