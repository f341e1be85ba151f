// Prints the walk a new player takes through the first rooms as steps for the walk under
// an X server (walk_xvfb.sh): "shot NAME" (a picture of the window), "click X Y",
// "move X Y", "sleep SECONDS". The points come from the rooms' own rows.
#include <cstdio>

#include "tests/rooms_walk/walkplan.h"
#include "world/rooms/layout.h"

int main() {
    const HotelLevelRow& level = HotelLevel(0);
    const auto step = [](const char* text) { std::printf("%s\n", text); };
    // The intro: the movie mid-play, then a click that ends the movie and the title.
    step("sleep 2");
    step("shot 100_movie");
    step("click 320 240");
    step("sleep 4");
    step("shot 200_undressed");
    std::printf("click %d %d\n", level.closetLeft + level.closetWidth / 2,
                level.closetTop + level.closetHeight / 2);
    step("sleep 3");
    step("shot 210_closet");
    step("click 322 318");  // buy the package presented
    step("sleep 8");
    step("shot 210_bought");
    step("click 320 440");
    step("sleep 3");
    std::printf("click %d %d\n", (level.mirror.left + level.mirror.right) / 2,
                (level.mirror.top + level.mirror.bottom) / 2);
    step("sleep 3");
    step("shot 211_mirror");
    step("click 320 460");
    step("sleep 3");
    step("shot 200_dressed");
    step("click 320 440");
    step("sleep 3");
    step("move 40 345");
    step("sleep 1");
    step("shot 150_map");
    step("click 40 345");
    step("sleep 3");
    const std::vector<int32_t> round = roomstest::FloorRound();
    for (size_t i = 0; i + 1 < round.size(); ++i) {
        std::printf("shot %d_%s\n", static_cast<int>(round[i]), i == 0 ? "entrance" : "floor");
        const roomstest::Point p = roomstest::ExitPoint(round[i], round[i + 1]);
        if (p.x < 0) return 1;
        std::printf("click %d %d\n", static_cast<int>(p.x), static_cast<int>(p.y));
        step("sleep 2");
    }
    step("shot 101_back");
    return 0;
}
