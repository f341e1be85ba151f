// Popup menu placement on the 640 x 480 screen: moving up row by row, the right edge,
// sub-menus flipping left of their parent, and columns when the entries do not fit.
#include <gtest/gtest.h>

#include "engine/widgets/menulayout.h"

namespace {

MenuLayoutInput Menu(int32_t x, int32_t y, int32_t entries, int32_t width = 100, int32_t row = 20) {
    MenuLayoutInput in;
    in.x = x;
    in.y = y;
    in.width = width;
    in.rowHeight = row;
    in.entryHeights.assign(static_cast<size_t>(entries), row);
    in.closingHeight = 6;
    return in;
}

TEST(MenuLayout, TopLevelMenuAtTheEdges) {
    struct Case {
        const char* name;
        MenuLayoutInput in;
        MenuPoint top;
    };
    const Case cases[] = {
        {"fits", Menu(100, 100, 3), {100, 100}},
        {"right edge: 639 - W", Menu(600, 100, 3), {539, 100}},
        {"exactly reaching 640", Menu(540, 100, 3), {539, 100}},
        {"one short of the edge", Menu(539, 100, 3), {539, 100}},
        {"wider than the screen", Menu(10, 100, 3, 700), {0, 100}},
        // 400 + 20 x 5 = 500: up a row at a time until 360 + 100 < 480.
        {"bottom edge: up row by row", Menu(100, 400, 3), {100, 360}},
        {"never above 0", Menu(100, 100, 3, 100, 200), {100, 0}},
        {"bottom right corner", Menu(630, 470, 2), {539, 390}},
        {"top left corner", Menu(0, 0, 2), {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(LayOutMenu(c.in).top, c.top) << c.name;
}

TEST(MenuLayout, EntriesStackBelowTheTopRowThenTheClosingPiece) {
    MenuLayoutInput in = Menu(50, 60, 3);
    in.entryHeights = {20, 8, 20};  // a separator in the middle
    const MenuLayout out = LayOutMenu(in);
    EXPECT_EQ(out.entries, (std::vector<MenuPoint>{{50, 80}, {50, 100}, {50, 108}}));
    EXPECT_EQ(out.closing, (MenuPoint{50, 128}));
}

TEST(MenuLayout, SubMenuFlipsLeftOfItsParent) {
    MenuLayoutInput in = Menu(560 + 80, 200, 2);  // beside a parent entry at 560, 80 wide
    in.subMenu = true;
    in.parentX = 560;
    in.parentWidth = 80;
    EXPECT_EQ(LayOutMenu(in).top, (MenuPoint{460, 200}));
    in.x = 300 + 80;  // room enough on the right
    in.parentX = 300;
    EXPECT_EQ(LayOutMenu(in).top, (MenuPoint{380, 200}));
}

TEST(MenuLayout, EntriesThatDoNotFitStartNewColumns) {
    // 30 rows of 20 from y = 0: the top row, then 22 entries down to 440 (the 23rd would
    // end at 480), the rest in a column one width to the right, from the top.
    MenuLayout out = LayOutMenu(Menu(100, 0, 30));
    EXPECT_EQ(out.top, (MenuPoint{100, 0}));
    EXPECT_EQ(out.entries[21], (MenuPoint{100, 440}));
    EXPECT_EQ(out.entries[22], (MenuPoint{200, 0}));
    EXPECT_EQ(out.entries[29], (MenuPoint{200, 140}));
    EXPECT_EQ(out.closing, (MenuPoint{200, 160}));

    // Near the right edge the second column goes to x - W, and a third further left.
    MenuLayoutInput wide = Menu(500, 0, 60);
    out = LayOutMenu(wide);
    EXPECT_EQ(out.top.x, 500);
    EXPECT_EQ(out.entries[22], (MenuPoint{400, 0}));
    EXPECT_EQ(out.entries[44], (MenuPoint{400, 440}));
    EXPECT_EQ(out.entries[45], (MenuPoint{300, 0}));
    EXPECT_EQ(out.entries[59], (MenuPoint{300, 280}));

    // A sub-menu whose parent lies at or right of its column wraps to the left.
    MenuLayoutInput sub = Menu(300, 0, 30);
    sub.subMenu = true;
    sub.parentX = 300;
    sub.parentWidth = 100;
    out = LayOutMenu(sub);
    EXPECT_EQ(out.entries[22], (MenuPoint{200, 0}));

    // Entries each taller than the screen: every one stands in a column of its own.
    MenuLayoutInput tall = Menu(0, 0, 3);
    tall.entryHeights = {500, 500, 500};
    out = LayOutMenu(tall);
    EXPECT_EQ(out.entries, (std::vector<MenuPoint>{{100, 0}, {200, 0}, {300, 0}}));
}

}  // namespace
