#include "lobby/lobbyhost.h"

#include <cstdio>

#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/SessionGame.h"
#include "lobby/app.h"
#include "lobby/boxes.h"

namespace lobby {

namespace {

unsigned FlagsOf(BoxStyle style) {
    unsigned flags = style.buttons == BoxButtons::YesNo      ? mb::kYesNo
                     : style.buttons == BoxButtons::OkCancel ? mb::kOkCancel
                                                             : mb::kOk;
    switch (style.icon) {
    case BoxIcon::Exclamation: flags |= mb::kIconExclamation; break;
    case BoxIcon::Information: flags |= mb::kIconInformation; break;
    case BoxIcon::Question: flags |= mb::kIconQuestion; break;
    case BoxIcon::Stop: flags |= mb::kIconStop; break;
    case BoxIcon::None: break;
    }
    return flags;
}

}  // namespace

int32_t LobbyHost::ShowMessageBox(const std::string& text, const std::string& caption,
                                  BoxStyle style) {
    return lobby::ShowMessageBox(0, text, caption.empty() ? nullptr : caption.c_str(),
                                 FlagsOf(style));
}

int32_t LobbyHost::ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) {
    return lobby::ShowMessageOnActiveWindow(text, FlagsOf(style));
}

void LobbyHost::ShowConnectionError(const std::string& caption, int32_t code) {
    lobby::ShowConnectionError(caption, mb::kOk, code);
}

void LobbyHost::SetStatusMessage(const std::string& text, bool) {
    std::lock_guard<std::mutex> g(statusLock_);
    status_ = text;
}

void LobbyHost::RestoreStatusBar() {
    std::lock_guard<std::mutex> g(statusLock_);
    status_.clear();
}

std::string LobbyHost::StatusMessage() const {
    std::lock_guard<std::mutex> g(statusLock_);
    return status_;
}

void LobbyHost::BeginWaitCursor() { TheApp().BeginWaitCursor(); }
void LobbyHost::EndWaitCursor() { TheApp().EndWaitCursor(); }

void LobbyHost::Log(const std::string& line) {
    const std::string out = "moxlink: " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
}

// The tree's join request: the lobby connection asks for the room.
void LobbyHost::JoinRoomRequest(int32_t roomId) {
    ClientSession* session = session_;
    if (!session) return;
    if (std::shared_ptr<LobbyServerConnection> lobby = session->Lobby()) lobby->JoinRoom(roomId);
}

bool LobbyHost::IsGameTypeSupported(const std::string& gameType) {
    return GameSupportsType(gameType);
}

int32_t LobbyHost::RunGameRequest(const std::string& text, bool) {
    return lobby::ShowMessageBox(0, text, nullptr, mb::kYesNo | mb::kIconQuestion) == kIdYes ? 1
                                                                                             : 0;
}

void LobbyHost::OnRoomJoinFailed(int32_t result) {
    Log("room join refused: " + std::to_string(result));
}

}  // namespace lobby
