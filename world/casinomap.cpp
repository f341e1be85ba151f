/*
 * Lets the player choose a room by pointing at a picture of the casino. CasinoMap::Init makes the
 * stamp, the label and one view per row of the spot table; from then on each spot handles its own
 * mouse events and reaches the shared stamp, label and lit spot through the map. A move puts out
 * the spot the map remembers before lighting the new one, and a left press leaves a room number in
 * the game's pendingRoom. The place number selects both the label text and the stamp's cel.
 */
#include "world/casinomap.h"

#include "engine/platform/event.h"
#include "engine/resources/messagekey.h"
#include "engine/scene/game.h"
#include "engine/widgets/text.h"
#include "world/possessions.h"

namespace {

const MapSpot kSpots[kMapSpotCount] = {
#include "world/mapspots.inc"
};

// The label's message key by place (the places 14 and 15 have no spot).
struct PlaceKey {
    int32_t place;
    MessageKey key;
};
const PlaceKey kPlaceKeys[] = {
    {0, {0, 32, 2, 1, 1}},      {1, {0, 47, 2, 1, 1}},  {2, {0, 46, 2, 1, 1}},
    {3, {0, 45, 2, 1, 2}},      {4, {0, 42, 2, 1, 1}},  {5, {0, 39, 2, 1, 1}},
    {6, {0, 40, 2, 1, 1}},      {7, {0, 29, 2, 1, 1}},  {8, {0, 28, 2, 1, 1}},
    {9, {0, 30, 2, 1, 1}},      {10, {0, 33, 2, 1, 1}}, {11, {0, 44, 2, 1, 1}},
    {12, {0, 45, 2, 1, 1}},     {13, {0, 31, 2, 1, 1}}, {16, {0, 41, 2, 1, 1}},
    {17, {0, 35, 2, 1, 1}},     {18, {0, 36, 2, 1, 1}}, {19, {0, 38, 2, 1, 1}},
    {20, {0, 37, 2, 1, 1}},     {21, {0, 34, 2, 1, 1}}, {22, {0, 66, 2, 1, 1}},
    {23, {160, 27, 1, 429, 1}}, {24, {0, 97, 2, 1, 1}},
};

constexpr int32_t kStampX = 495, kStampY = 351, kStampPriority = 100;
constexpr int32_t kLabelX = 483, kLabelY = 202, kLabelWidth = 116, kLabelHeight = 14;
constexpr int32_t kLabelPriority = 200, kLabelFont = 50;

}  // namespace

const MapSpot (&MapSpots())[kMapSpotCount] { return kSpots; }

const char* MapPlaceText(int32_t place) {
    for (const PlaceKey& entry : kPlaceKeys)
        if (entry.place == place) return entry.key.GetText();
    return "";
}

// The cel is the place number itself, with two exceptions. The hotel place takes its cel from the
// level: level 0 gives 21, the place's own number, and level 2 gives 25. The about place cannot
// use cel 24, because that one belongs to the hotel's level 1.
int32_t MapStampCel(int32_t place, int32_t hotelLevel) {
    if (place == kMapAboutPlace) return -1;
    if (place == kMapHotelPlace) {
        static constexpr int32_t kLevelCels[] = {21, 24, 25, 26, 27};
        // The range test keeps the index inside the table; the -1 makes ShowPlace keep the cel it
        // has.
        return hotelLevel >= 0 && hotelLevel <= 4 ? kLevelCels[hotelLevel] : -1;
    }
    return place;
}

// ---------------------------------------------------------------------------------------

void CasinoMapStamp::ShowPlace(int32_t place) {
    const int32_t cel = MapStampCel(place, hotelLevel_);
    if (cel >= 0) SetCel(cel);
}

CasinoMapView::CasinoMapView(CasinoMap& map, const MapSpot& spot) : map_(&map), spot_(spot) {
    SetView(spot.view);
    MoveTo(spot.x, spot.y);
    Init();
    SetCel(0);
    SetPriority(spot.priority);
    // Read while the normal view is in place and not updated later, so the area that reacts to the
    // pointer stays the same when Highlight changes the view and position.
    normal_ = Rect();
    if (spot.outlineCount >= 1)
        outline_ = std::make_unique<PolygonRegion>(spot.outlineCount, spot.outline);
    Show();
}

bool CasinoMapView::HitTest(int32_t x, int32_t y) const {
    if (x < normal_.left || x > normal_.right || y < normal_.top || y > normal_.bottom)
        return false;
    // Decided before the outline is looked at; after the next check, such a spot could not be hit
    // if it had no outline.
    if (spot_.room == 360 || spot_.room == 361) return true;
    if (!outline_) return false;
    return outline_->Contains(qorPoint(x, y));
}

void CasinoMapView::Highlight() {
    lit_ = true;
    SetView(spot_.highlightView);
    MoveTo(spot_.highlightX, spot_.highlightY);
    // Counted from the table's priority, not the present one, so repeated calls do not add up: 100
    // gives 130 each time.
    SetPriority(spot_.priority + kMapHighlightRaise);
    if (CasinoMapStamp* stamp = map_->Stamp()) stamp->ShowPlace(Place());
    if (qorText* label = map_->Label()) label->SetText(MapPlaceText(Place()));
}

void CasinoMapView::Unhighlight() {
    lit_ = false;
    SetView(spot_.view);
    MoveTo(spot_.x, spot_.y);
    SetPriority(spot_.priority);
    if (CasinoMapStamp* stamp = map_->Stamp()) stamp->ShowPlace(Place());
}

bool CasinoMapView::HandleEvent(qorEvent& event) {
    // Moving off a spot onto empty ground changes nothing here: it stays lit until another spot is
    // lit.
    if (!HitTest(event.x, event.y)) return event.IsClaimed();
    if (event.type == qorEvent::kMouseMove) {
        event.Claim();
        if (!lit_) {
            CasinoMapView* lit = map_->Highlighted();
            // The old spot must go out first: Unhighlight sets the stamp to its own place, which
            // would replace the new picture if it came after Highlight.
            if (lit && lit != this) lit->Unhighlight();
            Highlight();
            map_->SetHighlighted(this);
        }
        return true;
    }
    if (event.type == qorEvent::kButtonDown && (event.modifiers & qorEvent::kLeftButton)) {
        event.Claim();
        qorGame* game = qorGame::Instance();
        if (game && spot_.room != game->currentRoomNumber) game->pendingRoom = spot_.room;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------

CasinoMap::CasinoMap() {
    hotelLevel_ = GetHotelRoomLevel();
    SetPic(kMapPicture);
    if (qorGame* game = qorGame::Instance())
        game->SetWindowTitle(MessageKey(0, 56, 5, 1, 1).GetText());
}

CasinoMap::~CasinoMap() {
    if (qorGame* game = qorGame::Instance()) game->SetWindowTitle(nullptr);
}

void CasinoMap::Init() {
    qorRoom::Init();
    stamp_ = new CasinoMapStamp(hotelLevel_);
    stamp_->SetView(kMapStampView);
    stamp_->MoveTo(kStampX, kStampY);
    stamp_->Init();
    stamp_->SetCel(0);
    stamp_->SetPriority(kStampPriority);
    stamp_->Show();

    label_ = new qorText();
    label_->SetTextColor(0xFFFFFF);
    label_->SetFont(kLabelFont);
    label_->SetText("");
    label_->SetWidth(kLabelWidth);
    label_->SetHeight(kLabelHeight);
    label_->style.align = kAlignCentre | kAlignCentreVertical;
    label_->MoveTo(kLabelX, kLabelY);
    label_->Init();
    label_->SetPriority(kLabelPriority);
    label_->Show();

    for (const MapSpot& spot : kSpots) spots_.push_back(new CasinoMapView(*this, spot));
    highlighted_ = nullptr;
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

qorRoom* MakeCasinoMap(const RoomRow&) { return new CasinoMap(); }
