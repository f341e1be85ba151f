#include "lobby/app.h"

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/PQComMgr.h"
#include "host/clock.h"
#include "host/ui.h"
#include "lobby/registrations.h"

namespace lobby {

namespace {

// Until member settings are given, no member is known and nothing is kept.
class NoMemberSettings : public MemberSettings {
public:
    std::vector<Member> Members() override { return {}; }
    void DeleteMember(const std::string&) override {}
    std::string RememberedPassword(const std::string&) override { return std::string(); }
    void StorePassword(const std::string&, const std::string&) override {}
    void StoreTimeStamp(const std::string&, int64_t) override {}
    void StoreFirstTimeUser(const std::string&) override {}
};

}  // namespace

MoxlinkApp::MoxlinkApp() = default;
MoxlinkApp::~MoxlinkApp() = default;

MoxlinkApp& TheApp() {
    static MoxlinkApp* app = new MoxlinkApp();  // lives as long as the loaded library
    return *app;
}

void MoxlinkApp::Trace(const char* step) {
    if (closeTrace_) closeTrace_(step);
}

int MoxlinkApp::Initialize(const std::string& host, int port) {
    ready_.Reset();  // before anything could enter a room
    TheRegistrations().CreateChatRecords();
    if (!formats_) {
        formats_ = std::make_unique<MessageFormatList>();
        RegisterMessageFormats(formats_.get());
    }
    comMgr_ = std::make_unique<PQComMgr>();
    if (comMgr_->Startup() != 0) return 0;
    comMgrStarted_ = true;
    rosterLock_ = std::make_unique<host::CriticalSection>();
    static NoMemberSettings none;
    LoginLoop loop(settings_ ? *settings_ : none, linkFactory_, [] { return host::NowSeconds(); });
    if (!loop.Run(host, port)) return 0;
    lobby_ = loop.TakeLink();
    memberName_ = loop.memberName;
    password_ = loop.password;
    return StartLobbyThread() ? 1 : 0;
}

// The lobby window's thread is the UI thread; the first room ends the wait early, and a
// wait that runs out is no failure.
bool MoxlinkApp::StartLobbyThread() {
    if (!host::ui::Start()) return false;
    ready_.Wait(readyWaitMs_);
    return true;
}

int MoxlinkApp::Close() {
    Trace("lobby connection");
    lobby_.reset();  // the connection's end sends the logout
    Trace("windows");
    Trace("format table");
    formats_.reset();
    Trace("roster lock");
    rosterLock_.reset();
    Trace("registrations");
    TheRegistrations().FreeChatRecords();
    Trace("communications manager");
    if (comMgr_ && comMgrStarted_) comMgr_->Cleanup();
    comMgrStarted_ = false;
    comMgr_.reset();
    password_.assign(password_.size(), '\0');
    password_.clear();
    memberName_.clear();
    return 1;
}

void MoxlinkApp::BeginWaitCursor() {
    waitCursor_ = true;
    host::ui::SetWaitCursor(true);
}

void MoxlinkApp::EndWaitCursor() {
    waitCursor_ = false;
    host::ui::SetWaitCursor(false);
}

}  // namespace lobby
