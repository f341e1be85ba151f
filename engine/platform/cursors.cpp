/*
 * Draws the pointer pictures from polygons, turns them into system cursors and shows the one that
 * suits the game's state. The pictures are built once, on first use. System cursors can be made
 * only after the video has started, so the constructor tries and Refresh tries again until they
 * are made. SetType only records the wanted type; Refresh passes it through Pick and touches the
 * pointer only when the choice changes.
 */
#include "engine/platform/cursors.h"

#include <vector>

#include "engine/platform/appparts.h"
#include "host/cursor.h"
#include "host/window.h"

namespace {

struct Point {
    double x, y;
};

// The pixels whose centre lies inside the polygon (corners at pixel edges: (0, 0) is
// the top-left corner of the picture, (32, 32) its bottom-right), and the hot spot; the
// shape's edge pixels are drawn black and its inside white.
CursorPicture MakePicture(const std::vector<Point>& polygon, int hotX, int hotY, int resource) {
    bool inside[32][32] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool in = false;
            // Counts the edges to the right of the pixel's centre; an odd count means inside. j
            // trails i and starts at the last corner, which closes the polygon. For the arrow,
            // (1.5, 5.5) has one edge to its right, at 5.5, and is inside; (8.5, 5.5) has none.
            for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                const Point& a = polygon[i];
                const Point& b = polygon[j];
                // The first test passes only when the edge's ends lie on different sides of the
                // row, so the division never meets a level edge.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            inside[y][x] = in;
        }
    // The hot spot joins the shape even when the test leaves it out: the arrow's pixel (0, 0) has
    // its centre exactly on the slanted edge and would be missing.
    inside[hotY][hotX] = true;
    CursorPicture pic;
    pic.hotX = hotX;
    pic.hotY = hotY;
    pic.resource = resource;
    auto at = [&](int x, int y) { return x >= 0 && x < 32 && y >= 0 && y < 32 && inside[y][x]; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!inside[y][x]) continue;
            const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            // Each row takes four bytes with the leftmost pixel in the highest bit: column 10 is
            // bit 0x20 of the second byte. Inner pixels set only the mask bit, edge pixels both.
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            pic.mask[y * 4 + x / 8] |= bit;
            if (edge) pic.data[y * 4 + x / 8] |= bit;
        }
    return pic;
}

// Corners are pixel edges, so they mirror as 32 minus the value while whole pixels mirror as 31
// minus theirs; the flipped arrow's hot spot thus moves from row 0 to row 31.
std::vector<Point> Mirror(std::vector<Point> polygon, bool flipX, bool flipY) {
    for (Point& p : polygon) {
        if (flipX) p.x = 32 - p.x;
        if (flipY) p.y = 32 - p.y;
    }
    return polygon;
}

const std::array<CursorPicture, CursorSet::kCount>& Pictures() {
    static const std::array<CursorPicture, CursorSet::kCount> pictures = [] {
        std::array<CursorPicture, CursorSet::kCount> p;
        p[0].resource = 102;  // empty
        p[1] = MakePicture(
            {{0, 0}, {0, 23}, {5.5, 17.5}, {9.5, 26.5}, {13.5, 24.5}, {9.5, 16.5}, {16.5, 16.5}}, 0,
            0, 124);
        p[2] = MakePicture({{5, 1},
                            {27, 1},
                            {27, 5},
                            {17.5, 15.5},
                            {27, 26},
                            {27, 30},
                            {5, 30},
                            {5, 26},
                            {14.5, 15.5},
                            {5, 5}},
                           15, 15, 125);
        const std::vector<Point> up = {{16.5, 0},  {30, 13.5},   {21.5, 13.5}, {21.5, 31},
                                       {11.5, 31}, {11.5, 13.5}, {3, 13.5}};
        p[3] = MakePicture(up, 16, 0, 126);
        p[4] = MakePicture(Mirror(up, false, true), 16, 31, 127);
        const std::vector<Point> left = {{0, 13.5},  {13.5, 0},    {13.5, 8.5}, {31, 8.5},
                                         {31, 18.5}, {13.5, 18.5}, {13.5, 27}};
        p[5] = MakePicture(left, 0, 13, 128);
        std::vector<Point> right = Mirror(left, true, false);
        for (Point& pt : right) pt.y += 1;  // its tip is one row lower
        p[6] = MakePicture(right, 31, 14, 129);
        // A hand with its index finger up; the finger's tip is the hot spot.
        p[7] = MakePicture({{0, 0},
                            {6, 0},
                            {6, 10},
                            {10, 10},
                            {10, 12},
                            {14, 12},
                            {14, 14},
                            {18, 14},
                            {18, 16},
                            {21, 16},
                            {21, 26},
                            {17, 31},
                            {4, 31},
                            {0, 25}},
                           0, 0, 135);
        return p;
    }();
    return pictures;
}

}  // namespace

const CursorPicture& CursorSet::Picture(int32_t type) {
    if (type < 0 || type >= kCount) type = 1;
    return Pictures()[static_cast<size_t>(type)];
}

CursorSet::CursorSet() { MakeCursors(); }

void CursorSet::MakeCursors() {
    if (made_ || !host::VideoStarted()) return;
    // Set before the loop, so a cursor that cannot be made is not tried again.
    made_ = true;
    for (int32_t i = 0; i < kCount; ++i) {
        const CursorPicture& p = Picture(i);
        cursors_[static_cast<size_t>(i)] =
            host::Cursor::CreateMonochrome(p.data.data(), p.mask.data(), 32, 32, p.hotX, p.hotY);
    }
}

CursorSet::~CursorSet() = default;

void CursorSet::SetType(int32_t type) {
    if (type != -1) type_ = type;
}

// The order of the tests is the ranking: no game or an open dialog leaves the pointer alone (-1),
// and busy beats the wanted type.
int32_t CursorSet::Pick(bool haveGame, bool dialogOpen, bool busy, int32_t type) {
    if (!haveGame || dialogOpen) return -1;
    if (busy) return kBusy;
    return (type < 0 || type >= kCount) ? 1 : type;
}

void CursorSet::Refresh() {
    const AppGame* game = AppGame::Current();
    const int32_t pick =
        Pick(game != nullptr, game && game->SystemDialogOpen(), game && game->IsBusy(), type_);
    if (pick < 0) return;
    if (!made_) {
        MakeCursors();
        // A choice noted before the cursors existed could equal pick and end the call below; -1
        // matches no pick that gets this far.
        if (made_) shown_ = -1;  // show the real cursor now
    }
    if (pick == shown_) return;
    shown_ = pick;
    // A cursor the system could not make leaves the pointer as it is.
    if (pick != 0 && !cursors_[static_cast<size_t>(pick)]) return;
    // Type 0 is the empty picture: no pointer at all.
    host::SetCursor(pick == 0 ? nullptr : cursors_[static_cast<size_t>(pick)].get());
}
