/*
 * Picks click points from the layout's rows: an exit's centre if nothing else covers it, otherwise
 * the first free point of a grid.
 */
#include "tests/rooms_walk/walkplan.h"

#include "world/rooms/layout.h"

namespace roomstest {
namespace {

bool Inside(const host::Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool Covered(int32_t room, const RoomExitRow& exit, int32_t x, int32_t y) {
    for (const RoomSpotRow* spot : SpotsOf(room))
        if (Inside(spot->Bounds(), x, y)) return true;
    // The exit is told apart by address, so callers must pass the row from ExitsOf; a copy would
    // cover itself.
    for (const RoomExitRow* other : ExitsOf(room))
        if (other != &exit && Inside({other->left, other->top, other->right, other->bottom}, x, y))
            return true;
    return room == 601 && Inside(kApologyArea, x, y);
}

}  // namespace

Point ExitPoint(int32_t room, int32_t target) {
    for (const RoomExitRow* e : ExitsOf(room)) {
        if (e->target != target) continue;
        const int32_t cx = (e->left + e->right) / 2, cy = (e->top + e->bottom) / 2;
        if (!Covered(room, *e, cx, cy)) return {cx, cy};
        // An exit 20 wide is tried at offsets 4, 10 and 16; one 6 or less wide or high has no grid
        // points.
        for (int32_t y = e->top + 4; y < e->bottom - 2; y += 6)
            for (int32_t x = e->left + 4; x < e->right - 2; x += 6)
                if (!Covered(room, *e, x, y)) return {x, y};
    }
    return {};
}

std::vector<int32_t> FloorRound() {
    // Each room needs an exit to the next, as the walks ask ExitPoint for every step.
    return {101, 711, 721, 722, 452, 451, 453, 552, 551, 601, 602,
            603, 604, 402, 401, 403, 502, 501, 701, 702, 101};
}

}  // namespace roomstest
