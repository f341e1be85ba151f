#include "engine/widgets/menulayout.h"

#include <algorithm>

namespace {

// The place of the next piece of the given height; starts a new column when it would
// reach the bottom of the screen.
MenuPoint NextPlace(const MenuLayoutInput& in, int32_t menuX, MenuPoint& pen, int32_t height) {
    if (pen.y + height >= kMenuScreenHeight) {
        pen.y = 0;
        if (pen.x < menuX || (in.subMenu && in.parentX >= pen.x)) {
            pen.x -= in.width;
        } else {
            pen.x += in.width;
            if (pen.x > kMenuScreenWidth - 1 - in.width) pen.x = menuX - in.width;
        }
    }
    const MenuPoint at = pen;
    pen.y += height;
    return at;
}

}  // namespace

MenuLayout LayOutMenu(const MenuLayoutInput& in) {
    const auto n = static_cast<int32_t>(in.entryHeights.size());
    int32_t x = in.x, y = in.y;
    // A row height of 0 could never move the menu up: the loop is bounded by y itself.
    while (y > 0 && in.rowHeight > 0 && y + in.rowHeight * (n + 2) >= kMenuScreenHeight)
        y = std::max(y - in.rowHeight, 0);
    if (x + in.width >= kMenuScreenWidth) {
        if (in.subMenu)
            x = x - in.parentWidth - in.width;
        else
            x = std::max(kMenuScreenWidth - 1 - in.width, 0);
    }
    MenuLayout out;
    out.top = {x, y};
    MenuPoint pen{x, y + in.rowHeight};
    for (int32_t h : in.entryHeights) out.entries.push_back(NextPlace(in, x, pen, h));
    out.closing = NextPlace(in, x, pen, in.closingHeight);
    return out;
}
