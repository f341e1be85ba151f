// The rows of world/rooms/layout.inc as tables, and the builders the rooms use: exits,
// hot spot polygons, the hotel room's spots by level and the ambient figures.
#pragma once
#include <climits>
#include <cstdint>
#include <vector>

#include "host/window.h"

class NavFeature;
class qorActor;
class qorFeature;

// The clickable areas of the rows (kHotelBackSpot, kHotelLipsSpot, kApologyArea).
#define ROOM_AREA(room, name, left, top, right, bottom) \
    constexpr host::Rect name{left, top, right, bottom};
#include "world/rooms/layout.inc"
#undef ROOM_AREA

struct RoomExitRow {
    int32_t room;
    int32_t kind;
    int32_t target;  // -1: the room the player came from
    int32_t left, top, right, bottom;
};

// A polygon's values (x, y pairs) end with kSpotEnd.
constexpr int32_t kSpotEnd = INT32_MIN;
constexpr int32_t kMaxSpotValues = 24;
constexpr int32_t kDoorSpot = -1;

struct RoomSpotRow {
    int32_t room;
    int32_t index;  // a table or machine 0 to 5, or kDoorSpot
    int32_t values[kMaxSpotValues];

    int32_t Count() const;      // how many values (twice the points)
    host::Rect Bounds() const;  // left and top the smallest x and y, right and bottom the largest
};

struct RoomFigureRow {
    int32_t room;
    int32_t view;
    int32_t x, y;
    int32_t priority;
    int32_t minDelay, maxDelay;
    int32_t minPause, maxPause;  // -1, -1: the delays
    int32_t chance;              // n above 0: one visit in n
};

struct HotelLevelRow {
    int32_t level;
    host::Rect mirror;     // the mirror exit
    host::Rect closeView;  // the spot that opens the close view
    int32_t closetLeft, closetTop, closetWidth, closetHeight;
};

struct HotelFigureRow {
    int32_t level;  // -1: the close view
    int32_t view;
    int32_t x, y;
    int32_t minDelay, maxDelay, minPause, maxPause;
};

std::vector<const RoomExitRow*> ExitsOf(int32_t room);
std::vector<const RoomSpotRow*> SpotsOf(int32_t room);
std::vector<const RoomFigureRow*> FiguresOf(int32_t room);
std::vector<const HotelFigureRow*> HotelFiguresOf(int32_t level);
// The row of a level (level 0's for any level outside 0 to 4).
const HotelLevelRow& HotelLevel(int32_t level);

// All rows (for the tests).
const std::vector<RoomExitRow>& AllExitRows();
const std::vector<RoomSpotRow>& AllSpotRows();
const std::vector<RoomFigureRow>& AllFigureRows();

// Makes the room's exits in their order; an exit whose target is -1 leads to `previous`.
void MakeExits(int32_t room, int32_t previous = -1);
// A hot spot: a plain feature over the polygon's bounding box with the polygon, placed
// and shown, leading to the exit room with the parameters, with the tooltip.
qorFeature* MakeHotSpot(const RoomSpotRow& spot, int32_t exitRoom, const int32_t params[4],
                        const char* tooltip);
// An ambient figure of a row (MakeAmbientActor).
qorActor* MakeFigure(const RoomFigureRow& row);
