/*
 * Turns the rows of one include file into constant tables, each built by defining that row's macro
 * and reading the file again. The lookups hand out pointers into these tables, which stay valid
 * while the program runs, and the builders turn a row into live features or actors. The tables are
 * filled at start-up, so a static initialiser in another source file must not rely on them.
 */
#include "world/rooms/layout.h"

#include <algorithm>

#include "engine/scene/decor.h"
#include "engine/scene/feature.h"
#include "engine/scene/view.h"

namespace {

const std::vector<RoomExitRow> kExits = {
#define ROOM_EXIT(room, kind, target, left, top, right, bottom) \
    {room, kind, target, left, top, right, bottom},
#include "world/rooms/layout.inc"
#undef ROOM_EXIT
};

// The end mark is added to the row's own values and all must fit in 24, so 11 points (22 values)
// are the most a polygon can have.
const std::vector<RoomSpotRow> kSpots = {
#define ROOM_SPOT(room, index, ...) {room, index, {__VA_ARGS__, kSpotEnd}},
#include "world/rooms/layout.inc"
#undef ROOM_SPOT
};

const std::vector<RoomFigureRow> kFigures = {
#define ROOM_FIGURE(room, view, x, y, priority, minDelay, maxDelay, minPause, maxPause, chance) \
    {room, view, x, y, priority, minDelay, maxDelay, minPause, maxPause, chance},
#include "world/rooms/layout.inc"
#undef ROOM_FIGURE
};

const std::vector<HotelLevelRow> kLevels = {
#define HOTEL_LEVEL(level, ml, mt, mr, mb, cl, ct, cr, cb, kl, kt, kw, kh) \
    {level, {ml, mt, mr, mb}, {cl, ct, cr, cb}, kl, kt, kw, kh},
#include "world/rooms/layout.inc"
#undef HOTEL_LEVEL
};

const std::vector<HotelFigureRow> kHotelFigures = {
#define HOTEL_FIGURE(level, view, x, y, minDelay, maxDelay, minPause, maxPause) \
    {level, view, x, y, minDelay, maxDelay, minPause, maxPause},
#include "world/rooms/layout.inc"
#undef HOTEL_FIGURE
};

template <class Row>
std::vector<const Row*> RowsOf(const std::vector<Row>& rows, int32_t room) {
    std::vector<const Row*> out;
    for (const Row& row : rows)
        if (row.room == room) out.push_back(&row);
    return out;
}

}  // namespace

int32_t RoomSpotRow::Count() const {
    int32_t n = 0;
    while (n < kMaxSpotValues && values[n] != kSpotEnd) ++n;
    return n;
}

host::Rect RoomSpotRow::Bounds() const {
    const int32_t n = Count();
    // Starts inside out so that the first point replaces all four sides: (10, 20), (50, 20), (50,
    // 80) give left 10, top 20, right 50, bottom 80.
    host::Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t i = 0; i + 1 < n; i += 2) {
        r.left = std::min(r.left, values[i]);
        r.right = std::max(r.right, values[i]);
        r.top = std::min(r.top, values[i + 1]);
        r.bottom = std::max(r.bottom, values[i + 1]);
    }
    // Fewer than two values hold no point, and the starting extremes must not get out as a
    // rectangle.
    return n >= 2 ? r : host::Rect{};
}

std::vector<const RoomExitRow*> ExitsOf(int32_t room) { return RowsOf(kExits, room); }
std::vector<const RoomSpotRow*> SpotsOf(int32_t room) { return RowsOf(kSpots, room); }
std::vector<const RoomFigureRow*> FiguresOf(int32_t room) { return RowsOf(kFigures, room); }

std::vector<const HotelFigureRow*> HotelFiguresOf(int32_t level) {
    std::vector<const HotelFigureRow*> out;
    for (const HotelFigureRow& row : kHotelFigures)
        if (row.level == level) out.push_back(&row);
    return out;
}

const HotelLevelRow& HotelLevel(int32_t level) {
    for (const HotelLevelRow& row : kLevels)
        if (row.level == level) return row;
    // The table needs at least one row, as front() on an empty vector is undefined.
    return kLevels.front();
}

const std::vector<RoomExitRow>& AllExitRows() { return kExits; }
const std::vector<RoomSpotRow>& AllSpotRows() { return kSpots; }
const std::vector<RoomFigureRow>& AllFigureRows() { return kFigures; }

void MakeExits(int32_t room, int32_t previous) {
    // NavFeature takes top before left, unlike the order in the row. A target of -1 stays -1 when
    // the caller gives no previous room.
    for (const RoomExitRow* e : ExitsOf(room))
        new NavFeature(e->kind, e->target == -1 ? previous : e->target, e->top, e->left, e->right,
                       e->bottom);
}

qorFeature* MakeHotSpot(const RoomSpotRow& spot, int32_t exitRoom, const int32_t params[4],
                        const char* tooltip) {
    const host::Rect box = spot.Bounds();
    auto* feature = new qorFeature();
    feature->MoveTo(box.left, box.top);
    feature->SetSize(box.right - box.left, box.bottom - box.top);
    // The polygon is passed in the row's own coordinates, not as offsets from the box, and the
    // count is of values, not of points.
    feature->SetPolygon(spot.Count(), spot.values);
    feature->Init();
    feature->Show();
    feature->exitRoom = exitRoom;
    if (params)
        for (int i = 0; i < 4; ++i) feature->exitParams[i] = params[i];
    feature->SetTooltip(tooltip);
    return feature;
}

// The row's chance takes no part here; a caller that wants one visit in n decides before the call.
qorActor* MakeFigure(const RoomFigureRow& row) {
    return MakeAmbientActor(row.view, row.x, row.y, row.priority, row.minDelay, row.maxDelay,
                            row.minPause, row.maxPause);
}
