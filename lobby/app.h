// The client library's one application object. It starts the library's work when the
// game initialises it (the machine identifier on the first start, the session with its
// communications manager, the login loop, the UI thread and the wait for the first
// room) and ends it on close in a fixed order. The session (client/connections) holds
// the connections, the member's profile, the lobby tree's model and the roster.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lobby/lobbyhost.h"
#include "lobby/loginloop.h"
#include "lobby/memberlists.h"

class ClientSession;
class MemberSettings;
struct ConnectionTiming;

namespace lobby {

class LobbyRequests;
class LobbyWindow;
class Worker;

class MoxlinkApp {
public:
    MoxlinkApp();
    ~MoxlinkApp();
    MoxlinkApp(const MoxlinkApp&) = delete;
    MoxlinkApp& operator=(const MoxlinkApp&) = delete;

    static const char* Name() { return "Moxlink.dll"; }

    // 1 when the member is logged in and the UI thread runs; 0 otherwise (the caller then
    // closes). Blocks for the dialogs and at most the wait for the first room. udpPort:
    // the game's own UDP port, 0 for any.
    int Initialize(const std::string& host, int port, int udpPort = 0);
    // Ends the session in order; 1.
    int Close();

    // The session while the library is started, else null. Any thread: the game's calls
    // may come while Initialize is making it.
    ClientSession* Session() { return live_.load(); }
    const std::string& MemberName() const { return memberName_; }

    // Test hooks: the waits of the connections, the member records and lobby servers of
    // the login loop (default: the registry and the session's lobby connection), and the
    // steps of Close as each begins.
    void SetTiming(const ConnectionTiming& timing);
    void SetMemberStore(MemberStore* members) { membersOverride_ = members; }
    void SetLobbyLogin(LobbyLogin* servers) { serversOverride_ = servers; }
    void SetCloseTrace(std::function<void(const char*)> trace) { closeTrace_ = std::move(trace); }

    // The lobby window while the session runs (null before and after).
    std::shared_ptr<LobbyWindow> Window() { return window_; }
    LobbyHost& Host() { return host_; }
    std::shared_ptr<LobbyRequests> Requests() { return requests_; }
    // The member's mute and preferred lists (read by the room's handlers).
    MemberLists& Lists() { return lists_; }

    // The wait cursor's flag (the lobby window consults it).
    void BeginWaitCursor();
    void EndWaitCursor();
    bool WaitCursor() const { return waitCursor_; }

private:
    void EnsureMachineId();
    bool StartLobbyThread();
    void CloseWindows();
    void Trace(const char* step);

    LobbyHost host_;
    std::unique_ptr<MemberSettings> settings_;
    std::unique_ptr<ConnectionTiming> timing_;
    std::unique_ptr<ClientSession> session_;
    std::atomic<ClientSession*> live_{nullptr};  // session_, as other threads see it
    MemberLists lists_;
    std::shared_ptr<Worker> worker_;
    std::shared_ptr<LobbyWindow> window_;
    std::shared_ptr<LobbyRequests> requests_;
    bool machineChecked_ = false;
    MemberStore* membersOverride_ = nullptr;
    LobbyLogin* serversOverride_ = nullptr;
    std::string memberName_;
    std::atomic<bool> waitCursor_{false};
    std::function<void(const char*)> closeTrace_;
};

// The one instance, made when first used; it lives as long as the loaded library.
MoxlinkApp& TheApp();

}  // namespace lobby
