// RecordingHost: a ClientHost, GameEvents and GameLinks that records every call as one
// event line ("box|TEXT|CAPTION|ICON", "tree|Inserted|7|1", ...) and answers from
// settings a test chooses. Safe to call from any thread; tests wait for events to
// appear.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "client/connections/ClientHost.h"
#include "client/connections/GameSide.h"

// Stands in for the user interface, the game's callbacks and its links in one object, so their
// events share a single list and their relative order can be checked. A test sets the public
// fields, passes the object to a session as its host, then reads or waits for events. The answer
// fields are plain members, mostly read without lock_, so set them before another thread can make
// the call.
class RecordingHost : public ClientHost, public GameEvents, public GameLinks {
public:
    // ---- answers and hooks (set before the calls they answer) -----------------------
    int32_t boxAnswer = kBoxOk;
    // Returned by RunGameRequest once its hook, if there is one, has finished.
    int32_t gameRequestAnswer = 1;
    // Members for whom IsMuted and IsPreferred answer true. Names must match exactly, including
    // case; both sets start empty.
    std::set<std::string> muted, preferred;
    bool gameTypeSupported = true;
    // When false, StartGameChat records "game-chat-not-started", returns false and does not mark
    // the chat as open.
    bool gameChatStarts = true;
    bool newsStarts = true;
    // This flag and the other registration flags below start false, so by default the game
    // callbacks report that nobody took the event, though it is still recorded.
    bool userDisconnectedRegistered = false;
    bool specialChatRegistered = false;
    // Returned by HandlesOwnChat, which leaves no event behind.
    bool handlesOwnChat = false;
    bool customServerRegistered = false;
    bool udpTestCreated = true;
    bool udpTestStarts = true;
    // The result handed back for each open request. Opening and closing calls do not change it, so
    // repeated requests get the same answer until a test sets another.
    GameLinks::Result gameMessageLink = GameLinks::Result::Opened;
    GameLinks::Result udpGameLink = GameLinks::Result::Opened;
    // Called (outside the recorder's lock) for the tree's join request.
    std::function<void(int32_t)> onJoinRoomRequest;
    // Called for RunGameRequest before it answers (a test can block the thread there).
    std::function<void()> onGameRequest;

    // ---- what was recorded ---------------------------------------------------------
    std::vector<std::string> Events() const;
    // The events that start with prefix (tree changes are left out unless asked for).
    std::vector<std::string> Matching(const std::string& prefix) const;
    // Counts by prefix, not by whole event: "connected|1" would also count "connected|10". Zero
    // means no match so far, not that none will come.
    size_t Count(const std::string& prefix) const { return Matching(prefix).size(); }
    bool Has(const std::string& event) const;
    // Waits until at least n events start with prefix; false when time ran out.
    bool WaitFor(const std::string& prefix, size_t n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Forgets the events only. Answers, hooks and the open state of the game chat stay, and a
    // later WaitFor counts from zero.
    void Clear();
    // The const view of the same flag that GameChatExists gives the client.
    bool GameChatOpen() const;

    // ---- ClientHost -----------------------------------------------------------------
    int32_t ShowMessageBox(const std::string& text, const std::string& caption,
                           BoxStyle style) override;
    int32_t ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) override;
    void ShowConnectionError(const std::string& caption, int32_t code) override;
    void SetStatusMessage(const std::string& text, bool contrast) override;
    void RestoreStatusBar() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override;
    void Log(const std::string& line) override;
    void AddChatLine(const ChatLine& line) override;
    void SetChatCaption(const std::string& caption) override;
    void ClearChat() override;
    void ShowModeratorPage(const std::string& sender, const std::string& room,
                           const std::string& text) override;
    void UpdateCommandButtons() override;
    bool IsMuted(const std::string& member) override;
    bool IsPreferred(const std::string& member) override;
    void AddToPrivateList(const std::string& member, int32_t picture) override;
    void SetPrivateListPicture(const std::string& member, int32_t picture) override;
    void RemoveFromPrivateList(const std::string& member) override;
    void ClearPrivateList() override;
    void AddGameType(const std::string& type) override;
    void AddModeratorMenu() override;
    void BringLobbyToFront() override;
    void TreeChanged(const TreeChange& change) override;
    void JoinRoomRequest(int32_t roomId) override;
    void OnRoomJoinFailed(int32_t result) override;
    void OnRoomCreateFailed(int32_t result) override;
    void OnGameCreateFailed(int32_t result) override;
    void OnGameJoinFailed(int32_t result) override;
    void OnFindMemberReply(int32_t roomId) override;
    void CancelViewRequest(int32_t flag) override;
    void ShowViewListDialog(const std::vector<std::string>& lines) override;
    void ClearInvitation() override;
    bool IsGameTypeSupported(const std::string& gameType) override;
    void ChangeGamingProfile(int32_t skill, const std::string& location,
                             const std::string& information) override;
    int32_t RunGameRequest(const std::string& text, bool ownerTop) override;
    bool GameChatExists() override;
    bool StartGameChat() override;
    void CloseGameChat() override;
    void AddGameChatLine(const ChatLine& line) override;
    void AddGameChatPlayer(const std::string& member) override;
    void RemoveGameChatPlayer(const std::string& member) override;
    void ShowGameChatInFront() override;
    bool StartNewsWindow(const std::string& text, int32_t justNewMessages) override;

    // ---- GameEvents -----------------------------------------------------------------
    void Connected(int32_t connected) override;
    void PlayerLeft(int32_t playerNumber) override;
    void PlayerJoined() override;
    bool UserDisconnected(int32_t ownPlayerNumber) override;
    bool SpecialChat(const std::string& text, const std::string& sender, int32_t kind) override;
    bool HandlesOwnChat() override;
    void PublicInfo(const uint8_t* record, size_t size) override;
    bool CustomServerReply(const uint8_t* data, size_t size) override;

    // ---- GameLinks ------------------------------------------------------------------
    Result OpenGameMessageLink(const std::string& host, int32_t port) override;
    void CloseGameMessageLink() override;
    Result OpenUdpGameLink(const std::string& host, int32_t port) override;
    void CloseUdpGameLink() override;
    bool CreateUdpTest() override;
    bool StartUdpTest(const std::string& host, int32_t port) override;
    void StopUdpTest() override;

private:
    // The single place where events are added. Takes the string by value so that it can be moved
    // into the list.
    void Record(std::string event);

    // Guards events_ and gameChatOpen_. Mutable because const readers such as Events and Has must
    // lock it too.
    mutable std::mutex lock_;
    // Signalled after each added event. Mutable because waiting on it changes it, and WaitFor is
    // const.
    mutable std::condition_variable changed_;
    // In the order in which the recording calls obtained the lock, which for calls from different
    // threads is the only order known.
    std::vector<std::string> events_;
    // Set by a StartGameChat that succeeds and reset by CloseGameChat, so the client sees a chat
    // that stays open between calls.
    bool gameChatOpen_ = false;
};
