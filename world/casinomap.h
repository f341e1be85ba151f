// The casino map, room 150: a picture of the whole hotel-casino on which every place the
// player can go is a hot spot. Moving the pointer onto a place lights it, shows its name
// in the label and its picture in the stamp; a left click goes there. The map is where
// the game goes after going on line, from the right-click menu, and for every room
// number that the room factory does not know. All its behaviour is in its spots, each
// of which tests its own outline.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/room.h"
#include "engine/scene/view.h"

class CasinoMap;
class qorText;
struct RoomRow;

constexpr int32_t kMapPicture = 150;
constexpr int32_t kMapStampView = 15126;
constexpr int32_t kMapSpotCount = 23;
constexpr int32_t kMapHighlightRaise = 30;  // a lit spot's priority above its own
constexpr int32_t kMapAboutPlace = 24;
constexpr int32_t kMapHotelPlace = 21;

// One hot spot of the map: where a click leads, its number (the place is the number
// less 1), and how it is drawn normally and lit; its outline (count integers, x and y
// pairs, the first point repeated at the end; a count of 0: none).
struct MapSpot {
    int32_t room;
    int32_t number;
    int32_t priority;
    int32_t view, x, y;
    int32_t highlightView, highlightX, highlightY;
    int32_t outlineCount;
    int32_t outline[36];
};

// The 23 spots in the order they are made.
const MapSpot (&MapSpots())[kMapSpotCount];
// The label text of a place: its room's title text ("" when the message has none).
const char* MapPlaceText(int32_t place);
// The stamp's cel for a lit place (-1: the stamp stays as it is).
int32_t MapStampCel(int32_t place, int32_t hotelLevel);

// The stamp in the corner: the picture of the place lit last.
class CasinoMapStamp : public qorView {
public:
    explicit CasinoMapStamp(int32_t hotelLevel) : hotelLevel_(hotelLevel) {}
    // Place 24 (the about room) leaves it; place 21 (the hotel room) shows the hotel
    // room's level; any other place its own cel.
    void ShowPlace(int32_t place);

private:
    int32_t hotelLevel_;
};

class CasinoMapView : public qorView {
public:
    // Set up and shown at its normal place (its drawn rectangle is kept as the first
    // hit test); the outline comes from the spot.
    CasinoMapView(CasinoMap& map, const MapSpot& spot);

    // Inside the normal rectangle (edges included); then 360 and 361 hit on the
    // rectangle alone, a spot without an outline never, any other inside its outline.
    bool HitTest(int32_t x, int32_t y) const;
    // A move onto the spot lights it (the lit one goes out); a left press leads to its
    // room unless that is the current room. Both are claimed; other events are not.
    bool HandleEvent(qorEvent& event) override;

    void Highlight();
    void Unhighlight();
    bool IsLit() const { return lit_; }

    int32_t RoomNumber() const { return spot_.room; }
    int32_t Place() const { return spot_.number - 1; }
    host::Rect NormalRect() const { return normal_; }

private:
    CasinoMap* map_;
    MapSpot spot_;
    host::Rect normal_;
    std::unique_ptr<PolygonRegion> outline_;
    bool lit_ = false;
};

class CasinoMap : public qorRoom {
public:
    // Works out the hotel room's level for the stamp; picture 150; the window title from
    // message (0, 56, 5, 1, 1).
    CasinoMap();
    // The window title back to the product title.
    ~CasinoMap() override;

    // The room; the stamp, the label and the 23 spots; the game's busy state ends.
    void Init() override;

    CasinoMapView* Highlighted() const { return highlighted_; }
    void SetHighlighted(CasinoMapView* spot) { highlighted_ = spot; }
    CasinoMapStamp* Stamp() const { return stamp_; }
    qorText* Label() const { return label_; }
    const std::vector<CasinoMapView*>& Spots() const { return spots_; }
    int32_t HotelLevel() const { return hotelLevel_; }

private:
    CasinoMapView* highlighted_ = nullptr;
    CasinoMapStamp* stamp_ = nullptr;
    qorText* label_ = nullptr;
    std::vector<CasinoMapView*> spots_;
    int32_t hotelLevel_ = 0;
};

// The room factory's maker of room 150 (and of every number the table does not hold).
qorRoom* MakeCasinoMap(const RoomRow& row);
