// A button's label stands at the button's point, where it was made, also when the cel's
// origin is not its corner.
#include <gtest/gtest.h>

#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "tests/engine_widgets/widget_fixture.h"

namespace worldmends {
namespace {

class WorldMendButtonLabel : public widgettest::WidgetTest {};

TEST_F(WorldMendButtonLabel, TheLabelFollowsTheButtonsPointWhateverTheCelsOrigin) {
    StartRoom();
    auto* button = new qorButton();
    button->SetView(90001);  // a 64 x 48 cel with its origin at (32, 47)
    button->SetText("Deal");
    button->MoveTo(200, 150);
    button->Init();
    button->Show();
    ASSERT_NE(button->Label(), nullptr);
    EXPECT_EQ(button->left, 168);
    EXPECT_EQ(button->top, 103);
    EXPECT_EQ(button->Label()->left, 200);
    EXPECT_EQ(button->Label()->top, 150);
    button->MoveTo(300, 250);
    EXPECT_EQ(button->Label()->left, 300);
    EXPECT_EQ(button->Label()->top, 250);
    delete button;
}

}  // namespace
}  // namespace worldmends
