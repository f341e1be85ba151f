// The casino's debug lines (refused peer messages and the like): written to standard
// error while TROMBLE_DEBUG is set, as the game object's own debug lines are.
#pragma once

void WorldLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
