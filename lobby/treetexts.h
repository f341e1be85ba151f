// What the lobby tree shows of its items: labels, pictures, the status-bar texts of the
// selected item, and the order of an item's children. Pure functions of the items
// (LobbyTreeModel.h) and of the member's state they depend on.
#pragma once
#include <string>
#include <vector>

#include "client/connections/LobbyTreeModel.h"

namespace lobby {

// Indexes of the tree's pictures (bitmaps 219, 217, 214, 216, 213, 218, 395, 215, 394;
// the last one is also the overlay of a closed game).
constexpr int kTreePictureIds[] = {219, 217, 214, 216, 213, 218, 395, 215, 394};
constexpr int kTreeOverlay = 8;

// The label: a room's name with "  (%d)" while people are in it, the root's "Gaming
// Rooms" with the rooms' total while it is not 0, else the name.
std::string TreeLabel(const TreeItem& item, int32_t roomTotal);
// The display name (the label without counts): the item's name ("Gaming Rooms" for
// the root).
inline const std::string& DisplayName(const TreeItem& item) { return item.name; }

struct TreePicture {
    int index = 0;
    bool overlay = false;
};
TreePicture PictureOf(const TreeItem& item);
// A game is closed when it is full, joining is prohibited, or it has started and does
// not allow joining in progress.
bool GameClosed(const TreeItem& game);

// The status bar's layout (0 root, 1 room, 2 game, 3 member) and its panes' texts.
struct StatusTexts {
    int layout = 0;
    std::vector<std::string> texts;
};
// What a game's texts depend on besides the game.
struct GameContext {
    bool currentGame = false;  // the member's own game
    bool captain = false;      // the member is its captain
    int32_t roomMinimum = 1;   // the current room's minimum players per game
};
StatusTexts StatusOf(const TreeItem& item, const GameContext& game);

// The order of a parent's children: param 1 for the root's, 2 or 3 for a room's. The
// member's own entry first; under a room members before the rest; alphabetically (case
// ignored) when "SortTree" is 1, else in the order they came. Negative, 0 or positive.
int CompareItems(const TreeItem& a, const TreeItem& b, int param, bool alphabetical);
// A game's players by their number: first * the game's multiplier + second.
int64_t PlayerNumber(int32_t first, int32_t second, int32_t multiplier);

}  // namespace lobby
