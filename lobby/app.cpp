#include "lobby/app.h"

#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/connections/Timing.h"
#include "client/member/MemberSettings.h"
#include "host/clock.h"
#include "host/guid.h"
#include "host/seal.h"
#include "host/ui.h"
#include "lobby/boxes.h"
#include "lobby/lobbywindow.h"
#include "lobby/requests.h"
#include "lobby/session_login.h"
#include "lobby/settings.h"
#include "lobby/worker.h"

namespace lobby {

MoxlinkApp::MoxlinkApp() : timing_(std::make_unique<ConnectionTiming>(RealTiming())) {}
MoxlinkApp::~MoxlinkApp() = default;

MoxlinkApp& TheApp() {
    static MoxlinkApp* app = new MoxlinkApp();  // lives as long as the loaded library
    return *app;
}

void MoxlinkApp::SetTiming(const ConnectionTiming& timing) { *timing_ = timing; }

void MoxlinkApp::Trace(const char* step) {
    if (closeTrace_) closeTrace_(step);
}

// The machine's store is made on the first start, with a new identifier when none can
// be read.
void MoxlinkApp::EnsureMachineId() {
    if (machineChecked_) return;
    machineChecked_ = true;
    uint8_t id[16];
    settings_->CreateMachineKey();
    if (settings_->ReadMachineID(id)) return;
    host::Guid guid;
    if (!host::CreateGuid(guid)) return;
    host::GuidToBytes(guid, id);
    settings_->WriteMachineID(id);
}

int MoxlinkApp::Initialize(const std::string& host, int port, int udpPort) {
    if (!settings_) settings_ = std::make_unique<MemberSettings>();
    EnsureMachineId();
    TheRegistrations().CreateChatRecords();
    // The session tells the game through its registrations and holds its links.
    session_ = std::make_unique<ClientSession>(host_, *settings_, *timing_);
    live_ = session_.get();
    host_.SetSession(session_.get());
    session_->SetSupportAddress(SupportAddress());
    session_->Profile().Update([&](LobbyState& s) {
        s.fixedUdpPort = udpPort > 0 ? 1 : 0;
        s.udpPort = udpPort > 0 ? udpPort : 0;
    });
    SetGameStateSource([session = session_.get()](bool& starting, bool& running) {
        session->Profile().Read([&](const LobbyState& s) {
            starting = s.gameStarting != 0;
            running = s.gameRunning != 0;
            return 0;
        });
    });
    if (!session_->StartComms()) return 0;
    session_->ArmFirstRoomWait();
    RegistryMembers registry(*settings_);
    SessionLogin servers(*session_);
    LoginLoop loop(membersOverride_ ? *membersOverride_ : static_cast<MemberStore&>(registry),
                   serversOverride_ ? *serversOverride_ : static_cast<LobbyLogin&>(servers),
                   [] { return host::NowSeconds(); });
    const bool loggedIn = loop.Run(host, port);
    host::WipeString(loop.password);
    if (!loggedIn) return 0;
    memberName_ = loop.memberName;
    return StartLobbyThread() ? 1 : 0;
}

// The lobby window's thread is the UI thread. A window that cannot be made fails the
// start; the first room ends the wait early, and a wait that runs out is no failure.
bool MoxlinkApp::StartLobbyThread() {
    if (!host::ui::Start()) return false;
    worker_ = std::make_shared<Worker>();
    window_ = std::make_shared<LobbyWindow>(*session_, worker_, lists_);
    requests_ = std::make_shared<LobbyRequests>(*session_, window_, worker_);
    window_->SetRequests(requests_.get());
    host_.SetWindow(window_, requests_);
    if (!window_->Create()) {
        CloseWindows();
        return false;
    }
    session_->WaitFirstRoom(timing_->readyWaitMs);
    return true;
}

// The lobby window closes (the member's values saved) once nothing more reaches it.
void MoxlinkApp::CloseWindows() {
    host_.SetWindow(nullptr, nullptr);
    if (worker_) worker_->Drain();
    if (window_) window_->Close();
    requests_.reset();
    window_.reset();
    worker_.reset();
}

int MoxlinkApp::Close() {
    Trace("lobby connection");
    if (session_) session_->CloseConnections();  // logout; the room and UDP links go too
    Trace("windows");
    host_.CloseGameChat();
    host_.News().CloseAll();
    CloseWindows();
    Trace("format table");  // kept: made once, shared read-only for the library's life
    Trace("roster lock");
    Trace("registrations");
    TheRegistrations().FreeChatRecords();
    Trace("communications manager");
    SetGameStateSource(nullptr);
    host_.SetSession(nullptr);
    // The roster, its lock and the communications manager go with the session, once
    // no receive thread that was let go still uses it.
    live_ = nullptr;
    ReleaseSession(std::move(session_));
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
