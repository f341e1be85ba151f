// LobbyTreeModel: the data of the lobby tree: the service's rooms under the root, and
// under the member's current room its members and games, with the members of each
// game under the game. The lobby and room server handlers change it and look things up
// in it directly from their receive threads; the lobby's tree view shows it, told of
// each change through ClientHost::TreeChanged. No receive thread ever waits on the
// user interface for it.
//
// Every item has an id (never reused; 0 is none). Names are compared exactly. Every
// operation takes the model's lock; the lobby state it changes is the member's
// UserProfile (taken after the model's lock); what it asks of the lobby window, the
// view and the tree's requests is done after the lock is released. Lock order: the
// roster lock, then the model, then the profile.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/member/UserProfile.h"

class ClientSession;

enum class TreeKind : int32_t { Root = 1, Room = 2, Game = 3, Member = 4, Own = 5 };

constexpr int kRoomOptionCount = 13;

struct TreeItem {
    TreeItemId id = 0;
    TreeKind kind = TreeKind::Root;
    TreeItemId parent = 0;
    std::string name;
    // A room.
    int32_t roomId = -1;
    std::string gameType, description, password;
    int32_t population = 0;
    bool current = false;
    // Option k of message 401 at index k - 1.
    int32_t options[kRoomOptionCount] = {1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    // A room's or a game's server.
    std::string host;
    int32_t port = -1;
    // A game: its players (the captain first), the four numbers of 403 (number 1,
    // maximum players, number 3, the player-number multiplier) and its state.
    std::vector<std::string> players;
    int32_t playerCount = 0;
    int32_t numbers[4] = {0, 0, 0, 0};
    int32_t joinInProgress = 0;
    int32_t prohibited = 0;
    int32_t started = 0;
    int32_t full = 0;
    // A member (or the member himself).
    std::string gameName;
    bool inGame = false;
    int32_t firstNumber = -1;
    int32_t secondNumber = -1;
    int32_t skill = -1;
    std::string location, information;
    uint32_t address = 0;
    int32_t udpPort = 0;
    bool moderator = false;
};

// Another member listed under a game, as the roster needs him.
struct TreePlayer {
    std::string name;
    uint32_t address = 0;
    int32_t udpPort = 0;
    int32_t firstNumber = -1;
    int32_t secondNumber = -1;
};

class LobbyTreeModel {
public:
    explicit LobbyTreeModel(ClientSession& session);
    ~LobbyTreeModel();
    LobbyTreeModel(const LobbyTreeModel&) = delete;
    LobbyTreeModel& operator=(const LobbyTreeModel&) = delete;

    // ---- what the handlers and the lobby change -------------------------------------
    // The member's own entry under the root (the lobby window, once its tree exists).
    void InitTree();
    void AddRoom(const std::string& name, int32_t roomId, const std::string& gameType,
                 const std::string& password, const std::string& description,
                 const std::string& host, int32_t population, int32_t port);
    void SetRoomOptions(int32_t roomId, const int32_t options[kRoomOptionCount]);
    void SetRoomPopulation(int32_t roomId, int32_t population);
    void RemoveItem(const std::string& name, TreeKind kind);
    void MemberEnteredRoom(int32_t roomId, const std::string& name);
    void AddGame(const std::string& name, const std::string& host, const int32_t numbers[4],
                 int32_t port);
    void PlayerJoinedGame(const std::string& game, int32_t first, int32_t second,
                          const std::string& name);
    void OnPlayerLeftGame(const std::string& name);
    void SetGameOption(const std::string& game, int32_t type, int32_t value);
    void MarkGameStarted(const std::string& game);
    void OnGameStarted(int32_t flag);
    void UpdateGameImage(const std::string& game);
    // flags: the skill in the low six bits, above 63 a moderator; a negative value
    // gives no new profile (a refresh).
    void UpdateMember(const std::string& name, int32_t flags, const std::string& location,
                      const std::string& information, uint32_t address, int32_t port);
    // 420: the member's entry gets (game, first, second) when it is another member's.
    // The kind of the entry found, or Root when there is none.
    TreeKind SetMemberNumbers(const std::string& name, const std::string& game, int32_t first,
                              int32_t second);
    void SortGamePlayers(const std::string& game);
    // The end of a room's listing: the room is expanded and scrolled to the top.
    void ShowRoomListed(const std::string& roomName);
    void SetGamingProfileChangePending(bool pending);
    // The automatic first join gave up (2): later failures are the member's own.
    void SetInitialJoin(int32_t state);
    // The member leaves his game: the room server is told (615), the game server too
    // (106) when there is a connection to it, and the status bar is restored.
    void LeaveGame();

    // ---- look-ups -----------------------------------------------------------------
    std::string GetRoomName(int32_t roomId) const;
    bool GetRoomServerAddress(int32_t roomId, std::string* host, int32_t* port) const;
    bool GetGameServerAddress(const std::string& game, std::string* host, int32_t* port) const;
    // The game's four numbers; zeros and false when it is not listed.
    bool GetGameNumbers(const std::string& game, int32_t numbers[4]) const;
    bool GameStarted(const std::string& game) const;
    // Another member's entry (kind 4): his address and UDP port; false without one.
    bool GetMemberAddress(const std::string& name, uint32_t* address, int32_t* port) const;
    // The other members listed under the game's entry.
    std::vector<TreePlayer> GamePlayers(const std::string& game) const;
    // Option k (1 to 13) of the member's current room; its default without a room.
    int32_t CurrentRoomOption(int k) const;
    std::string CurrentRoomGameType() const;
    int32_t RoomTotal() const;
    int32_t InitialJoin() const;
    // A copy of an item (by id, or by name and kind: the first made); false when absent.
    bool GetItem(TreeItemId id, TreeItem* item) const;
    bool FindItem(const std::string& name, TreeKind kind, TreeItem* item) const;
    // Copies of many items under one lock: items[k] is ids[k]'s where found[k].
    std::vector<bool> GetItems(const std::vector<TreeItemId>& ids,
                               std::vector<TreeItem>* items) const;
    // The ids of an item's children, in the order they were added.
    std::vector<TreeItemId> Children(TreeItemId id) const;
    // Copies of the items of a kind, in the order they were made.
    std::vector<TreeItem> ItemsOfKind(TreeKind kind) const;
    // Whether an item of the kind satisfies pred (called under the model's lock: it
    // must not call out of the model).
    bool AnyOfKind(TreeKind kind, const std::function<bool(const TreeItem&)>& pred) const;
    TreeItemId RootId() const { return root_; }

private:
    using Effects = std::vector<std::function<void()>>;
    void Index(TreeItem* item);
    void IndexRoom(TreeItem* room);
    void Unindex(TreeItem* item);
    void Erase(TreeItemId id);
    const std::set<TreeItemId>& ChildIds(TreeItemId id) const;
    TreeItem* Find(const std::string& name, TreeKind kind) const;
    TreeItem* FindId(TreeItemId id) const;
    TreeItem* RoomById(int32_t roomId) const;
    TreeItem* Insert(TreeKind kind, TreeItemId parent, const std::string& name, Effects& fx);
    // The member's own entry, with his gaming profile.
    TreeItem* InsertOwn(TreeItemId parent, const std::string& own, Effects& fx);
    void Delete(TreeItemId id, Effects& fx);
    void DeleteChildren(TreeItemId id, Effects& fx);
    void RemoveLocked(const std::string& name, TreeKind kind, Effects& fx);
    void RemovePlayer(TreeItem* game, const std::string& name, Effects& fx);
    void AddPlayer(TreeItem* game, const std::string& name, Effects& fx);
    void UpdateImageLocked(TreeItem* game, Effects& fx);
    void Changed(const TreeItem* item, Effects& fx);
    void Run(Effects& fx);

    ClientSession& session_;
    mutable std::mutex lock_;
    std::unordered_map<TreeItemId, std::unique_ptr<TreeItem>> byId_;
    // By kind, then name: the ids of the items of that name, in the order made.
    using ByName = std::unordered_map<std::string, std::vector<TreeItemId>>;
    ByName& Named(TreeKind kind) { return byName_[static_cast<size_t>(kind) % kKinds]; }
    const ByName& Named(TreeKind kind) const {
        return byName_[static_cast<size_t>(kind) % kKinds];
    }
    static constexpr size_t kKinds = 6;
    ByName byName_[kKinds];
    std::unordered_map<int32_t, std::set<TreeItemId>> rooms_;        // by room id
    std::unordered_map<TreeItemId, std::set<TreeItemId>> children_;  // ids grow: made order
    TreeItemId nextId_ = 1;
    TreeItemId root_ = 0;
    int32_t initialJoin_ = 0;  // 0 before any join, 1 during the automatic one, 2 after
    bool gamingProfileChangePending_ = false;
    int32_t roomTotal_ = 0;
};
