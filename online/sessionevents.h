// The library's notifications as the game takes them: the callbacks the binding
// registers (a fake session calls the same ones). They run on the library's threads and
// touch only the game object's queue, its session player list and the pending game
// start, each under the game object's lock, and the current session
// (OnlineSession::Current), whose calls they make before taking that lock. Without a
// current session (before the start, after the close) they do nothing.
//
// Every message they queue is the game's own notice (origin Local), 8 bytes: a 32-bit
// type and a 32-bit value, little-endian.
#pragma once

namespace sessionevents {

// A game message from another player: copied into a NetMsg (origin Network) and queued.
// A message shorter than its type, or longer than 65535 bytes, is dropped. Returns the
// library's FreeGameMessageBuffer answer.
int OnGameMessage(void* data, int sender, int length);
// The member's game has started (flag's low 16 bits not 0): the options "roomnumber"
// and "gametype" are read, the session player list rebuilt, the in-session flag set and
// {2, room} queued from sender 0 (the room parameters from "%d %d" of the game type,
// taken over by the main thread with it). Else the link was lost: {1, 0}.
int OnGameConnected(int flag);
// A player left the game or disconnected: {3, player} from that player; the player
// leaves the session list.
int OnPlayerLeft(int player);
// A player joined: the library's next new player is activated; {4, player} from that
// player and the player joins the session list. When the library has no new player
// (-1) it is still told (so that its count stays right) and nothing is queued.
int OnPlayerJoined();

// The room a game-started notice goes to when "roomnumber" is not a room number.
constexpr int kFallbackRoom = 150;

}  // namespace sessionevents
