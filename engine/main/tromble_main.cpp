// The game program: the top of the layers. It links every area and calls each area's
// registration before the program starts.
#include "engine/main/program.h"
#include "world/casino.h"

int main(int argc, char** argv) {
    RegisterCasino();
    return GameMain("tromble", argc, argv, &MakeCasino);
}
