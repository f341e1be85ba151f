// When the lobby window's commands and buttons are enabled: pure functions of a
// snapshot of the member's state, the selected tree entry and what the tree holds.
#pragma once
#include <cstdint>
#include <string>

#include "client/connections/LobbyTreeModel.h"

namespace lobby {

struct CommandState {
    std::string member;
    bool hasSelection = false;
    TreeItem selected;  // the selected entry (kind Root when none)
    TreeItemId currentRoom = 0, currentGame = 0;
    bool inGame = false, gameStarting = false, gameRunning = false;
    bool udpWorks = false;
    int32_t roomUdpMode = 0;  // option 13 of the current room
    int32_t roomMinimum = 1;  // option 1 of the current room
    std::string captain;      // of the current game
    int32_t gamePlayers = 0;  // of the current game
    int32_t viewRequest = 0;
    int32_t sortTree = 1;
    // What the tree holds.
    bool anyOtherRoom = false;     // a room that is not the current one
    bool anyJoinableGame = false;  // see JoinableGame
    bool anyFreeMember = false;    // a member not in a game
};

// In any game state: joined or created a game, or it is starting or running.
inline bool AnyGameState(const CommandState& s) {
    return s.inGame || s.gameStarting || s.gameRunning;
}
// A game whose joining is not prohibited and that has not started, or lets players in
// while it runs and is not full.
bool JoinableGame(const TreeItem& game);

// The enabling rule of a menu command; true for commands without one.
bool CommandEnabled(int id, const CommandState& s);
// The picture buttons 1045-1051 (UpdateCommandButtons with 1).
bool ButtonEnabled(int id, const CommandState& s);

// The last n lines of a chat display's text (lines ended by CR LF), oldest first, each
// with its CR LF; a text without a line break gives nothing, and text after the last
// break is not a line.
std::string LastChatLines(const std::string& text, size_t n);

}  // namespace lobby
