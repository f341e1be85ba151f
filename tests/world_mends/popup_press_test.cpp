// A right press that a popup menu passes on reaches the next receivers at the window's
// coordinates, whatever plane the menu stands on.
#include <gtest/gtest.h>

#include "engine/platform/event.h"
#include "engine/scene/game.h"
#include "engine/scene/plane.h"
#include "engine/widgets/popupmenu.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

// Stands for the game's right-click handler: notes what it is offered.
class Recorder : public qorObject {
public:
    bool HandleEvent(qorEvent& event) override {
        if (event.type == qorEvent::kButtonDown) {
            x = event.x;
            y = event.y;
            plane = event.plane;
            ++presses;
        }
        return false;
    }
    int32_t x = -1, y = -1, presses = 0;
    qorPlane* plane = nullptr;
};

class WorldMendPopupPress : public widgettest::WidgetTest {};

TEST_F(WorldMendPopupPress, ARightPressPassedOnKeepsTheWindowsCoordinates) {
    scenetest::TestRoom& room = StartRoom();
    Recorder recorder;
    game->rightClickHandler = &recorder;
    auto* plane = new qorPlane(window.get(), false, 700);
    plane->SetRect(100, 50, 500, 400);
    room.AddPlane(plane);
    auto* menu = new PopupMenu();
    menu->SetPlane(plane);
    menu->Open(10, 10);
    menu->AppendItem("One", 1);
    menu->Show();
    EXPECT_FALSE(Press(400, 300, qorEvent::kRightButton));
    EXPECT_EQ(recorder.presses, 1);
    EXPECT_EQ(recorder.x, 400);
    EXPECT_EQ(recorder.y, 300);
    EXPECT_EQ(recorder.plane, nullptr);
    // Hidden, the menu passes everything on as it came.
    menu->Hide();
    Press(420, 310, qorEvent::kRightButton);
    EXPECT_EQ(recorder.x, 420);
    EXPECT_EQ(recorder.y, 310);
    game->rightClickHandler = nullptr;
}

}  // namespace
}  // namespace worldmends
