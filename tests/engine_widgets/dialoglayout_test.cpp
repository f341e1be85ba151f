// The dialog boxes' layouts, result codes and the sums that place buttons, the message
// and a dropped box.
#include <gtest/gtest.h>

#include "engine/widgets/dialoglayout.h"

namespace {

// Types 0 and 11 lie just outside the ten and must give picture -1 with no buttons, while type 10
// has a picture but no buttons either.
TEST(DialogLayout, PicturesButtonsAndButtonAreasOfTheTenTypes) {
    using B = DialogButton;
    // Each tuple holds button, view, x and y, and the list's order counts because the loop
    // compares entry by entry.
    struct Case {
        int32_t type, picture, area;
        std::vector<std::tuple<B, int32_t, int32_t, int32_t>> buttons;
    };
    const Case cases[] = {
        {1, 70, 80, {{B::kOK, 71, 90, 230}}},
        {2, 40030, 60, {{B::kOK, 40040, 144, 149}}},
        {3, 70, 80, {{B::kHelp, 71, 90, 230}}},
        {4, 70, 80, {{B::kOK, 71, 19, 230}, {B::kCancel, 71, 191, 230}}},
        {5, 70, 80, {{B::kOK, 71, 19, 230}, {B::kHelp, 71, 191, 230}}},
        {6, 70, 80, {{B::kOK, 71, -1, -1}, {B::kCancel, 71, -1, -1}, {B::kHelp, 71, -1, -1}}},
        {7, 70, 80, {{B::kYes, 71, 19, 230}, {B::kNo, 71, 191, 230}}},
        {8, 72, 60, {{B::kYes, 71, 18, 100}, {B::kNo, 71, 172, 100}}},
        {9, 77, 0, {{B::kExit, 78, 108, 7}}},
        {10, 70, 0, {}},
        {0, -1, 0, {}},
        {11, -1, 0, {}},
    };
    for (const Case& c : cases) {
        const DialogLayout l = LayoutOf(c.type);
        EXPECT_EQ(l.picture, c.picture) << c.type;
        EXPECT_EQ(l.buttonArea, c.area) << c.type;
        // Type 6 alone has no fixed positions: its buttons carry -1, -1 and this flag instead.
        EXPECT_EQ(l.placedBySize, c.type == 6) << c.type;
        // Stops the test on a size mismatch, since the loop below indexes the layout's buttons by
        // the expected count.
        ASSERT_EQ(l.buttons.size(), c.buttons.size()) << c.type;
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            const auto& [button, view, x, y] = c.buttons[i];
            EXPECT_EQ(l.buttons[i].button, button) << c.type;
            EXPECT_EQ(l.buttons[i].view, view) << c.type;
            EXPECT_EQ(l.buttons[i].x, x) << c.type;
            EXPECT_EQ(l.buttons[i].y, y) << c.type;
        }
    }
}

TEST(DialogLayout, ResultCodesAndWhichButtonsDisableTheBox) {
    // Help is the one button that leaves the box enabled.
    const std::tuple<DialogButton, int32_t, bool> cases[] = {
        {DialogButton::kOK, 32700, true},    {DialogButton::kCancel, 32701, true},
        {DialogButton::kHelp, 32702, false}, {DialogButton::kYes, 10, true},
        {DialogButton::kNo, 20, true},       {DialogButton::kExit, 30, true}};
    for (const auto& [button, code, disables] : cases) {
        EXPECT_EQ(ResultCode(button), code);
        EXPECT_EQ(ButtonDisablesBox(button), disables) << code;
    }
}

TEST(DialogLayout, LayoutSixPlacesCancelInTheMiddleAndTheOthersBeside) {
    // Cancel is centred, (340 - 100) / 2 = 120. All three share the bottom edge 300 - 13 = 287, so
    // Help, 30 high, starts at 257 and not 247.
    const std::vector<host::Rect> r = PlaceBySize({340, 300}, {90, 40}, {100, 40}, {80, 30});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1], (host::Rect{120, 247, 220, 287}));  // Cancel
    EXPECT_EQ(r[0], (host::Rect{25, 247, 115, 287}));   // OK, 5 to the left
    EXPECT_EQ(r[2], (host::Rect{225, 257, 305, 287}));  // Help, 5 to the right
}

TEST(DialogLayout, TheMessageIsCentredInItsRoomAndCutToIt) {
    // Room = 300 - 80 - 30 = 190, width = 340 - 26.
    EXPECT_EQ(MessageArea({340, 300}, 80, 40), (host::Rect{13, 105, 327, 145}));
    // A text of 500 is cut to the room of 190, from 30 to 220.
    EXPECT_EQ(MessageArea({340, 300}, 80, 500), (host::Rect{13, 30, 327, 220}));
    // With no button area the room is 270, so an empty text sits at its middle, 30 + 135 = 165.
    EXPECT_EQ(MessageArea({340, 300}, 0, 0), (host::Rect{13, 165, 327, 165}));
}

TEST(DialogLayout, ADroppedBoxIsKeptInsideTheWindow) {
    const host::Rect window{0, 0, 640, 480};
    struct Case {
        int32_t left, top, width, height, endLeft, endTop;
    };
    // At 400, 250 the box would end at 740, 550, so it moves back to 640 - 340 = 300 and 480 - 300
    // = 180. One larger than the window goes to 0, 0, and one just touching the edges stays.
    const Case cases[] = {
        {100, 100, 340, 300, 100, 100}, {400, 250, 340, 300, 300, 180}, {-50, -20, 340, 300, 0, 0},
        {10, 10, 700, 500, 0, 0},       {300, 180, 340, 300, 300, 180},
    };
    for (const Case& c : cases) {
        // KeepInWindow changes these in place; the copies leave the starting point for the failure
        // text.
        int32_t left = c.left, top = c.top;
        KeepInWindow(window, {c.width, c.height}, left, top);
        EXPECT_EQ(left, c.endLeft) << c.left << "," << c.top;
        EXPECT_EQ(top, c.endTop) << c.left << "," << c.top;
    }
}

}  // namespace
