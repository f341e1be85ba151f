// The game program.
#include "engine/platform/winmain.h"

int main(int argc, char** argv) { return ProgramMain("tromble", argc, argv); }
