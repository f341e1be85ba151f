// The player's hotel room (200) at its five grades, its jokes, lips and slime, and the
// hotel rooms' noises that go on while the player walks between the hotel rooms.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/sound/soundmanager.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/hotelsounds.h"
#include "world/rooms/layout.h"

namespace roomstest {
namespace {

// Null whenever the current room is not a RoomVelko, so a body that leaves room 200 has to test
// the room before it uses the result.
RoomVelko* Hotel() { return dynamic_cast<RoomVelko*>(Room()); }

// Runs the game from the hotel room with a grade and the settings; body sees each pass.
void InHotel(int32_t level, std::vector<std::pair<std::string, std::string>> settings,
             std::function<void(GameRun&)> body) {
    // The body ends its own run by calling Quit; a run that ends by timing out instead fails the
    // last check here.
    GameRun run;
    run.startRoom = 200;
    // The count is one more than the grade: a count of 1 gives grade 0, and 5 gives grade 4, the
    // highest these tests enter with.
    run.hotelRoomCount = level + 1;
    run.settings = std::move(settings);
    run.atPass = std::move(body);
    EXPECT_EQ(run.Go(), 0);
    EXPECT_FALSE(run.timedOut);
}

TEST(HotelRoom, EachGradeHasItsPicturesMusicAndSpots) {
    constexpr int32_t kPictures[5] = {201, 202, 203, 204, 205};
    constexpr int32_t kClosePictures[5] = {231, 232, 233, 234, 235};
    constexpr int32_t kMusic[5] = {20101, 20201, 20301, 20401, 20501};
    for (int32_t level = 0; level < 5; ++level) {
        InHotel(level, {{"Persona", "3"}}, [&](GameRun& r) {
            RoomVelko* hotel = Hotel();
            // Inside the lambda a failed ASSERT leaves just this call of the body, not the test;
            // it keeps the lines below from using a null room.
            ASSERT_NE(hotel, nullptr);
            if (r.roomPass == 2) {
                EXPECT_EQ(hotel->Level(), level);
                EXPECT_EQ(hotel->PicNumber(), kPictures[level]);
                EXPECT_EQ(Game()->musicSound->Number(), kMusic[level]);
                const HotelLevelRow& row = HotelLevel(level);
                const host::Rect mirror = hotel->MirrorExit()->Rect();
                EXPECT_EQ(mirror, row.mirror) << level;
                EXPECT_EQ(hotel->MirrorExit()->targetRoom, 211);
                EXPECT_EQ(hotel->CloseViewSpot()->Rect(), row.closeView) << level;
                EXPECT_EQ(hotel->ClosetSpot()->left, row.closetLeft);
                EXPECT_EQ(hotel->ClosetSpot()->top, row.closetTop);
                // The picture is compared before the click is sent, so it shows the room's normal
                // view and not the close one.
                MatchesGolden("hotel_level" + std::to_string(level));
                // The close view.
                const host::Rect spot = row.closeView;
                Click((spot.left + spot.right) / 2, (spot.top + spot.bottom) / 2);
            }
            // A click sent in one pass is judged two passes later, which gives the room time to
            // take it; the tests below keep the same distance.
            if (r.roomPass == 4) {
                EXPECT_TRUE(hotel->InCloseView());
                EXPECT_EQ(hotel->PicNumber(), kClosePictures[level]);
                EXPECT_FALSE(hotel->Figure()->IsHidden());
                EXPECT_TRUE(hotel->MirrorExit()->IsHidden());
                if (level == 1) MatchesGolden("hotel_close1");
                Click(320, 450);  // the back spot
            }
            if (r.roomPass == 6) {
                EXPECT_FALSE(hotel->InCloseView());
                EXPECT_EQ(hotel->PicNumber(), kPictures[level]);
                r.Quit();
            }
        });
    }
}

// The map and then the mirror are clicked, and the game must still be in room 200 with nothing
// pending; the closet click must then change the room, since that is what ends the run.
TEST(HotelRoom, WithoutAPersonaOnlyTheClosetLeadsOut) {
    std::string mapTip, mirrorTip;
    std::vector<int32_t> roomsAfterClicks;
    InHotel(0, {}, [&](GameRun& r) {
        // This test comes first because Hotel() may be null in the room the closet leads to, and
        // the passes count from the start again there.
        if (r.room != 200) {
            r.Quit();
            return;
        }
        RoomVelko* hotel = Hotel();
        if (r.roomPass == 2) {
            // Both exits still exist and have tooltips to read, but their target of -2 is no room
            // number, so a click on them leaves pendingRoom at -1.
            EXPECT_EQ(hotel->MapExit()->targetRoom, -2);
            EXPECT_EQ(hotel->MirrorExit()->targetRoom, -2);
            EXPECT_EQ(hotel->Figure(), nullptr);
            mapTip = *hotel->MapExit()->Tooltip();
            mirrorTip = *hotel->MirrorExit()->Tooltip();
            Click(320, 440);  // the map
        }
        if (r.roomPass == 4) {
            const host::Rect m = HotelLevel(0).mirror;
            Click((m.left + m.right) / 2, (m.top + m.bottom) / 2);
        }
        if (r.roomPass == 6) {
            EXPECT_EQ(Game()->pendingRoom, -1);
            Click(60, 230);  // the closet
        }
    });
    EXPECT_EQ(mapTip, "You need to go to the closet and get dressed first!");
    EXPECT_EQ(mirrorTip, mapTip);
}

TEST(HotelRoom, AJokeCondOutsideItsRangeStartsAgainAt170) {
    // 250 is refused although it lies between two conds in use, 193 and 398. Just the cond is
    // replaced: the seq of 2 from the settings is kept.
    InHotel(0, {{"JokeCond", "250"}, {"JokeSeq", "2"}}, [&](GameRun& r) {
        EXPECT_EQ(Jokes().cond, 170);
        EXPECT_EQ(Jokes().seq, 2);
        r.Quit();
    });
}

TEST(HotelRoom, TheJokesGoRoundTheirFourConds) {
    // The data set has three jokes in each cond.
    struct Case {
        int32_t cond, seq;
        int32_t toldCond, toldSeq;  // the joke told
        int32_t nextCond, nextSeq;  // the place after it
    };
    // The order is 170, 193, 398, 399 and back to 170. From {170, 3}, the last joke of its cond,
    // the next place is {193, 1}. An unknown cond such as 200 is told as 170 with its seq kept,
    // while a seq outside 1 to 3, such as 0 or 9, is told as 1.
    const Case cases[] = {
        {170, 1, 170, 1, 170, 2}, {170, 3, 170, 3, 193, 1}, {193, 2, 193, 2, 193, 3},
        {398, 3, 398, 3, 399, 1}, {399, 3, 399, 3, 170, 1}, {200, 2, 170, 2, 170, 3},
        {193, 0, 193, 1, 193, 2}, {193, 9, 193, 1, 193, 2},
    };
    InHotel(0, {}, [&](GameRun& r) {
        for (const Case& c : cases) {
            // Each case writes the shared place afresh, so no case depends on the one before. The
            // joke told is copied out before AdvanceJokes moves the place on.
            Jokes() = {c.cond, c.seq};
            const JokePlace told = CurrentJoke();
            EXPECT_EQ(told.cond, c.toldCond) << c.cond << "," << c.seq;
            EXPECT_EQ(told.seq, c.toldSeq) << c.cond << "," << c.seq;
            AdvanceJokes();
            EXPECT_EQ(Jokes().cond, c.nextCond) << c.cond << "," << c.seq;
            EXPECT_EQ(Jokes().seq, c.nextSeq) << c.cond << "," << c.seq;
        }
        r.Quit();
    });
}

// The place in the jokes moves on when a joke starts, not when it ends: two passes after the click
// it has already gone from {193, 3} to {398, 1}, while the lips are still busy. A second joke
// started by the second click would move it again, to {398, 2}.
TEST(HotelRoom, TheLipsTellOneJokeAtATime) {
    qorScript* first = nullptr;
    int32_t busyUntil = -1;
    InHotel(2, {{"Persona", "0"}, {"JokeCond", "193"}, {"JokeSeq", "3"}}, [&](GameRun& r) {
        RoomVelko* hotel = Hotel();
        const host::Rect lips = kHotelLipsSpot;
        if (r.roomPass == 2) hotel->OpenCloseView();
        if (r.roomPass == 4) Click((lips.left + lips.right) / 2, (lips.top + lips.bottom) / 2);
        if (r.roomPass == 6) {
            EXPECT_TRUE(hotel->LipsBusy());
            // Kept to compare by address later: a new joke would be expected to bring another
            // script.
            first = hotel->Lips()->Script();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(Jokes().cond, 398);  // the joke told was the last of cond 193
            EXPECT_EQ(Jokes().seq, 1);
            Click((lips.left + lips.right) / 2, (lips.top + lips.bottom) / 2);
        }
        if (r.roomPass == 8) {
            EXPECT_EQ(hotel->Lips()->Script(), first);  // a click while it talks does nothing
            EXPECT_EQ(Jokes().cond, 398);
            EXPECT_EQ(Jokes().seq, 1);
        }
        // Catches the first pass at which the lips are free again; by then the voice, the effect
        // and the lips' own cel must all be back at rest.
        if (r.roomPass > 8 && busyUntil < 0 && !hotel->LipsBusy()) {
            busyUntil = r.roomPass;
            EXPECT_FALSE(hotel->JokeVoice().IsPlaying());
            EXPECT_TRUE(hotel->LipsEffect(0)->IsHidden());
            EXPECT_EQ(hotel->Lips()->Cel(), 0);
            r.Quit();
        }
        // If the lips never come free, busyUntil stays -1 and the check after the run fails.
        if (r.roomPass > 1200) r.Quit();
    });
    // The joke is spoken whole, then the effects show for 70 ticks.
    EXPECT_GT(busyUntil, 60 + 70);
}

TEST(HotelRoom, TheSlimeGrowsOneDripAtATimeAndStays) {
    std::vector<int32_t> cels;
    InHotel(0, {}, [&](GameRun& r) {
        RoomVelko* hotel = Hotel();
        qorProp* const* props = hotel->LevelProps();
        for (int i = 0; i < 7; ++i) {
            qorProp* p = props[i];
            // Entries of the list can be null or carry another script, so both are passed over
            // before the position is looked at.
            auto* slime = p ? dynamic_cast<SlimeScript*>(p->Script()) : nullptr;
            if (!slime) continue;
            // The first pair, at (517, 111): its resting prop follows it in the list.
            if (p->GetX() != 517) continue;
            qorProp* resting = props[i + 1];
            // A cel is noted when it differs from the last one noted, so the list holds the
            // changes and not one entry for each pass. The first change seen is from 0 straight to
            // 2.
            if (cels.empty() || cels.back() != resting->Cel()) cels.push_back(resting->Cel());
            break;
        }
        // The run goes on for 10800 passes whatever the slime does, so a change after the last cel
        // would add an entry and break the comparison below.
        if (r.roomPass > 60 * 60 * 3) r.Quit();
    });
    // 0, then one cel more at each drip, up to the last cel (5), where it stays.
    EXPECT_EQ(cels, (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

TEST(HotelSounds, TheNoisesGoOnBetweenTheHotelRoomsAndStopOutside) {
    HotelRoomSoundScript* first = nullptr;
    int32_t firstState = -1;
    float musicTarget = 0;
    bool gone = false;
    GameRun run;
    run.startRoom = 200;
    run.hotelRoomCount = 2;  // grade 1: the noises start at once
    run.settings = {{"Persona", "1"}};
    run.atPass = [&](GameRun& r) {
        // Room 200 is visited twice and roomPass starts again at each entry, so the number of
        // rooms entered tells the first visit (1) from the second (3).
        if (r.rooms.size() == 1 && r.roomPass == 400) {
            first = HotelRoomSounds();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->Level(), 1);
            firstState = first->State();
            EXPECT_GE(firstState, 1);  // the opening sound has played
            Click(60, 230);            // the closet
        }
        if (r.room == 210 && r.roomPass == 2) {
            EXPECT_EQ(HotelRoomSounds(), first);  // the same script, not started again
            // The state may have moved on during the walk but must not have fallen back, as it
            // would if the noises had been started again.
            EXPECT_GE(first->State(), firstState);
            EXPECT_FLOAT_EQ(HotelRoomVolume(), 0.9f);
            Click(320, 440);  // back
        }
        if (r.rooms.size() == 3 && r.roomPass == 2) {
            EXPECT_EQ(HotelRoomSounds(), first);
            EXPECT_FLOAT_EQ(HotelRoomVolume(), 1.0f);
            Hotel()->OpenCloseView();
            // The close view lowers the volume to 0.9 at once, within the same pass, just as room
            // 210 does. Leaving from here also shows that the lowered volume does not outlast the
            // hotel rooms.
            EXPECT_FLOAT_EQ(HotelRoomVolume(), 0.9f);
            Game()->pendingRoom = 150;  // out to the map from the close view
        }
        if (r.room == 150 && r.roomPass == 2) {
            // The old pointer is not used any more from here on, since its script may be gone;
            // asking for the current one is enough.
            gone = HotelRoomSounds() == nullptr;
            musicTarget = HotelRoomVolume();
            r.Quit();
        }
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(run.rooms, (std::vector<int32_t>{200, 210, 200, 150}));
    EXPECT_TRUE(gone);
    EXPECT_FLOAT_EQ(musicTarget, 1.0f);
}

// When the first noise comes at each grade (the ticks after the script starts, or none).
TEST(HotelSounds, EachGradeHasItsOwnNoisesAndTheTopOneNone) {
    struct Case {
        int32_t level;
        int32_t opening;  // 0: none
        int32_t earliest, latest;
    };
    const Case cases[] = {
        {0, 20106, 600, 1200}, {1, 20204, 0, 2}, {2, 20305, 0, 2}, {3, 20402, 0, 2}, {4, 0, 0, 0}};
    for (const Case& c : cases) {
        int32_t heardAt = -1;
        InHotel(0, {}, [&](GameRun& r) {
            // The room is entered at grade 0 in each case; the level passed here is what selects
            // the noises under test.
            if (r.roomPass == 1) StartHotelRoomSounds(c.level);
            HotelRoomSoundScript* s = HotelRoomSounds();
            // There may be no script at all, hence the null test. The opening sound's number
            // rising above 0 marks the noise's start, and heardAt keeps the first such pass.
            if (heardAt < 0 && s && s->OpeningSound().Number() > 0) {
                heardAt = r.roomPass;
                EXPECT_EQ(s->OpeningSound().Number(), c.opening) << c.level;
            }
            // 1300 passes reach beyond the latest start allowed, 1200 and the 2 of slack, so a
            // late noise at grade 0 is still heard and the top grade's silence is watched just as
            // long.
            if (r.roomPass > 1300) r.Quit();
        });
        if (c.opening == 0) {
            EXPECT_EQ(heardAt, -1) << c.level;
        } else {
            EXPECT_GE(heardAt, c.earliest) << c.level;
            EXPECT_LE(heardAt, c.latest + 2) << c.level;
        }
    }
}

}  // namespace
}  // namespace roomstest
