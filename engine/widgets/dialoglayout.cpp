/*
 * Looks up what each dialog type is made of and works out where the parts of a box go, keeping
 * nothing between calls. A layout flagged as placed by size carries no usable button points and
 * needs PlaceBySize once the button sizes are known. The layout's buttonArea is the height
 * MessageArea subtracts before it centres the text.
 */
#include "engine/widgets/dialoglayout.h"

#include <algorithm>

int32_t ResultCode(DialogButton button) {
    switch (button) {
    case DialogButton::kOK: return kResultOK;
    case DialogButton::kCancel: return kResultCancel;
    case DialogButton::kHelp: return kResultHelp;
    case DialogButton::kYes: return kResultYes;
    case DialogButton::kNo: return kResultNo;
    case DialogButton::kExit: return kResultExit;
    }
    return kResultNone;
}

bool ButtonDisablesBox(DialogButton button) { return button != DialogButton::kHelp; }

DialogLayout LayoutOf(int32_t type) {
    using B = DialogButton;
    switch (type) {
    case 1: return {70, 80, {{B::kOK, 71, 90, 230}}};
    case 2: return {40030, 60, {{B::kOK, 40040, 144, 149}}};
    case 3: return {70, 80, {{B::kHelp, 71, 90, 230}}};
    case 4: return {70, 80, {{B::kOK, 71, 19, 230}, {B::kCancel, 71, 191, 230}}};
    case 5: return {70, 80, {{B::kOK, 71, 19, 230}, {B::kHelp, 71, 191, 230}}};
    case 6:
        return {
            70, 80, {{B::kOK, 71, -1, -1}, {B::kCancel, 71, -1, -1}, {B::kHelp, 71, -1, -1}}, true};
    case 7: return {70, 80, {{B::kYes, 71, 19, 230}, {B::kNo, 71, 191, 230}}};
    case 8: return {72, 60, {{B::kYes, 71, 18, 100}, {B::kNo, 71, 172, 100}}};
    // The limits box: its Exit button sits at the right end of the title bar of the
    // 124-pixel picture, clear of the title, which starts at x 19.
    case 9: return {77, 0, {{B::kExit, 78, 108, 7}}};
    case 10: return {70, 0, {}};
    default: return {};
    }
}

std::vector<host::Rect> PlaceBySize(DialogSize box, DialogSize ok, DialogSize cancel,
                                    DialogSize help) {
    // Each width is halved before subtracting, so odd sizes round separately. Box 300, Cancel 80
    // and OK 60 wide give Cancel at 110, OK at 45 and Help at 195.
    const int32_t cancelX = box.width / 2 - cancel.width / 2;
    const int32_t okX = cancelX - 5 - ok.width;
    const int32_t helpX = cancelX + cancel.width + 5;
    auto at = [&](int32_t x, DialogSize s) {
        const int32_t y = box.height - s.height - 13;
        return host::Rect{x, y, x + s.width, y + s.height};
    };
    return {at(okX, ok), at(cancelX, cancel), at(helpX, help)};
}

host::Rect MessageArea(DialogSize box, int32_t buttonArea, int32_t measuredHeight) {
    const int32_t room = box.height - buttonArea - 30;
    const int32_t width = box.width - 26;
    // With a box 280 high and 80 reserved, room is 170: a text of 50 starts at 85 - 25 + 30 = 90,
    // one of 200 is limited to 170 and starts at 30.
    const int32_t h = std::min(measuredHeight, room);
    const int32_t top = room / 2 - h / 2 + 30;
    return {13, top, 13 + width, top + h};
}

void KeepInWindow(const host::Rect& window, DialogSize box, int32_t& left, int32_t& top) {
    left = std::max(std::min(left, window.Width() - box.width), window.left);
    top = std::max(std::min(top, window.Height() - box.height), window.top);
}
