/*
 * Turns the user's room, game and search actions into server requests and brings the answers back
 * to the lobby window. A request typically notes in the shared state what is pending, shows a
 * status text and the wait cursor, and leaves the sending to the worker. Failure and search
 * replies are queued to the window, where the pending note is cleared, the cursor ended and any
 * dialog shown. Each worker job asks the session for its connection when it runs, because the one
 * present at the time of the click may be gone by then.
 */
#include "lobby/requests.h"

#include "client/connections/GameServerConnection.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/SessionGame.h"
#include "lobby/app.h"
#include "lobby/boxes.h"
#include "lobby/chooserdlg.h"
#include "lobby/creategamedlg.h"
#include "lobby/createroomdlg.h"
#include "lobby/gamingprofiledlg.h"
#include "lobby/lobbywindow.h"
#include "lobby/strings.h"
#include "lobby/viewdlg.h"
#include "lobby/worker.h"

namespace lobby {

namespace {

const char kConnectError[] = "An error has occurred while connecting to MOX.\nPlease try again.";
const char kMovingIntoRoom[] = "Moving into Room...";

int Box(const std::string& text, unsigned flags = mb::kOk) {
    return ShowMessageOnActiveWindow(text, flags);
}

}  // namespace

// The references are bound to what the kept pointers hold, and members are initialised in the
// order of their declaration, so the class must declare the pointers first. The session is held by
// reference only and must outlive this object.
LobbyRequests::LobbyRequests(ClientSession& session, std::shared_ptr<LobbyWindow> window,
                             std::shared_ptr<Worker> worker)
    : session_(session),
      windowKept_(std::move(window)),
      workerKept_(std::move(worker)),
      window_(*windowKept_),
      worker_(*workerKept_) {}

// A connection alone is not enough: it can exist before the log-in is complete.
bool LobbyRequests::LobbyUp() const { return session_.Lobby() && session_.loggedIn.load(); }

void LobbyRequests::Status(const std::string& text) { window_.SetStatusMessage(text, true); }

void LobbyRequests::SendJoinRoom(int32_t roomId) {
    // The job holds a plain pointer to this object, which must still exist when the worker gets to
    // it. Without a lobby connection at that moment nothing is sent.
    worker_.Run([this, roomId] {
        if (auto lobby = session_.Lobby()) lobby->JoinRoom(roomId);
    });
}

void LobbyRequests::JoinRoom(int32_t roomId) {
    if (!LobbyUp()) {
        // Also undoes what may be left from an earlier step, such as a pending room, a status text
        // or a wait cursor, before the message is shown.
        window_.RestoreStatusBar();
        session_.Profile().Update([](LobbyState& s) { s.pendingRoomName.clear(); });
        TheApp().EndWaitCursor();
        Box(kConnectError);
        return;
    }
    TheApp().BeginWaitCursor();
    const std::string name = session_.Tree().GetRoomName(roomId);
    // Noted before the request goes out, because a failure reply carries only a result code and
    // JoinFailedNow needs the name to know which room failed.
    session_.Profile().Update([&](LobbyState& s) { s.pendingRoomName = name; });
    // While the first, automatic join is still running, its own status text is left in place.
    if (session_.Tree().InitialJoin() == 2) Status(kMovingIntoRoom);
    SendJoinRoom(roomId);
}

// ---- rooms: join failures, creation ---------------------------------------------

void LobbyRequests::OnRoomJoinFailed(int32_t result) {
    window_.Queue([this, result](host::ui::Form&) { JoinFailedNow(result); });
}

// Has two courses: during the automatic first join it moves on to another room without asking, and
// later it lets the user choose one. Both end in creating a room when there is none to join.
void LobbyRequests::JoinFailedNow(int32_t result) {
    LobbyTreeModel& tree = session_.Tree();
    const std::vector<TreeItem> rooms = tree.ItemsOfKind(TreeKind::Room);
    const std::string pending =
        session_.Profile().Read([](const LobbyState& s) { return s.pendingRoomName; });
    if (tree.InitialJoin() == 1) {
        // The first, automatic join goes on with the next room without a password.
        bool after = false;
        for (const TreeItem& r : rooms) {
            // Tested before the name is compared, so the failed room itself is not tried again.
            // With rooms A, B (password) and C, a failure of A leads to C. If C fails too, that
            // reply comes back here and the loop finds nothing more, so the search ends.
            if (after && r.password.empty()) {
                session_.Profile().Update([&](LobbyState& s) { s.pendingRoomName = r.name; });
                SendJoinRoom(r.roomId);
                return;
            }
            if (r.name == pending) after = true;
        }
        Status("Initial Room join failed.");
        // Set before the room dialog opens, so that a later failure takes the course with the
        // chooser.
        tree.SetInitialJoin(2);
        session_.Profile().Update([](LobbyState& s) { s.pendingRoomName.clear(); });
        TheApp().EndWaitCursor();
        CreateRoom("All Rooms were full or otherwise unavailable.\nYou need to create a new Room!",
                   true);
        return;
    }
    Status("Room join failed.");
    TheApp().EndWaitCursor();
    // Filled side by side, so one index fits both. Rooms with a password are left out, as there is
    // no step here to ask for it.
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    for (const TreeItem& r : rooms)
        if (r.password.empty()) {
            names.push_back(r.name);
            ids.push_back(r.roomId);
        }
    // Result -2 means the room is full; any other result is shown as a communications error.
    const bool full = result == -2;
    ChooserDialog chooser(
        names, full ? "Select a Room" : "Communications Error",
        full ? "The Room that you wish to join is full!\nYou must select a new Room."
             : "An error has occurred while joining a Room!\nPlease try again "
               "by selecting a Room.",
        "Create &Room");
    // The index is checked as well as the button, since OK can come without a selection.
    // Everything else goes on to creating a room.
    if (chooser.DoModal(window_.Id()) == 1 && chooser.index >= 0 &&
        static_cast<size_t>(chooser.index) < ids.size()) {
        TreeItem room;
        // The tree may have changed while the dialog was open, so the room is selected only if it
        // is still there. The id sent comes from the list made before.
        if (tree.FindItem(chooser.chosen, TreeKind::Room, &room)) window_.SelectTreeItem(room.id);
        session_.Profile().Update([&](LobbyState& s) { s.pendingRoomName = chooser.chosen; });
        Status(kMovingIntoRoom);
        TheApp().BeginWaitCursor();
        SendJoinRoom(ids[chooser.index]);
        return;
    }
    CreateRoom("\nPlease specify Room settings below.", true);
}

void LobbyRequests::CreateRoom(const std::string& text, bool forced) {
    // Marks the user as busy while the dialog is open. It is set back here only when the dialog is
    // not confirmed; after OK it is still 1 when this method returns.
    session_.Profile().Update([](LobbyState& s) { s.busy = 1; });
    CreateRoomDialog dlg(session_, window_.GameTypes(), text, forced);
    if (dlg.DoModal(window_.Id()) != 1) {
        session_.Profile().Update([](LobbyState& s) { s.busy = 0; });
        return;
    }
    TheApp().BeginWaitCursor();
    session_.Profile().Update([&](LobbyState& s) { s.pendingRoomName = dlg.name; });
    Status("Creating Room...");
    // The values are copied into the job because the dialog is gone when the worker runs it.
    worker_.Run([this, name = dlg.name, description = dlg.description, type = dlg.gameType,
                 max = dlg.maxGamers, flag = dlg.roomFlag, password = dlg.password] {
        if (auto lobby = session_.Lobby())
            lobby->CreateRoom(name, description, type, max, flag, password);
    });
}

void LobbyRequests::OnRoomCreateFailed(int32_t) {
    window_.Queue([this](host::ui::Form&) { CreateFailedNow(); });
}

void LobbyRequests::CreateFailedNow() {
    Status("Room create failed.");
    session_.Profile().Update([](LobbyState& s) { s.pendingRoomName.clear(); });
    TheApp().EndWaitCursor();
    // Item 0 means the user is in no room, so he is asked again for one. Otherwise he just stays
    // in the room he has.
    if (session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; }) == 0)
        CreateRoom("An error occured during Room creation.\nPlease try again.", true);
}

// ---- games ------------------------------------------------------------------------

bool LobbyRequests::IsGameTypeSupported(const std::string& gameType) {
    return GameSupportsType(gameType);
}

void LobbyRequests::CreateGame(const TreeItem& room) {
    session_.Profile().Update([](LobbyState& s) { s.busy = 1; });
    // Each way out before the request is sent must call this, or the user stays marked as busy.
    auto notBusy = [this] { session_.Profile().Update([](LobbyState& s) { s.busy = 0; }); };
    if (!IsGameTypeSupported(room.gameType)) {
        ShowMessageBox(window_.Id(),
                       FormatText("You are unable to create game type \"%s\" with this product!  "
                                  "Check your product's documentation or readme file for details.",
                                  {room.gameType}),
                       "Incompatible Product Type", mb::kOk);
        notBusy();
        return;
    }
    const bool udpWorks = session_.Profile().Read([](const LobbyState& s) { return s.udpWorks; });
    // A room with this option at 3 needs UDP for its games, so the dialog is not even opened when
    // UDP does not work.
    if (room.options[12] == 3 && !udpWorks) {
        Box("You may not create a game because your current\nInternet connection does not allow "
            "UDP messaging.");
        notBusy();
        return;
    }
    CreateGameDialog dlg(session_, room.options[1], room.options[0]);
    // The room connection is tested after the dialog, because it can be lost while the dialog is
    // open.
    if (dlg.DoModal(window_.Id()) != 1 || !session_.Room() || !session_.roomConnected.load()) {
        notBusy();
        return;
    }
    TheApp().BeginWaitCursor();
    session_.Profile().Update([&](LobbyState& s) { s.pendingGameName = dlg.name; });
    Status("Creating Game...");
    const int32_t numbers[6] = {dlg.maximum, dlg.maximum, room.options[2], room.options[3], -1, -1};
    // Copied into a vector that the job owns, since the array ends with this method. The pointer
    // handed to CreateGame is good only during that call.
    std::vector<int32_t> n(numbers, numbers + 6);
    worker_.Run([this, name = dlg.name, n] {
        if (auto r = session_.Room()) r->CreateGame(name, n.data());
    });
}

void LobbyRequests::JoinGame(const std::string& game) {
    // The type is that of the current room; the game's own name says nothing about it.
    const std::string type = session_.Tree().CurrentRoomGameType();
    if (!IsGameTypeSupported(type)) {
        ShowMessageBox(window_.Id(),
                       FormatText("You are unable to play game type \"%s\" with this product!  "
                                  "Check your product's documentation or readme file for details.",
                                  {type}),
                       "Incompatible Product Type", mb::kOk);
        return;
    }
    // Leaves before the cursor, the pending name and the status are set, so there is nothing to
    // undo.
    if (!session_.Room() || !session_.roomConnected.load()) return;
    TheApp().BeginWaitCursor();
    session_.Profile().Update([&](LobbyState& s) { s.pendingGameName = game; });
    Status("Requesting join approval...");
    // The selected entry's label: a game's label is its name.
    worker_.Run([this, game] {
        if (auto r = session_.Room()) r->RequestJoinGame(game, "BOGUS", -1, -1);
    });
}

// A failed game request: its status message, nothing pending, no current game.
void LobbyRequests::GameRequestFailed(int32_t result, const char* status) {
    // The server's reply comes here for success too; 0 is success and needs no clean-up.
    if (result == 0) return;
    // The status is kept as a bare pointer until the window runs this, so callers must pass text
    // that lasts, such as a string literal.
    window_.Queue([this, status](host::ui::Form&) {
        Status(status);
        session_.Profile().Update([](LobbyState& s) {
            s.pendingGameName.clear();
            s.currentGameName.clear();
        });
        TheApp().EndWaitCursor();
    });
}

void LobbyRequests::OnGameCreateFailed(int32_t result) {
    GameRequestFailed(result, "Game create failed.");
}

void LobbyRequests::OnGameJoinFailed(int32_t result) {
    GameRequestFailed(result, "Game join failed.");
}

void LobbyRequests::InvitePlayer(const std::string& member) {
    TheApp().BeginWaitCursor();
    session_.Profile().Update([&](LobbyState& s) { s.invitedMember = member; });
    Status("Sending Invitation...");
    const std::string game =
        session_.Profile().Read([](const LobbyState& s) { return s.currentGameName; });
    worker_.Run([this, game, member] {
        if (auto r = session_.Room()) r->InvitePlayer(game, -1, -1, member);
        // No reply is waited for: the status and cursor are put back as soon as the send returns,
        // even when there was no room connection. The invited member stays noted until
        // ClearInvitation.
        window_.RestoreStatusBar();
        TheApp().EndWaitCursor();
    });
}

void LobbyRequests::StartGame() {
    TheApp().BeginWaitCursor();
    // Set before the job is queued, so the state already shows the start when the game server
    // answers. ClearCurrentGame sets it back.
    session_.Profile().Update([](LobbyState& s) { s.startingGame = 1; });
    Status("Starting Game...");
    worker_.Run([this] {
        if (auto g = session_.GameServer()) g->SendStartGame();
    });
}

void LobbyRequests::LeaveGame() {
    worker_.Run([this] {
        // Tells the room and then the game server, each only if connected. The local game state is
        // not touched here; clearing it is left to ClearCurrentGame.
        if (auto r = session_.Room()) r->LeaveGame();
        if (auto g = session_.GameServer()) g->SendLeaveGame();
        window_.RestoreStatusBar();
    });
}

// Forgets the room together with the game: names, tree items, flags and player number all go back
// to "none".
void LobbyRequests::ClearCurrentGame() {
    session_.Profile().Update([](LobbyState& s) {
        s.inGame = 0;
        s.gameStarting = 0;
        s.startingGame = 0;
        s.pendingGameName.clear();
        s.pendingRoomName.clear();
        s.currentGameName.clear();
        s.currentGameItem = 0;
        s.currentRoomItem = 0;
    });
    {
        // The player number is guarded by the roster's lock, not by the profile's Update. The
        // block ends the lock before the lobby connection is called.
        std::lock_guard<std::recursive_mutex> g(session_.Roster().Lock());
        session_.Profile().playerNumber = -1;
    }
    if (auto lobby = session_.Lobby()) lobby->ClearCurrentRoomId();
    session_.playerNumberBound = 0;
}

void LobbyRequests::ClearInvitation() {
    window_.RestoreStatusBar();
    session_.Profile().Update([](LobbyState& s) { s.invitedMember.clear(); });
    TheApp().EndWaitCursor();
}

// ---- Find Opponent ------------------------------------------------------------------

void LobbyRequests::FindMember(const std::string& member) {
    if (!LobbyUp()) {
        Box(kConnectError);
        return;
    }
    TheApp().BeginWaitCursor();
    Status(FormatText("Searching for Member %s.", {member}));
    // The reply brings only a room id, so the name must be kept here for the messages in
    // FindReplyNow.
    session_.Profile().Update([&](LobbyState& s) { s.searchedMember = member; });
    worker_.Run([this, member] {
        if (auto lobby = session_.Lobby()) lobby->FindMember(member);
    });
}

void LobbyRequests::OnFindMemberReply(int32_t roomId) {
    window_.Queue([this, roomId](host::ui::Form&) { FindReplyNow(roomId); });
}

void LobbyRequests::FindReplyNow(int32_t roomId) {
    TheApp().EndWaitCursor();
    window_.RestoreStatusBar();
    std::string member;
    TreeItemId currentRoom = 0;
    bool inGame = false;
    // Takes the name out and reads the room and game state in one step, so that they belong
    // together. The clear is needed because a moved-from string has no defined content.
    session_.Profile().Update([&](LobbyState& s) {
        member = std::move(s.searchedMember);
        s.searchedMember.clear();
        currentRoom = s.currentRoomItem;
        inGame = s.inGame != 0;
    });
    const std::string notFound =
        FormatText("Member %s not currently found in any MOX Room!", {member});
    // Room id -1 means the server found the member in no room.
    if (roomId == -1) {
        Box(notFound);
        return;
    }
    LobbyTreeModel& tree = session_.Tree();
    const std::string roomName = tree.GetRoomName(roomId);
    TreeItem room;
    // The tree is searched by name, so the id is compared as well, in case another room now has
    // that name.
    const bool listed = tree.FindItem(roomName, TreeKind::Room, &room) && room.roomId == roomId;
    // In the user's own room the member can be selected directly, even during a game, so this
    // comes before the test for one. He may have left since the reply, which gives the "not found"
    // message.
    if (listed && room.id == currentRoom) {
        TreeItem m;
        if (tree.FindItem(member, TreeKind::Member, &m))
            window_.SelectTreeItem(m.id);
        else
            Box(notFound);
        return;
    }
    if (inGame) {
        Box(
            FormatText("%s is currently located in Room %s.\n\nYou will have to leave your current "
                       "game if you wish to join this Room.",
                       {member, roomName}));
        return;
    }
    if (Box(FormatText("%s is currently located in Room %s.\n\nDo you wish to join this Room now?",
                       {member, roomName}),
            mb::kYesNo | mb::kIconQuestion) != kIdYes)
        return;
    if (!listed) {
        Box("Error joining Room:  Please try again.");
        return;
    }
    // The room is selected first, because the posted command carries no room of its own.
    window_.SelectTreeItem(room.id);
    window_.PostCommand(1046);
}

// ---- View lists -----------------------------------------------------------------

void LobbyRequests::RequestRoomData(int32_t roomId) {
    worker_.Run([this, roomId] {
        std::shared_ptr<LobbyServerConnection> lobby = session_.Lobby();
        // Success ends the job here and leaves the view request noted for the reply. No
        // connection, no log-in or a failed send all lead to the same clean-up and message.
        if (lobby && session_.loggedIn.load() && lobby->RequestRoomData(roomId)) return;
        session_.Profile().Update([](LobbyState& s) {
            s.viewRoomName.clear();
            s.viewRequest = 0;
        });
        Box("An error has occurred while retrieving Room data.\nPlease try again.");
    });
}

void LobbyRequests::CancelViewRequest(int32_t flag) {
    // Flag 0 leaves a running request alone.
    if (flag == 0) return;
    session_.Profile().Update([](LobbyState& s) {
        s.viewRoomName.clear();
        s.viewRequest = 0;
    });
}

void LobbyRequests::ShowViewListDialog(const std::vector<std::string>& lines) {
    window_.Queue([this, lines](host::ui::Form&) { ViewListNow(lines); });
}

void LobbyRequests::ViewListNow(const std::vector<std::string>& lines) {
    std::string room;
    int32_t kind = 0;
    // Both values are copied in one read so that they belong to the same request; the returned 0
    // is not used.
    session_.Profile().Read([&](const LobbyState& s) {
        room = s.viewRoomName;
        kind = s.viewRequest;
        return 0;
    });
    const bool inGame =
        session_.Profile().Read([](const LobbyState& s) { return InAnyGameState(s); });
    // Kind 1 lists players and 2 lists games. A request cancelled before this runs has kind 0, so
    // its late reply shows nothing.
    if (kind == 1 || kind == 2) {
        ViewDialog dlg(
            lines, kind == 1 ? "View Players" : "View Games",
            (kind == 1 ? "Players currently in Room " : "Games currently in Room ") + room + ":",
            inGame, [this] { window_.PostCommand(1046); });
        dlg.DoModal(window_.Id());
    }
    // Cleared only after the dialog closes, so the request counts as open for as long as its list
    // is on view.
    session_.Profile().Update([](LobbyState& s) {
        s.viewRoomName.clear();
        s.viewRequest = 0;
    });
}

// ---- the gaming profile --------------------------------------------------------------

void LobbyRequests::ChangeGamingProfile() {
    int32_t skill = 0;
    std::string location, information;
    session_.Profile().GetGamingProfile(&skill, &location, &information);
    const bool moderator = session_.Profile().Read([](const LobbyState& s) { return s.moderator; });
    // A moderator is marked by 64 added to the skill, so skill 3 is entered in the tree as 67.
    // This changes the local tree only.
    session_.Tree().UpdateMember(session_.Profile().MemberName(), skill + (moderator ? 64 : 0),
                                 location, information, 0, 0);
}

void LobbyRequests::GamingProfileDialog(int32_t skill, const std::string& location,
                                        const std::string& information) {
    // The values are copied because the caller returns at once, while the dialog runs later on the
    // window's thread.
    window_.Queue([this, skill, location, information](host::ui::Form&) {
        // The namespace is needed: inside the class the plain name means this method, not the
        // dialog.
        lobby::GamingProfileDialog dlg;
        dlg.Set(skill, location, information);
        if (dlg.DoModal(window_.Id()) != 1) return;
        worker_.Run(
            [this, skill = dlg.skill, location = dlg.location, information = dlg.information] {
                if (auto lobby = session_.Lobby())
                    lobby->SendMemberInfo(skill, location, information);
            });
    });
}

}  // namespace lobby
