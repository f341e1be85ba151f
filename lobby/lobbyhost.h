// What the server connections ask of the lobby, answered by the lobby: boxes through the
// lobby's box functions, the tree's join request through the lobby connection. The lobby
// window, its status bar, the tree's view and the dialogs that the connections also ask
// for come with the lobby window; until then their requests change nothing.
#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "client/connections/ClientHost.h"

class ClientSession;

namespace lobby {

class LobbyHost : public ClientHost {
public:
    // The session whose lobby connection serves the tree's requests (set once it exists).
    void SetSession(ClientSession* session) { session_ = session; }
    std::string StatusMessage() const;

    int32_t ShowMessageBox(const std::string& text, const std::string& caption,
                           BoxStyle style) override;
    int32_t ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) override;
    void ShowConnectionError(const std::string& caption, int32_t code) override;
    void SetStatusMessage(const std::string& text, bool contrast) override;
    void RestoreStatusBar() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override {}
    void Log(const std::string& line) override;

    // later: the lobby window
    void AddChatLine(const ChatLine&) override {}
    void SetChatCaption(const std::string&) override {}
    void ClearChat() override {}
    void ShowModeratorPage(const std::string&, const std::string&, const std::string&) override {}
    void UpdateCommandButtons() override {}
    bool IsMuted(const std::string&) override { return false; }
    bool IsPreferred(const std::string&) override { return false; }
    void AddToPrivateList(const std::string&, int32_t) override {}
    void SetPrivateListPicture(const std::string&, int32_t) override {}
    void RemoveFromPrivateList(const std::string&) override {}
    void ClearPrivateList() override {}
    void AddGameType(const std::string&) override {}
    void AddModeratorMenu() override {}
    void BringLobbyToFront() override {}

    void TreeChanged(const TreeChange&) override {}
    void JoinRoomRequest(int32_t roomId) override;
    void OnRoomJoinFailed(int32_t result) override;
    void OnRoomCreateFailed(int32_t) override {}
    void OnGameCreateFailed(int32_t) override {}
    void OnGameJoinFailed(int32_t) override {}
    void OnFindMemberReply(int32_t) override {}
    void CancelViewRequest(int32_t) override {}
    void ShowViewListDialog(const std::vector<std::string>&) override {}
    void ClearInvitation() override {}
    // The game's game-attempted registration answers; without one every type is supported.
    bool IsGameTypeSupported(const std::string& gameType) override;
    void ChangeGamingProfile(int32_t, const std::string&, const std::string&) override {}

    // The request asked in a Yes/No box. later: the game request dialog with its
    // count-down in place of the box
    int32_t RunGameRequest(const std::string& text, bool ownerTop) override;
    // later: the game chat and news windows
    bool GameChatExists() override { return false; }
    bool StartGameChat() override { return false; }
    void CloseGameChat() override {}
    void AddGameChatLine(const ChatLine&) override {}
    void AddGameChatPlayer(const std::string&) override {}
    void RemoveGameChatPlayer(const std::string&) override {}
    void ShowGameChatInFront() override {}
    bool StartNewsWindow(const std::string&, int32_t) override { return false; }

private:
    std::atomic<ClientSession*> session_{nullptr};
    mutable std::mutex statusLock_;
    std::string status_;
};

}  // namespace lobby
