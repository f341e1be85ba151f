// Features: the things a room shows and the player points at. A qorFeature is a
// rectangle of a plane's cast (optionally narrowed by a hit polygon) with a cursor, a
// hover tooltip and an optional exit to another room; NavFeature is a room's exit area.
// Views, props and actors (engine/scene/view.h) are features drawn from view resources.
//
// A feature is made unplaced and hidden: it sits in the program-wide list of unplaced
// features until its Init puts it in a plane's cast (the current room's room plane when
// it has no plane of its own), and shows only after Show. The game deletes whatever is
// still unplaced when it changes rooms. Rectangles are in plane coordinates, their edges
// inclusive for hit tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/object.h"
#include "engine/scene/lifetime.h"
#include "host/window.h"

struct qorEvent;
class qorPlane;

// A point to test against a polygon.
struct qorPoint : public qorObject {
    qorPoint(int32_t x, int32_t y) : x(x), y(y) {}
    int32_t x;
    int32_t y;
};

// A closed list of points (the last one repeats the first), as x, y integers.
class PolygonRegion : public qorObject {
public:
    PolygonRegion(int32_t count, const int32_t* values);

    // Even-odd test: the point is inside when an odd number of edges passes to its
    // right. Horizontal edges never count; a list of two points or fewer holds nothing.
    bool Contains(const qorPoint& point) const;

    int32_t Count() const { return static_cast<int32_t>(values_.size()); }
    const std::vector<int32_t>& Values() const { return values_; }

private:
    std::vector<int32_t> values_;
};

// The cursor types of the cursor set (engine/platform/cursors.h) that features use.
constexpr int32_t kCursorNone = -1;  // leaves the cursor as it is
constexpr int32_t kCursorNormal = 1;
constexpr int32_t kCursorHand = 7;

class qorFeature : public qorObject, public Guarded {
public:
    qorFeature();
    qorFeature(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~qorFeature() override;

    // Hover (cursor and tooltip) and clicks on an exit; see feature.cpp.
    bool HandleEvent(qorEvent& event) override;
    // Joins a cast (the current room's room plane without a plane of its own).
    virtual void Init();
    // Whether the point (plane coordinates) hits the feature.
    virtual bool OnMe(int32_t x, int32_t y);
    virtual bool OnMeEvent(const qorEvent& event);
    virtual bool OnMeObject(qorFeature& other);
    virtual bool OnPolygon(int32_t x, int32_t y);
    // count integers (x, y pairs) of a closed point list; a count below 1 leaves none.
    virtual void SetPolygon(int32_t count, const int32_t* values);
    // Orders the cast from the highest priority down; among equals the feature placed
    // last is in front.
    virtual void SetPriority(int32_t priority);
    virtual void Hide();
    virtual void Show();
    // Draws the part inside the area (window coordinates); a plain feature draws nothing.
    virtual void Draw(const host::Rect& area);
    virtual void MoveTo(int32_t x, int32_t y);
    virtual void SetSize(int32_t width, int32_t height);
    virtual int32_t GetX();
    virtual int32_t GetY();
    virtual bool HasTooltip(const qorEvent& event);

    // Leaves the cast and forgets the plane (a feature deleted after the pass while its
    // plane goes now).
    void Retire() override;

    // A copy of the text (null removes the tooltip).
    void SetTooltip(const char* text);
    const std::string* Tooltip() const { return tooltip_.get(); }
    // Removes the shown tooltip when this is the hovered feature.
    void KillTooltip();
    // The hover step of a mouse move over the feature (see feature.cpp).
    void RunTooltip(const qorEvent& event);

    // Whether the object is in the cast of one of the main window's planes or among the
    // unplaced features. A pointer alone can be a new feature made where a deleted one
    // was; the second form also checks the serial number.
    static bool IsAlive(const Object* object);
    static bool IsAlive(const Object* object, int32_t serial);

    qorPlane* Plane() const { return plane_; }
    // The plane Init places the feature in (null: the room plane). A feature placed in
    // another plane leaves that plane's cast (and a prop its animated props) first, so it
    // is never in two casts; it is unplaced again until its next Init.
    void SetPlane(qorPlane* plane);
    qorList* Cast() const { return cast_; }
    int32_t Priority() const { return priority_; }
    bool IsHidden() const { return hidden_ != 0; }
    bool IsPlaced() const { return placed_ != 0; }
    const PolygonRegion* Polygon() const { return polygon_.get(); }
    host::Rect Rect() const { return {left, top, right, bottom}; }

    // The plane's cast calls these when it takes the feature in or lets it go.
    void EnteredCast(qorPlane* plane, qorList* cast);
    void LeftCast();

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t exitRoom = 0;  // room to go to when clicked; 0 none
    int32_t exitParams[4] = {0, 0, 0, 0};
    int32_t cursorType = kCursorHand;

protected:
    int32_t hidden_ = 1;
    int32_t placed_ = 0;
    int32_t priority_ = 0;

private:
    qorPlane* plane_ = nullptr;
    qorList* cast_ = nullptr;
    std::unique_ptr<PolygonRegion> polygon_;
    std::unique_ptr<std::string> tooltip_;
};

// A room's exit area. Kinds choose the cursor: 0 and 4 up (3), 2 and 6 down (4), 3 left
// (5), 5 right (6), others the normal pointer. Target -1 is the previous room, -2 none.
// Placed at once in the current room's room plane (the room must be initialised) and
// shown. Only the left button uses it.
class NavFeature : public qorFeature {
public:
    NavFeature(int32_t kind, int32_t targetRoom, int32_t top, int32_t left, int32_t right,
               int32_t bottom);
    bool HandleEvent(qorEvent& event) override;

    static int32_t CursorForKind(int32_t kind);

    int32_t targetRoom;
};

// The program-wide list of features not yet placed; the game deletes what is still in
// it when it changes rooms.
qorList& UnplacedFeatures();
void DeleteUnplacedFeatures();

// ---------------------------------------------------------------------------------------
// The hover tooltip.

// The tooltip's text view is made by the text views. The maker makes a text view on the
// plane holding the text: at most 600 x 400 pixels, centred both ways, hidden, priority
// 32767, placed, with word wrap, sized to the measured text (given back in width and
// height), in the tooltip colours below with the background drawn opaque.
class TooltipTextViews {
public:
    virtual ~TooltipTextViews() = default;
    virtual qorFeature* Make(qorPlane& plane, const std::string& text, int32_t& width,
                             int32_t& height) = 0;
    // The text a view made here shows, and replacing it.
    virtual std::string Text(qorFeature& view) = 0;
    virtual void SetText(qorFeature& view, const std::string& text) = 0;
};
// Sets the maker (not owned; null: no tooltips are shown).
void SetTooltipTextViews(TooltipTextViews* maker);

// Tooltip colours as blue, green, red bytes.
inline constexpr uint8_t kTooltipTextColor[3] = {199, 202, 148};
inline constexpr uint8_t kTooltipBackColor[3] = {164, 99, 0};
// Ticks from the pointer's arrival to the tooltip.
constexpr uint32_t kTooltipDelay = 45;

// Where a tooltip of width x height goes for a pointer at (pointerX, pointerY) of a plane
// of planeWidth x planeHeight: centred above the pointer, kept inside the plane.
void PlaceTooltip(int32_t pointerX, int32_t pointerY, int32_t width, int32_t height,
                  int32_t planeWidth, int32_t planeHeight, int32_t& x, int32_t& y);

// The feature the pointer rests on, and the tooltip's view (null when none is shown).
qorFeature* HoveredFeature();
qorFeature* TooltipView();

// Sets the cursor type of the application's cursor set (-1: nothing).
void SetCursorType(int32_t type);
