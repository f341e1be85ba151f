// A placed feature given another plane leaves the first plane's cast (and a prop its
// animated props), whichever way it is moved: a dialog taking it in, a menu taking an
// entry, a button laying its label out on its new plane. Deleting it then leaves nothing
// behind in the first cast.
#include <gtest/gtest.h>

#include "engine/scene/plane.h"
#include "engine/widgets/button.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/popupmenu.h"
#include "engine/widgets/text.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

using widgettest::WidgetTest;

class WorldMendFeaturePlane : public WidgetTest {};

TEST_F(WorldMendFeaturePlane, ADialogTakingAPlacedPropLeavesItInItsCastAlone) {
    scenetest::TestRoom& room = StartRoom();
    qorPlane* roomPlane = room.RoomPlane();
    qorProp* lamp = scenetest::ShownProp(scenetest::kLamp, 10, 10);
    ASSERT_TRUE(roomPlane->CastList().Contains(lamp));
    ASSERT_TRUE(roomPlane->AnimatedList().Contains(lamp));
    auto* box = new ViewGroup(false, 0);
    box->Layout(1);
    box->AddView(lamp, true);
    EXPECT_FALSE(roomPlane->CastList().Contains(lamp));
    EXPECT_FALSE(roomPlane->AnimatedList().Contains(lamp));
    EXPECT_TRUE(box->CastList().Contains(lamp));
    EXPECT_TRUE(box->AnimatedList().Contains(lamp));
    EXPECT_EQ(lamp->Plane(), box);
    delete lamp;
    Pass(2);  // the room plane's walks meet nothing deleted
    Paint();
    delete box;
}

TEST_F(WorldMendFeaturePlane, AMenuTakingAPlacedEntryAndAButtonMovingItsLabel) {
    scenetest::TestRoom& room = StartRoom();
    qorPlane* roomPlane = room.RoomPlane();
    auto* other = new qorPlane(window.get(), false, 600);
    room.AddPlane(other);

    auto* entry = new PopupMenuItem();
    entry->Init();  // placed in the room plane
    ASSERT_TRUE(roomPlane->CastList().Contains(entry));
    auto* menu = new PopupMenu();
    menu->SetPlane(other);
    menu->Open(50, 50);
    menu->InsertButton(entry, 0);
    EXPECT_FALSE(roomPlane->CastList().Contains(entry));
    EXPECT_TRUE(other->CastList().Contains(entry));

    auto* button = new qorButton();
    button->SetView(40040);
    button->SetText("Deal");
    button->Init();
    qorText* label = button->Label();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(roomPlane->CastList().Contains(label));
    button->SetPlane(other);
    button->Init();
    EXPECT_FALSE(roomPlane->CastList().Contains(label));
    EXPECT_TRUE(other->CastList().Contains(label));
    EXPECT_TRUE(label->IsPlaced());
    delete button;  // with its label
    delete menu;    // with its entry
    EXPECT_EQ(roomPlane->CastList().Contains(label), false);
    Pass(2);
    Paint();
}

}  // namespace
}  // namespace worldmends
