// Where a popup menu's parts go on the 640 x 480 screen: the menu's top row, its
// entries stacked below in one or more columns, and the closing piece after the last
// entry. Plain code; the popup menu moves its views to the places computed here.
#pragma once
#include <cstdint>
#include <vector>

struct MenuPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const MenuPoint&) const = default;
};

struct MenuLayoutInput {
    int32_t x = 0;  // where the menu is asked to open
    int32_t y = 0;
    int32_t width = 0;                  // W: the menu's width (its top row's cel)
    int32_t rowHeight = 0;              // R: the height of its top row
    std::vector<int32_t> entryHeights;  // each entry's height, in display order
    int32_t closingHeight = 0;
    bool subMenu = false;  // opened beside a parent entry
    int32_t parentX = 0;   // the parent entry's left edge and width
    int32_t parentWidth = 0;
};

struct MenuLayout {
    MenuPoint top;  // the menu's own view
    std::vector<MenuPoint> entries;
    MenuPoint closing;
};

constexpr int32_t kMenuScreenWidth = 640;
constexpr int32_t kMenuScreenHeight = 480;

// 1. While y + R x (n + 2) reaches the screen's height, y moves up by R, never above 0.
// 2. When x + W reaches the screen's width, a sub-menu flips to the left of its parent
//    entry and a top-level menu moves to 639 - W (never left of 0).
// 3. Entries stack from y + R; an entry whose bottom would reach the screen's height
//    starts a new column at y = 0, one width to the left when the column is already
//    left of x or (for a sub-menu) the parent entry lies at or right of it, else one
//    width to the right, or to x - W when that passes 639 - W. The closing piece goes
//    where the next entry would.
MenuLayout LayOutMenu(const MenuLayoutInput& in);
