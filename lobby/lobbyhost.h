// What the server connections ask of the lobby, answered by the lobby: boxes through the
// lobby's box functions, the window's and the tree's operations through the lobby
// window (queued for the UI thread) and the tree's requests and replies through the
// lobby's requests. Before the window exists (the login) and after it is gone, the
// window's operations change nothing.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "client/connections/ClientHost.h"
#include "lobby/gamechat.h"
#include "lobby/newsdlg.h"

class ClientSession;

namespace lobby {

class LobbyWindow;
class LobbyRequests;

class LobbyHost : public ClientHost {
public:
    // The session whose lobby connection serves the tree's requests (set once it exists);
    // the game chat window closes with the session.
    void SetSession(ClientSession* session);
    // The lobby window and its requests while they exist (null: none). A call that is
    // under way when they go keeps them until it returns.
    void SetWindow(std::shared_ptr<LobbyWindow> window, std::shared_ptr<LobbyRequests> requests);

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
    // The game's game-type registration answers; without one every type is supported.
    bool IsGameTypeSupported(const std::string& gameType) override;
    void ChangeGamingProfile(int32_t skill, const std::string& location,
                             const std::string& information) override;

    int32_t RunGameRequest(const std::string& text, bool ownerTop) override;
    bool GameChatExists() override { return chat_.Exists(); }
    bool StartGameChat() override;
    void CloseGameChat() override { chat_.Close(); }
    void AddGameChatLine(const ChatLine& line) override { chat_.AddChatLine(line); }
    void AddGameChatPlayer(const std::string& member) override { chat_.AddPlayer(member); }
    void RemoveGameChatPlayer(const std::string& member) override { chat_.PlayerLeft(member); }
    void ShowGameChatInFront() override { chat_.ShowInFront(); }
    // The game chat window (closed with the session).
    GameChat& Chat() { return chat_; }
    bool StartNewsWindow(const std::string& text, int32_t justNewMessages) override;
    // The news windows still open (closed with the library).
    NewsWindows& News() { return news_; }

private:
    std::shared_ptr<LobbyWindow> Window() const;
    std::shared_ptr<LobbyRequests> Requests() const;

    std::atomic<ClientSession*> session_{nullptr};
    mutable std::mutex lock_;
    std::shared_ptr<LobbyWindow> window_;
    std::shared_ptr<LobbyRequests> requests_;
    NewsWindows news_;
    GameChat chat_;  // closed before the news windows and the session go
};

}  // namespace lobby
