// The table-game entrance rooms: what their tables and machines hand on to the game
// rooms, their hot spots' outlines, the layout's rows, the prize-wheel hall's crowd and
// the sketches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/rooms/floorrooms.h"
#include "world/rooms/layout.h"
#include "world/rooms/sketches.h"
#include "world/roomtable.h"

namespace roomstest {
namespace {

TEST(FloorTables, TheTablesHandTheirLimitsOnAndSayThemInTheirTooltips) {
    struct Case {
        int32_t room, spot;
        int32_t exitRoom;
        int32_t params[4];
        const char* tooltip;
    };
    const Case cases[] = {
        {451, 0, 450, {5, 50, 0, 0}, "Blackjack:\n $5-$50 Game"},
        {451, 2, 450, {100, 10000, 0, 2}, "Blackjack:\n $100-$10000 Game"},
        {451, 4, 450, {25, 2500, 1, 4}, "$5000 Blackjack Tournament:\n $25-$2500 Game"},
        {401, 1, 400, {10, 20, 0, 1}, "Poker:\n $10-$20 Game"},
        {401, 5, 400, {50, 100, 1, 5}, "$20000 Poker Tournament:\n $50-$100 Game"},
        {501, 2, 500, {25, 10000, 0, 0}, " Betting limits:\n $25 minimum\n $10000 maximum "},
        {551, 3, 550, {1, 100, 0, 0}, " Betting limits:\n $1 minimum\n $100 maximum "},
        {551, 4, 550, {5, 500, 0, 0}, " Betting limits:\n $5 minimum\n $500 maximum "},
    };
    for (const Case& c : cases) {
        const HotSpotExit exit = InnerSpotExit(c.room, c.spot);
        EXPECT_EQ(exit.room, c.exitRoom) << c.room << "/" << c.spot;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(exit.params[i], c.params[i]) << c.room << "/" << c.spot;
        EXPECT_EQ(exit.tooltip, c.tooltip) << c.room << "/" << c.spot;
    }
    // A table string of fewer than four numbers leaves the entry amount 0.
    const TableLimits limits = ReadTableString("1 5 50");
    EXPECT_EQ(limits.tournament, 1);
    EXPECT_EQ(limits.maximum, 50);
    EXPECT_EQ(limits.entry, 0);
}

TEST(FloorTables, EachCoinLeadsToItsSlotRoom) {
    struct Case {
        int32_t room, machine, coin, slotRoom;
        const char* tooltip;
    };
    const Case cases[] = {
        {701, 0, 25, 700, " $0.25 "},  {701, 1, 500, 720, " $5.00 "}, {701, 2, 100, 710, " $1.00 "},
        {711, 4, 100, 710, " $1.00 "}, {711, 5, 25, 700, " $0.25 "},  {721, 0, 100, 710, " $1.00 "},
        {721, 3, 500, 720, " $5.00 "}, {721, 4, 25, 700, " $0.25 "},
    };
    for (const Case& c : cases) {
        const HotSpotExit exit = InnerSpotExit(c.room, c.machine);
        EXPECT_EQ(exit.room, c.slotRoom) << c.room << "/" << c.machine;
        EXPECT_EQ(exit.params[0], c.coin) << c.room << "/" << c.machine;
        EXPECT_EQ(exit.params[1], 0);
        EXPECT_EQ(exit.tooltip, c.tooltip) << c.room << "/" << c.machine;
    }
}

// A click on a hot spot, through the room as the player makes it: the table's room and
// its limits become the game's pending room and parameters; a click inside the spot's
// box but outside its outline leaves the game where it is.
TEST(FloorTables, AClickJustOutsideATablesOutlineStaysInTheRoom) {
    struct Case {
        int32_t room, x, y;
        int32_t pending;
        int32_t params[4];
    };
    // Room 451's table 0: its outline's left edge runs from (237, 290) to (261, 359);
    // at row 350 it lies at x 258. Table 4 is the tournament table of 25 to 2500.
    const Case cases[] = {
        {451, 250, 350, -1, {}},
        {451, 262, 350, 450, {5, 50, 0, 0}},
        {451, 305, 192, 450, {25, 2500, 1, 4}},
        {721, 200, 300, 720, {500, 0, 0, 0}},  // machine 1, whose outline is left open
        {701, 460, 300, 700, {25, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int32_t entered = -1;
        int32_t params[4] = {};
        GameRun run;
        run.startRoom = c.room;
        run.atPass = [&](GameRun& r) {
            if (r.room == c.room && r.roomPass == 2) Click(c.x, c.y);
            if (r.room != c.room) {
                // The room the click led to, entered at the next pass with the parameters.
                entered = r.room;
                for (int i = 0; i < 4; ++i) params[i] = Game()->roomParams[i];
                r.Quit();
            }
            if (r.roomPass == 10) r.Quit();
        };
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(entered, c.pending) << c.room << " at " << c.x << "," << c.y;
        if (c.pending > 0) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(params[i], c.params[i]) << c.room << " " << i;
        }
    }
}

TEST(FloorLayout, EveryExitAndDoorLeadsToARoomOfTheFactory) {
    std::set<int32_t> floor;
    for (const FloorRoomRow& row : kFloorRooms) floor.insert(row.number);
    for (const RoomExitRow& e : AllExitRows()) {
        EXPECT_TRUE(e.target == -1 || FindRoomRow(e.target) != nullptr)
            << e.room << "->" << e.target;
        EXPECT_GE(e.left, 0);
        EXPECT_LE(e.right, 640);
        EXPECT_GE(e.top, 0);
        EXPECT_LE(e.bottom, 480);
        EXPECT_LT(e.left, e.right);
        EXPECT_LT(e.top, e.bottom);
    }
    for (int32_t room : floor) {
        EXPECT_FALSE(ExitsOf(room).empty()) << room;
        const int32_t door = DoorTarget(room);
        if (door) {
            EXPECT_NE(FindRoomRow(door), nullptr) << room;
            EXPECT_GE(WalkerSlot(room), 0) << room;
        }
    }
    // The inner rooms have six hot spots each, inside the window.
    for (int32_t room : {401, 451, 501, 551, 701, 711, 721}) {
        const auto spots = SpotsOf(room);
        ASSERT_EQ(spots.size(), 6u) << room;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(spots[i]->index, i);
            const host::Rect b = spots[i]->Bounds();
            EXPECT_TRUE(b.left >= 0 && b.right <= 640 && b.top >= 0 && b.bottom <= 480) << room;
            EXPECT_EQ(spots[i]->Count() % 2, 0);
        }
    }
    // The circuit's twelve slots: the entrance and the eleven outer rooms, each once.
    std::set<int32_t> slots;
    for (int32_t room : floor)
        if (WalkerSlot(room) >= 0) slots.insert(WalkerSlot(room));
    slots.insert(1);  // the entrance's
    EXPECT_EQ(slots.size(), 12u);
}

TEST(FloorRooms, TheDoorsSayWhereTheyLead) {
    std::string tooltip;
    GameRun run;
    run.startRoom = 402;
    run.atPass = [&](GameRun& r) {
        if (r.room == 402 && r.roomPass == 2) {
            for (qorListNode* n = Room()->RoomPlane()->CastList().FirstNode(); n; n = n->next) {
                auto* f = dynamic_cast<qorFeature*>(n->object);
                if (f && f->exitRoom == 830 && f->Tooltip()) tooltip = *f->Tooltip();
            }
            Click(328, 300);
        }
        if (r.room != 402 || r.roomPass == 10) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(tooltip, "Comedy Club");
    EXPECT_EQ(run.rooms, (std::vector<int32_t>{402, 830}));
}

// The figures and sketches that show with some chance are drawn anew at each visit:
// over many visits each shows about as often as its chance says, and not always the same.
TEST(FloorRooms, OptionalFiguresAndSketchesComeWithTheirChances) {
    std::map<int32_t, int> shown;
    std::set<std::vector<int32_t>> sets;
    int visits = 0;
    GameRun run;
    run.startRoom = 701;
    run.roomSeed = -1;
    run.atPass = [&](GameRun& r) {
        if (r.roomPass != 2) return;
        if (r.room == 701) {
            ++visits;
            std::vector<int32_t> here;
            for (qorListNode* n = Room()->RoomPlane()->CastList().FirstNode(); n; n = n->next)
                if (auto* v = dynamic_cast<qorView*>(n->object))
                    if (v->ViewNumber() == 33011 || v->ViewNumber() == 33012) {
                        here.push_back(v->ViewNumber() * 1000 + v->GetY());
                        ++shown[v->ViewNumber()];
                    }
            std::sort(here.begin(), here.end());
            sets.insert(here);
        }
        if (visits == 200) {
            r.Quit();
            return;
        }
        Game()->pendingRoom = r.room == 701 ? 702 : 701;
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(visits, 200);
    // Tolliver one visit in four; the dogs one in three, a second one in ten, a third in 30.
    EXPECT_GT(shown[33012], 30);
    EXPECT_LT(shown[33012], 75);
    EXPECT_GT(shown[33011], 60);
    EXPECT_LT(shown[33011], 120);
    EXPECT_GE(sets.size(), 4u);
}

TEST(PrizeWheelHall, AtMostFiveCrowdSoundsAndSixtyDollsUntilASoundGoes) {
    int32_t mostLive = 0, mostDolls = 0;
    bool neverTwice = true;
    std::map<const WOFSoundScript*, int32_t> last;
    bool removedOne = false;
    int32_t dollsAfterRemoval = -1;
    GameRun run;
    run.startRoom = 601;
    run.atPass = [&](GameRun& r) {
        if (r.roomPass < 2) return;
        // Every crowd sound of the hall, cued at once at each pass: its sounds end at once.
        std::vector<std::pair<qorProp*, WOFSoundScript*>> sources;
        if (auto* own = dynamic_cast<WOFSoundScript*>(Room()->Script()))
            sources.push_back({nullptr, own});
        for (qorListNode* n = Room()->RoomPlane()->CastList().FirstNode(); n; n = n->next)
            if (auto* p = dynamic_cast<qorProp*>(n->object))
                if (auto* s = dynamic_cast<WOFSoundScript*>(p->Script())) sources.push_back({p, s});
        for (auto& [prop, s] : sources) {
            const int32_t before = s->LastSound();
            s->Cue();
            if (s->State() == 1 && before != 0 && s->LastSound() == before) neverTwice = false;
        }
        mostLive = std::max(mostLive, WOFSoundScript::LiveCount());
        mostDolls = std::max(mostDolls, WOFSoundScript::DollCount());
        if (!removedOne && WOFSoundScript::DollCount() == 60) {
            // One source goes: the doll count starts again.
            for (auto& [prop, s] : sources)
                if (prop) {
                    delete prop;
                    break;
                }
            removedOne = true;
            EXPECT_EQ(WOFSoundScript::LiveCount(), 4);
            EXPECT_EQ(WOFSoundScript::DollCount(), 0);
        }
        if (removedOne && r.roomPass % 50 == 0) dollsAfterRemoval = WOFSoundScript::DollCount();
        if (r.roomPass > 20000 || (removedOne && dollsAfterRemoval > 0)) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(mostLive, 5);
    EXPECT_EQ(mostDolls, 60);
    EXPECT_TRUE(removedOne);
    EXPECT_GT(dollsAfterRemoval, 0);
    EXPECT_TRUE(neverTwice);
    EXPECT_EQ(WOFSoundScript::LiveCount(), 0);  // all gone with the room
}

}  // namespace
}  // namespace roomstest
