/*
 * Carries the client side's calls to the lobby's user interface. Most methods take a reference to
 * the current window or requests object and forward to it, and do nothing or give a neutral answer
 * when there is none. SetSession and SetWindow supply these targets; the window and requests
 * pointers are guarded by lock_, while the session pointer is loaded separately. Message boxes,
 * the log and the game request dialog also work without a lobby window, but the game chat and news
 * windows need a session.
 */
#include "lobby/lobbyhost.h"

#include <cstdio>

#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "client/connections/SessionGame.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/boxes.h"
#include "lobby/gamerequestdlg.h"
#include "lobby/lobbywindow.h"
#include "lobby/requests.h"

namespace lobby {

namespace {

unsigned FlagsOf(BoxStyle style) {
    // Any button set other than YesNo and OkCancel gives a plain OK box. The icon's flag is then
    // added to it, so YesNo with Question becomes kYesNo | kIconQuestion.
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

void LobbyHost::SetSession(ClientSession* session) {
    // The game chat was started with a reference to the old session, so it is closed before the
    // pointer changes. Setting the same session again leaves an open chat alone.
    if (session != session_.load()) chat_.Close();
    session_ = session;
}

void LobbyHost::SetWindow(std::shared_ptr<LobbyWindow> window,
                          std::shared_ptr<LobbyRequests> requests) {
    // Linked before the window is published below, so whoever gets it from Window() finds the game
    // chat already set. It is also done outside the lock, so the window may call back into this
    // object.
    if (window) window->SetGameChat(&chat_);
    // Both pointers change under one lock, but Window() and Requests() each lock on their own; a
    // caller that uses both may see one from before a change and one from after it.
    std::lock_guard<std::mutex> g(lock_);
    window_ = std::move(window);
    requests_ = std::move(requests);
}

// Returns a counted reference instead of working under the lock. The window object stays alive for
// the caller's use even if SetWindow replaces it meanwhile, and a call that comes back into this
// object does not meet a held mutex, which is not recursive.
std::shared_ptr<LobbyWindow> LobbyHost::Window() const {
    std::lock_guard<std::mutex> g(lock_);
    return window_;
}

std::shared_ptr<LobbyRequests> LobbyHost::Requests() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

int32_t LobbyHost::ShowMessageBox(const std::string& text, const std::string& caption,
                                  BoxStyle style) {
    // The lobby:: prefix is needed here and in the next two methods, as the member's own name
    // hides the free function. An empty caption is passed as null.
    return lobby::ShowMessageBox(0, text, caption.empty() ? nullptr : caption.c_str(),
                                 FlagsOf(style));
}

int32_t LobbyHost::ShowMessageOnActiveWindow(const std::string& text, BoxStyle style) {
    return lobby::ShowMessageOnActiveWindow(text, FlagsOf(style));
}

void LobbyHost::ShowConnectionError(const std::string& caption, int32_t code) {
    lobby::ShowConnectionError(caption, mb::kOk, code);
}

void LobbyHost::SetStatusMessage(const std::string& text, bool contrast) {
    if (auto w = Window()) w->SetStatusMessage(text, contrast);
}

void LobbyHost::RestoreStatusBar() {
    if (auto w = Window()) w->RestoreStatusBar();
}

void LobbyHost::BeginWaitCursor() { TheApp().BeginWaitCursor(); }
void LobbyHost::EndWaitCursor() { TheApp().EndWaitCursor(); }
void LobbyHost::Beep() { host::ui::Beep(); }

void LobbyHost::Log(const std::string& line) {
    const std::string out = "moxlink: " + line + "\n";
    // The line is written as data, so a percent sign in it has no effect, and in a single call, so
    // that lines logged by several threads do not mix.
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void LobbyHost::AddChatLine(const ChatLine& line) {
    if (auto w = Window()) w->AddChatLine(line);
}
void LobbyHost::SetChatCaption(const std::string& caption) {
    if (auto w = Window()) w->SetChatCaption(caption);
}
void LobbyHost::ClearChat() {
    if (auto w = Window()) w->ClearChatDisplay();
}
void LobbyHost::ShowModeratorPage(const std::string& sender, const std::string& room,
                                  const std::string& text) {
    if (auto w = Window()) w->ShowModeratorPage(sender, room, text);
}
void LobbyHost::UpdateCommandButtons() {
    if (auto w = Window()) w->UpdateCommandButtons();
}
bool LobbyHost::IsMuted(const std::string& member) {
    auto w = Window();
    // Without a window nobody counts as muted, which agrees with muteListEmpty in StartGameChat
    // answering true then.
    return w && w->Lists().IsMuted(member);
}
bool LobbyHost::IsPreferred(const std::string& member) {
    auto w = Window();
    return w && w->Lists().IsPreferred(member);
}
void LobbyHost::AddToPrivateList(const std::string& member, int32_t picture) {
    if (auto w = Window()) w->AddToPrivateList(member, picture);
}
void LobbyHost::SetPrivateListPicture(const std::string& member, int32_t picture) {
    if (auto w = Window()) w->SetPrivateListPicture(member, picture);
}
void LobbyHost::RemoveFromPrivateList(const std::string& member) {
    if (auto w = Window()) w->RemoveFromPrivateList(member);
}
void LobbyHost::ClearPrivateList() {
    if (auto w = Window()) w->ClearPrivateList();
}
void LobbyHost::AddGameType(const std::string& type) {
    if (auto w = Window()) w->AddGameType(type);
}
void LobbyHost::AddModeratorMenu() {
    if (auto w = Window()) w->AddModeratorMenu();
}
void LobbyHost::BringLobbyToFront() {
    if (auto w = Window()) w->BringToFront();
}
void LobbyHost::TreeChanged(const TreeChange& change) {
    if (auto w = Window()) w->TreeChanged(change);
}

// The tree's join request (the automatic first join, a created room).
void LobbyHost::JoinRoomRequest(int32_t roomId) {
    if (auto r = Requests()) {
        r->JoinRoom(roomId);
        return;
    }
    // Without a requests object the join goes straight to the lobby connection; without a session
    // or a connection it is dropped. The pointer is loaded once, so the test and the use see the
    // same value.
    ClientSession* session = session_;
    if (!session) return;
    if (std::shared_ptr<LobbyServerConnection> lobby = session->Lobby()) lobby->JoinRoom(roomId);
}

void LobbyHost::OnRoomJoinFailed(int32_t result) {
    // Of the failure replies here only this one leaves a trace in the log when there is no
    // requests object; the others are dropped.
    if (auto r = Requests())
        r->OnRoomJoinFailed(result);
    else
        Log("room join refused: " + std::to_string(result));
}
void LobbyHost::OnRoomCreateFailed(int32_t result) {
    if (auto r = Requests()) r->OnRoomCreateFailed(result);
}
void LobbyHost::OnGameCreateFailed(int32_t result) {
    if (auto r = Requests()) r->OnGameCreateFailed(result);
}
void LobbyHost::OnGameJoinFailed(int32_t result) {
    if (auto r = Requests()) r->OnGameJoinFailed(result);
}
void LobbyHost::OnFindMemberReply(int32_t roomId) {
    if (auto r = Requests()) r->OnFindMemberReply(roomId);
}
void LobbyHost::CancelViewRequest(int32_t flag) {
    if (auto r = Requests()) r->CancelViewRequest(flag);
}
void LobbyHost::ShowViewListDialog(const std::vector<std::string>& lines) {
    if (auto r = Requests()) r->ShowViewListDialog(lines);
}
void LobbyHost::ClearInvitation() {
    if (auto r = Requests()) r->ClearInvitation();
}
bool LobbyHost::IsGameTypeSupported(const std::string& gameType) {
    return GameSupportsType(gameType);
}

// The member is asked on the room thread, as the room's handler waits for the answer.
int32_t LobbyHost::RunGameRequest(const std::string& text, bool ownerTop) {
    // Kept for the whole modal run, so the owner's object outlives the dialog.
    auto w = Window();
    GameRequestDialog dlg(text);
    // Only Yes gives 1; No (2) and the time running out (3) both give 0. The conditional covers
    // the whole of ownerTop || !w, so Id() is never called on a null window.
    return dlg.DoModal(ownerTop || !w ? 0 : w->Id()) == 1 ? 1 : 0;
}

void LobbyHost::ChangeGamingProfile(int32_t skill, const std::string& location,
                                    const std::string& information) {
    // This calls the member function of LobbyRequests with that name, not the dialog class.
    if (auto r = Requests()) r->GamingProfileDialog(skill, location, information);
}

// The game chat window asks the lobby window (when there is one) for pictures, its
// place and the mute list.
bool LobbyHost::StartGameChat() {
    ClientSession* s = session_.load();
    if (!s) return false;
    GameChatLinks links;
    // The links capture this object and look the window up on each call, so a window that was
    // replaced or closed after the chat started is never used by mistake. Without one the picture
    // is -1.
    links.privatePicture = [this](const std::string& name) {
        auto w = Window();
        return w ? w->GetPrivateListPicture(name) : -1;
    };
    links.lobbyFrame = [this]() -> std::optional<host::ui::Area> {
        auto w = Window();
        std::optional<host::ui::Area> frame;
        // The frame stays empty unless the window exists and With runs the function. PlaceGameChat
        // takes the same optional type and falls back to the desktop when it is empty.
        if (w && w->Exists())
            host::ui::With(w->Id(), [&](host::ui::Form& f) { frame = f.Frame(); });
        return frame;
    };
    links.muteListEmpty = [this] {
        auto w = Window();
        return !w || w->Lists().Muted().empty();
    };
    return chat_.Start(*s, std::move(links));
}

bool LobbyHost::StartNewsWindow(const std::string& text, int32_t justNewMessages) {
    ClientSession* s = session_.load();
    // The && stops at a null session, so s is dereferenced only when set and the answer is then
    // false.
    return s && news_.Start(text, justNewMessages, s->Settings(), s->Profile().MemberName());
}

}  // namespace lobby
