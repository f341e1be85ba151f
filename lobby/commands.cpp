// The lobby window's commands: the menu bar, the context menus, the buttons and the
// tree's double-clicks all end here, with their checks in their order.
#include <algorithm>

#include "client/connections/GameServerConnection.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/boxes.h"
#include "lobby/chooserdlg.h"
#include "lobby/commandrules.h"
#include "lobby/gamechat.h"
#include "lobby/lobbywindow.h"
#include "lobby/obscenity.h"
#include "lobby/passworddlg.h"
#include "lobby/requests.h"
#include "lobby/settings.h"
#include "lobby/strings.h"
#include "lobby/worker.h"

namespace lobby {

namespace {

using host::ui::Form;
using host::ui::MenuCommand;
using host::ui::MenuSeparator;

// Hit count at which a moderator is paged: 59 hits send nothing, 60 do. The comparison is made in
// SendPublic, after the new text has been counted.
constexpr int kProfanityLimit = 60;
// Goes only into the wording of the moderator page. The period over which hits are counted is kept
// by ObscenityFilter, so changing this number alone changes the text and not the counting.
constexpr int kProfanityMinutes = 30;
// Upper bound on the recipients of one private message, since SendPrivate makes one call per name.
constexpr size_t kMostSelected = 100;

int Tell(const std::string& text, unsigned flags = mb::kOk) {
    return ShowMessageOnActiveWindow(text, flags);
}

// Strips spaces, tabs and line ends from the end only, so leading blanks stay in the message. Text
// made up of nothing else comes back empty, which SendPublic takes as nothing to send.
std::string TrimTrailingSpace(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

}  // namespace

// Takes a snapshot of what the command rules look at, so that one handler or one menu judges its
// checks against the same values. It is a copy: after a message box or dialog has been open it may
// be out of date, which is why follow-up actions are posted as new commands that call State again.
CommandState LobbyWindow::State() const {
    CommandState s;
    s.member = session_.Profile().MemberName();
    session_.Profile().Read([&](const LobbyState& st) {
        s.currentRoom = st.currentRoomItem;
        s.currentGame = st.currentGameItem;
        s.inGame = st.inGame != 0;
        s.gameStarting = st.gameStarting != 0;
        s.gameRunning = st.gameRunning != 0;
        s.udpWorks = st.udpWorks != 0;
        s.viewRequest = st.viewRequest;
        return 0;
    });
    // The tree is queried after the profile's callback has returned, using the ids copied out of
    // it.
    LobbyTreeModel& tree = session_.Tree();
    // A nonzero selected_ is not enough, as its item may have left the tree. The contents of
    // selected count only while hasSelection is true, so test that first.
    s.hasSelection = selected_ != 0 && tree.GetItem(selected_, &s.selected);
    s.roomUdpMode = tree.CurrentRoomOption(13);
    s.roomMinimum = tree.CurrentRoomOption(1);
    TreeItem game;
    if (s.currentGame && tree.GetItem(s.currentGame, &game)) {
        // The captain is the first name in the game's player list. Without a current game, or with
        // an empty list, captain stays empty.
        s.captain = game.players.empty() ? std::string() : game.players.front();
        s.gamePlayers = game.playerCount;
    }
    s.sortTree = session_.Settings().GetInt(s.member, member_setting::kSortTree);
    const TreeItemId room = s.currentRoom;
    // The current room is left out, because it is no target for a join. With no current room the
    // id is 0.
    s.anyOtherRoom =
        tree.AnyOfKind(TreeKind::Room, [room](const TreeItem& r) { return r.id != room; });
    s.anyJoinableGame = tree.AnyOfKind(TreeKind::Game, JoinableGame);
    s.anyFreeMember = tree.AnyOfKind(TreeKind::Member, [](const TreeItem& m) { return !m.inGame; });
    return s;
}

void LobbyWindow::FocusEntry(Form& f) { f.Focus(lw::kChatEntry); }

// The chooser over the names; the chosen entry (of that kind) is selected in the tree and
// the command posted again, so that it runs for it.
void LobbyWindow::ChooseAndRepeat(Form& f, const std::vector<std::string>& names,
                                  const char* caption, const char* text, TreeKind kind,
                                  int command) {
    // The dialog returns a name and not an id, so the item is looked up again afterwards. The kind
    // is part of that lookup, since a room, a game and a member could share a name. A cancelled
    // dialog, or an item that vanished while it was open, ends the command quietly.
    ChooserDialog chooser(names, caption, text);
    TreeItem chosen;
    if (chooser.DoModal(Id()) != 1 || !session_.Tree().FindItem(chooser.chosen, kind, &chosen))
        return;
    // The selection must be in place before the command is posted, because the repeated run starts
    // from State and reads the selected item there. With it set, the handler takes its direct
    // branch instead of opening the chooser again.
    f.TreeSelect(lw::kTree, chosen.id);
    SelectItem(f, chosen.id);
    PostCommand(command);
}

// Menu ids (cmd) and button ids (lw) of the same action share one case, so both go through the
// same checks. A greyed menu entry is therefore not the only guard: handlers that have
// preconditions test them again. Ids without a case here go on to DialogCommand.
void LobbyWindow::OnCommand(Form& f, int id) {
    switch (id) {
    case cmd::kInitTree: session_.Tree().InitTree(); break;
    case lw::kCreateRoom:
    case cmd::kCreateRoom: CreateRoomCommand(f); break;
    case lw::kJoinRoom:
    case cmd::kJoinRoom: JoinRoomCommand(f); break;
    case lw::kCreateGame:
    case cmd::kCreateGame: {
        TreeItem room;
        const TreeItemId current =
            session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
        // Without a current room, or with one that is no longer in the tree, no request is made
        // and no message appears; only the focus returns to the chat entry.
        if (current && session_.Tree().GetItem(current, &room)) requests_->CreateGame(room);
        FocusEntry(f);
        break;
    }
    case lw::kJoinGame:
    case cmd::kJoinGame: JoinGameCommand(f); break;
    case lw::kInvite:
    case cmd::kInvitePlayer: InviteCommand(f); break;
    case lw::kStart:
    case cmd::kStartGame:
        requests_->StartGame();
        FocusEntry(f);
        break;
    case lw::kLeave:
    case cmd::kLeaveGame: LeaveCommand(f); break;
    case lw::kExit:
    case cmd::kSystemClose: AskToExit(); break;
    case cmd::kExit: {
        // A game that is still starting counts as playing, so the question appears before the game
        // is actually running.
        const bool playing = session_.Profile().Read(
            [](const LobbyState& s) { return s.gameStarting || s.gameRunning; });
        // Anything but Yes leaves the switch before the status changes, so closing the question
        // keeps the game.
        if (playing && Tell("You are currently playing in a game.  Exiting MOX will end that "
                            "game.\nDo you wish to exit anyway?",
                            mb::kYesNo | mb::kIconQuestion) != kIdYes)
            break;
        session_.SetGameStatus(-1);
        break;
    }
    case cmd::kPingLobby:
    case cmd::kPingRoom:
    case cmd::kPingGame: PingCommand(f, id); break;
    case cmd::kViewPlayers: ViewCommand(f, 1); break;
    case cmd::kViewGames: ViewCommand(f, 2); break;
    case cmd::kSortRoom:
        // The stored setting is turned into a flag: only the value 1 gives true, and any other
        // number gives false.
        if (selected_)
            tree_.SortNow(f, selected_,
                          session_.Settings().GetInt(session_.Profile().MemberName(),
                                                     member_setting::kSortTree) == 1);
        break;
    case cmd::kMutePlayer: MutePlayerCommand(f); break;
    case cmd::kPreferredOpponent: PreferredOpponentCommand(f); break;
    case cmd::kMuteAll: MuteAllCommand(); break;
    case cmd::kMaskObscenities: {
        const std::string m = session_.Profile().MemberName();
        const int mask = session_.Settings().GetInt(m, member_setting::kMaskObscenities);
        // Flips the setting between 0 and 1. Any nonzero value counts as on and becomes 0.
        session_.Settings().WriteInt(m, member_setting::kMaskObscenities, mask == 0 ? 1 : 0);
        break;
    }
    case cmd::kCopy: f.ChatCopy(lw::kChatDisplay); break;
    case cmd::kSelectAll: f.ChatSelectAll(lw::kChatDisplay); break;
    case cmd::kClearAll: f.ChatClear(lw::kChatDisplay); break;
    case cmd::kClearSelections:
        // Each selected row is cleared by itself, and the list is repainted once after the loop.
        for (int row : f.ListSelection(lw::kPrivateList))
            f.ListSelect(lw::kPrivateList, row, false);
        f.Repaint(lw::kPrivateList);
        break;
    case lw::kPublic: SendPublic(f); break;
    case lw::kPrivate: SendPrivate(f); break;
    case cmd::kChangeGamingProfile:
        // The pending mark is set before the request goes out, so that it is already there when
        // the outcome arrives.
        session_.Tree().SetGamingProfileChangePending(true);
        requests_->ChangeGamingProfile();
        break;
    case cmd::kOnlineHelp:
    case cmd::kHomePage:
    case cmd::kMessageBoards:
    case cmd::kGameNews:
    case cmd::kGameSearch:
    case cmd::kStrategyGuides:
    case cmd::kTournaments:
    case cmd::kMakerHome:
    case lw::kHomePage:
    case lw::kMessageBoards:
    case lw::kGameNews:
    case lw::kGameSearch:
    case lw::kStrategyGuides:
    case lw::kTournaments: WebPageCommand(id); break;
    case cmd::kRemoveFromGame:
    case cmd::kBan15:
    case cmd::kBanRestart: ModeratorAction(f, id); break;
    case cmd::kShowGameChat:
        // The chat window may not exist yet, or no longer. In both cases the command does nothing,
        // and OnMenuOpening disables the entry under the same condition.
        if (GameChat* chat = gameChat_; chat && chat->Exists()) {
            if (chat->Shown())
                chat->Hide();
            else
                chat->Show();
        }
        break;
    default: DialogCommand(f, id); break;
    }
}

// ---- menus -------------------------------------------------------------------------

void LobbyWindow::OnMenuOpening(Form& f, int) {
    // One snapshot serves the whole menu, so its entries cannot contradict each other if the state
    // changes while it is being filled.
    const CommandState s = State();
    // Only commands listed here get their enabled state from CommandEnabled when the menu opens. A
    // new command with a rule must be added to this list as well, or its menu entry will not
    // follow that rule.
    static const int ruled[] = {
        cmd::kCreateRoom, cmd::kJoinRoom,  cmd::kCreateGame,  cmd::kJoinGame,  cmd::kInvitePlayer,
        cmd::kStartGame,  cmd::kLeaveGame, cmd::kViewPlayers, cmd::kViewGames, cmd::kSortRoom};
    for (int id : ruled) f.SetCommand(id, CommandEnabled(id, s), false);
    GameChat* chat = gameChat_;
    // Besides the chat window itself, a room connection is needed. Because exists includes the
    // null test, chat can be used below only behind it.
    const bool exists = session_.Room() && chat && chat->Exists();
    f.SetCommand(cmd::kShowGameChat, exists, false);
    f.SetCommandText(cmd::kShowGameChat,
                     exists && chat->Shown() ? "Hide &MOX Game Chat" : "Show &MOX Game Chat");
}

// Builds the context menu for the kind of item under the pointer. The menu only offers commands;
// the chosen one comes back through OnCommand and acts on selected_.
void LobbyWindow::OnTreeMenu(Form& f, TreeItemId id, int x, int y) {
    TreeItem item;
    if (!session_.Tree().GetItem(id, &item)) return;
    // This must come before State: the snapshot reads selected_, and the rules should judge the
    // item that was clicked and not the one selected before. The chosen command later uses the
    // same id.
    selected_ = id;
    const CommandState s = State();
    auto entry = [&](int c, const char* text) {
        return MenuCommand(c, text, CommandEnabled(c, s));
    };
    std::vector<host::ui::MenuItem> menu;
    switch (item.kind) {
    case TreeKind::Root:
        menu = {entry(cmd::kCreateRoom, "&Create Room..."), MenuSeparator(),
                entry(cmd::kPingLobby, "&Ping Lobby Server"), MenuSeparator(),
                entry(cmd::kAbout, "&About MOX...")};
        break;
    case TreeKind::Room:
        menu = {entry(cmd::kJoinRoom, "&Join Room"),
                entry(cmd::kSortRoom, "Sort &Room Contents"),
                MenuSeparator(),
                entry(cmd::kCreateGame, "&Create Game..."),
                MenuSeparator(),
                entry(cmd::kViewPlayers, "View &Players..."),
                entry(cmd::kViewGames, "View &Games..."),
                MenuSeparator(),
                entry(cmd::kPingRoom, "Ping Room &Server")};
        break;
    case TreeKind::Game:
        menu = {entry(cmd::kJoinGame, "&Join Game"), entry(cmd::kLeaveGame, "&Leave Game"),
                entry(cmd::kStartGame, "&Start Game"), MenuSeparator(),
                entry(cmd::kPingGame, "&Ping Game Server")};
        break;
    case TreeKind::Member: {
        menu = {
            entry(cmd::kInvitePlayer, "&Invite Player"),
            entry(cmd::kMutePlayer, lists_.IsMuted(item.name) ? "Un&mute Player" : "&Mute Player"),
            MenuSeparator(),
            entry(cmd::kPreferredOpponent, lists_.IsPreferred(item.name)
                                               ? "Remove &Preferred Opponent"
                                               : "Add &Preferred Opponent")};
        // The moderator entries are added only for a moderator, and they are built without asking
        // CommandEnabled. Their ids lead to ModeratorAction.
        if (session_.Profile().Read([](const LobbyState& st) { return st.moderator; })) {
            menu.push_back(MenuSeparator());
            menu.push_back(MenuCommand(cmd::kRemoveFromGame, "Log Player Out of MOX Immediately"));
            menu.push_back(MenuCommand(cmd::kBan15, "Ban Player from MOX for 15 Minutes"));
            menu.push_back(
                MenuCommand(cmd::kBanRestart, "Ban Player from MOX Until Server Restart"));
        }
        break;
    }
    case TreeKind::Own:
        menu = {entry(cmd::kChangeGamingProfile, "Change &Gaming Profile..."),
                entry(cmd::kChangeMembershipProfile, "Change &Membership Profile...")};
        break;
    }
    f.PopupMenu(menu, x, y);
}

// A double-click carries nothing out itself but posts the matching button's command. That command
// works from selected_ and not from the id given here, and it runs its own checks again when it
// arrives.
void LobbyWindow::OnDoubleClick(Form& f, TreeItemId id) {
    TreeItem item;
    if (!session_.Tree().GetItem(id, &item)) return;
    const CommandState s = State();
    switch (item.kind) {
    case TreeKind::Root: PostCommand(lw::kCreateRoom); break;
    case TreeKind::Room:
        // Double-clicking the room one is already in is ignored. Posting would make
        // JoinRoomCommand open its chooser, since the current room is no valid target there.
        if (id != s.currentRoom) PostCommand(lw::kJoinRoom);
        break;
    case TreeKind::Game:
        if (id != s.currentGame) PostCommand(lw::kJoinGame);
        break;
    case TreeKind::Member: {
        // The first condition that applies decides the message, from the general to the
        // particular: no game, not the captain, game already started, then the invited player
        // being busy. A null refusal means that all four passed and the question can be asked.
        const char* refusal =
            !s.inGame ? "You may not invite a Player if you have not yet created a Game!"
            : s.captain != s.member
                ? "You may not invite a Player if you are not your current Game's captain!"
            : (s.gameStarting || s.gameRunning)
                ? "You may not invite a Player into a Game that has already started!"
            : item.inGame ? "You may not invite a Player that is currently in a Game!"
                          : nullptr;
        if (refusal) {
            Tell(refusal);
        } else if (Tell(FormatText("Do you wish to invite Player %s to join your Game?",
                                   {item.name}),
                        mb::kYesNo | mb::kIconQuestion) == kIdYes) {
            // The state may have changed while the question was open, so the invitation is posted
            // instead of sent from here; InviteCommand then judges a fresh snapshot.
            PostCommand(lw::kInvite);
        }
        break;
    }
    case TreeKind::Own: break;
    }
    (void)f;
}

// ---- rooms and games ---------------------------------------------------------------

void LobbyWindow::CreateRoomCommand(Form& f) {
    // A member in a game has to leave it before opening another room, so the request is made only
    // when AnyGameState is false.
    const CommandState s = State();
    if (AnyGameState(s))
        Tell(
            "You may not create a Room if you have joined a Game!\nYou must leave your current "
            "Game before creating a Room.");
    else
        requests_->CreateRoom("\nPlease specify Room settings below.", false);
    FocusEntry(f);
}

// Has three outcomes: a refusal while in a game, a direct join when another room is selected, and
// otherwise the chooser. The chooser selects a room and posts this command again, so the second
// run ends in the direct join and the password question is asked in one place only.
void LobbyWindow::JoinRoomCommand(Form& f) {
    const CommandState s = State();
    if (AnyGameState(s)) {
        Tell(
            "You may not join a Room if you have already joined a Game!\nYou must leave your "
            "current Game before changing Rooms.");
    } else if (s.hasSelection && s.selected.kind == TreeKind::Room &&
               s.selected.id != s.currentRoom) {
        // Passed on to the password dialog, which is told whether the member is a moderator. A
        // room without a password skips the dialog, and any result other than 1 drops the join.
        const bool moderator =
            session_.Profile().Read([](const LobbyState& st) { return st.moderator; });
        if (s.selected.password.empty() ||
            RoomPasswordDialog(s.selected.password, moderator != 0).DoModal(Id()) == 1)
            requests_->JoinRoom(s.selected.roomId);
    } else {
        // The current room is not offered, as choosing it would only bring the chooser up again.
        std::vector<std::string> names;
        for (const TreeItem& r : session_.Tree().ItemsOfKind(TreeKind::Room))
            if (r.id != s.currentRoom) names.push_back(r.name);
        ChooseAndRepeat(f, names, "Select a Room",
                        "\nPlease select the Room that you wish to join.", TreeKind::Room,
                        lw::kJoinRoom);
    }
    FocusEntry(f);
}

// The checks about the member come first and those about the chosen game last, so nobody picks a
// game only to learn that no game could be joined at all. Without a usable selection the chooser
// supplies one and the command runs again.
void LobbyWindow::JoinGameCommand(Form& f) {
    const CommandState s = State();
    // This refers to a default item when nothing is selected, so it is read only after
    // hasSelection has been tested.
    const TreeItem& g = s.selected;
    if (!s.currentRoom) {
        Tell("You may not join a Game if you have not yet joined a Room!");
    } else if (AnyGameState(s)) {
        Tell("You may not change Games without first exiting your current Game!");
    } else if (s.roomUdpMode == 3 && !s.udpWorks) {
        Tell(
            "You may not join a game because your current \nInternet connection does not allow "
            "UDP messaging.");
    } else if (s.hasSelection && g.kind == TreeKind::Game && g.id != s.currentGame) {
        // A started game can still be joined if it allows joining in progress. When several
        // reasons apply, the first one is shown: a game that has started and is also full reports
        // the start.
        if (!g.joinInProgress && g.started)
            Tell("You may not join this Game after it has started!");
        else if (g.full == 1)
            Tell("You may not join a Game that is full!");
        else if (g.prohibited == 1)
            Tell("Joining this Game is prohibited at this time!");
        else
            requests_->JoinGame(g.name);
    } else {
        // The list holds every game in the tree, including full or started ones. Choosing one of
        // those leads to the refusals above on the second run, which tells the member the reason.
        std::vector<std::string> names;
        for (const TreeItem& game : session_.Tree().ItemsOfKind(TreeKind::Game))
            names.push_back(game.name);
        if (names.empty()) {
            Tell("There are no Games available to join at this time!");
        } else {
            ChooseAndRepeat(f, names, "Select a Game",
                            "\nPlease select the Game that you wish to join.", TreeKind::Game,
                            lw::kJoinGame);
        }
    }
    FocusEntry(f);
}

// Follows the same order of refusals as OnDoubleClick, with the member's own entry caught first.
// Keep the two in step, because the double-click asks for confirmation on the strength of its own
// checks.
void LobbyWindow::InviteCommand(Form& f) {
    const CommandState s = State();
    // May be a default item, so each use below is joined to hasSelection.
    const TreeItem& m = s.selected;
    if (s.hasSelection && m.kind == TreeKind::Own) {
        Tell("You can't invite yourself to play!");
    } else if (!s.inGame) {
        Tell("You may not invite a Player if you have not yet created a Game!");
    } else if (s.captain != s.member) {
        Tell("You may not invite a Player if you are not your current Game's captain!");
    } else if (s.gameStarting || s.gameRunning) {
        Tell("You may not invite a Player into a Game that has already started!");
    } else if (s.hasSelection && m.kind == TreeKind::Member && m.inGame) {
        Tell("You may not invite a Player that is currently in a Game!");
    } else if (s.hasSelection && m.kind == TreeKind::Member) {
        requests_->InvitePlayer(m.name);
    } else {
        // Reached when neither a member nor the own entry is selected, for example with a room
        // selected. Only members outside a game are offered, so the repeated run does not stop at
        // the check for a busy player.
        std::vector<std::string> names;
        for (const TreeItem& member : session_.Tree().ItemsOfKind(TreeKind::Member))
            if (!member.inGame) names.push_back(member.name);
        if (names.empty()) {
            Tell("There are no Players available to invite at this time!");
        } else {
            ChooseAndRepeat(f, names, "Select a Player",
                            "\nPlease select the Player that you wish to invite.", TreeKind::Member,
                            lw::kInvite);
        }
    }
    FocusEntry(f);
}

// Only the captain is asked for confirmation; other players leave at once. The currentGame test
// keeps the question away when there is no game to be captain of.
void LobbyWindow::LeaveCommand(Form& f) {
    const CommandState s = State();
    if (s.currentGame && s.captain == s.member) {
        if (Tell("You are the captain of this game!\nAre you sure you want to leave it?",
                 mb::kYesNo | mb::kIconQuestion) == kIdYes)
            requests_->LeaveGame();
    } else {
        requests_->LeaveGame();
    }
    FocusEntry(f);
}

// ---- pings and views ---------------------------------------------------------------

int32_t LobbyWindow::PingServer(const std::string& host) {
    // Held over all the tries, so that pings started from different threads run one after another.
    std::lock_guard<std::mutex> g(pingLock_);
    for (int i = 0; i < 3; ++i) {
        const int32_t ms = session_.Comms().PingHost(host.c_str());
        if (ms >= 0) return ms;
    }
    return -1;
}

// Finds the host, shows the progress text and leaves the slow part to the worker. The lobby's host
// comes from its connection, while a room's or game's host comes from the selected tree item.
void LobbyWindow::PingCommand(Form&, int id) {
    std::string host, name;
    const char* what = "Lobby";
    if (id == cmd::kPingLobby) {
        if (auto lobby = session_.Lobby()) host = lobby->GetHost();
    } else {
        TreeItem item;
        if (!session_.Tree().GetItem(selected_, &item)) return;
        host = item.host;
        name = item.name;
        what = id == cmd::kPingRoom ? "Room" : "Game";
    }
    // Begun only after the early return above, because EndWaitCursor is called at the end of the
    // worker's job. A return placed between the two would leave the wait cursor on.
    TheApp().BeginWaitCursor();
    SetStatusMessage(std::string("Pinging ") + what + " server...", true);
    // Three echoes may take seconds: they run on the worker, the result comes back.
    worker_.Run([this, host, name, id, what = std::string(what)] {
        const int32_t ms = PingServer(host);
        std::string text;
        if (id == cmd::kPingLobby)
            text = ms >= 0 ? "Ping time to Lobby server is " + std::to_string(ms) + " ms."
                           : "Unable to ping Lobby server.";
        else
            text = ms >= 0 ? FormatText("Ping time to " + what + " server \"%s\" is %s ms.",
                                        {name, std::to_string(ms)})
                           : FormatText("Unable to ping " + what + " server \"%s.\"", {name});
        SetStatusMessage(text, true);
        TheApp().EndWaitCursor();
    });
}

// The kind is 1 for the player list and 2 for the game list.
void LobbyWindow::ViewCommand(Form&, int kind) {
    TreeItem room;
    if (!session_.Tree().GetItem(selected_, &room)) return;
    // The room name and the kind are stored before the request is made. Both views use the same
    // request, so the kind has to be on record by the time the data arrives.
    session_.Profile().Update([&](LobbyState& s) {
        s.viewRoomName = room.name;
        s.viewRequest = kind;
    });
    requests_->RequestRoomData(room.roomId);
}

// ---- the member lists --------------------------------------------------------------

void LobbyWindow::MutePlayerCommand(Form&) {
    TreeItem m;
    if (!session_.Tree().GetItem(selected_, &m)) return;
    const std::string own = session_.Profile().MemberName();
    MemberSettings& settings = session_.Settings();
    const int muteAll = settings.GetInt(own, member_setting::kMuteAll);
    // The result tells whether the name is on the list after the toggle. The setting was read
    // before it, and the emptiness test below sees the changed list.
    const bool listed = lists_.ToggleMuted(m.name);
    if (!listed && muteAll == 2 && lists_.Muted().empty())
        settings.WriteInt(own, member_setting::kMuteAll, 0);
    else if (muteAll == 0)
        settings.WriteInt(own, member_setting::kMuteAll, 2);
}

// Switches muting of everyone on, or back to what the list calls for. With two names on the list
// the setting goes from 2 to 1 and then to 2 again; with an empty list it goes from 0 to 1 and
// back to 0. The list itself is not touched, so individual mutes survive.
void LobbyWindow::MuteAllCommand() {
    const std::string own = session_.Profile().MemberName();
    MemberSettings& settings = session_.Settings();
    const int muteAll = settings.GetInt(own, member_setting::kMuteAll);
    settings.WriteInt(own, member_setting::kMuteAll,
                      muteAll != 1             ? 1
                      : lists_.Muted().empty() ? 0
                                               : 2);
}

void LobbyWindow::PreferredOpponentCommand(Form&) {
    TreeItem m;
    // An item that has gone from the tree leaves the list unchanged.
    if (session_.Tree().GetItem(selected_, &m)) lists_.TogglePreferred(m.name);
}

// ---- web pages -----------------------------------------------------------------------

void LobbyWindow::WebPageCommand(int id) {
    // The two home page ids have no case of their own and rely on this default.
    WebPage page = WebPage::kHome;
    switch (id) {
    case cmd::kOnlineHelp: page = WebPage::kHelp; break;
    case cmd::kMessageBoards:
    case lw::kMessageBoards: page = WebPage::kLounge; break;
    case cmd::kGameNews:
    case lw::kGameNews: page = WebPage::kGameNews; break;
    case cmd::kGameSearch:
    case lw::kGameSearch: page = WebPage::kSearch; break;
    case cmd::kStrategyGuides:
    case lw::kStrategyGuides: page = WebPage::kReviews; break;
    case cmd::kTournaments:
    case lw::kTournaments: page = WebPage::kTournaments; break;
    case cmd::kMakerHome: page = WebPage::kMakerHome; break;
    default: break;
    }
    // The message is only for a failed opening. Its ending depends on the page: help has its own
    // wording, and the other pages share one.
    if (host::ui::OpenWebPage(WebPageAddress(page))) return;
    Tell(std::string("A default web browser has not been detected on your system.\nIf you have a "
                     "web browser, make sure that it is set as the default\napplication for file "
                     "type \"URL:HyperText Transfer Protocol.\"\nIf not, you must obtain a browser "
                     "in order to view ") +
         (page == WebPage::kHelp ? "MOX online help." : "Valdor's home page."));
}

// ---- chat ----------------------------------------------------------------------------

void LobbyWindow::SendPublic(Form& f) {
    // Trimmed before the test, so a line of blanks is neither sent nor counted, and the entry is
    // left as it is.
    const std::string text = TrimTrailingSpace(f.Text(lw::kChatEntry));
    if (text.empty()) return;
    std::string password, roomName;
    TreeItem room;
    const TreeItemId current =
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
    // The room item supplies both the password test and the name for the moderator page. If it
    // cannot be found, neither counting nor paging takes place, but the text is still handed to
    // the worker.
    const bool inRoom = current && session_.Tree().GetItem(current, &room);
    // Texts are counted only in rooms without a password; what is said in a room with one does not
    // add hits.
    if (inRoom && room.password.empty()) ObscenityFilter::CountObscenities(text);
    // The send runs on the worker, so the window does not wait for the network. The connection is
    // fetched inside the job, and if the room is gone by then the text is dropped.
    worker_.Run([this, text] {
        if (auto r = session_.Room()) r->SendChat(text);
    });
    chatEnterLastPublic_ = true;
    f.SetText(lw::kChatEntry, "");
    FocusEntry(f);
    // Tested after the count above, so the message that reaches the limit triggers the page
    // itself. While the count stays at 60 or more, each further public message in a room sends
    // another page.
    if (inRoom && ObscenityFilter::GetHitCount() >= kProfanityLimit) {
        const std::string page = FormatText(
            "Member \"%s\" has sent an excessive amount of profanity in the last %s minutes.  "
            "Their current location is room \"%s\" if you wish to contact them.",
            {session_.Profile().MemberName(), std::to_string(kProfanityMinutes), room.name});
        worker_.Run([this, page] {
            if (auto lobby = session_.Lobby()) lobby->PageModerator(page);
        });
    }
}

// Sends the entry's text to the players selected in the private list and shows it locally as one
// line, however many recipients there are. Unlike public chat, the text is not trimmed and not
// counted by the obscenity filter.
void LobbyWindow::SendPrivate(Form& f) {
    std::vector<std::string> to = privateList_.SelectedNames(f);
    // Keeps the first 100 names and drops the rest without a message: with 130 selected, the last
    // 30 get nothing.
    if (to.size() > kMostSelected) to.resize(kMostSelected);
    const std::string text = f.Text(lw::kChatEntry);
    if (text.empty()) return;
    // Tested after the text, so an empty entry stays silent. The typed text is kept here, and the
    // member can select someone and send it again.
    if (to.empty()) {
        ShowMessageBox(Id(), "Please select one or more players from the list.", "Send Private",
                       mb::kOk);
        FocusEntry(f);
        return;
    }
    const std::string prefix = to.size() == 1 ? "Private to " + to.front() : "Private to Group";
    // One call is made per recipient, starting from the end of the list. Names and text are copied
    // into the job, because the entry is cleared below before the job need have run.
    worker_.Run([this, to, text] {
        if (auto r = session_.Room())
            for (auto it = to.rbegin(); it != to.rend(); ++it) r->SendPrivateChat(*it, text);
    });
    // The local line is added without waiting for the worker, so it shows what was submitted and
    // does not confirm delivery.
    AddLine(f, text, colours_.Rgb(colour::kPrivateText), prefix,
            colours_.Rgb(colour::kPrivateSent));
    // SendPublic sets this to true and this function to false, so it tells which of the two kinds
    // was sent last. The early returns above leave it unchanged.
    chatEnterLastPublic_ = false;
    f.SetText(lw::kChatEntry, "");
    FocusEntry(f);
}

// ---- moderators --------------------------------------------------------------------

void LobbyWindow::ModeratorAction(Form&, int id) {
    // Acts on the selected member only; with another kind of item selected, or one that has gone,
    // nothing is sent.
    TreeItem m;
    if (!session_.Tree().GetItem(selected_, &m) || m.kind != TreeKind::Member) return;
    const char* notice =
        id == cmd::kRemoveFromGame
            ? "You are being removed from this game by an authorized MOX moderator."
        : id == cmd::kBan15
            ? "You are being banned from the Moxnet game server for 15 minutes by an "
              "authorized MOX moderator."
            : "You are being banned from the Moxnet game server until next server "
              "restart (no more than 1 month) by an authorized MOX moderator.";
    // The calls to the lobby server run on the worker, and the name and notice are copied for it.
    // Without a lobby connection the job ends without a message.
    worker_.Run([this, id, name = m.name, notice = std::string(notice)] {
        std::shared_ptr<LobbyServerConnection> lobby = session_.Lobby();
        if (!lobby) return;
        // The notice goes first, while the player is still connected to receive it. After a
        // removal or ban it could come too late.
        lobby->SendMemberNotice(name, notice);
        // Ban lengths are in seconds: 900 is 15 times 60, and 2592000 is 30 days of 86400, which
        // matches the month named in the notice. Change the numbers and the notices together.
        const int32_t sent = id == cmd::kRemoveFromGame
                                 ? lobby->RemoveFromGame(name)
                                 : lobby->BanMember(name, id == cmd::kBan15 ? 900 : 2592000);
        // Zero means that the command was not issued. Only this result is reported; the result of
        // the notice is not looked at.
        if (!sent)
            ShowMessageBox(0, "Unable to issue command to server.\nPlease try again.",
                           "Communications Error", mb::kOk);
    });
}

}  // namespace lobby
