/*
 * Decides from a CommandState snapshot alone which menu commands and buttons are enabled, and cuts
 * the last lines from a chat text. Menu rules judge the selected tree entry, while button rules
 * judge the member's own room and game.
 */
#include "lobby/commandrules.h"

#include "lobby/layout.h"
#include "lobby/lobbywindow.h"

namespace lobby {

namespace {

// The test for a current game keeps an empty captain from matching an empty member name.
bool Captain(const CommandState& s) { return s.currentGame != 0 && s.captain == s.member; }
bool UdpAllows(const CommandState& s) { return s.roomUdpMode != 3 || s.udpWorks; }
bool Started(const TreeItem& g) { return g.started != 0; }

}  // namespace

bool JoinableGame(const TreeItem& g) {
    return g.prohibited != 1 && (!Started(g) || (g.joinInProgress && !g.full));
}

bool CommandEnabled(int id, const CommandState& s) {
    const TreeItem& sel = s.selected;
    // Inviting, starting and leaving need the member to be in a game, so AnyGameState, which is
    // true then, cannot serve for them.
    const bool notStarting = !s.gameStarting && !s.gameRunning;
    switch (id) {
    case cmd::kCreateRoom:
    case lw::kCreateRoom: return !AnyGameState(s);
    case cmd::kJoinRoom: return s.hasSelection && !AnyGameState(s) && sel.id != s.currentRoom;
    case cmd::kCreateGame:
        return s.hasSelection && !AnyGameState(s) && s.currentRoom != 0 &&
               sel.id == s.currentRoom && UdpAllows(s);
    case cmd::kJoinGame:
        return s.hasSelection && s.currentRoom != 0 && !AnyGameState(s) &&
               sel.id != s.currentGame && sel.full != 1 && sel.prohibited != 1 &&
               (sel.joinInProgress || !Started(sel));
    case cmd::kInvitePlayer:
        return s.hasSelection && notStarting && s.inGame && !sel.inGame && Captain(s);
    case cmd::kStartGame:
        return s.hasSelection && notStarting && s.inGame && sel.kind == TreeKind::Game &&
               !sel.players.empty() && sel.players.front() == s.member &&
               sel.playerCount >= s.roomMinimum;
    case cmd::kLeaveGame:
        return s.hasSelection && notStarting && s.inGame && sel.id == s.currentGame;
    case cmd::kViewPlayers:
    case cmd::kViewGames: return s.hasSelection && sel.id != s.currentRoom && s.viewRequest == 0;
    case cmd::kSortRoom: return s.sortTree == 0;
    default: return true;
    }
}

bool ButtonEnabled(int id, const CommandState& s) {
    // Relies on the picture buttons having consecutive ids from kCreateRoom to kLeave; all of them
    // are off now, and other ids stay enabled.
    if (s.gameStarting || s.gameRunning) return id < lw::kCreateRoom || id > lw::kLeave;
    switch (id) {
    case lw::kCreateRoom: return !s.inGame;
    case lw::kJoinRoom: return !s.inGame && s.anyOtherRoom;
    case lw::kCreateGame: return s.currentRoom != 0 && s.inGame != 1 && UdpAllows(s);
    case lw::kJoinGame: return !s.inGame && s.currentRoom != 0 && s.anyJoinableGame;
    case lw::kInvite: return s.inGame && Captain(s) && s.anyFreeMember;
    case lw::kStart: return s.inGame && Captain(s) && s.gamePlayers >= s.roomMinimum;
    case lw::kLeave: return s.inGame;
    default: return true;
    }
}

std::string LastChatLines(const std::string& text, size_t n) {
    const size_t last = text.rfind("\r\n");
    if (last == std::string::npos) return std::string();
    const size_t end = last + 2;
    size_t begin = end;  // where the earliest line taken so far begins
    for (size_t taken = 0; taken < n && begin > 0; ++taken) {
        // The search starts at begin - 3 to skip the line's own CR LF. For "a\r\nb\r\n" and n = 1,
        // begin goes from 6 to 3, giving "b\r\n". Below 3 the subtraction would wrap, and no
        // earlier break can exist, so the line starts at 0.
        const size_t before = begin >= 3 ? text.rfind("\r\n", begin - 3) : std::string::npos;
        begin = before == std::string::npos ? 0 : before + 2;
    }
    return text.substr(begin, end - begin);
}

}  // namespace lobby
