// ClientHost: everything the server connections ask of the lobby's windows: message
// boxes and the status bar, the lobby window (room chat, lists, buttons), the tree's
// view and the tree's requests, the game request dialog, the game chat window and the
// news window.
//
// The receive threads call these operations directly; an implementation must be safe
// to call from any thread and must never make a receive thread wait on the user
// interface while it holds a lock the interface may want. The lobby implements it
// with its windows; tests use a recording fake. The connections never call it while
// holding a lock of their own.
//
// Texts are the system's 8-bit texts; texts that come from servers are passed as they
// came and must be shown as plain text, never as markup or as a format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxIcon { None, Exclamation, Information, Question, Stop };
struct BoxStyle {
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};
// The button a box was closed with.
enum BoxAnswer : int32_t { kBoxOk = 1, kBoxCancel = 2, kBoxYes = 6, kBoxNo = 7 };

// The lobby colour scheme's chat colours.
enum class ChatColour { SenderA, SenderB, Text, PrivateSender, PrivateText, Notice, Moderator };

struct ChatLine {
    std::string sender;  // empty: a line without a sender
    std::string text;
    ChatColour senderColour = ChatColour::SenderA;
    ChatColour textColour = ChatColour::Text;
};

// Pictures of the private chat list.
constexpr int32_t kPrivateListMember = 218;
constexpr int32_t kPrivateListModerator = 395;

// A change of the lobby tree's model for its view to show (ids are the model's item
// ids, LobbyTreeModel.h).
struct TreeChange {
    enum Op {
        Inserted,         // item added as the last child of parent
        Removed,          // item and its children gone
        ChildrenRemoved,  // every child of item gone
        Changed,          // label, picture or status of item
        Expanded,
        Selected,
        ScrolledToTop,
        Sorted,  // the children of item are to be sorted again
    };
    Op op;
    uint32_t item;
    uint32_t parent = 0;
};

class ClientHost {
public:
    virtual ~ClientHost() = default;

    // ---- boxes, status bar, cursor ------------------------------------------------
    // An empty caption is the library's own caption. The answer is a BoxAnswer.
    virtual int32_t ShowMessageBox(const std::string& text, const std::string& caption,
                                   BoxStyle style) = 0;
    virtual int32_t ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) = 0;
    // The connection error box: the text chosen by the socket error code.
    virtual void ShowConnectionError(const std::string& caption, int32_t code) = 0;
    // The status bar's one-pane message (contrast: in the contrast colour), and back.
    virtual void SetStatusMessage(const std::string& text, bool contrast) = 0;
    virtual void RestoreStatusBar() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void Beep() = 0;
    // A diagnostic line (never holds a password or a message's contents).
    virtual void Log(const std::string& line) = 0;

    // ---- the lobby window --------------------------------------------------------
    virtual void AddChatLine(const ChatLine& line) = 0;
    virtual void SetChatCaption(const std::string& caption) = 0;
    virtual void ClearChat() = 0;
    virtual void ShowModeratorPage(const std::string& sender, const std::string& room,
                                   const std::string& text) = 0;
    virtual void UpdateCommandButtons() = 0;
    virtual bool IsMuted(const std::string& member) = 0;
    virtual bool IsPreferred(const std::string& member) = 0;
    virtual void AddToPrivateList(const std::string& member, int32_t picture) = 0;
    virtual void SetPrivateListPicture(const std::string& member, int32_t picture) = 0;
    virtual void RemoveFromPrivateList(const std::string& member) = 0;
    virtual void ClearPrivateList() = 0;
    // A room's game type for the Create Room dialog's list (added once).
    virtual void AddGameType(const std::string& type) = 0;
    // The moderator tools menu (added once, the first time).
    virtual void AddModeratorMenu() = 0;
    virtual void BringLobbyToFront() = 0;

    // ---- the tree's view and requests -----------------------------------------------
    virtual void TreeChanged(const TreeChange& change) = 0;
    // The tree's join request (the automatic first join, a created room).
    virtual void JoinRoomRequest(int32_t roomId) = 0;
    virtual void OnRoomJoinFailed(int32_t result) = 0;
    virtual void OnRoomCreateFailed(int32_t result) = 0;
    virtual void OnGameCreateFailed(int32_t result) = 0;
    virtual void OnGameJoinFailed(int32_t result) = 0;
    virtual void OnFindMemberReply(int32_t roomId) = 0;
    virtual void CancelViewRequest(int32_t flag) = 0;
    // The View Players / View Games list (the view state is in the UserProfile).
    virtual void ShowViewListDialog(const std::vector<std::string>& lines) = 0;
    virtual void ClearInvitation() = 0;
    // Asks the game that loaded the library.
    virtual bool IsGameTypeSupported(const std::string& gameType) = 0;
    // The Gaming Profile dialog with these values; on OK the lobby sends them (109).
    virtual void ChangeGamingProfile(int32_t skill, const std::string& location,
                                     const std::string& information) = 0;

    // ---- dialogs and other windows ------------------------------------------------
    // The game request dialog (its count-down included): 1 for OK, else 0. ownerTop:
    // owned by the top window (a game is starting or running), else by the lobby.
    virtual int32_t RunGameRequest(const std::string& text, bool ownerTop) = 0;
    virtual bool GameChatExists() = 0;
    // Starts the game chat window; false when it could not be started.
    virtual bool StartGameChat() = 0;
    virtual void CloseGameChat() = 0;
    virtual void AddGameChatLine(const ChatLine& line) = 0;
    virtual void AddGameChatPlayer(const std::string& member) = 0;
    virtual void RemoveGameChatPlayer(const std::string& member) = 0;
    // Restored and brought to the foreground.
    virtual void ShowGameChatInFront() = 0;
    // A news window with the text; false when it could not be started.
    virtual bool StartNewsWindow(const std::string& text, int32_t justNewMessages) = 0;
};
