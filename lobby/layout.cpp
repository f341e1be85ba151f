/*
 * Computes the lobby window's geometry as plain rectangles given by their edges, not by width and
 * height. InitialLayout places the controls for a 600 x 400 client area from the font's metrics,
 * and ResizedLayout derives each later layout from the one before, so the caller must keep the
 * last result and pass it back. The rest are independent helpers for the picture buttons, the
 * status bar's panes and colour, and the list's hover tip.
 */
#include "lobby/layout.h"

#include <algorithm>

namespace lobby {

// A font height of 8 gives 20; from 9 upwards the bar stays at 21.
int StatusBarHeight(const LobbyFontMetrics& m) { return std::min(m.height + 12, 21); }

// The rows at the bottom are measured up from the status bar. With F = 13 and W = 40, H is 21: the
// bar starts at 379, the buttons run from 353 to 372, and the entry spans 171 to 541, 2 pixels
// clear of the button on either side.
LobbyLayout InitialLayout(const LobbyFontMetrics& m) {
    const int F = m.height, W = m.privateWidth, H = StatusBarHeight(m);
    LobbyLayout l;
    l.banner = {0, 0, 600, 64};
    l.treeCaption = {116, 68, 446, 77 + F};
    l.tree = {116, 85, 446, 224};
    l.listCaption = {450, 68, 596, 77 + F};
    l.privateList = {450, 85, 596, 224};
    l.chatCaption = {116, 228, 596, 237 + F};
    l.chatDisplay = {116, 245, 596, 380 - H - F};
    l.privateButton = {119, 387 - H - F, 129 + W, 393 - H};
    l.entry = {131 + W, 389 - H - F, 581 - W, 393 - H};
    l.publicButton = {583 - W, 387 - H - F, 593, 393 - H};
    l.statusBar = {0, 400 - H, 600, 400};
    // The frame drawn round the entry row: 3 pixels beyond the Private and Public
    // buttons on every side.
    l.entryFrame = {l.privateButton.left - 3, l.privateButton.top - 3, l.publicButton.right + 3,
                    l.privateButton.bottom + 3};
    return l;
}

namespace {

Rect Moved(Rect r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// trunc(part / whole * size), dividing first as the window's own arithmetic does.
int Scaled(int part, int whole, int size) {
    // A zero whole would make the quotient infinite or not a number, which cannot be cast to int,
    // so the part is kept unscaled.
    if (whole == 0) return part;
    return static_cast<int>(static_cast<double>(part) / whole * size);
}

}  // namespace

LobbyLayout ResizedLayout(const LobbyLayout& old, int cx, int cy) {
    // The old client size is read back from the banner's right edge and the status bar's bottom,
    // so these two must always end exactly at the client area's edges.
    const int ow = old.banner.right, oh = old.statusBar.bottom;
    const int dx = cx - ow, dy = cy - oh;
    LobbyLayout l = old;
    l.banner.right = cx;
    // Only the split between tree and list is proportional. Going from 600 to 900 wide, the
    // caption's 330 becomes 495 and its right edge 611; the list then starts at 615 and ends at
    // 896. Scaling truncates and starts from the old layout, so the result depends on the sizes
    // passed through: 600 to 601 and back leaves 329.
    l.treeCaption.right = l.treeCaption.left + Scaled(old.treeCaption.Width(), ow, cx);
    const int r = l.treeCaption.right;
    l.tree.right = r;
    l.tree.top = l.treeCaption.bottom - 3;
    // The split between the lists and the chat is proportional too: from 400 to 600 high, a tree
    // of 139 becomes 208. The private list ends level with it and the chat caption follows 4
    // below, so this must come before both.
    l.tree.bottom = old.tree.top + Scaled(old.tree.Height(), oh, cy);
    l.listCaption.left = r + 4;
    l.listCaption.right = old.listCaption.right + dx;
    l.privateList = {r + 4, l.listCaption.bottom - 3, l.listCaption.right, l.tree.bottom};
    l.chatCaption.right = old.chatCaption.right + dx;
    l.chatCaption.top = l.tree.bottom + 4;
    l.chatCaption.bottom = l.chatCaption.top + old.chatCaption.Height();
    l.chatDisplay.right = old.chatDisplay.right + dx;
    l.chatDisplay.bottom = old.chatDisplay.bottom + dy;
    // Follows the new caption, so the chat display takes the height that the lists above and the
    // fixed rows below leave.
    l.chatDisplay.top = l.chatCaption.bottom - 3;
    // The bottom row keeps its height and moves down by dy; the buttons keep their width and the
    // entry takes up dx.
    l.privateButton = Moved(old.privateButton, 0, dy);
    l.entry = Moved(old.entry, 0, dy);
    l.entry.right += dx;
    l.publicButton = Moved(old.publicButton, dx, dy);
    l.statusBar = Moved(old.statusBar, 0, dy);
    l.statusBar.right += dx;
    l.entryFrame = Moved(old.entryFrame, 0, dy);
    l.entryFrame.right += dx;
    return l;
}

const std::array<PictureButtonSpec, 14>& PictureButtons() {
    // Static, so the returned reference stays valid after the call and each caller sees the same
    // table.
    static const std::array<PictureButtonSpec, 14> buttons = {{
        {lw::kHomePage, {8, 72, 108, 120}, "MOXWEB Button", {454, 452, 453, 455}, 1091},
        {lw::kCreateRoom, {16, 124, 56, 152}, "&R", {419, 436, 437, 432}, 1011},
        {lw::kJoinRoom, {60, 124, 100, 152}, "&O", {423, 444, 445, 428}, 1021},
        {lw::kCreateGame, {16, 156, 56, 184}, "&G", {425, 449, 435, 433}, 1031},
        {lw::kJoinGame, {60, 156, 100, 184}, "&A", {422, 442, 443, 429}, 1041},
        {lw::kInvite, {16, 188, 56, 216}, "&I", {421, 440, 441, 430}, 1051},
        {lw::kStart, {60, 188, 100, 216}, "&S", {418, 448, 434, 426}, 1061},
        {lw::kLeave, {16, 220, 56, 248}, "&L", {424, 446, 447, 427}, 1071},
        {lw::kExit, {60, 220, 100, 248}, "&X", {420, 438, 439, 431}, 1081},
        {lw::kMessageBoards,
         {8, 252, 108, 272},
         "Message Boards Button",
         {475, 473, 474, 472},
         1101},
        {lw::kGameNews, {8, 276, 108, 296}, "Game News Button", {467, 465, 466, 464}, 1111},
        {lw::kGameSearch, {8, 300, 108, 320}, "Game Search Button", {471, 469, 470, 468}, 1121},
        {lw::kStrategyGuides,
         {8, 324, 108, 344},
         "Strategy Guides Button",
         {479, 477, 478, 476},
         1131},
        {lw::kTournaments, {8, 348, 108, 368}, "Tournaments Button", {483, 481, 482, 480}, 1141},
    }};
    return buttons;
}

// Edges are truncated to whole pixels: layout 1 at width 600 gives 150, 480 and -1.
std::vector<int> PaneEdges(int layout, int width) {
    const double w = width;
    switch (layout) {
    case 0: return {static_cast<int>(0.33 * w), -1};
    case 1: return {static_cast<int>(0.25 * w), static_cast<int>(0.8 * w), -1};
    case 2: return {static_cast<int>(0.5 * w), -1};
    case 3: return {static_cast<int>(0.21 * w), static_cast<int>(0.5 * w), -1};
    default: return {};
    }
}

uint32_t ContrastColour(uint32_t face) {
    const uint32_t r = (face >> 16) & 0xFF, g = (face >> 8) & 0xFF, b = face & 0xFF;
    // A face of 0xC08040 gives 0x3F7FBF. A grey has equal parts, fails the strict test and gets
    // pure red.
    if (r > g && r > b) return ((255 - r) << 16) | ((255 - g) << 8) | (255 - b);
    return 0xFF0000;
}

std::optional<Rect> TipRect(const Rect& item, int textWidth, int screenWidth) {
    Rect needed = item;
    if (textWidth > 0) needed.right = std::max(item.right, item.left + textWidth + 26);
    // Tested before any shift, so an entry whose name fits gets no tip even when it reaches past
    // the screen's edge.
    if (needed == item) return std::nullopt;
    if (needed.right > screenWidth) needed = Moved(needed, screenWidth - needed.right, 0);
    // The left edge is corrected last and wins: a tip wider than the screen starts at 0 and runs
    // over on the right. One from 10 to 116 on a screen 110 wide is only shifted, to 4 to 110.
    if (needed.left < 0) needed = Moved(needed, -needed.left, 0);
    return needed;
}

}  // namespace lobby
