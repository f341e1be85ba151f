// Event handling of a feature (qorFeature::HandleEvent):
//   1. an event already claimed, or not on the feature, removes the feature's tooltip and
//      is not taken;
//   2. a mouse move sets the feature's cursor (unless its type is -1) and is claimed; with
//      a tooltip text the tooltip runs (and the move is claimed), else it is removed;
//   3. a button down (either button) on a feature with an exit room makes that room the
//      game's pending room, with the exit parameters as the game's room parameters (the
//      third handed on as 0 or 1), and is claimed.
//
// The tooltip (RunTooltip): the first move over a feature makes it the hovered one and
// starts a 45-tick wait; the first move after the wait shows the text view above the
// pointer; later moves only change its text when the feature's text changed.
#include "engine/scene/feature.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/platform/cursors.h"
#include "engine/platform/event.h"
#include "engine/platform/window.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "engine/scene/view.h"

namespace {

// The one hover record that all features share, so a single tooltip view is tracked at a time. A
// null feature means nothing is hovered; with a feature set, a nonzero time means its tooltip is
// still waiting and 0 that it has been shown.
struct Hover {
    qorFeature* feature = nullptr;  // the feature's destructor clears it
    qorFeature* view = nullptr;     // the tooltip's text view, with its serial number
    int32_t viewSerial = 0;
    uint32_t time = 0;  // game time from which the tooltip may show; 0 once shown
    TooltipTextViews* maker = nullptr;
};

Hover& TheHover() {
    static Hover hover;
    return hover;
}

qorFeature* LiveTooltipView() {
    Hover& h = TheHover();
    // The serial is compared too, so that another object at a reused address is not taken for the
    // tooltip.
    return qorFeature::IsAlive(h.view, h.viewSerial) ? h.view : nullptr;
}

bool CastHolds(qorPlane* plane, const Object* object) {
    return plane && plane->CastList().Contains(object);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// PolygonRegion

PolygonRegion::PolygonRegion(int32_t count, const int32_t* values) {
    if (count > 0 && values) values_.assign(values, values + count);
}

// Even-odd test: counts the edges that cross the horizontal line through the point on its right,
// an odd count being inside. The values are x, y pairs and an edge joins each point to the next;
// none joins the last to the first, so a closed outline repeats its first point.
bool PolygonRegion::Contains(const qorPoint& point) const {
    const size_t points = values_.size() / 2;
    if (points <= 2) return false;
    const int64_t px = point.x, py = point.y;
    int crossings = 0;
    for (size_t i = 0; i + 1 < points; ++i) {
        const int64_t x0 = values_[2 * i], y0 = values_[2 * i + 1];
        const int64_t x1 = values_[2 * i + 2], y1 = values_[2 * i + 3];
        if (!((y0 < py && py < y1) || (y1 < py && py < y0))) continue;
        int64_t dx = x1 - x0, dy = y1 - y0;
        // Turning the edge so that y grows lets one sign decide the side. For the edge (10,0) to
        // (10,10) and the point (4,5) the value below is 0 - (-6) * 10 = 60, so the edge lies to
        // the right and counts.
        if (dy < 0) {
            dx = -dx;
            dy = -dy;
        }
        if ((py - y0) * dx - (px - x0) * dy > 0) ++crossings;
    }
    return (crossings & 1) != 0;
}

// ---------------------------------------------------------------------------------------
// qorFeature

qorList& UnplacedFeatures() {
    // Never destroyed: features deleted during the program's exit still leave it.
    static auto* list = new qorList;
    return *list;
}

void DeleteUnplacedFeatures() {
    // Each feature leaves the list in its destructor.
    qorList& list = UnplacedFeatures();
    while (qorListNode* node = list.FirstNode()) delete static_cast<qorFeature*>(node->object);
}

// On this list from birth, the feature already counts as alive to IsAlive before Init places it.
qorFeature::qorFeature() { UnplacedFeatures().AddToFront(this); }

qorFeature::qorFeature(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : left(left), top(top), right(right), bottom(bottom) {
    UnplacedFeatures().AddToFront(this);
}

qorFeature::~qorFeature() {
    if (cast_ && plane_)
        plane_->RemoveFromCast(this);
    else
        UnplacedFeatures().Delete(this);
    KillTooltip();
    Hover& h = TheHover();
    if (h.feature == this) h.feature = nullptr;
}

// Changing planes takes the feature out of the old cast but not into the new one: it goes back to
// the unplaced list until Init adds it.
void qorFeature::SetPlane(qorPlane* plane) {
    if (plane == plane_) return;
    if (plane_ && cast_) {
        // Done while the feature still belongs to the old plane, so that its former area gets
        // redrawn there.
        if (!hidden_) plane_->InvalidateArea(Rect());
        if (auto* prop = dynamic_cast<qorProp*>(this)) plane_->RemoveFromAnimated(prop);
        plane_->RemoveFromCast(this);
        placed_ = 0;
        if (!UnplacedFeatures().Contains(this)) UnplacedFeatures().AddToFront(this);
    }
    plane_ = plane;
}

void qorFeature::EnteredCast(qorPlane* plane, qorList* cast) {
    plane_ = plane;
    cast_ = cast;
}

void qorFeature::LeftCast() { cast_ = nullptr; }

// Afterwards the feature is in neither a cast nor the unplaced list, so IsAlive reports it dead
// although the object still exists.
void qorFeature::Retire() {
    KillTooltip();
    if (cast_ && plane_) plane_->RemoveFromCast(this);
    UnplacedFeatures().Delete(this);
    plane_ = nullptr;
}

void qorFeature::Init() {
    if (!plane_) {
        qorGame* game = qorGame::Instance();
        qorRoom* room = game ? game->Room() : nullptr;
        plane_ = room ? room->RoomPlane() : nullptr;
    }
    if (!plane_) return;  // nowhere to go yet: stays unplaced
    if (!plane_->CastList().Contains(this)) plane_->AddToCast(this);
    // SetPriority sorts only within a cast, so it comes after AddToCast.
    SetPriority(priority_);
    UnplacedFeatures().Delete(this);
    placed_ = 1;
}

bool qorFeature::OnMe(int32_t x, int32_t y) {
    // All four edges belong to the feature, so left 0 and right 10 take in 11 columns. The
    // rectangle also limits a polygon, which is tested only for points inside it.
    if (hidden_ || x < left || x > right || y < top || y > bottom) return false;
    if (polygon_) return OnPolygon(x, y);
    return true;
}

bool qorFeature::OnMeEvent(const qorEvent& event) { return OnMe(event.x, event.y); }

bool qorFeature::OnMeObject(qorFeature& other) { return OnMe(other.GetX(), other.GetY()); }

bool qorFeature::OnPolygon(int32_t x, int32_t y) {
    return polygon_ && polygon_->Contains(qorPoint(x, y));
}

void qorFeature::SetPolygon(int32_t count, const int32_t* values) {
    polygon_.reset();
    if (count < 1 || !values) return;
    polygon_ = std::make_unique<PolygonRegion>(count, values);
}

void qorFeature::SetPriority(int32_t priority) {
    priority_ = priority;
    if (!cast_) return;
    // The cast runs from high to low priority, and a feature goes in front of its equals: set to 5
    // among 9, 5, 2 it lands between 9 and 5. It is taken out first so that its old entry is not
    // compared.
    cast_->Delete(this);
    const Object* after = nullptr;
    for (qorListNode* n = cast_->FirstNode(); n; n = n->next) {
        const auto* member = static_cast<const qorFeature*>(n->object);
        if (!member || member->priority_ <= priority_) break;
        after = member;
    }
    if (after)
        cast_->AddAfter(after, this);
    else
        cast_->AddToFront(this);
}

void qorFeature::Hide() { hidden_ = 1; }

void qorFeature::Show() { hidden_ = 0; }

void qorFeature::Draw(const host::Rect&) {}

void qorFeature::MoveTo(int32_t x, int32_t y) {
    // The far edges move first because they need the old left and top: left 10, right 30 moved to
    // x 50 gives right 70.
    right += x - left;
    bottom += y - top;
    left = x;
    top = y;
}

void qorFeature::SetSize(int32_t width, int32_t height) {
    right = left + width;
    bottom = top + height;
}

int32_t qorFeature::GetX() { return left; }

int32_t qorFeature::GetY() { return top; }

bool qorFeature::HasTooltip(const qorEvent&) { return tooltip_ != nullptr; }

void qorFeature::SetTooltip(const char* text) {
    if (text)
        tooltip_ = std::make_unique<std::string>(text);
    else
        tooltip_.reset();
}

void qorFeature::KillTooltip() {
    Hover& h = TheHover();
    // HandleEvent also calls this for features away from the pointer; they must not end another
    // feature's tooltip.
    if (h.feature != this) return;
    if (qorFeature* view = LiveTooltipView()) delete view;
    h.view = nullptr;
    h.viewSerial = 0;
    h.feature = nullptr;
    h.time = 0;
}

bool qorFeature::HandleEvent(qorEvent& event) {
    if (event.IsClaimed() || !OnMeEvent(event)) {
        KillTooltip();
        return false;
    }
    if (event.type == qorEvent::kMouseMove) {
        if (cursorType != kCursorNone) {
            SetCursorType(cursorType);
            event.Claim();
        }
        if (HasTooltip(event)) {
            RunTooltip(event);
            event.Claim();
        } else {
            KillTooltip();
        }
    } else if (event.type == qorEvent::kButtonDown && exitRoom != 0) {
        if (qorGame* game = qorGame::Instance()) {
            game->pendingRoom = exitRoom;
            game->roomParams[0] = exitParams[0];
            game->roomParams[1] = exitParams[1];
            game->roomParams[2] = exitParams[2] != 0 ? 1 : 0;
            game->roomParams[3] = exitParams[3];
        }
        event.Claim();
    }
    return event.IsClaimed();
}

void qorFeature::RunTooltip(const qorEvent& event) {
    Hover& h = TheHover();
    const uint32_t now = GameTime();
    if (h.feature != this) {
        // This clears the whole record, so it has to come before the new feature and time are set.
        if (h.feature) h.feature->KillTooltip();
        h.feature = this;
        // With the 45-tick wait, a first move at tick 100 sets 145 here; a move at 130 returns
        // early and one at 150 shows the text.
        h.time = now + kTooltipDelay;
        return;
    }
    if (now < h.time || !tooltip_) return;
    if (h.time != 0) {
        if (qorFeature* old = LiveTooltipView()) delete old;
        h.view = nullptr;
        // The time stays nonzero on an early return here, so the next move tries again.
        if (!h.maker || !plane_) return;
        int32_t w = 0, hgt = 0;
        qorFeature* view = h.maker->Make(*plane_, *tooltip_, w, hgt);
        if (!view) return;
        h.view = view;
        h.viewSerial = view->Serial();
        int32_t x = 0, y = 0;
        PlaceTooltip(event.x, event.y, w, hgt, plane_->Width(), plane_->Height(), x, y);
        view->MoveTo(x, y);
        view->Show();
        h.time = 0;
        return;
    }
    if (qorFeature* view = LiveTooltipView(); view && h.maker)
        if (h.maker->Text(*view) != *tooltip_) h.maker->SetText(*view, *tooltip_);
}

// Looks for the address in the lists and does not itself read the object. Only the unplaced list
// and the planes of the main window are searched; a feature cast on another plane counts as dead.
bool qorFeature::IsAlive(const Object* object) {
    if (!object) return false;
    if (UnplacedFeatures().Contains(object)) return true;
    Window* window = Window::Main();
    if (!window) return false;
    for (int32_t i = 0; i < window->planes.Count(); ++i) {
        WindowPlane* p = window->planes.At(i);
        if (p && CastHolds(p->AsQorPlane(), object)) return true;
    }
    return false;
}

bool qorFeature::IsAlive(const Object* object, int32_t serial) {
    return IsAlive(object) && object->Serial() == serial;
}

// ---------------------------------------------------------------------------------------
// NavFeature

int32_t NavFeature::CursorForKind(int32_t kind) {
    switch (kind) {
    case 0:
    case 4: return 3;
    case 2:
    case 6: return 4;
    case 3: return 5;
    case 5: return 6;
    default: return kCursorNormal;
    }
}

// The order here is top, left, right, bottom, unlike qorFeature's left, top, right, bottom. Init
// runs in the constructor, so the feature goes onto the current room's plane at once if there is
// one.
NavFeature::NavFeature(int32_t kind, int32_t targetRoom, int32_t top, int32_t left, int32_t right,
                       int32_t bottom)
    : qorFeature(left, top, right, bottom), targetRoom(targetRoom) {
    cursorType = CursorForKind(kind);
    Init();
    Show();
}

bool NavFeature::HandleEvent(qorEvent& event) {
    // The base runs first for cursor, tooltip and exit room; a button down it claims for an exit
    // room does not reach the target room.
    qorFeature::HandleEvent(event);
    if (event.IsClaimed() || !OnMeEvent(event) || event.type != qorEvent::kButtonDown ||
        !(event.modifiers & qorEvent::kLeftButton))
        return event.IsClaimed();
    if (qorGame* game = qorGame::Instance()) {
        // A target of -1 leads back to the previous room; -2 changes nothing, yet the press is
        // still claimed.
        if (targetRoom == -1)
            game->pendingRoom = game->previousRoom;
        else if (targetRoom != -2)
            game->pendingRoom = targetRoom;
    }
    event.Claim();
    return true;
}

// ---------------------------------------------------------------------------------------
// Tooltip placement and the cursor

void SetTooltipTextViews(TooltipTextViews* maker) { TheHover().maker = maker; }

qorFeature* HoveredFeature() { return TheHover().feature; }

qorFeature* TooltipView() { return LiveTooltipView(); }

void PlaceTooltip(int32_t pointerX, int32_t pointerY, int32_t width, int32_t height,
                  int32_t planeWidth, int32_t planeHeight, int32_t& x, int32_t& y) {
    // Centred on the pointer with its bottom 5 above it: a 40 by 20 box at pointer (100, 50) goes
    // to (80, 25).
    x = pointerX - width / 2;
    // std::clamp needs an upper bound of at least 0 here, which a box wider than the plane would
    // break; such a box stays centred.
    if (width < planeWidth) x = std::clamp(x, 0, planeWidth - width);
    y = pointerY - height - 5;
    if (height < planeHeight) {
        if (y < 0)
            y = 0;
        else if (pointerY - 5 > planeHeight)
            y = planeHeight - height;
    }
}

void SetCursorType(int32_t type) {
    if (type == kCursorNone) return;
    Application* app = Application::Instance();
    if (app && app->cursorSet) app->cursorSet->SetType(type);
}
