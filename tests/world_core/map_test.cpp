// The casino map, room 150: its spots as the data set draws them, the hit test (the drawn
// rectangle, then the outline), lighting one spot after another, the label and the stamp,
// and the click that leads to a place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/widgets/text.h"
#include "tests/world_core/world_fixture.h"
#include "world/casinomap.h"
#include "world/possessions.h"
#include "world/roomtable.h"

namespace worldtest {
namespace {

// For an unknown room the failure is recorded but the test runs on, so the first spot is returned
// just to keep the reference valid; later messages about that room then describe the wrong spot.
const MapSpot& SpotOf(int32_t room) {
    for (const MapSpot& spot : MapSpots())
        if (spot.room == room) return spot;
    ADD_FAILURE() << "no spot " << room;
    return MapSpots()[0];
}

// Starts inside out, so the first point sets all four sides; an outline without points comes back
// inside out. Right and bottom are the largest coordinates themselves, not one past them.
host::Rect OutlineBounds(const MapSpot& spot) {
    host::Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // The outline is a flat row of x, y pairs; stopping at i + 1 keeps an odd last value from
    // being read as a point.
    for (int32_t i = 0; i + 1 < spot.outlineCount; i += 2) {
        r.left = std::min(r.left, spot.outline[i]);
        r.right = std::max(r.right, spot.outline[i]);
        r.top = std::min(r.top, spot.outline[i + 1]);
        r.bottom = std::max(r.bottom, spot.outline[i + 1]);
    }
    return r;
}

TEST(WorldMapSpots, EveryOutlineIsClosedOnTheScreenAndEverySpotLeadsToARoomOfTheTable) {
    std::set<int32_t> rooms, numbers;
    for (const MapSpot& spot : MapSpots()) {
        EXPECT_NE(FindRoomRow(spot.room), nullptr) << spot.room;
        rooms.insert(spot.room);
        numbers.insert(spot.number);
        if (spot.outlineCount == 0) continue;
        EXPECT_EQ(spot.outlineCount % 2, 0) << spot.room;
        // Eight numbers are four points, and as the last repeats the first, the smallest outline
        // is a triangle.
        EXPECT_GE(spot.outlineCount, 8) << spot.room;
        EXPECT_EQ(spot.outline[0], spot.outline[spot.outlineCount - 2]) << spot.room;
        EXPECT_EQ(spot.outline[1], spot.outline[spot.outlineCount - 1]) << spot.room;
        const host::Rect b = OutlineBounds(spot);
        // The bounds include their last pixel, so 639 and 479 are the largest values that pass.
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right < 640 && b.bottom < 480) << spot.room;
    }
    // Sets drop repeats: two spots sharing a room or a number in a list of 23 would leave 22 here.
    EXPECT_EQ(rooms.size(), 23u);
    EXPECT_EQ(numbers.size(), 23u);
    EXPECT_EQ(SpotOf(340).outlineCount, 0);
}

class WorldMap : public WorldTest {
protected:
    // The cast is dereferenced unchecked, so the map must already be the current room.
    CasinoMap& Map() { return *dynamic_cast<CasinoMap*>(game->Room()); }
    CasinoMapView* Spot(int32_t room) {
        for (CasinoMapView* spot : Map().Spots())
            if (spot->RoomNumber() == room) return spot;
        return nullptr;
    }
    // A point of the spot's outline, well inside it (the centre of its first triangle).
    static std::pair<int32_t, int32_t> Inside(const MapSpot& s) {
        // Needs three points, so it can't serve room 340, which has none. Corners (0,0), (30,0),
        // (0,30) give (10,10). A spot whose first corner bends inward could get a point outside
        // its outline.
        return {(s.outline[0] + s.outline[2] + s.outline[4]) / 3,
                (s.outline[1] + s.outline[3] + s.outline[5]) / 3};
    }
};

TEST_F(WorldMap, EverySpotIsShownAndItsPictureCoversItsOutline) {
    StartIn(kRoomMap);
    ASSERT_NE(dynamic_cast<CasinoMap*>(game->Room()), nullptr);
    EXPECT_EQ(game->Room()->PicNumber(), kMapPicture);
    EXPECT_EQ(game->WindowTitle(), "Velko Casino - Casino Map");
    EXPECT_FALSE(game->IsBusy());
    ASSERT_EQ(Map().Spots().size(), 23u);
    for (CasinoMapView* spot : Map().Spots()) {
        const MapSpot& s = SpotOf(spot->RoomNumber());
        EXPECT_FALSE(spot->IsHidden()) << s.room;
        EXPECT_EQ(spot->Priority(), s.priority) << s.room;
        const host::Rect r = spot->NormalRect();
        EXPECT_GT(r.right, r.left) << s.room;
        // 360 and 361 each stand where the other's outline is; their pictures cover that.
        const MapSpot& outline = s.room == 360 ? SpotOf(361) : s.room == 361 ? SpotOf(360) : s;
        // The bounds of an empty outline are inside out, and any picture would seem to cover them.
        if (outline.outlineCount == 0) continue;
        const host::Rect b = OutlineBounds(outline);
        EXPECT_TRUE(r.left <= b.left && r.top <= b.top && r.right >= b.right &&
                    r.bottom >= b.bottom)
            << s.room << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    ASSERT_NE(Map().Stamp(), nullptr);
    EXPECT_EQ(Map().Stamp()->Cel(), 0);
    // Cel 27 is the highest that MapStampCel is expected to give, for place 21 at level 4.
    EXPECT_GE(Map().Stamp()->LastCel(), 27);
    EXPECT_EQ(Map().Highlighted(), nullptr);
}

TEST_F(WorldMap, TheRectangleComesFirstThenTheOutlineExceptFor360And361) {
    StartIn(kRoomMap);
    const struct {
        int32_t room, x, y;
        bool hit;
    } cases[] = {
        {501, 300, 300, true},   // inside the craps outline
        {501, 256, 262, false},  // in its rectangle, outside its outline
        {501, 366, 300, false},  // right of its rectangle
        {360, 286, 66, true},    // the rectangle is enough
        {361, 524, 219, true},  {360, 200, 66, false}, {340, 260, 215, false},  // no outline: never
    };
    for (const auto& c : cases) {
        ASSERT_NE(Spot(c.room), nullptr);
        EXPECT_EQ(Spot(c.room)->HitTest(c.x, c.y), c.hit) << c.room << " at " << c.x << "," << c.y;
    }
}

TEST_F(WorldMap, APlaceStaysLitUntilAnotherIsLitAndTheLabelAndStampFollow) {
    StartIn(kRoomMap);
    const auto [bx, by] = Inside(SpotOf(451));
    const auto [cx, cy] = Inside(SpotOf(501));
    EXPECT_TRUE(Move(bx, by));
    CasinoMapView* blackjack = Spot(451);
    EXPECT_TRUE(blackjack->IsLit());
    // The lit picture is the view one above the unlit one, 151082 over 151081.
    EXPECT_EQ(blackjack->ViewNumber(), 151082);
    EXPECT_EQ(blackjack->Priority(), 15 + kMapHighlightRaise);
    EXPECT_EQ(Map().Label()->Text(), "Blackjack");
    EXPECT_EQ(Map().Stamp()->Cel(), 7);
    Move(cx, cy);
    EXPECT_FALSE(blackjack->IsLit());
    EXPECT_EQ(blackjack->ViewNumber(), 151081);
    // The raise has to be taken back exactly, or a spot lit again and again would climb in
    // priority.
    EXPECT_EQ(blackjack->Priority(), 15);
    EXPECT_TRUE(Spot(501)->IsLit());
    EXPECT_EQ(Map().Highlighted(), Spot(501));
    EXPECT_EQ(Map().Label()->Text(), "Craps");
    EXPECT_EQ(Map().Stamp()->Cel(), 8);
    Move(20, 470);  // empty floor
    EXPECT_TRUE(Spot(501)->IsLit());
    EXPECT_EQ(Map().Label()->Text(), "Craps");
}

TEST_F(WorldMap, TheElevatorNeverLightsAndNeverLeadsAnywhere) {
    StartIn(kRoomMap);
    // Without an outline to aim at, the middle of the picture is used; the hit test fails even
    // there.
    const host::Rect r = Spot(340)->NormalRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Move(x, y);
    EXPECT_FALSE(Spot(340)->IsLit());
    LeftPress(x, y);
    // Rules out 340 alone and says nothing of another spot at the same point.
    EXPECT_NE(game->pendingRoom, 340);
}

TEST_F(WorldMap, ALeftPressOnAPlaceLeadsThereUnlessItIsTheCurrentRoom) {
    StartIn(kRoomMap);
    const auto [x, y] = Inside(SpotOf(551));
    EXPECT_TRUE(LeftPress(x, y));
    EXPECT_EQ(game->pendingRoom, 551);
    // Cleared so that the second press can't pass or fail on what the first one left.
    game->pendingRoom = -1;
    // Only the number changes; the map stays the room in place, so its spots still take the press.
    game->currentRoomNumber = 551;
    EXPECT_TRUE(LeftPress(x, y));
    EXPECT_EQ(game->pendingRoom, -1);
    // Put back first, since with 551 still current the right press would leave -1 for the wrong
    // reason.
    game->currentRoomNumber = kRoomMap;
    // A right press opens the menu and never reaches a spot.
    RightPress(x, y);
    EXPECT_EQ(game->pendingRoom, -1);
}

TEST_F(WorldMap, TheStampShowsTheHotelRoomsLevelAndTheAboutSpotLeavesIt) {
    game->Init();
    TBStuff* stuff = Possessions();
    stuff->DeleteItem(stuff->Find(kStuffHotelRoom));
    stuff->AddItem(kStuffHotelRoom, 3);  // level 2
    // The map is entered only now, with the hotel room's level already set.
    game->pendingRoom = kRoomMap;
    Pass();
    const struct {
        int32_t place, level, cel;
    } cels[] = {{21, 0, 21}, {21, 1, 24}, {21, 2, 25}, {21, 4, 27},
                {21, 5, -1}, {24, 2, -1}, {7, 2, 7}};
    // Place 21 keeps its own number at level 0 and takes 23 plus the level in the higher cases up
    // to 4, so level 2 gives 25; level 5 has no cel. Place 7 ignores the level.
    for (const auto& c : cels) EXPECT_EQ(MapStampCel(c.place, c.level), c.cel) << c.place;
    const auto [hx, hy] = Inside(SpotOf(200));
    Move(hx, hy);
    EXPECT_EQ(Map().Stamp()->Cel(), 25);
    EXPECT_EQ(Map().Label()->Text(), "My Hotel Room");
    const auto [ax, ay] = Inside(SpotOf(900));
    Move(ax, ay);
    EXPECT_TRUE(Spot(900)->IsLit());
    // The hotel room left 25 here, so an unchanged stamp shows beside a changed label.
    EXPECT_EQ(Map().Stamp()->Cel(), 25);
    EXPECT_EQ(Map().Label()->Text(), "About Velko Casino");
}

TEST_F(WorldMap, GoldenFrameOfTheMapWithTheBlackjackSpotLit) {
    StartIn(kRoomMap);
    const auto [x, y] = Inside(SpotOf(451));
    Move(x, y);
    // The move comes before the pass and the paint, so the compared frame holds the lit spot.
    Pass();
    Paint();
    EXPECT_TRUE(ShownFrameMatches("map_blackjack_lit"));
}

}  // namespace
}  // namespace worldtest
