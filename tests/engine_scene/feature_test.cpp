// Features, views, props and actors: hit tests (rectangle, polygon, transparent pixels),
// the cast's priority order, exits and exit areas, the hover tooltip, cel and loop
// clamping.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/bitmap.h"
#include "engine/platform/event.h"
#include "engine/scene/feature.h"
#include "engine/scene/plane.h"
#include "engine/scene/view.h"
#include "tests/engine_scene/scene_fixture.h"

namespace scenetest {
namespace {

using EngineSceneFeature = SceneTest;

// The order matters: Init puts the feature into the cast of the room's plane, so a room must
// already run, and priority and visibility are set on a feature that has its place. Callers never
// delete the result, because it goes with its room.
qorFeature* PlacedFeature(int32_t l, int32_t t, int32_t r, int32_t b, int32_t priority = 0) {
    auto* f = new qorFeature(l, t, r, b);
    f->Init();
    f->SetPriority(priority);
    f->Show();
    return f;
}

// Lists the cast in the order in which clicks are offered, front member first. The pointers are
// borrowed from the plane and are good only while their objects live.
std::vector<Object*> CastOf(qorPlane& plane) {
    std::vector<Object*> out;
    for (qorListNode* n = plane.CastList().FirstNode(); n; n = n->next) out.push_back(n->object);
    return out;
}

// The right and bottom edges belong to a feature: 10 to 20 takes in both 10 and 20, and 21 is the
// first miss. Planes differ, as their right and bottom lie outside.
TEST_F(EngineSceneFeature, RectangleEdgesCountAsInside) {
    StartRoom();
    qorFeature* f = PlacedFeature(10, 10, 20, 20);
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{10, 10, true}, {20, 20, true},  {15, 15, true}, {21, 15, false},
                 {9, 15, false}, {15, 21, false}, {15, 9, false}};
    for (const Case& c : cases) EXPECT_EQ(f->OnMe(c.x, c.y), c.hit) << c.x << "," << c.y;
    // Hiding beats position: the same point (15, 15) was a hit a moment ago.
    f->Hide();
    EXPECT_FALSE(f->OnMe(15, 15));
}

TEST_F(EngineSceneFeature, PolygonContainsFromEveryStartingCorner) {
    // The square (0,0) (10,0) (10,10) (0,10), closed, started at each corner in turn.
    const int32_t corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int start = 0; start < 4; ++start) {
        std::vector<int32_t> points;
        // Five points, not four: the modulo brings the last one back to the start and closes the
        // ring. From start 2 the points are (10,10) (0,10) (0,0) (10,0) (10,10).
        for (int i = 0; i <= 4; ++i) {
            points.push_back(corners[(start + i) % 4][0]);
            points.push_back(corners[(start + i) % 4][1]);
        }
        // The count is of numbers, not of points: ten for these five corners.
        const PolygonRegion square(static_cast<int32_t>(points.size()), points.data());
        EXPECT_TRUE(square.Contains(qorPoint(5, 5))) << start;
        EXPECT_FALSE(square.Contains(qorPoint(15, 5))) << start;
        EXPECT_FALSE(square.Contains(qorPoint(-5, 5))) << start;
    }
}

TEST_F(EngineSceneFeature, ConcavePolygonAgreesWithItsRectangles) {
    // An L: the union of (0,0)-(20,40) and (0,30)-(60,40), vertices on even numbers and
    // tested at odd ones, so that no point lies on an edge.
    const int32_t l[] = {0, 0, 20, 0, 20, 30, 60, 30, 60, 40, 0, 40, 0, 0};
    const PolygonRegion shape(14, l);
    for (int y = -3; y < 45; y += 2)
        for (int x = -3; x < 65; x += 2) {
            // The strict comparisons are exact here because odd points never meet the even edges.
            // (25, 35) lies in the foot of the L and is inside; (25, 15) lies in its notch and is
            // outside.
            const bool reference =
                (x > 0 && x < 20 && y > 0 && y < 40) || (x > 0 && x < 60 && y > 30 && y < 40);
            EXPECT_EQ(shape.Contains(qorPoint(x, y)), reference) << x << "," << y;
        }
    // The count of 4 takes in just the first two points. They enclose no area, so even (1, 1),
    // which lies on the line between them, is outside.
    const int32_t two[] = {0, 0, 10, 10, 0, 0};
    EXPECT_FALSE(PolygonRegion(4, two).Contains(qorPoint(1, 1)));
}

TEST_F(EngineSceneFeature, PolygonNarrowsTheRectangle) {
    StartRoom();
    qorFeature* f = PlacedFeature(0, 0, 100, 100);
    // The long side runs where x + y = 100, so (10, 10) with sum 20 is inside and (90, 90) with
    // sum 180 is beyond it.
    const int32_t triangle[] = {0, 0, 100, 0, 0, 100, 0, 0};
    f->SetPolygon(8, triangle);
    EXPECT_TRUE(f->OnMe(10, 10));
    EXPECT_FALSE(f->OnMe(90, 90));  // inside the rectangle, outside the triangle
    f->SetPolygon(0, triangle);     // a count below 1 leaves no polygon
    // Without a polygon the hit test falls back to the rectangle, which is why (90, 90) becomes a
    // hit below.
    EXPECT_EQ(f->Polygon(), nullptr);
    EXPECT_TRUE(f->OnMe(90, 90));
}

TEST_F(EngineSceneFeature, ViewsAreHitOnPixelsThatShow) {
    StartRoom();
    auto* ring = new qorView();
    ring->SetView(kRing);
    ring->Init();
    EXPECT_FALSE(ring->OnMe(102, 52)) << "hidden";
    ring->Show();
    ring->MoveTo(100, 50);
    EXPECT_EQ(ring->Rect(), (host::Rect{100, 50, 110, 60}));
    // The points are in plane coordinates, and the view stands at (100, 50): (102, 52) tests the
    // cel's pixel (2, 2), and (104, 54) its pixel (4, 4).
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {
        {102, 52, true},   // the ring
        {104, 54, false},  // the transparent centre
        {100, 50, false},  // a transparent corner
        {109, 55, true},   // the last column
        {111, 55, false},  // outside
    };
    for (const Case& c : cases) EXPECT_EQ(ring->OnMe(c.x, c.y), c.hit) << c.x << "," << c.y;
    // From here the pixels no longer count, so the centre and the corner that missed above are
    // hits.
    ring->rectOnly = true;
    EXPECT_TRUE(ring->OnMe(104, 54));
    EXPECT_TRUE(ring->OnMe(100, 50));
}

TEST_F(EngineSceneFeature, CastOrderFollowsPriorityLastPlacedInFront) {
    TestRoom& room = StartRoom();
    qorFeature* first5 = PlacedFeature(0, 0, 50, 50, 5);
    qorFeature* nine = PlacedFeature(0, 0, 50, 50, 9);
    qorFeature* last5 = PlacedFeature(0, 0, 50, 50, 5);
    // Nine leads by priority although it was placed second. Of the two fives, the later one stands
    // in front.
    EXPECT_EQ(CastOf(*room.RoomPlane()), (std::vector<Object*>{nine, last5, first5}));
    // The click goes to the front feature; the two behind never see it.
    int seen = 0;
    // Counts and claims whatever event it is offered, with no hit test of its own, so the count
    // shows how often routing reached it.
    struct Counting : qorFeature {
        Counting(int* seen) : qorFeature(0, 0, 50, 50), seen(seen) {}
        bool HandleEvent(qorEvent& e) override {
            ++*seen;
            e.Claim();
            return true;
        }
        int* seen;
    };
    auto* top = new Counting(&seen);
    top->Init();
    top->SetPriority(20);
    top->Show();
    EXPECT_TRUE(Route(qorEvent::kButtonDown, 10, 10, qorEvent::kLeftButton));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(CastOf(*room.RoomPlane()).front(), top);
}

TEST_F(EngineSceneFeature, ClickOnAnExitChangesRooms) {
    std::vector<int32_t> made;
    StartRoom([](TestRoom&) {
        qorFeature* door = PlacedFeature(100, 100, 200, 300);
        door->exitRoom = 200;
        door->exitParams[0] = 25;
        door->exitParams[1] = 2500;
        door->exitParams[2] = 7;
        door->exitParams[3] = 3;
    });
    // Set after the first room is up, so the list holds just the rooms made by the exit.
    game->makeRoom = [&made](int32_t n) {
        made.push_back(n);
        return new TestRoom();
    };
    EXPECT_FALSE(Route(qorEvent::kButtonDown, 50, 50, qorEvent::kLeftButton));
    EXPECT_TRUE(Route(qorEvent::kButtonDown, 150, 150, qorEvent::kRightButton));
    // The click only records the wish. The old room stays alive and current until the next pass
    // makes the change, so the feature that handles the click is not destroyed under its own call.
    EXPECT_EQ(game->pendingRoom, 200);
    // Three parameters pass through as the door holds them; the third is replaced by the click, 7
    // becoming 1.
    EXPECT_EQ(std::vector<int32_t>(game->roomParams, game->roomParams + 4),
              (std::vector<int32_t>{25, 2500, 1, 3}));
    new qorFeature(0, 0, 5, 5);  // never placed: goes with the room
    EXPECT_EQ(UnplacedFeatures().Count(), 1);
    Pass();
    EXPECT_EQ(made, (std::vector<int32_t>{200}));
    EXPECT_EQ(game->currentRoomNumber, 200);
    EXPECT_EQ(game->previousRoom, 100);
    EXPECT_EQ(UnplacedFeatures().Count(), 0);
}

TEST_F(EngineSceneFeature, ExitAreasUseTheLeftButtonAndTheirTarget) {
    struct Case {
        int32_t target;
        uint32_t button;
        bool claimed;
        int32_t pending;
    } cases[] = {
        {-1, qorEvent::kLeftButton, true, 100},   // back to the room before
        {-1, qorEvent::kRightButton, false, -1},  // the right button passes
        {-2, qorEvent::kLeftButton, true, -1},    // none: claimed, nothing happens
        {310, qorEvent::kLeftButton, true, 310},
    };
    for (const Case& c : cases) {
        StartRoom([&c](TestRoom&) { new NavFeature(2, c.target, 400, 0, 640, 480); });
        // Set after the room is up, since a room change writes this field itself; target -1 reads
        // it when the click comes.
        game->previousRoom = 100;
        EXPECT_EQ(Route(qorEvent::kButtonDown, 320, 450, c.button), c.claimed) << c.target;
        EXPECT_EQ(game->pendingRoom, c.pending) << c.target;
        // Asks for room 100 again in place of what this case left behind, so that the next case
        // does not begin with a pending 310 or with no change at all.
        game->pendingRoom = 100;
    }
    // Pairs of kind and expected cursor. Kinds 0 and 4 share a cursor, as do 2 and 6; 1 and 9 both
    // give cursor 1.
    const int32_t cursors[][2] = {{0, 3}, {4, 3}, {2, 4}, {6, 4}, {3, 5}, {5, 6}, {1, 1}, {9, 1}};
    for (const auto& kc : cursors) EXPECT_EQ(NavFeature::CursorForKind(kc[0]), kc[1]);
}

// A text view stand-in: a feature of the measured size.
class FakeTooltips : public TooltipTextViews {
public:
    // Eight pixels a character and a fixed height make the tooltip's rectangle predictable. The
    // plane is set before Init so that the view joins that plane's cast, and the view is returned
    // without being shown: showing it is left to the tooltip code.
    qorFeature* Make(qorPlane& plane, const std::string& text, int32_t& width,
                     int32_t& height) override {
        width = static_cast<int32_t>(text.size()) * 8;
        height = 16;
        auto* view = new qorFeature(0, 0, width, height);
        view->SetPlane(&plane);
        view->Init();
        view->SetPriority(32767);
        shown[view] = text;
        ++made;
        return view;
    }
    std::string Text(qorFeature& view) override { return shown[&view]; }
    void SetText(qorFeature& view, const std::string& text) override { shown[&view] = text; }
    std::map<qorFeature*, std::string> shown;
    // Tells a view whose text was changed in place from a view made anew.
    int made = 0;
};

TEST_F(EngineSceneFeature, TooltipShowsAfterTheDelayAndGoesWithThePointer) {
    FakeTooltips maker;
    SetTooltipTextViews(&maker);
    qorFeature *a = nullptr, *b = nullptr;
    StartRoom([&](TestRoom&) {
        a = PlacedFeature(100, 100, 200, 200);
        a->SetTooltip("lamp");
        b = PlacedFeature(300, 100, 400, 200);
        b->SetTooltip("door");
    });
    Route(qorEvent::kMouseMove, 150, 150);
    EXPECT_EQ(HoveredFeature(), a);
    // The tooltip is looked at on a mouse move, not on a pass alone: a move after 44 passes shows
    // nothing, and one after the 45th does.
    Pass(44);
    Route(qorEvent::kMouseMove, 151, 150);
    EXPECT_EQ(TooltipView(), nullptr);
    Pass(1);
    Route(qorEvent::kMouseMove, 152, 150);
    qorFeature* view = TooltipView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsHidden());
    // 32 x 16 centred above the pointer.
    EXPECT_EQ(view->Rect(), (host::Rect{136, 129, 168, 145}));
    a->SetTooltip("lamp, lit");
    Route(qorEvent::kMouseMove, 153, 150);
    EXPECT_EQ(maker.shown[view], "lamp, lit");
    EXPECT_EQ(maker.made, 1);
    // To the other feature: the tooltip goes at once, the wait starts again.
    Route(qorEvent::kMouseMove, 350, 150);
    EXPECT_EQ(TooltipView(), nullptr);
    EXPECT_EQ(HoveredFeature(), b);
    // The maker lives on this test's stack, so it must be unregistered before it goes; a later
    // tooltip would otherwise call a dead object.
    SetTooltipTextViews(nullptr);
}

// The wanted place is x = px - w / 2 and y = py - h - 5, then held inside 640 x 480. For (630,
// 240), 630 - 50 = 580 would end at 680, so x becomes 640 - 100 = 540.
TEST(EngineSceneTooltip, PlacementStaysInsideThePlane) {
    struct Case {
        int32_t px, py, w, h;
        int32_t x, y;
    } cases[] = {
        {320, 240, 100, 20, 270, 215},  // centred above
        {10, 240, 100, 20, 0, 215},     // left edge
        {630, 240, 100, 20, 540, 215},  // right edge
        {320, 10, 100, 20, 270, 0},     // above the top: at the top
        {320, 490, 100, 20, 270, 460},  // pointer below the plane: at the bottom
        {320, 240, 700, 20, -30, 215},  // wider than the plane: not clamped
    };
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        PlaceTooltip(c.px, c.py, c.w, c.h, 640, 480, x, y);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

TEST_F(EngineSceneFeature, CelsAndLoopsOutsideTheViewAreClamped) {
    StartRoom();
    auto* lamp = new qorView();
    lamp->SetView(kLamp);
    lamp->SetCel(9);  // not placed yet: kept as given
    EXPECT_EQ(lamp->Cel(), 9);
    // Init is where the kept cel meets the real view: the lamp has cels 0 to 3, so 9 becomes 3.
    // After that, each SetCel and SetLoop below clamps at once.
    lamp->Init();
    EXPECT_EQ(lamp->Cel(), 3);
    lamp->SetCel(-4);
    EXPECT_EQ(lamp->Cel(), 0);
    lamp->SetLoop(5);
    EXPECT_EQ(lamp->Loop(), 0);
    EXPECT_EQ(lamp->LastCel(), 3);
    EXPECT_EQ(lamp->LastLoop(), 0);
}

TEST_F(EngineSceneFeature, ALoopWithoutCelsDrawsNothing) {
    StartRoom(nullptr, -1);
    auto* ring = new qorView();
    ring->SetView(kRing);
    ring->Init();
    ring->MoveTo(20, 20);
    ring->Show();
    Paint();
    // Shows that the ring does draw at this pixel, so that its absence below is due to the empty
    // loop.
    EXPECT_EQ(PixelAt(22, 22), Rgb565(255, 255, 0));
    ring->SetLoop(1);  // a loop with no cels
    EXPECT_EQ(ring->LastCel(), -1);
    EXPECT_TRUE(ring->DrawnRect().IsEmpty());
    // A marker colour over the whole frame: a single pixel drawn by the direct Draw call at the
    // tested place would replace it.
    std::fill(frame->Pixel16(0, 0), frame->Pixel16(0, 0) + 640 * 480, uint16_t{0x1234});
    ring->Draw({0, 0, 640, 480});
    EXPECT_EQ(PixelAt(22, 22), 0x1234);
    EXPECT_FALSE(ring->OnMe(22, 22));
}

}  // namespace
}  // namespace scenetest
