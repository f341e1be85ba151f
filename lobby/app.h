// The client library's one application object: it owns the library-wide objects (the
// lobby connection, the communications manager, the message format table, the roster
// lock), starts the library's work when the game initialises it (format table,
// communications manager, login loop, the UI thread and the wait for the first room)
// and ends it on close, in a fixed order.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/sync.h"
#include "lobby/loginloop.h"

class MessageFormatList;
class PQComMgr;

namespace lobby {

class MoxlinkApp {
public:
    MoxlinkApp();
    ~MoxlinkApp();
    MoxlinkApp(const MoxlinkApp&) = delete;
    MoxlinkApp& operator=(const MoxlinkApp&) = delete;

    static const char* Name() { return "Moxlink.dll"; }

    // 1 when the member is logged in and the UI thread runs; 0 otherwise (the caller then
    // closes). Blocks for the dialogs and at most the ready wait.
    int Initialize(const std::string& host, int port);
    // Ends the session in order; 1.
    int Close();

    // The room server handler sets it when the member has entered the first room.
    void SignalReady() { ready_.Set(); }
    // The longest wait for the first room (20 s; tests shorten it).
    void SetReadyWait(uint32_t ms) { readyWaitMs_ = ms; }

    // Where the login loop gets its connections and member settings.
    void SetLinkFactory(LinkFactory factory) { linkFactory_ = std::move(factory); }
    void SetMemberSettings(MemberSettings* settings) { settings_ = settings; }

    // Library-wide state the other parts read.
    LobbyLink* Lobby() { return lobby_.get(); }
    PQComMgr* ComMgr() { return comMgr_.get(); }
    const MessageFormatList* Formats() const { return formats_.get(); }
    host::CriticalSection* RosterLock() { return rosterLock_.get(); }
    const std::string& MemberName() const { return memberName_; }

    // Test hook: told each step of Close as it begins.
    void SetCloseTrace(std::function<void(const char*)> trace) { closeTrace_ = std::move(trace); }

    // The wait cursor's flag (the lobby window consults it).
    void BeginWaitCursor();
    void EndWaitCursor();
    bool WaitCursor() const { return waitCursor_; }

private:
    bool StartLobbyThread();
    void Trace(const char* step);

    std::unique_ptr<LobbyLink> lobby_;
    std::unique_ptr<PQComMgr> comMgr_;
    bool comMgrStarted_ = false;
    std::unique_ptr<MessageFormatList> formats_;
    std::unique_ptr<host::CriticalSection> rosterLock_;
    // Kept by the application object, so that a set after the wait has ended is harmless.
    host::Event ready_{true, false};
    uint32_t readyWaitMs_ = 20000;
    LinkFactory linkFactory_;
    MemberSettings* settings_ = nullptr;
    std::string memberName_;
    std::string password_;
    std::atomic<bool> waitCursor_{false};
    std::function<void(const char*)> closeTrace_;
};

// The one instance, made when the library is loaded.
MoxlinkApp& TheApp();

}  // namespace lobby
