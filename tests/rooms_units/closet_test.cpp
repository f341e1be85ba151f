// The closet (room 210), where the salesman presents the persona packages, and the
// mirror (room 211), where the persona pulls faces.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/application.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "host/ini.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/playercash.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/hotelsounds.h"
#include "world/rooms/mirror.h"
#include "world/rooms/picker.h"

namespace roomstest {
namespace {

// Gives null when the current room is of another type, so the tests below call it only in runs
// that start and stay in room 210.
RoomPersonaPicker* Picker() { return dynamic_cast<RoomPersonaPicker*>(Room()); }

// The closet's buttons: Left, Right, Buy.
void ClickLeft() { Click(210, 313); }
void ClickRight() { Click(424, 311); }
void ClickBuy() { Click(322, 318); }

TEST(Closet, TheLevelSetsThePictureAndTheMusic) {
    GameRun run;
    run.startRoom = 210;
    run.hotelRoomCount = 3;  // grade 2
    // The picture and the music are already chosen when the first pass calls this, so one pass is
    // enough.
    run.atPass = [](GameRun& r) {
        EXPECT_EQ(Room()->PicNumber(), 213);
        EXPECT_EQ(Game()->musicSound->Number(), 20301);
        EXPECT_FLOAT_EQ(Game()->musicSound->Volume(), 0.9f);
        r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
}

TEST(Closet, WithoutInputThePackagesComeInTurnAndGoRound) {
    // Set before Go, since the index lives outside the run. Starting at 7 makes five packages
    // cross the end of the ten: 7, 8, 9, then 0 and 1.
    SetPackageIndex(7);
    std::vector<int32_t> presented;
    GameRun run;
    run.startRoom = 210;
    run.atPass = [&](GameRun& r) {
        SalesScript* sales = Picker()->Sales();
        // State 1 lasts for many passes while a package is presented, so an index is recorded only
        // when it differs from the last one. Package 7 standing there for a hundred passes adds a
        // single 7.
        if (sales->State() == 1 && (presented.empty() || presented.back() != PackageIndex()))
            presented.push_back(PackageIndex());
        if (presented.size() == 5 || r.roomPass > 20000) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(presented, (std::vector<int32_t>{7, 8, 9, 0, 1}));
}

TEST(Closet, LeftAndRightWrapRoundTheTenPackages) {
    struct Case {
        int32_t from;
        bool right;
        int32_t shown;
    };
    // Two cases wrap, left from 0 to 9 and right from 9 to 0, and the third is a plain step from 4
    // to 5. Each has a game run of its own.
    for (const Case& c : {Case{0, false, 9}, Case{9, true, 0}, Case{4, true, 5}}) {
        SetPackageIndex(c.from);
        int32_t shown = -1;
        int32_t walkedTo = 0;
        GameRun run;
        run.startRoom = 210;
        run.atPass = [&](GameRun& r) {
            SalesScript* sales = Picker()->Sales();
            // The first package shows, is browsed at once, and the salesman walks.
            if (r.roomPass == 80) {
                EXPECT_EQ(sales->State(), 1);
                c.right ? ClickRight() : ClickLeft();
            }
            // Two passes after the click it has been handled, and the salesman is on his way: 1
            // means right, -1 left.
            if (r.roomPass == 82) walkedTo = sales->direction;
            // The bound on the pass keeps the first presentation, also in state 1, from being
            // taken for the package that was browsed to.
            if (r.roomPass > 82 && sales->State() == 1) {
                shown = PackageIndex();
                EXPECT_EQ(Picker()->PackageView()->ViewNumber(), Package(shown).view);
                r.Quit();
            }
            // If no further package appears, the run ends with shown still at -1, and the
            // comparison after Go reports it.
            if (r.roomPass > 5000) r.Quit();
        };
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(shown, c.shown) << c.from;
        EXPECT_EQ(walkedTo, c.right ? 1 : -1) << c.from;
    }
}

TEST(Closet, BuyingPackageSixDressesThePlayerAsPersonaEightAndSavesIt) {
    SetPackageIndex(6);
    // The two start values differ on purpose: if the passes that read the cash are not reached,
    // the equality at the end fails instead of passing by accident.
    double cashBefore = -1, cashAfter = -2;
    bool closedEarly = false;
    int32_t endState = -1;
    GameRun run;
    run.startRoom = 210;
    run.atPass = [&](GameRun& r) {
        RoomPersonaPicker* picker = Picker();
        SalesScript* sales = picker->Sales();
        if (r.roomPass == 80) {
            EXPECT_EQ(sales->State(), 1);
            EXPECT_EQ(PackageIndex(), 6);
            cashBefore = PlayerCash::Amount();
            // Compared before the click is sent, so the golden picture shows the package as
            // offered, not opened.
            MatchesGolden("closet_package6");
            ClickBuy();
        }
        if (r.roomPass == 82) {
            EXPECT_EQ(sales->State(), 4);
            EXPECT_FALSE(picker->OpenPackage()->IsHidden());
            EXPECT_FALSE(picker->BuyButton()->IsEnabled());
        }
        // A click on the open package closes it before its full time.
        if (r.roomPass == 90) Click(320, 290);
        // Either sign is accepted, as the script may have moved on to state 6 or the open package
        // may be hidden by now.
        if (r.roomPass == 92)
            closedEarly = sales->State() == 6 || picker->OpenPackage()->IsHidden();
        // State 9 follows the purchase: browsing is possible again, while Buy stays disabled.
        if (r.roomPass > 92 && sales->State() == 9) {
            endState = 9;
            cashAfter = PlayerCash::Amount();
            EXPECT_TRUE(picker->LeftButton()->IsEnabled());
            EXPECT_FALSE(picker->BuyButton()->IsEnabled());
            r.Quit();
        }
        if (r.roomPass > 3000) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(endState, 9);
    EXPECT_TRUE(closedEarly);
    EXPECT_EQ(cashAfter, cashBefore);  // choosing a persona costs nothing
    // Saved at once, in the settings file.
    EXPECT_EQ(
        host::GetPrivateProfileString("Settings", "Persona", "", VApplication::SettingsFilePath()),
        "8");
}

TEST(Closet, BuyingDoesNothingWhileTheSalesmanWalks) {
    SetPackageIndex(2);
    // Differs from the expected -1, so a run that ends before pass 20 does not pass.
    int32_t persona = -5;
    GameRun run;
    run.startRoom = 210;
    run.atPass = [&](GameRun& r) {
        SalesScript* sales = Picker()->Sales();
        if (r.roomPass == 10) {
            EXPECT_EQ(sales->State(), 0);  // walking, before the first package
            EXPECT_FALSE(Picker()->BuyButton()->IsEnabled());
            ClickBuy();
        }
        // Ten passes leave the click ample time to be handled, so an unchanged persona means that
        // it was ignored.
        if (r.roomPass == 20) {
            persona = ChosenPersona();
            r.Quit();
        }
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(persona, -1);
}

TEST(Mirror, TheReflectionStandsByPersonaAndGradeAndPullsQueuedFaces) {
    std::vector<size_t> queued;  // the queue's length each time it changed
    int32_t loopWhilePulling = -1, loopAfter = -1, stoppedQueue = -1;
    GameRun run;
    run.startRoom = 211;
    run.hotelRoomCount = 3;  // grade 2
    run.settings = {{"Persona", "4"}};
    run.atPass = [&](GameRun& r) {
        auto* mirror = dynamic_cast<RoomMirror*>(Room());
        ASSERT_NE(mirror, nullptr);
        qorProp* face = mirror->Reflection();
        auto* faces = dynamic_cast<MakeFacesAtMirrorScript*>(face->Script());
        ASSERT_NE(faces, nullptr);
        // Nine buttons of 26 pixels are 234 wide and centred on 324, so the row starts at 324 -
        // 117 = 207. The middle of face n is at x0 + (n - 1) * 26 + 13, which is 272 for face 3.
        const int32_t w = 26, x0 = 324 - (9 * w) / 2;  // the buttons are 26 pixels wide
        if (r.roomPass == 2) {
            EXPECT_EQ(mirror->PicNumber(), 273);
            EXPECT_EQ(face->GetX(), 324);
            EXPECT_EQ(face->GetY(), 291);
            EXPECT_EQ(face->ViewNumber(), 9060);
            EXPECT_EQ(face->Loop(), 1);
            MatchesGolden("mirror_grade2");
            for (int i = 0; i < 4; ++i) Click(x0 + 2 * w + 13, 36);  // face 3, four times
        }
        // Sampled on each pass but stored only on a change. The four clicks are handled between
        // two samples, so the length jumps from 0 to 4 and then falls by one as each face is
        // taken.
        if (queued.empty() || queued.back() != faces->Queued().size())
            queued.push_back(faces->Queued().size());
        // The loop matches the number of the face being pulled, here 3, and returns to 1 at rest.
        if (r.roomPass == 10) loopWhilePulling = face->Loop();
        // By now the four faces have been played out, so the loop should be back at rest and the
        // queue empty before the next clicks.
        if (r.roomPass == 800) {
            loopAfter = face->Loop();
            // Four more, then face 1: the queue empties at once.
            for (int i = 0; i < 4; ++i) Click(x0 + 4 * w + 13, 36);
            // All five clicks are handled before the next sample, so the queue is seen empty again
            // and queued gains no further entry.
            Click(x0 + 13, 36);
        }
        if (r.roomPass == 802) {
            stoppedQueue = static_cast<int32_t>(faces->Queued().size());
            r.Quit();
        }
    };
    EXPECT_EQ(run.Go(), 0);
    // Face 3 four times in a row: taken one at a time, each played to its end.
    EXPECT_EQ(queued, (std::vector<size_t>{0, 4, 3, 2, 1, 0}));
    EXPECT_EQ(loopWhilePulling, 3);
    EXPECT_EQ(loopAfter, 1);
    EXPECT_EQ(stoppedQueue, 0);
}

TEST(Mirror, TheFaceQueueHoldsFiftyAndFaceOneEmptiesIt) {
    // The script is used by itself, without a room or a running game, as only its queue is tested.
    MakeFacesAtMirrorScript faces;
    // The faces run from 2 to 8 and so leave out face 1, which would empty the queue. Sixty
    // requests show that the length stops at 50.
    for (int i = 0; i < 60; ++i) faces.Queue(2 + i % 7);
    EXPECT_EQ(faces.Queued().size(), 50u);
    faces.Queue(9);  // no such face
    EXPECT_EQ(faces.Queued().size(), 50u);
    // Face 1 works on a full queue too, because it clears the queue instead of taking a place in
    // it.
    faces.Queue(1);
    EXPECT_TRUE(faces.Queued().empty());
}

}  // namespace
}  // namespace roomstest
