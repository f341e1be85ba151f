// A new player's first walk, on the null back end with the real program and data set: the
// intro plays its movie (a click skips it and the title), the hotel room shows at the
// first grade, the player dresses in the closet (buys a persona), looks in the mirror,
// goes out through the map to the casino entrance and walks the round of the casino
// floor, every table-game entrance room one after the other, back to the entrance.
#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/scene/movie.h"
#include "engine/scene/room.h"
#include "tests/rooms_support/rooms_run.h"
#include "tests/rooms_walk/walkplan.h"
#include "world/casino.h"
#include "world/possessions.h"
#include "world/rooms/hotelroom.h"
#include "world/rooms/layout.h"
#include "world/rooms/mirror.h"
#include "world/rooms/picker.h"

namespace roomstest {
namespace {

TEST(FirstWalk, ANewPlayerWalksFromTheIntroRoundTheCasinoFloor) {
    bool moviePlayed = false;
    int32_t personaBought = -2;
    bool mirrorShown = false;
    int32_t undressedExitRoom = -1;
    size_t floorStep = 0;
    const std::vector<int32_t> round = FloorRound();
    GameRun run;
    run.atPass = [&](GameRun& r) {
        const int32_t at = r.roomPass;
        switch (r.room) {
        case 100:
            // The movie plays over the window; a click ends it and the title.
            if (at == 40) {
                MovieDevice& movie = Movies();
                moviePlayed = movie.Mode() == kMoviePlaying && movie.Position() > 400;
                Click(320, 240);
            }
            break;
        case 200: {
            auto* hotel = dynamic_cast<RoomVelko*>(Room());
            ASSERT_NE(hotel, nullptr);
            const bool dressed = ChosenPersona() >= 0;
            if (!dressed) {
                if (at == 2) MatchesGolden("walk_hotel_level0");
                if (at == 3) Click(320, 440);  // the map: not without clothes
                if (at == 10) {
                    undressedExitRoom = Game()->currentRoomNumber;
                    const HotelLevelRow& level = HotelLevel(0);
                    Click(level.closetLeft + level.closetWidth / 2,
                          level.closetTop + level.closetHeight / 2);
                }
            } else if (!mirrorShown) {
                const HotelLevelRow& level = HotelLevel(0);
                if (at == 3)
                    Click((level.mirror.left + level.mirror.right) / 2,
                          (level.mirror.top + level.mirror.bottom) / 2);
            } else if (at == 3) {
                Click(320, 440);  // out to the map
            }
            break;
        }
        case 210: {
            auto* picker = dynamic_cast<RoomPersonaPicker*>(Room());
            ASSERT_NE(picker, nullptr);
            SalesScript* sales = picker->Sales();
            // While the first package is presented: six to the right, then buy it.
            if (at == 80) {
                EXPECT_EQ(sales->State(), 1);
                MatchesGolden("walk_closet");
            }
            if (at >= 81 && at <= 86) Click(424, 310);
            if (at > 90 && sales->State() == 1 && personaBought == -2) {
                EXPECT_EQ(PackageIndex(), 6);
                Click(322, 318);
                personaBought = -1;
            }
            if (personaBought == -1 && sales->State() == 9) {
                personaBought = ChosenPersona();
                Click(320, 440);
            }
            break;
        }
        case 211:
            if (at == 5) {
                mirrorShown = true;
                MatchesGolden("walk_mirror");
            }
            if (at == 6) Click(260, 36);  // a face
            if (at == 40) Click(320, 460);
            break;
        case 150:
            if (at == 5) MoveTo(40, 345);
            if (at == 8) Click(40, 345);  // the casino entrance
            break;
        default: {
            // The round of the floor: each room, when entered, leads to the next.
            if (floorStep < round.size() && r.room == round[floorStep]) {
                if (at == 2 &&
                    (r.room == 451 || r.room == 701 || (r.room == 101 && floorStep == 0))) {
                    MatchesGolden("walk_room" + std::to_string(r.room));
                }
                if (at == 4) {
                    if (floorStep + 1 == round.size()) {
                        r.Quit();
                        break;
                    }
                    const Point p = ExitPoint(r.room, round[floorStep + 1]);
                    ASSERT_GE(p.x, 0) << r.room;
                    Click(p.x, p.y);
                    ++floorStep;
                }
            }
            break;
        }
        }
        if (at > 1500) {
            ADD_FAILURE() << "stuck in room " << r.room;
            r.Quit();
        }
    };
    EXPECT_EQ(run.Go(), 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(moviePlayed);
    EXPECT_EQ(undressedExitRoom, 200);
    EXPECT_EQ(personaBought, 8);
    EXPECT_TRUE(mirrorShown);
    std::vector<int32_t> expected = {100, 200, 210, 200, 211, 200, 150};
    expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(run.rooms, expected);
}

}  // namespace
}  // namespace roomstest
