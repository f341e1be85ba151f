// The geometry of the lobby's windows as pure functions of the lobby font's metrics:
// the lobby window's controls at creation and after a resize, the status bar's panes,
// the contrast colour of status messages and the hover tip of the private chat list.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "lobby/utilities.h"

namespace lobby {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Control ids of the lobby window.
namespace lw {
constexpr int kBanner = 1064, kTree = 1065, kPrivateList = 1066, kChatDisplay = 1067,
              kChatEntry = 1068, kPublic = 1058, kPrivate = 1059;
constexpr int kHomePage = 1044, kCreateRoom = 1045, kJoinRoom = 1046, kCreateGame = 1047,
              kJoinGame = 1048, kInvite = 1049, kStart = 1050, kLeave = 1051, kExit = 1052,
              kMessageBoards = 1053, kGameNews = 1054, kGameSearch = 1055, kStrategyGuides = 1056,
              kTournaments = 1057;
// Controls the window's own table leaves without an id (the status bar shares 1068
// with the entry there): ids of ours for them.
constexpr int kTreeCaption = 2101, kListCaption = 2102, kChatCaption = 2103, kStatusBar = 2104,
              kEntryFrame = 2105;
}  // namespace lw

// The height of the status bar: the smaller of F + 12 and 21.
int StatusBarHeight(const LobbyFontMetrics& m);

// Every control of the lobby window that moves or sizes (the picture buttons never do).
struct LobbyLayout {
    Rect banner, treeCaption, tree, listCaption, privateList, chatCaption, chatDisplay,
        privateButton, entry, publicButton, statusBar, entryFrame;
};

// The places in the 600 x 400 client area at creation.
LobbyLayout InitialLayout(const LobbyFontMetrics& m);
// The places after the client area became cx x cy: each from its old place.
LobbyLayout ResizedLayout(const LobbyLayout& old, int cx, int cy);

// The 14 picture buttons: id, rectangle, window text, the library's own pictures (up,
// down, focus, disabled) and the resource pack's base id.
struct PictureButtonSpec {
    int id;
    Rect rect;
    const char* text;
    std::array<int, 4> own;
    int packBase;
};
const std::array<PictureButtonSpec, 14>& PictureButtons();

// The status bar's pane edges for layout 0 to 3 at client width w (-1: to the end);
// empty for any other layout.
std::vector<int> PaneEdges(int layout, int width);
// The contrast colour of status messages for a button face (0xRRGGBB): the face's
// inverse when its red is above both green and blue, else pure red.
uint32_t ContrastColour(uint32_t face);

// The hover tip of a list entry whose name needs textWidth pixels: the entry's place
// widened to left + textWidth + 26 and kept within 0..screenWidth; none when the name
// fits.
std::optional<Rect> TipRect(const Rect& item, int textWidth, int screenWidth);

}  // namespace lobby
