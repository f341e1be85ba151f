// The walk a new player takes through the first rooms, as points to click: shared by the
// walk on the null back end and the walk under an X server (walkplan_main.cpp prints it).
#pragma once
#include <cstdint>
#include <vector>

namespace roomstest {

struct Point {
    int32_t x = -1;
    int32_t y = -1;
};

// A point inside the room's exit to the target that no hot spot, clickable area or other
// exit of the room covers (x -1 when there is none).
Point ExitPoint(int32_t room, int32_t target);

// The round of the casino floor from the entrance: every table-game entrance room, one
// after the other, and back to the entrance (101 first and last).
std::vector<int32_t> FloorRound();

}  // namespace roomstest
