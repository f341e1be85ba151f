// Prints the steps of the slot rooms' pictures under an X server (slots_xvfb.sh), as
// "click X Y", "sleep SECONDS" and "shot NAME": from the casino map to the casino entrance,
// down to the slot hall 711, then at each of its quarter, dollar and five-dollar machines
// four coins, Spin, a picture with the reels turning, a picture of the result, and back
// to the hall. The points of the rooms come from their own rows.
#include <cstdio>

#include "tests/rooms_walk/walkplan.h"
#include "world/rooms/floorrooms.h"
#include "world/rooms/layout.h"

namespace {

constexpr int32_t kHall = 711;
// The coin slot's middle, and each machine's spin button (its place and half its size).
constexpr int32_t kSlotX = 441, kSlotY = 352;
constexpr int32_t kSpinX[3] = {214 + 30, 224 + 30, 234 + 30};
constexpr int32_t kSpinY[3] = {332 + 12, 329 + 12, 329 + 12};
constexpr int32_t kBackX = 60, kBackY = 460;  // the exit at the bottom left

}  // namespace

int main() {
    const auto step = [](const char* text) { std::printf("%s\n", text); };
    step("click 40 345");  // the map's casino entrance
    step("sleep 3");
    const roomstest::Point down = roomstest::ExitPoint(101, kHall);
    if (down.x < 0) return 1;
    std::printf("click %d %d\n", static_cast<int>(down.x), static_cast<int>(down.y));
    step("sleep 3");
    for (int32_t coin : {25, 100, 500}) {
        const RoomSpotRow* machine = nullptr;
        for (const RoomSpotRow* spot : SpotsOf(kHall))
            if (spot->index >= 0 && MachineCoin(kHall, spot->index) == coin) {
                machine = spot;
                break;
            }
        if (!machine) return 1;
        const host::Rect r = machine->Bounds();
        std::printf("click %d %d\n", static_cast<int>((r.left + r.right) / 2),
                    static_cast<int>((r.top + r.bottom) / 2));
        step("sleep 3");
        for (int i = 0; i < 4; ++i) {
            std::printf("click %d %d\n", static_cast<int>(kSlotX), static_cast<int>(kSlotY));
            step("sleep 1");
        }
        const int32_t cls = coin == 25 ? 0 : coin == 100 ? 1 : 2;
        std::printf("click %d %d\n", static_cast<int>(kSpinX[cls]), static_cast<int>(kSpinY[cls]));
        step("sleep 0.7");
        const int room = coin == 25 ? 700 : coin == 100 ? 710 : 720;
        std::printf("shot slots_%d_spinning\n", room);
        step("sleep 8");
        std::printf("shot slots_%d_result\n", room);
        std::printf("click %d %d\n", static_cast<int>(kBackX), static_cast<int>(kBackY));
        step("sleep 3");
    }
    return 0;
}
