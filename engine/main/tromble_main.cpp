// The game program.
#include "engine/main/program.h"

int main(int argc, char** argv) { return GameMain("tromble", argc, argv); }
