// The member's requests in the lobby and the replies to them: joining and creating
// rooms, creating and joining games, inviting, starting and leaving, finding a member,
// the View lists and the gaming profile change. Each marks what is pending in the
// member's profile, shows the wait cursor and a status message, and sends one message;
// the network part runs on the lobby's worker thread. The replies (failures, the find
// answer, the View list) come from the receive threads and are done on the UI thread,
// where their dialogs run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/connections/LobbyTreeModel.h"

class ClientSession;

namespace lobby {

class LobbyWindow;
class Worker;

class LobbyRequests {
public:
    LobbyRequests(ClientSession& session, std::shared_ptr<LobbyWindow> window,
                  std::shared_ptr<Worker> worker);

    // Any thread.
    void JoinRoom(int32_t roomId);
    void InvitePlayer(const std::string& member);
    void StartGame();
    void LeaveGame();
    void FindMember(const std::string& member);
    void RequestRoomData(int32_t roomId);
    void ChangeGamingProfile();
    // The Gaming Profile dialog with these values (on the UI thread, the caller does not
    // wait); on OK the values go to the lobby server (109).
    void GamingProfileDialog(int32_t skill, const std::string& location,
                             const std::string& information);
    void ClearCurrentGame();
    void ClearInvitation();
    bool IsGameTypeSupported(const std::string& gameType);

    // UI thread (they run dialogs).
    void CreateRoom(const std::string& text, bool forced);
    void CreateGame(const TreeItem& room);
    void JoinGame(const std::string& game);

    // The replies: any thread (done on the UI thread).
    void OnRoomJoinFailed(int32_t result);
    void OnRoomCreateFailed(int32_t result);
    void OnGameCreateFailed(int32_t result);
    void OnGameJoinFailed(int32_t result);
    void OnFindMemberReply(int32_t roomId);
    void CancelViewRequest(int32_t flag);
    void ShowViewListDialog(const std::vector<std::string>& lines);

private:
    bool LobbyUp() const;
    void Status(const std::string& text);
    void JoinFailedNow(int32_t result);
    void CreateFailedNow();
    void FindReplyNow(int32_t roomId);
    void ViewListNow(const std::vector<std::string>& lines);
    void SendJoinRoom(int32_t roomId);
    void GameRequestFailed(int32_t result, const char* status);

    ClientSession& session_;
    std::shared_ptr<LobbyWindow> windowKept_;
    std::shared_ptr<Worker> workerKept_;
    LobbyWindow& window_;
    Worker& worker_;
};

}  // namespace lobby
