/*
 * Keeps the tree of rooms, games and members, with its counts and indexes, in step with what the
 * servers report. Items are owned by byId_ and refer to each other by id, and the indexes by name,
 * kind, parent and room id must change with them under lock_. Operations collect notices for the
 * host in an Effects list, which Run plays back in order. The member's own place, pending names
 * and game flags live in the session's profile and are updated alongside, often while lock_ is
 * held. Look-ups copy data out rather than hand out item pointers.
 */
#include "client/connections/LobbyTreeModel.h"

#include <algorithm>
#include <cstring>

#include "client/connections/GameServerConnection.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/Texts.h"

namespace {
const char* const kRootName = "Gaming Rooms";
}

LobbyTreeModel::LobbyTreeModel(ClientSession& session) : session_(session) {
    auto root = std::make_unique<TreeItem>();
    // The root's id is kept in root_, since rooms are inserted under it and the room total is
    // reported through it.
    root->id = root_ = nextId_++;
    root->kind = TreeKind::Root;
    root->name = kRootName;
    // Index needs the raw pointer, so it comes before the line that gives the item to byId_.
    Index(root.get());
    byId_[root->id] = std::move(root);
}

LobbyTreeModel::~LobbyTreeModel() = default;

// ---- helpers (under the lock) ------------------------------------------------------

// The indexes: by id, by kind and name, rooms by their room id, children by parent;
// where several items match, the one made first (the lowest id) is the one found.
void LobbyTreeModel::Index(TreeItem* item) {
    // Appending keeps each list in ascending order, which is what lets Find take the front entry
    // as the oldest.
    Named(item->kind)[item->name].push_back(item->id);  // ids grow: made order
    children_[item->parent].insert(item->id);
}

// Kept apart from Index because Insert does not know the room id: AddRoom sets it first and then
// calls this. A room indexed earlier would be filed under the wrong id.
void LobbyTreeModel::IndexRoom(TreeItem* room) { rooms_[room->roomId].insert(room->id); }

// Uses the item's current kind, name, parent and room id as keys, so these must not change while
// the item is indexed, or its old entries would stay behind.
void LobbyTreeModel::Unindex(TreeItem* item) {
    ByName& named = Named(item->kind);
    if (auto it = named.find(item->name); it != named.end()) {
        std::vector<TreeItemId>& ids = it->second;
        ids.erase(std::remove(ids.begin(), ids.end(), item->id), ids.end());
        // Empty entries are removed because Find calls front() on whatever list it finds; RoomById
        // relies on the same for its sets.
        if (ids.empty()) named.erase(it);
    }
    auto erase = [](auto& map, const auto& key, TreeItemId id) {
        auto it = map.find(key);
        if (it == map.end()) return;
        it->second.erase(id);
        if (it->second.empty()) map.erase(it);
    };
    erase(children_, item->parent, item->id);
    if (item->kind == TreeKind::Room) erase(rooms_, item->roomId, item->id);
}

TreeItem* LobbyTreeModel::Find(const std::string& name, TreeKind kind) const {
    const auto& named = Named(kind);
    auto it = named.find(name);
    // std::remove in Unindex keeps the order of the ids left, so the front one is still the
    // lowest.
    return it == named.end() ? nullptr : FindId(it->second.front());
}

TreeItem* LobbyTreeModel::FindId(TreeItemId id) const {
    // Id 0 means no item, which is how the profile marks an item that is gone or not yet set.
    if (id == 0) return nullptr;
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
}

TreeItem* LobbyTreeModel::RoomById(int32_t roomId) const {
    auto it = rooms_.find(roomId);
    return it == rooms_.end() ? nullptr : FindId(*it->second.begin());
}

// The result refers to the live index, or to a shared empty set. It is valid only under the lock
// and until children change, so code that deletes must copy it first.
const std::set<TreeItemId>& LobbyTreeModel::ChildIds(TreeItemId id) const {
    static const std::set<TreeItemId> none;
    auto it = children_.find(id);
    return it == children_.end() ? none : it->second;
}

void LobbyTreeModel::Changed(const TreeItem* item, Effects& fx) {
    ClientHost& host = session_.Host();
    const TreeItemId id = item->id;
    // Only the id is captured, not the item pointer: the item may be deleted later in the same
    // operation, before the notice runs.
    fx.push_back([&host, id] { host.TreeChanged({TreeChange::Changed, id}); });
}

// The caller fills in the remaining fields through the returned pointer. The notice runs later, so
// by then the host finds the item complete.
TreeItem* LobbyTreeModel::Insert(TreeKind kind, TreeItemId parent, const std::string& name,
                                 Effects& fx) {
    auto item = std::make_unique<TreeItem>();
    item->id = nextId_++;
    item->kind = kind;
    item->parent = parent;
    item->name = name;
    TreeItem* p = item.get();
    Index(p);
    // Moving the unique_ptr does not move the item itself, so p stays valid.
    byId_[p->id] = std::move(item);
    ClientHost& host = session_.Host();
    const TreeItemId id = p->id;
    fx.push_back([&host, id, parent] { host.TreeChanged({TreeChange::Inserted, id, parent}); });
    return p;
}

// The own item takes its skill, location and information from the profile, which is why it can be
// deleted and made again on each move without losing them.
TreeItem* LobbyTreeModel::InsertOwn(TreeItemId parent, const std::string& own, Effects& fx) {
    TreeItem* item = Insert(TreeKind::Own, parent, own, fx);
    int32_t skill;
    session_.Profile().GetGamingProfile(&skill, &item->location, &item->information);
    item->skill = skill;
    return item;
}

// Removes a single item and looks at no children; the callers delete those first, as they would
// otherwise stay in byId_ under a parent that no longer exists.
void LobbyTreeModel::Erase(TreeItemId id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    Unindex(it->second.get());
    byId_.erase(it);
}

void LobbyTreeModel::DeleteChildren(TreeItemId id, Effects& fx) {
    // A copy, because each Erase below changes the set that ChildIds refers to.
    const std::set<TreeItemId> ids = ChildIds(id);
    const std::vector<TreeItemId> children(ids.begin(), ids.end());
    for (TreeItemId c : children) {
        DeleteChildren(c, fx);
        Erase(c);
    }
    // One notice covers all direct children, and a childless item sends none. Notices from deeper
    // levels are queued before it.
    if (!children.empty()) {
        ClientHost& host = session_.Host();
        fx.push_back([&host, id] { host.TreeChanged({TreeChange::ChildrenRemoved, id}); });
    }
}

void LobbyTreeModel::Delete(TreeItemId id, Effects& fx) {
    const std::set<TreeItemId> ids = ChildIds(id);
    // Children go before their parent, each with its own Removed notice: deleting a game with two
    // members queues three notices, the game's last.
    for (TreeItemId c : ids) Delete(c, fx);
    Erase(id);
    ClientHost& host = session_.Host();
    fx.push_back([&host, id] { host.TreeChanged({TreeChange::Removed, id}); });
    // An item the member's state points at is gone with it.
    session_.Profile().Update([id](LobbyState& s) {
        if (s.ownItem == id) s.ownItem = 0;
        if (s.currentGameItem == id) s.currentGameItem = 0;
        if (s.currentRoomItem == id) s.currentRoomItem = 0;
    });
}

void LobbyTreeModel::Run(Effects& fx) {
    // The order of the list is kept, as later notices build on earlier ones: an item has to be
    // reported as inserted before it can be selected.
    for (auto& f : fx) f();
}

void LobbyTreeModel::UpdateImageLocked(TreeItem* game, Effects& fx) {
    if (game) Changed(game, fx);
}

void LobbyTreeModel::AddPlayer(TreeItem* game, const std::string& name, Effects& fx) {
    game->players.push_back(name);
    ++game->playerCount;
    // The second of the game's four numbers is its player limit. With numbers[1] = 4, the fourth
    // name brings playerCount to 4 and marks the game full.
    const int32_t max = game->numbers[1];
    const TreeItemId id = game->id;
    // Only the member's own game counts as about to start, and not once gameStarting is set. The
    // test and the setting of startingGame share one Update, so the flags cannot change in
    // between.
    const bool reachedInOwnGame =
        game->playerCount == max && session_.Profile().Update([id](LobbyState& s) {
            if (s.currentGameItem != id || s.gameStarting) return false;
            s.startingGame = 1;
            return true;
        });
    if (reachedInOwnGame) {
        ClientHost& host = session_.Host();
        fx.push_back([&host] { host.BeginWaitCursor(); });
    }
    // The comparison is for equality, so a count that moves past the limit does not set the mark
    // again.
    if (game->playerCount == max) {
        game->full = 1;
        UpdateImageLocked(game, fx);
    }
    Changed(game, fx);
}

void LobbyTreeModel::RemovePlayer(TreeItem* game, const std::string& name, Effects& fx) {
    const auto before = game->players.size();
    // Takes out each entry with this name: a name listed twice among three players leaves one, and
    // the count drops by 2.
    game->players.erase(std::remove(game->players.begin(), game->players.end(), name),
                        game->players.end());
    // The count drops by the names taken out, not by one whatever was listed.
    game->playerCount -= static_cast<int32_t>(before - game->players.size());
    if (game->playerCount < 0) game->playerCount = 0;
    if (game->started) {
        game->full = 0;
        UpdateImageLocked(game, fx);
    }
    Changed(game, fx);
}

void LobbyTreeModel::RemoveLocked(const std::string& name, TreeKind kind, Effects& fx) {
    TreeItem* item = Find(name, kind);
    if (!item) return;
    if (kind == TreeKind::Room) {
        // The stored population is subtracted while the item still exists; Delete would take the
        // figure with it.
        roomTotal_ -= item->population;
        if (TreeItem* root = FindId(root_)) Changed(root, fx);
    }
    // The own item carries no inGame mark of its own; the profile's flag tells whether it stands
    // in a game.
    const bool ownInGame = kind == TreeKind::Own &&
                           session_.Profile().Read([](const LobbyState& s) { return s.inGame; });
    if ((kind == TreeKind::Member && item->inGame) || ownInGame) {
        // The player list has to be corrected before Delete, since the item's gameName is needed
        // to find the game.
        if (TreeItem* game = Find(item->gameName, TreeKind::Game)) RemovePlayer(game, name, fx);
    }
    // The item's own id is used, as Find may have matched several items of that name and chose the
    // oldest.
    Delete(item->id, fx);
}

// ---- operations ------------------------------------------------------------------------

void LobbyTreeModel::InitTree() {
    const std::string own = session_.Profile().MemberName();
    Effects fx;
    {
        std::lock_guard<std::mutex> g(lock_);
        // A repeated call replaces the old own item instead of adding a second one.
        if (TreeItem* old = Find(own, TreeKind::Own)) Delete(old->id, fx);
        const TreeItemId id = InsertOwn(root_, own, fx)->id;
        // Delete has set ownItem to 0 if it pointed at the old item, so the new id is stored after
        // it.
        session_.Profile().Update([id](LobbyState& s) { s.ownItem = id; });
        ClientHost& host = session_.Host();
        const TreeItemId root = root_;
        fx.push_back([&host, root] { host.TreeChanged({TreeChange::Expanded, root}); });
        fx.push_back([&host, root] { host.TreeChanged({TreeChange::Selected, root}); });
    }
    Run(fx);
}

void LobbyTreeModel::AddRoom(const std::string& name, int32_t roomId, const std::string& gameType,
                             const std::string& password, const std::string& description,
                             const std::string& host, int32_t population, int32_t port) {
    // The notices capture their texts and ids by value, since they run after this block has ended;
    // only the host is held by reference.
    Effects fx;
    ClientHost& h = session_.Host();
    {
        std::lock_guard<std::mutex> g(lock_);
        // Rooms are unique by name. A repeated announcement is ignored as a whole, even if its
        // other values differ.
        if (Find(name, TreeKind::Room)) return;
        TreeItem* room = Insert(TreeKind::Room, root_, name, fx);
        room->roomId = roomId;
        IndexRoom(room);
        room->gameType = gameType;
        room->password = password;
        room->description = description;
        room->host = host;
        room->port = port;
        room->population = population;
        fx.push_back([&h, gameType] { h.AddGameType(gameType); });
        // The total and the root's notice are needed only for a positive population; 0 leaves the
        // total as it is.
        if (population > 0) {
            roomTotal_ += population;
            Changed(FindId(root_), fx);
        }
        fx.push_back([&h] { h.UpdateCommandButtons(); });
        const TreeItemId root = root_;
        fx.push_back([&h, root] { h.TreeChanged({TreeChange::Sorted, root}); });
        // The first room without a password is joined by itself: a private room is
        // only ever entered through its password.
        if (initialJoin_ == 0 && password.empty()) {
            // initialJoin_ is 0 before the automatic join, 1 once it has been requested and 2 when
            // the member has entered a room after it. Only 0 lets a room be picked here.
            initialJoin_ = 1;
            session_.Profile().Update([&](LobbyState& s) { s.pendingRoomName = name; });
            fx.push_back([&h, roomId] { h.JoinRoomRequest(roomId); });
        } else if (session_.Profile().Read(
                       [&](const LobbyState& s) { return s.pendingRoomName == name; })) {
            const TreeItemId id = room->id;
            fx.push_back([&h, id] { h.TreeChanged({TreeChange::Selected, id}); });
            fx.push_back([&h, roomId] { h.JoinRoomRequest(roomId); });
        }
    }
    Run(fx);
}

void LobbyTreeModel::SetRoomOptions(int32_t roomId, const int32_t options[kRoomOptionCount]) {
    // Nothing is told to the host; the options are read later through CurrentRoomOption and by the
    // room and game operations. Options for an unknown room are dropped.
    std::lock_guard<std::mutex> g(lock_);
    if (TreeItem* room = RoomById(roomId))
        std::memcpy(room->options, options, sizeof room->options);
}

void LobbyTreeModel::SetRoomPopulation(int32_t roomId, int32_t population) {
    Effects fx;
    {
        std::lock_guard<std::mutex> g(lock_);
        TreeItem* room = RoomById(roomId);
        if (!room) return;
        // Only the difference is added: with a total of 30, a room that goes from 5 to 8 makes it
        // 33.
        roomTotal_ += population - room->population;
        room->population = population;
        Changed(FindId(root_), fx);
        Changed(room, fx);
    }
    Run(fx);
}

void LobbyTreeModel::RemoveItem(const std::string& name, TreeKind kind) {
    Effects fx;
    {
        std::lock_guard<std::mutex> g(lock_);
        RemoveLocked(name, kind, fx);
    }
    Run(fx);
}

void LobbyTreeModel::MemberEnteredRoom(int32_t roomId, const std::string& name) {
    const std::string own = session_.Profile().MemberName();
    const bool himself = name == own;
    Effects fx;
    ClientHost& h = session_.Host();
    {
        std::lock_guard<std::mutex> g(lock_);
        // The old item goes first, so that the member moves instead of being listed twice. For
        // someone coming out of a game this also takes the name off the game's player list. It
        // happens even when the room is unknown.
        RemoveLocked(name, himself ? TreeKind::Own : TreeKind::Member, fx);
        TreeItem* room = RoomById(roomId);
        if (!room) {
            Run(fx);
            return;
        }
        if (!himself) {
            fx.push_back([&h, name] { h.AddToPrivateList(name, kPrivateListMember); });
            Insert(TreeKind::Member, room->id, name, fx);
            // An invitation to someone who has just arrived is cleared.
            if (session_.Profile().Read(
                    [&](const LobbyState& s) { return s.invitedMember == name; }))
                fx.push_back([&h] { h.ClearInvitation(); });
        } else {
            const TreeItemId previous =
                session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
            // An equal id means the member is back in the same room, for example from a game: the
            // room's children and the private list then stay.
            if (previous != room->id) {
                // The contents of a room are kept only while the member is in it, so the old room
                // loses its children but stays in the list.
                if (TreeItem* old = FindId(previous)) {
                    old->current = false;
                    DeleteChildren(old->id, fx);
                    Changed(old, fx);
                } else if (room->options[12] == 3) {
                    // The first room that needs UDP: the UDP test starts.
                    fx.push_back([this, &h] {
                        if (!session_.Links().CreateUdpTest()) {
                            h.ShowMessageBox(text::kNoUdpTestObject, "", BoxStyle{});
                            return;
                        }
                        // The busy flag, the cursor and the status text are set before the request
                        // goes out, so an early answer finds them in place.
                        session_.Profile().Update([](LobbyState& s) { s.busy = 1; });
                        h.BeginWaitCursor();
                        h.SetStatusMessage(text::kTestingUdp, true);
                        if (auto r = session_.Room()) r->RequestUdpTest();
                    });
                }
                room->current = true;
                const TreeItemId id = room->id;
                const std::string rname = room->name;
                const int32_t rid = room->roomId;
                session_.Profile().Update([&](LobbyState& s) {
                    s.currentRoomItem = id;
                    s.currentRoomName = rname;
                    s.currentRoomId = rid;
                });
                fx.push_back([&h] { h.ClearPrivateList(); });
            }
            // RemoveLocked deleted the earlier own item and set ownItem to 0; a new one is made
            // under the room and its id stored.
            const TreeItemId ownId = InsertOwn(room->id, own, fx)->id;
            session_.Profile().Update([ownId](LobbyState& s) {
                s.ownItem = ownId;
                // Cleared only now, because RemoveLocked needed it above to see that the member
                // was leaving a game.
                s.inGame = 0;
                s.pendingRoomName.clear();
                s.pendingGameName.clear();
            });
            Changed(room, fx);
            // Only the first entry after an automatic join selects the room. State 2 then keeps
            // later moves from changing the selection in this way.
            if (initialJoin_ == 1) {
                const TreeItemId id = room->id;
                fx.push_back([&h, id] { h.TreeChanged({TreeChange::Selected, id}); });
                initialJoin_ = 2;
            }
        }
        const TreeItemId id = room->id;
        fx.push_back([&h, id] { h.TreeChanged({TreeChange::Sorted, id}); });
        fx.push_back([&h] { h.UpdateCommandButtons(); });
    }
    Run(fx);
}

void LobbyTreeModel::AddGame(const std::string& name, const std::string& host,
                             const int32_t numbers[4], int32_t port) {
    Effects fx;
    ClientHost& h = session_.Host();
    {
        std::lock_guard<std::mutex> g(lock_);
        // Games are placed under the member's current room; with no such room the message is
        // ignored.
        TreeItem* room =
            FindId(session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; }));
        if (!room) return;
        // Only a game of the same name in this room counts as a duplicate. The name alone is not
        // enough, as the index covers the games of all rooms.
        if (auto same = Named(TreeKind::Game).find(name); same != Named(TreeKind::Game).end())
            for (TreeItemId i : same->second)
                if (FindId(i)->parent == room->id) return;
        TreeItem* game = Insert(TreeKind::Game, room->id, name, fx);
        game->host = host;
        game->port = port;
        std::memcpy(game->numbers, numbers, sizeof game->numbers);
        // A new game starts with the room's option 12 in CurrentRoomOption's counting, which
        // begins at 1. SetGameOption can change it later.
        game->joinInProgress = room->options[11];
        fx.push_back([&h] { h.UpdateCommandButtons(); });
        const TreeItemId id = room->id;
        fx.push_back([&h, id] { h.TreeChanged({TreeChange::Sorted, id}); });
    }
    Run(fx);
}

void LobbyTreeModel::PlayerJoinedGame(const std::string& game, int32_t first, int32_t second,
                                      const std::string& name) {
    const std::string own = session_.Profile().MemberName();
    const bool himself = name == own;
    // The name and the setting are read before lock_ is taken.
    const int32_t expandGames = session_.Settings().GetInt(own, member_setting::kExpandGames);
    Effects fx;
    ClientHost& h = session_.Host();
    {
        std::lock_guard<std::mutex> g(lock_);
        // Takes the player out of the room or of an earlier game. If it was this same game, its
        // count drops first, and AddPlayer below raises it again.
        RemoveLocked(name, himself ? TreeKind::Own : TreeKind::Member, fx);
        TreeItem* entry = Find(game, TreeKind::Game);
        if (!entry) {
            Run(fx);
            return;
        }
        // Stays true only if the game has no children yet; the loop also stops the join when the
        // name is still listed under the game.
        bool firstChild = true;
        for (TreeItemId c : ChildIds(entry->id)) {
            const TreeItem* i = FindId(c);
            firstChild = false;
            if ((i->kind == TreeKind::Member || i->kind == TreeKind::Own) && i->name == name) {
                Run(fx);
                return;
            }
        }
        const TreeItemId gameId = entry->id;
        if (!himself) {
            fx.push_back([&h, name] { h.AddToPrivateList(name, kPrivateListMember); });
            TreeItem* m = Insert(TreeKind::Member, gameId, name, fx);
            // RemoveLocked relies on gameName and inGame to find the game again when this member
            // leaves.
            m->gameName = game;
            m->firstNumber = first;
            m->secondNumber = second;
            m->inGame = true;
            // A setting of 1 opens the game's branch for its first player only, so one the member
            // has closed is not opened again by each newcomer.
            if (expandGames == 1 && firstChild)
                fx.push_back([&h, gameId] { h.TreeChanged({TreeChange::Expanded, gameId}); });
            else if (expandGames == 0)
                Changed(entry, fx);
            if (session_.Profile().Read(
                    [&](const LobbyState& s) { return s.invitedMember == name; }))
                fx.push_back([&h] { h.ClearInvitation(); });
        } else {
            TreeItem* item = InsertOwn(gameId, own, fx);
            item->gameName = game;
            const TreeItemId ownId = item->id;
            // currentGameItem must be set before AddPlayer runs: if the member's own entry fills
            // the game, AddPlayer compares this id to see that the own game is about to start.
            session_.Profile().Update([&](LobbyState& s) {
                s.ownItem = ownId;
                s.pendingGameName.clear();
                s.inGame = 1;
                s.currentGameName = game;
                s.currentGameItem = gameId;
            });
            fx.push_back([&h, gameId] { h.TreeChanged({TreeChange::Expanded, gameId}); });
            fx.push_back([&h, gameId] { h.TreeChanged({TreeChange::ScrolledToTop, gameId}); });
            fx.push_back([&h] { h.EndWaitCursor(); });
        }
        // Comes after the EndWaitCursor notice queued above, so a wait cursor begun for the now
        // full own game stays on.
        AddPlayer(entry, name, fx);
        fx.push_back([&h, gameId] { h.TreeChanged({TreeChange::Sorted, gameId}); });
        fx.push_back([&h] { h.UpdateCommandButtons(); });
    }
    Run(fx);
}

void LobbyTreeModel::OnPlayerLeftGame(const std::string& name) {
    // Clears the state of the member's own game only; for other players this does nothing. The
    // flag inGame is left alone, since RemoveLocked still needs it when the member's item moves
    // back to a room.
    if (name != session_.Profile().MemberName()) return;
    session_.Profile().Update([](LobbyState& s) {
        s.gameStarting = 0;
        s.startingGame = 0;
        s.pendingGameName.clear();
        s.pendingRoomName.clear();
        s.currentGameName.clear();
        s.currentGameItem = 0;
        s.gameRunning = 0;
    });
}

void LobbyTreeModel::SetGameOption(const std::string& game, int32_t type, int32_t value) {
    Effects fx;
    {
        std::lock_guard<std::mutex> g(lock_);
        TreeItem* entry = Find(game, TreeKind::Game);
        // Type 1 stores the value as it comes, while type 4 reduces it to 0 or 1, so a 2 switches
        // joining off. Other types change nothing in the game, but the command buttons are still
        // refreshed.
        if (entry && type == 1) {
            entry->prohibited = value;
            UpdateImageLocked(entry, fx);
        } else if (entry && type == 4) {
            entry->joinInProgress = value == 1 ? 1 : 0;
            UpdateImageLocked(entry, fx);
        }
        ClientHost& h = session_.Host();
        fx.push_back([&h] { h.UpdateCommandButtons(); });
    }
    Run(fx);
}

void LobbyTreeModel::MarkGameStarted(const std::string& game) {
    std::lock_guard<std::mutex> g(lock_);
    // No notice is sent; UpdateGameImage is the separate call for redrawing the game.
    if (TreeItem* entry = Find(game, TreeKind::Game)) entry->started = 1;
}

void LobbyTreeModel::OnGameStarted(int32_t flag) {
    session_.Profile().Update([flag](LobbyState& s) {
        s.startingGame = 0;
        // Once gameStarting is set, AddPlayer no longer marks the game as about to start when it
        // fills up. A non-zero flag only ends the waiting state and puts the status bar back.
        if (flag == 0) s.gameStarting = 1;
    });
    ClientHost& h = session_.Host();
    h.EndWaitCursor();
    if (flag == 0)
        h.SetStatusMessage(text::kGameInProgress, true);
    else
        h.RestoreStatusBar();
}

void LobbyTreeModel::UpdateGameImage(const std::string& game) {
    Effects fx;
    {
        std::lock_guard<std::mutex> g(lock_);
        // An unknown game gives a null pointer, which UpdateImageLocked accepts and ignores.
        UpdateImageLocked(Find(game, TreeKind::Game), fx);
    }
    Run(fx);
}

void LobbyTreeModel::UpdateMember(const std::string& name, int32_t flags,
                                  const std::string& location, const std::string& information,
                                  uint32_t address, int32_t port) {
    // The low six bits of flags are the skill and a value above 63 marks a moderator: 69 gives
    // skill 69 & 63 = 5 and moderator, 64 gives skill 0 and moderator. A negative value means
    // refresh, with no new data.
    const bool refresh = flags < 0;
    const int32_t skill = refresh ? -1 : (flags & 63);
    const bool moderator = flags > 63;
    const bool himself = name == session_.Profile().MemberName();
    Effects fx;
    ClientHost& h = session_.Host();
    {
        std::lock_guard<std::mutex> g(lock_);
        if (himself) {
            const bool firstTime = session_.Profile().Update([&](LobbyState& s) {
                // Moderator standing is only ever gained here: a later message without the mark
                // leaves it set. The menu is added on the change from off to on, so repeated
                // messages do not add it twice.
                const bool on = moderator || s.moderator;
                const bool first = on && !s.moderator;
                if (on) s.moderator = 1;
                if (!refresh) {
                    s.skill = skill;
                    s.location = location;
                    s.information = information;
                }
                return first;
            });
            if (firstTime) fx.push_back([&h] { h.AddModeratorMenu(); });
            if (session_.Profile().Read([](const LobbyState& s) { return s.moderator; })) {
                if (TreeItem* own = Find(name, TreeKind::Own)) {
                    // The own item is made anew on each move, so the mark is written to it again
                    // whenever the member is known as a moderator.
                    own->moderator = true;
                    Changed(own, fx);
                }
                fx.push_back([&h, name] { h.SetPrivateListPicture(name, kPrivateListModerator); });
            }
        } else if (moderator) {
            if (TreeItem* m = Find(name, TreeKind::Member)) {
                m->moderator = true;
                Changed(m, fx);
            }
            fx.push_back([&h, name] { h.SetPrivateListPicture(name, kPrivateListModerator); });
        }
        // The first update of the member after a pending change is taken as its answer. The flag
        // is cleared at once, so this happens a single time, and the new values go to the host
        // instead of the item.
        if (gamingProfileChangePending_ && himself) {
            gamingProfileChangePending_ = false;
            fx.push_back([&h] { h.EndWaitCursor(); });
            fx.push_back([&h, skill, location, information] {
                h.ChangeGamingProfile(skill, location, information);
            });
        } else if (!refresh) {
            // Other members are tried first; the own item is used only if no member has this name.
            if (TreeItem* m = Find(name, TreeKind::Member)) {
                m->skill = skill;
                m->location = location;
                m->information = information;
                m->address = address;
                m->udpPort = port;
                Changed(m, fx);
            } else if (TreeItem* own = Find(name, TreeKind::Own)) {
                if (skill >= 0) own->skill = skill;
                own->location = location;
                own->information = information;
                Changed(own, fx);
            }
        } else if (TreeItem* own = himself ? Find(name, TreeKind::Own) : nullptr) {
            Changed(own, fx);
        }
    }
    Run(fx);
}

TreeKind LobbyTreeModel::SetMemberNumbers(const std::string& name, const std::string& game,
                                          int32_t first, int32_t second) {
    std::lock_guard<std::mutex> g(lock_);
    // The result tells the caller who was meant: Member when the numbers were stored, Own for the
    // member himself, whose item takes no numbers, and Root when the name is unknown.
    if (TreeItem* m = Find(name, TreeKind::Member)) {
        m->gameName = game;
        m->firstNumber = first;
        m->secondNumber = second;
        return TreeKind::Member;
    }
    return Find(name, TreeKind::Own) ? TreeKind::Own : TreeKind::Root;
}

void LobbyTreeModel::SortGamePlayers(const std::string& game) {
    TreeItemId id = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (TreeItem* entry = Find(game, TreeKind::Game)) id = entry->id;
    }
    // The id is carried out of the locked block and the host called afterwards, so the host may
    // use the tree's look-ups. An id of 0 means the game was not found.
    if (id) session_.Host().TreeChanged({TreeChange::Sorted, id});
}

void LobbyTreeModel::ShowRoomListed(const std::string& roomName) {
    TreeItemId id = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (TreeItem* room = Find(roomName, TreeKind::Room)) id = room->id;
    }
    if (!id) return;
    // The room is expanded before it is scrolled, so that its children are part of the list when
    // the top is set.
    session_.Host().TreeChanged({TreeChange::Expanded, id});
    session_.Host().TreeChanged({TreeChange::ScrolledToTop, id});
}

void LobbyTreeModel::SetInitialJoin(int32_t state) {
    std::lock_guard<std::mutex> g(lock_);
    // Setting 0 lets AddRoom join the next new room without a password by itself again.
    initialJoin_ = state;
}

void LobbyTreeModel::SetGamingProfileChangePending(bool pending) {
    std::lock_guard<std::mutex> g(lock_);
    gamingProfileChangePending_ = pending;
}

// ---- look-ups -----------------------------------------------------------------------

std::string LobbyTreeModel::GetRoomName(int32_t roomId) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* room = RoomById(roomId);
    return room ? room->name : std::string();
}

bool LobbyTreeModel::GetRoomServerAddress(int32_t roomId, std::string* host, int32_t* port) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* room = RoomById(roomId);
    // On false the two outputs are left untouched, so the caller must test the result first. The
    // look-ups for game servers and members behave alike.
    if (!room) return false;
    *host = room->host;
    *port = room->port;
    return true;
}

bool LobbyTreeModel::GetGameServerAddress(const std::string& game, std::string* host,
                                          int32_t* port) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* entry = Find(game, TreeKind::Game);
    if (!entry) return false;
    *host = entry->host;
    *port = entry->port;
    return true;
}

bool LobbyTreeModel::GetGameNumbers(const std::string& game, int32_t numbers[4]) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* entry = Find(game, TreeKind::Game);
    // Unlike the address look-ups, this one writes its output in either case: an unknown game
    // gives four zeros and false.
    for (int i = 0; i < 4; ++i) numbers[i] = entry ? entry->numbers[i] : 0;
    return entry != nullptr;
}

bool LobbyTreeModel::GameStarted(const std::string& game) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* entry = Find(game, TreeKind::Game);
    // False stands both for a game that has not started and for one that is not in the tree.
    return entry && entry->started;
}

bool LobbyTreeModel::GetMemberAddress(const std::string& name, uint32_t* address,
                                      int32_t* port) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* m = Find(name, TreeKind::Member);
    if (!m) return false;
    *address = m->address;
    *port = m->udpPort;
    return true;
}

std::vector<TreePlayer> LobbyTreeModel::GamePlayers(const std::string& game) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<TreePlayer> out;
    TreeItem* entry = Find(game, TreeKind::Game);
    if (!entry) return out;
    for (TreeItemId c : ChildIds(entry->id)) {
        const TreeItem* i = FindId(c);
        // The member's own item has the kind Own and is left out, so the result holds the other
        // players only, in the order their items were made.
        if (i->kind == TreeKind::Member)
            out.push_back({i->name, i->address, i->udpPort, i->firstNumber, i->secondNumber});
    }
    return out;
}

int32_t LobbyTreeModel::CurrentRoomOption(int k) const {
    // Options are counted from 1: k = 13 reads options[12], the one MemberEnteredRoom checks for
    // the UDP test.
    if (k < 1 || k > kRoomOptionCount) return 0;
    const TreeItemId id =
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
    // The room id was read before this lock, so the room may have gone in the meantime; FindId
    // then returns null and the defaults of a fresh TreeItem apply.
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* room = FindId(id);
    return room ? room->options[k - 1] : TreeItem{}.options[k - 1];
}

std::string LobbyTreeModel::CurrentRoomGameType() const {
    const TreeItemId id =
        session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* room = FindId(id);
    return room ? room->gameType : std::string();
}

int32_t LobbyTreeModel::RoomTotal() const {
    std::lock_guard<std::mutex> g(lock_);
    return roomTotal_;
}

int32_t LobbyTreeModel::InitialJoin() const {
    std::lock_guard<std::mutex> g(lock_);
    return initialJoin_;
}

bool LobbyTreeModel::GetItem(TreeItemId id, TreeItem* item) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* i = FindId(id);
    // A copy of the item, which the caller can use without the lock; it does not follow later
    // changes.
    if (i) *item = *i;
    return i != nullptr;
}

std::vector<bool> LobbyTreeModel::GetItems(const std::vector<TreeItemId>& ids,
                                           std::vector<TreeItem>* items) const {
    std::vector<bool> found(ids.size(), false);
    // Slots whose id is not found are not written and keep what the vector held before, so the
    // returned flags decide which entries count.
    items->resize(ids.size());
    // One lock covers the whole batch, so the copies belong to the same state of the tree.
    std::lock_guard<std::mutex> g(lock_);
    for (size_t k = 0; k < ids.size(); ++k)
        if (TreeItem* i = FindId(ids[k])) {
            (*items)[k] = *i;
            found[k] = true;
        }
    return found;
}

bool LobbyTreeModel::FindItem(const std::string& name, TreeKind kind, TreeItem* item) const {
    std::lock_guard<std::mutex> g(lock_);
    TreeItem* i = Find(name, kind);
    if (i) *item = *i;
    return i != nullptr;
}

std::vector<TreeItemId> LobbyTreeModel::Children(TreeItemId id) const {
    std::lock_guard<std::mutex> g(lock_);
    const std::set<TreeItemId>& ids = ChildIds(id);
    return std::vector<TreeItemId>(ids.begin(), ids.end());
}

std::vector<TreeItem> LobbyTreeModel::ItemsOfKind(TreeKind kind) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<TreeItemId> ids;
    for (const auto& [name, same] : Named(kind)) ids.insert(ids.end(), same.begin(), same.end());
    // The name index groups the ids by name; sorting by id restores the order in which the items
    // were made.
    std::sort(ids.begin(), ids.end());
    std::vector<TreeItem> out;
    out.reserve(ids.size());
    for (TreeItemId id : ids) out.push_back(*FindId(id));
    return out;
}

bool LobbyTreeModel::AnyOfKind(TreeKind kind,
                               const std::function<bool(const TreeItem&)>& pred) const {
    // The predicate runs with the lock held, and std::mutex cannot be taken twice by one thread,
    // so it must not call the tree's public methods. It should look only at the item it is given.
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [name, same] : Named(kind))
        for (TreeItemId id : same)
            if (pred(*FindId(id))) return true;
    return false;
}

void LobbyTreeModel::LeaveGame() {
    // Each connection is told only if it exists, the room server before the game server. The tree
    // and the profile are not changed here.
    if (std::shared_ptr<RoomServerConnection> room = session_.Room()) room->LeaveGame();
    if (std::shared_ptr<GameServerConnection> game = session_.GameServer()) game->SendLeaveGame();
    session_.Host().RestoreStatusBar();
}
