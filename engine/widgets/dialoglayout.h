// The in-game dialog boxes' fixed layouts and the sums that place their parts: which
// picture and buttons each layout type has, the result code of each button, where the
// size-placed buttons and the message go, and where a dragged box may be dropped.
// Plain code; the dialog boxes make their views from it.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window.h"

enum class DialogButton { kOK, kCancel, kHelp, kYes, kNo, kExit };

// Result codes stored by the buttons.
constexpr int32_t kResultNone = 0;
constexpr int32_t kResultOK = 32700;
constexpr int32_t kResultCancel = 32701;
constexpr int32_t kResultHelp = 32702;
constexpr int32_t kResultYes = 10;
constexpr int32_t kResultNo = 20;
constexpr int32_t kResultExit = 30;

int32_t ResultCode(DialogButton button);
// Whether pressing the button disables the box (every button but Help).
bool ButtonDisablesBox(DialogButton button);

struct DialogButtonPlace {
    DialogButton button;
    int32_t view;
    int32_t x;  // top-left inside the box; -1 for the buttons placed by size (layout 6)
    int32_t y;
};

struct DialogLayout {
    int32_t picture = -1;    // -1: none (a type outside 1..10)
    int32_t buttonArea = 0;  // height kept free at the bottom for the buttons
    std::vector<DialogButtonPlace> buttons;
    bool placedBySize = false;  // layout 6: OK, Cancel, Help placed from their sizes
};

constexpr int32_t kFirstLayout = 1;
constexpr int32_t kLastLayout = 10;

DialogLayout LayoutOf(int32_t type);

struct DialogSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Layout 6: Cancel centred 13 pixels above the bottom, OK 5 pixels to its left and Help
// 5 to its right, all 13 above the bottom. Returns the top-left points in the order OK,
// Cancel, Help.
std::vector<host::Rect> PlaceBySize(DialogSize box, DialogSize ok, DialogSize cancel,
                                    DialogSize help);

// The message's area: room = box height - button area - 30, width = box width - 26;
// the measured height is limited to the room; placed at (13, room / 2 - h / 2 + 30).
host::Rect MessageArea(DialogSize box, int32_t buttonArea, int32_t measuredHeight);

// Where a box dropped with its top-left at (left, top) ends: no further right than the
// window's width less the box's and not left of the window's left (the left edge wins
// for a box wider than the window); the same for the top.
void KeepInWindow(const host::Rect& window, DialogSize box, int32_t& left, int32_t& top);
