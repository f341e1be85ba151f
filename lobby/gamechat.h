// The game chat window: the players of the member's current game chat with one another,
// publicly (through the game server, which sends each line back) or privately to the
// players selected in its list. It stands apart from the lobby window, is started when
// the member is in a game of a room that has game chat, and closes when he leaves the
// game server.
//
// GameChat is the window's one owner. Its operations may be called from any thread:
// starting and closing wait for the UI thread, everything else is queued for it in
// order. Once the member has closed the window it no longer exists; the next start
// makes another.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/connections/ClientHost.h"
#include "client/member/MemberSettings.h"
#include "host/ui_form.h"
#include "lobby/gamechatrules.h"
#include "lobby/look.h"
#include "lobby/privatelist.h"

class ClientSession;

namespace lobby {

class Worker;

// Control and command ids of the game chat window.
namespace gc {
constexpr int kDisplay = 1074, kEntry = 1075, kPlayers = 1076, kOnTop = 1077, kListLabel = 1078,
              kPrivate = 1134, kPublic = 1135, kFrame = 1079;
constexpr int kAbout = 16;      // "&About MOX..." (the display's menu)
constexpr int kClose = 0xF060;  // the close box
constexpr int kButtonWidth = 72, kButtonHeight = 24;
}  // namespace gc

// The scheme colour (a string id of look.h) of a chat line's colour.
int SchemeColourOf(ChatColour c);

// What the window asks of the lobby window (each may be missing, and may be called on
// the UI thread).
struct GameChatLinks {
    // The lobby's private list picture of a member, -1 when he is not listed there.
    std::function<int32_t(const std::string&)> privatePicture;
    // The lobby window's frame on the desktop, when it exists.
    std::function<std::optional<host::ui::Area>()> lobbyFrame;
    // Whether the lobby's mute list is empty.
    std::function<bool()> muteListEmpty;
};

class GameChatWindow : public host::ui::FormHandler {
public:
    GameChatWindow(ClientSession& session, GameChatLinks links, std::vector<std::string> players);
    ~GameChatWindow() override;
    host::ui::FormSpec Spec() const;

    // UI thread, with the window's form.
    // Where it opens: see PlaceGameChat.
    void Place(host::ui::Form& f);
    void AddChatLine(host::ui::Form& f, const ChatLine& line);
    void AddPlayer(host::ui::Form& f, const std::string& name);
    void PlayerLeft(host::ui::Form& f, const std::string& name);
    // Saves the window's rectangle (and closes it).
    void SaveRect(host::ui::Form& f);
    void Close(host::ui::Form& f);
    // A command of the window's menus, buttons and keys.
    void OnCommand(host::ui::Form& f, int id);

    void OnOpen(host::ui::Form& f) override;
    void OnWindowEvent(host::ui::Form& f, const host::ui::EventInfo& e) override;
    bool OnKey(host::ui::Form& f, int target, const host::ui::KeyPress& key) override;

private:
    void AddLine(host::ui::Form& f, const std::string& text, int textColour,
                 const std::string& label, int labelColour);
    void SendPublic(host::ui::Form& f);
    void SendPrivate(host::ui::Form& f);
    void Resize(host::ui::Form& f, int width, int height);
    void ShowEditMenu(host::ui::Form& f, int x, int y);
    void ApplyOnTop(host::ui::Form& f);
    int Setting(const MemberIntSetting& s) const;
    void Write(const MemberIntSetting& s, int32_t value);

    ClientSession& session_;
    GameChatLinks links_;
    std::vector<std::string> initialPlayers_;
    std::string member_;
    ColourScheme colours_;
    std::string fontFace_;
    int fontTenths_ = 80;
    ChatEntry entry_{gc::kPublic, gc::kPrivate};
    PrivateList players_{gc::kPlayers};
    std::unique_ptr<Worker> worker_;  // the sends to the game server
    bool filterLoaded_ = false;       // UI thread
};

class GameChat {
public:
    GameChat() = default;
    ~GameChat() { Close(); }
    GameChat(const GameChat&) = delete;
    GameChat& operator=(const GameChat&) = delete;

    // Opens the window (an open one is kept); false when it cannot be shown.
    bool Start(ClientSession& session, GameChatLinks links);
    bool Exists() const;
    // Saves the rectangle and closes the window (when it exists); waits for the UI thread.
    void Close();
    void AddChatLine(const ChatLine& line);
    void AddPlayer(const std::string& name);
    void PlayerLeft(const std::string& name);
    // Restored and brought to the front.
    void ShowInFront();
    // A command done on the UI thread as the window's menus give it.
    void PostCommand(int id);
    // UI thread: shown normally, hidden, and whether it is shown.
    void Show();
    void Hide();
    bool Shown() const;
    // The window while it exists, else 0.
    host::ui::WindowId Id() const;

private:
    // The window and its handler while the window exists.
    std::pair<host::ui::WindowId, std::shared_ptr<GameChatWindow>> Current() const;
    void Post(std::function<void(GameChatWindow&, host::ui::Form&)> work);

    mutable std::mutex lock_;
    host::ui::WindowId id_ = 0;
    uint64_t closes_ = 0;  // a close while a start waits for the UI thread wins
    std::shared_ptr<GameChatWindow> window_;
};

}  // namespace lobby
