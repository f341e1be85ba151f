// The lobby window: the rooms, games and members tree, the room chat with its entry,
// the private chat list, the picture buttons, the banner's place and the status bar,
// with its menus and commands. It lives on the UI thread from the session's start to
// its end.
//
// The server connections' threads call its operations from any thread; each is queued
// and done on the UI thread in order (UiQueue), so no receive thread ever waits for the
// window. Requests to the servers that the window's commands make run on the lobby's
// worker thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/connections/ClientHost.h"
#include "client/connections/LobbyWindows.h"
#include "host/ui_form.h"
#include "lobby/layout.h"
#include "lobby/look.h"
#include "lobby/memberlists.h"
#include "lobby/privatelist.h"
#include "lobby/statusbar.h"
#include "lobby/treeview.h"
#include "lobby/uiqueue.h"

class ClientSession;

namespace lobby {

struct CommandState;
class GameChat;
class LobbyRequests;
class Worker;

// Command ids of the lobby window's menus (the buttons use their control ids).
namespace cmd {
constexpr int kPageModerator = 57770, kComplaint = 57681, kExit = 57667, kFindOpponent = 57680,
              kPreferredOpponents = 57754, kChangeGamingProfile = 57678,
              kChangeMembershipProfile = 57686, kShowGameChat = 57767, kPreferences = 57766,
              kOnlineHelp = 57669, kHomePage = 57689, kMessageBoards = 57690, kGameNews = 57705,
              kGameSearch = 57775, kStrategyGuides = 57776, kTournaments = 57777,
              kMakerHome = 57688, kPolicy = 57768, kAbout = 57673;
constexpr int kJoinRoom = 57694, kSortRoom = 57748, kCreateGame = 57714, kViewPlayers = 57720,
              kViewGames = 57718, kPingRoom = 57744, kInvitePlayer = 57697, kMutePlayer = 57741,
              kPreferredOpponent = 57722, kJoinGame = 57701, kLeaveGame = 57713, kStartGame = 57710,
              kPingGame = 57743, kCreateRoom = 57711, kPingLobby = 57745;
constexpr int kCopy = 57759, kClearAll = 57764, kSelectAll = 57760, kMuteAll = 57684,
              kMaskObscenities = 57763, kClearSelections = 57755;
constexpr int kRemoveFromGame = 1084, kBan15 = 1085, kBanRestart = 1086, kModeratorMessage = 1087,
              kBanUnban = 1088;
constexpr int kInitTree = 1024;
constexpr int kSystemClose = 0xF060;  // the close box, the system menu, the exit button
}  // namespace cmd

// The game's window commands (the exported lobby window command).
enum class WindowAction { kMinimise = 0, kRestore = 1, kRaise = 2 };

class LobbyWindow : public host::ui::FormHandler, public LobbyWindows {
public:
    LobbyWindow(ClientSession& session, std::shared_ptr<Worker> worker, MemberLists& lists);
    ~LobbyWindow() override;
    void SetRequests(LobbyRequests* requests) { requests_ = requests; }
    // The game chat window's owner, which the window's command shows and hides.
    void SetGameChat(GameChat* chat) { gameChat_ = chat; }

    // Makes and shows the window (any thread but the UI thread's own work); false when
    // it cannot be made (no window system).
    bool Create();
    // The session's end: the member's values saved, the window destroyed.
    void Close();
    host::ui::WindowId Id() const { return id_; }
    bool Exists() const { return id_ != 0; }

    // ---- operations for any thread (queued) ----
    void AddChatLine(const std::string& text, int textColour, const std::string& prefix,
                     int prefixColour);
    void AddChatLine(const ChatLine& line);
    void ClearChatDisplay();
    void SetChatCaption(const std::string& caption);
    void ShowModeratorPage(const std::string& sender, const std::string& room,
                           const std::string& text);
    void UpdateCommandButtons();
    void AddToPrivateList(const std::string& name, int32_t picture);
    void SetPrivateListPicture(const std::string& name, int32_t picture);
    void RemoveFromPrivateList(const std::string& name);
    void ClearPrivateList();
    int32_t GetPrivateListPicture(const std::string& name) const {
        return privateList_.Picture(name);
    }
    void AddGameType(const std::string& type);
    std::vector<std::string> GameTypes() const;
    void AddModeratorMenu();
    void BringToFront();
    void TreeChanged(const TreeChange& change);
    // The status bar's message (contrast: in the contrast colour) and the panes again.
    void SetStatusMessage(const std::string& text, bool contrast);
    void RestoreStatusBar();
    void SetToolTipsActive(bool active);
    void WindowCommand(WindowAction action);
    // Posted commands (the tree's double-clicks, the commands' follow-ups).
    void PostCommand(int id);
    // The tree's entry selected, as by the member.
    void SelectTreeItem(TreeItemId id);
    void SortCurrentRoomNow();

    // Up to three echoes to the host, one at a time in the library: the first time, or -1.
    int32_t PingServer(const std::string& host);

    // ---- what the commands and requests read (any thread) ----
    TreeItemId SelectedItem() const { return selected_; }
    MemberLists& Lists() { return lists_; }
    std::string ChatText();  // the room chat's text, lines ended by CR LF

    // ---- the exports' operations (LobbyWindows.h; UI thread) ----
    void* LobbyHandle() override;
    void* GameChatHandle() override;
    void ShowLobby() override;
    void HideLobby() override;
    void RaiseLobby() override;
    void RestoreLobby() override;
    void MinimiseLobby() override;
    void ShowGameChat() override;
    void HideGameChat() override;

    // ---- tests ----
    // Work queued for the UI thread and not yet taken.
    size_t Waiting() const { return queue_.Waiting(); }
    // Runs the queued work now and waits for it.
    void RunQueued();
    // Work with the window's form on the UI thread, after the queued work.
    bool WithForm(const std::function<void(host::ui::Form&)>& work);
    const LobbyLayout& Layout() const { return layout_; }
    const LobbyFontMetrics& Metrics() const { return metrics_; }
    const ColourScheme& Colours() const { return colours_; }
    const LobbyFont& Font() const { return font_; }
    bool HasResourcePack() const { return pack_ != nullptr; }

    // ---- the form's handler (UI thread) ----
    void OnOpen(host::ui::Form& f) override;
    void OnWindowEvent(host::ui::Form& f, const host::ui::EventInfo& e) override;
    bool OnKey(host::ui::Form& f, int target, const host::ui::KeyPress& key) override;

    // The window's form made from its look (exposed for the layout tests).
    host::ui::FormSpec Spec() const;

private:
    friend class LobbyRequests;
    void Queue(std::function<void(host::ui::Form&)> work);
    // A slice runs soon (for the work gathered after the slice), in no particular order.
    void Wake();
    void AfterSlice();
    host::ui::Form* form() const { return form_; }

    // UI thread.
    void AddLine(host::ui::Form& f, const std::string& text, uint32_t textRgb,
                 const std::string& prefix, uint32_t prefixRgb);
    void SelectItem(host::ui::Form& f, TreeItemId id);
    void ShowStatusOf(host::ui::Form& f, TreeItemId id);
    void ApplyButtons(host::ui::Form& f);
    void Resize(host::ui::Form& f, int cx, int cy);
    void OnCommand(host::ui::Form& f, int id);
    void OnMenuOpening(host::ui::Form& f, int index);
    void OnTreeMenu(host::ui::Form& f, TreeItemId id, int x, int y);
    void OnDoubleClick(host::ui::Form& f, TreeItemId id);
    void AskToExit();

    // Commands (commands.cpp).
    void CreateRoomCommand(host::ui::Form& f);
    void JoinRoomCommand(host::ui::Form& f);
    void JoinGameCommand(host::ui::Form& f);
    void InviteCommand(host::ui::Form& f);
    void LeaveCommand(host::ui::Form& f);
    void PingCommand(host::ui::Form& f, int id);
    void ViewCommand(host::ui::Form& f, int kind);
    void MutePlayerCommand(host::ui::Form& f);
    void MuteAllCommand();
    void PreferredOpponentCommand(host::ui::Form& f);
    void WebPageCommand(int id);
    void SendPublic(host::ui::Form& f);
    void SendPrivate(host::ui::Form& f);
    void ModeratorAction(host::ui::Form& f, int id);
    // The commands that open the member's dialogs (dialogcommands.cpp); false for others.
    bool DialogCommand(host::ui::Form& f, int id);
    void ComplaintCommand(host::ui::Form& f);
    std::vector<std::string> MemberNamesWith(const std::vector<std::string>& extra) const;
    void FocusEntry(host::ui::Form& f);
    void ChooseAndRepeat(host::ui::Form& f, const std::vector<std::string>& names,
                         const char* caption, const char* text, TreeKind kind, int command);
    CommandState State() const;

    ClientSession& session_;
    std::shared_ptr<Worker> workerKept_;
    Worker& worker_;
    MemberLists& lists_;
    LobbyRequests* requests_ = nullptr;
    std::atomic<GameChat*> gameChat_{nullptr};
    std::unique_ptr<ResourcePack> pack_;
    ColourScheme colours_;
    LobbyFont font_;
    LobbyFontMetrics metrics_;
    int language_ = 0;
    uint32_t buttonFace_ = 0xC0C0C0, buttonText_ = 0;
    LobbyLayout layout_;
    std::atomic<host::ui::WindowId> id_{0};
    std::atomic<bool> open_{false};   // from the window's making to its closing
    host::ui::Form* form_ = nullptr;  // UI thread
    UiQueue queue_;
    TreeView tree_;
    StatusBar status_;
    PrivateList privateList_;
    std::atomic<TreeItemId> selected_{0};
    std::atomic<bool> buttonsDirty_{false};
    bool moderatorMenu_ = false;  // UI thread
    // Items to show again and lists to sort again after the slice: gathered as the tree
    // changes (any thread), each once however often it changed.
    struct AfterSliceWork {
        std::mutex lock;
        std::unordered_set<TreeItemId> changed, sorted;
        bool queued = false;
    };
    AfterSliceWork pending_;
    // The changes of the tree and of the private chat list, gathered (any thread) into
    // the batch at the end of the queue and shown together on the UI thread, a slice's
    // worth at a time, in the order they came.
    struct ViewChange {
        enum Kind : uint8_t { kTree, kListAdd, kListRemove, kListPicture };
        Kind kind = kTree;
        TreeChange tree;
        std::string name;
        int32_t picture = 0;
    };
    struct ViewBatch {
        std::vector<ViewChange> changes;  // under batchLock_ until taken
        bool taken = false;               // the UI thread has it: no more are added
        size_t done = 0;                  // UI thread
    };
    void Gather(ViewChange change);
    bool ShowBatch(host::ui::Form& f, ViewBatch& batch, UiQueue::Clock::time_point until);
    void ShowListChange(host::ui::Form& f, const ViewChange& c);
    std::mutex batchLock_;
    std::shared_ptr<ViewBatch> openBatch_;
    bool chatEnterLastPublic_ = true;
    std::mutex pingLock_;
    mutable std::mutex typesLock_;
    std::vector<std::string> gameTypes_;
};

// Whether the member is in any game state (joined or created, starting, running).
bool InAnyGameState(const LobbyState& s);

}  // namespace lobby
