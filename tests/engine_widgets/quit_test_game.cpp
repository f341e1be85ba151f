// The game program as the quit process test runs it: the same start-up as tromble, with
// a game object whose first room is an empty room outside the intro.
#include "engine/main/program.h"
#include "tests/engine_widgets/empty_room_game.h"

namespace {

AppGame* MakeGame() { return new EmptyRoomGame(); }

}  // namespace

int main(int argc, char** argv) { return GameMain("quit_test_game", argc, argv, &MakeGame); }
