/*
 * Runs the game chat window: GameChatWindow is the handler that works on the form, and GameChat
 * holds the window's id and handler for callers on other threads. Incoming lines and players pass
 * through GameChat::Post to the UI thread and end in AddLine or the player list. Buttons, menus,
 * the Enter key and posted commands meet in OnCommand, and what the member types goes from there
 * to a worker that talks to the game server. The id, the handler and the count of closes are
 * shared under lock_, which is released before any call that waits for the UI thread. The window
 * must be shown before Place can lay it out.
 */
#include "lobby/gamechat.h"

#include <algorithm>

#include "client/connections/GamePlayer.h"
#include "client/connections/GameServerConnection.h"
#include "client/connections/Session.h"
#include "host/ui.h"
#include "host/ui_window.h"
#include "lobby/boxes.h"
#include "lobby/newsdlg.h"
#include "lobby/obscenity.h"
#include "lobby/respack.h"
#include "lobby/strings.h"
#include "lobby/utilities.h"
#include "lobby/worker.h"

namespace lobby {

namespace {

using host::ui::Area;
using host::ui::Control;
using host::ui::Form;
using host::ui::Kind;
using host::ui::MenuCommand;
using host::ui::MenuSeparator;
namespace ms = member_setting;

// The edit menu's commands (the lobby window's room chat has the same).
constexpr int kCopy = 57759, kClearAll = 57764, kSelectAll = 57760, kMuteAll = 57684,
              kMaskObscenities = 57763, kClearSelections = 57755;
constexpr int kCancel = 2;
// The most players one private line goes to; SendPrivate cuts a longer selection.
constexpr size_t kMostSelected = 100;
constexpr int kNoPicture = 218;
constexpr int kWidth = 420, kHeight = 240;  // the client area before the first placement
constexpr int kDisplayTop = 4;
// The left edge is 420 - 4 - 104 = 312, so the label ends 4 pixels short of the right side. Resize
// later starts from the label's actual place instead.
const Area kLabel{kWidth - 4 - 104, 24, 104, 18};

}  // namespace

// The switch has no default, so a compiler can warn when a new ChatColour lacks a case; the return
// after it serves values outside the enumeration.
int SchemeColourOf(ChatColour c) {
    switch (c) {
    case ChatColour::SenderA: return colour::kSenderOthers;
    case ChatColour::SenderB: return colour::kSenderOwn;
    case ChatColour::Text: return colour::kPublicText;
    case ChatColour::PrivateSender: return colour::kPrivateReceived;
    case ChatColour::PrivateText: return colour::kPrivateText;
    case ChatColour::Notice: return colour::kNotice;
    case ChatColour::Moderator: return colour::kModerator;
    }
    return colour::kPublicText;
}

// ---- the window (UI thread but where said) -------------------------------------------

GameChatWindow::GameChatWindow(ClientSession& session, GameChatLinks links,
                               std::vector<std::string> players)
    : session_(session),
      links_(std::move(links)),
      initialPlayers_(std::move(players)),
      member_(session.Profile().MemberName()),
      colours_(host::ui::GetSystemColour(host::ui::SystemColour::kActiveCaption),
               host::ui::GetSystemColour(host::ui::SystemColour::kCaptionText)),
      worker_(std::make_unique<Worker>()) {
    std::unique_ptr<ResourcePack> pack = LoadResourceLibrary();
    // Without a pack the scheme keeps the colours it got from the system's caption colours, and
    // FontOf is given null.
    if (pack) colours_.Apply(*pack);
    const LobbyFont font = FontOf(pack.get());
    fontFace_ = font.face;
    fontTenths_ = font.tenths;
}

// Any thread, once the window is gone.
GameChatWindow::~GameChatWindow() {
    // Queued sends reach session_ and member_ through this, so the worker has to end while both
    // are still alive.
    worker_.reset();  // the send under way ends first
    // Only OnOpen loads the filter; a handler whose window never opened has nothing to release.
    if (filterLoaded_) ObscenityFilter::Release();
}

host::ui::FormSpec GameChatWindow::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "gamechat";
    spec.caption = "Chat";
    spec.width = kWidth;
    spec.height = kHeight;
    spec.resizable = true;
    spec.minimiseButton = true;
    spec.minFrameWidth = kGameChatMinWidth;
    spec.minFrameHeight = kGameChatMinHeight;
    spec.icon = PictureFromDib(OwnBitmap(338));
    spec.fontFace = fontFace_;
    spec.fontTenths = fontTenths_;
    spec.closeId = gc::kClose;

    const uint32_t text = colours_.Rgb(colour::kListText), back = colours_.Rgb(colour::kListBack);
    // The same function lays out the window here and in Resize, so the first picture and later
    // sizes follow one set of rules.
    const GameChatLayout l =
        LayOutGameChat(kWidth, kHeight, kLabel, kDisplayTop, gc::kButtonWidth, gc::kButtonHeight);
    Control frame = host::ui::MakeControl(Kind::kPanel, gc::kFrame, "", "", l.frame);
    frame.backColour = back;
    Control display = host::ui::MakeControl(Kind::kChat, gc::kDisplay, "chat", "", l.display);
    display.textColour = text;
    display.backColour = back;
    Control players = host::ui::MakeControl(Kind::kList, gc::kPlayers, "players",
                                            "ZOLK Game Chat Player Chat List", l.players);
    players.pictures = true;
    players.rowHeight = 16;
    players.multiSelect = true;
    Control entry = host::ui::MakeControl(Kind::kEdit, gc::kEntry, "entry", "", l.entry);
    entry.textColour = text;
    entry.backColour = back;
    // The box stops typing at the limit, and the send methods apply ChatEntry::Limited to the text
    // once more.
    entry.limit = static_cast<int>(ChatEntry::kLimit);
    entry.beepAtLimit = true;
    // Enter has to arrive as an event of its own, because entry_ decides from the member's setting
    // which command it gives.
    entry.enterEvent = true;
    entry.margin = 3;
    Control publicButton =
        host::ui::MakeControl(Kind::kButton, gc::kPublic, "public", "P&ublic", l.publicButton);
    publicButton.isDefault = true;
    spec.controls = {
        frame,
        display,
        host::ui::MakeControl(Kind::kCheck, gc::kOnTop, "ontop", "&Chat On Top", l.check),
        host::ui::MakeControl(Kind::kCaption, gc::kListLabel, "", "Player Chat List:", l.label),
        players,
        host::ui::MakeControl(Kind::kButton, gc::kPrivate, "private", "Pri&vate", l.privateButton),
        entry,
        publicButton,
    };
    return spec;
}

// Settings are filed under the member name taken when the window was made.
int GameChatWindow::Setting(const MemberIntSetting& s) const {
    return session_.Settings().GetInt(member_, s);
}

void GameChatWindow::Write(const MemberIntSetting& s, int32_t value) {
    session_.Settings().WriteInt(member_, s, value);
}

void GameChatWindow::OnOpen(Form& f) {
    f.SetTitle("Game Chat - " + member_);
    for (const std::string& name : initialPlayers_) AddPlayer(f, name);
    initialPlayers_.clear();
    // The box must be set before ApplyOnTop, which reads it and writes it back. A stored value
    // other than 1 therefore becomes 0 on opening.
    f.SetChecked(gc::kOnTop, Setting(ms::kChatOnTop) == 1);
    ApplyOnTop(f);
    ObscenityFilter::Load();
    filterLoaded_ = true;
    f.Focus(gc::kEntry);
}

// Once shown (the frame's own size is known only then).
void GameChatWindow::Place(Form& f) {
    // The rectangle is stored as its four edges, not as a width and height; SaveRect writes it the
    // same way.
    const StoredRect stored{Setting(ms::kChatLeft), Setting(ms::kChatTop), Setting(ms::kChatRight),
                            Setting(ms::kChatBottom)};
    const std::optional<Area> lobby = links_.lobbyFrame ? links_.lobbyFrame() : std::nullopt;
    f.SetFrame(PlaceGameChat(stored, host::ui::DesktopArea(), lobby));
    // SetFrame takes the outer frame while the layout needs the inner size, so Width and Height
    // are read only after the frame is set.
    Resize(f, f.Width(), f.Height());
}

void GameChatWindow::ApplyOnTop(Form& f) {
    const bool on = f.Checked(gc::kOnTop);
    f.SetTopmost(on);
    Write(ms::kChatOnTop, on ? 1 : 0);
}

void GameChatWindow::SaveRect(Form& f) {
    const Area a = f.Frame();
    Write(ms::kChatLeft, a.x);
    Write(ms::kChatTop, a.y);
    // Right and bottom are sums: a window at x 100 that is 420 wide is stored with right 520.
    Write(ms::kChatRight, a.x + a.width);
    Write(ms::kChatBottom, a.y + a.height);
}

void GameChatWindow::Close(Form& f) {
    // The rectangle is read from the form, so it has to be saved before End.
    SaveRect(f);
    f.End(0);
}

void GameChatWindow::AddLine(Form& f, const std::string& text, int textColour,
                             const std::string& label, int labelColour) {
    // Asked before the append, which itself moves the end of the text. A reader who has scrolled
    // back keeps his place; one at the bottom follows the new line.
    const bool atBottom = f.ChatAtBottom(gc::kDisplay);
    // The mask setting is read for each line as it is added, so switching it here leaves the lines
    // already shown as they are.
    f.ChatAppend(gc::kDisplay,
                 ChatLineRuns(text, colours_.Rgb(textColour), label, colours_.Rgb(labelColour),
                              Setting(ms::kMaskObscenities) == 1));
    if (atBottom) {
        f.ChatScrollToEnd(gc::kDisplay);
        f.Repaint(gc::kDisplay);
    }
}

void GameChatWindow::AddChatLine(Form& f, const ChatLine& line) {
    AddLine(f, line.text, SchemeColourOf(line.textColour), line.sender,
            SchemeColourOf(line.senderColour));
}

// Each player is listed once, whoever tells of him again.
void GameChatWindow::AddPlayer(Form& f, const std::string& name) {
    // A missing link counts like a member the lobby does not list: any negative number becomes
    // kNoPicture.
    const int32_t lobbyPicture = links_.privatePicture ? links_.privatePicture(name) : -1;
    players_.Add(f, name, lobbyPicture < 0 ? kNoPicture : lobbyPicture);
    f.Repaint(gc::kEntry);
}

void GameChatWindow::PlayerLeft(Form& f, const std::string& name) {
    const PrivateList::Removal r = players_.Remove(f, name);
    if (r.removed) f.Repaint(gc::kPlayers);
    AddLine(f, " " + name + " has left the game.", colour::kNotice, "", colour::kNotice);
    const bool playing = session_.Profile().Read(
        [](const LobbyState& s) { return s.gameStarting || s.gameRunning; });
    // The message box appears only if the player was selected and no game is starting or running;
    // otherwise the notice line above is all the member gets.
    if (r.selected && !playing)
        ShowMessageOnActiveWindow(
            FormatText("Player %s is no longer available for private chat.", {name}), mb::kOk);
}

// ---- sending ---------------------------------------------------------------------------

void GameChatWindow::SendPublic(Form& f) {
    const std::string text = ChatEntry::Limited(f.Text(gc::kEntry));
    if (text.empty()) return;
    // Not shown here: the game server sends it back.
    worker_->Run([this, text] {
        // The connection is looked up when the work runs, not when it is queued, and may have gone
        // by then.
        if (auto g = session_.GameServer()) g->SendChat(member_, text);
    });
    // entry_ remembers how the last line went out, and is asked again at the next Enter.
    entry_.SetLastKind(ChatEntry::kPublic);
    f.SetText(gc::kEntry, "");
    f.Focus(gc::kEntry);
}

void GameChatWindow::SendPrivate(Form& f) {
    const std::string text = ChatEntry::Limited(f.Text(gc::kEntry));
    if (text.empty()) return;
    std::vector<std::string> to = players_.SelectedNames(f);
    // With 130 players selected the first 100 are kept; the label of the shown line is built from
    // the same shortened list.
    if (to.size() > kMostSelected) to.resize(kMostSelected);
    // Blank entries have returned already, so this message appears only when there is text to
    // send. The text stays in the box for another try.
    if (to.empty()) {
        ShowMessageBox(f.Id(), "Please select one or more players from the list.", "Send Private",
                       mb::kOk);
        f.Focus(gc::kEntry);
        return;
    }
    // Each player gets a send of his own, the last selected first: A, B, C are sent as C, B, A.
    worker_->Run([this, to, text] {
        if (auto g = session_.GameServer())
            for (auto it = to.rbegin(); it != to.rend(); ++it)
                g->SendPrivateChat(*it, member_, text);
    });
    // Unlike a public line, this one is shown straight away, without waiting for the worker.
    AddLine(f, text, colour::kPrivateText, PrivateLabel(to), colour::kPrivateSent);
    entry_.SetLastKind(ChatEntry::kPrivate);
    f.SetText(gc::kEntry, "");
    f.Focus(gc::kEntry);
}

// ---- the window's events ----------------------------------------------------------------

void GameChatWindow::Resize(Form& f, int width, int height) {
    // Before the window is shown there is no layout to do; Place calls this again once it is.
    if (!f.Shown()) return;
    const bool atBottom = f.ChatAtBottom(gc::kDisplay);
    // The label's current place is an input of the layout as well as one of its results, so each
    // resize builds on the last.
    const GameChatLayout l = LayOutGameChat(width, height, f.Place(gc::kListLabel), kDisplayTop,
                                            gc::kButtonWidth, gc::kButtonHeight);
    // The pointers lead into l, which must outlive the loop below.
    const std::pair<int, const Area*> moves[] = {
        {gc::kListLabel, &l.label},     {gc::kOnTop, &l.check}, {gc::kPrivate, &l.privateButton},
        {gc::kPublic, &l.publicButton}, {gc::kEntry, &l.entry}, {gc::kPlayers, &l.players},
        {gc::kDisplay, &l.display},     {gc::kFrame, &l.frame}};
    for (const auto& [id, a] : moves) f.Move(id, *a);
    if (atBottom) f.ChatScrollToEnd(gc::kDisplay);
    f.Repaint(0);
}

void GameChatWindow::ShowEditMenu(Form& f, int x, int y) {
    const int length = f.ChatLength(gc::kDisplay);
    const int selection = f.ChatSelectionLength(gc::kDisplay);
    std::vector<host::ui::MenuItem> menu = {
        MenuCommand(kCopy, "&Copy", selection > 0),
        MenuCommand(kClearAll, "Cl&ear All", length > 0),
        // Greyed once the selection spans all but at most two characters.
        MenuCommand(kSelectAll, "Select &All", length > 0 && selection < length - 2),
        MenuSeparator(), MenuCommand(kMuteAll, "&Mute All", true, Setting(ms::kMuteAll) == 1),
        MenuCommand(kMaskObscenities, "Mask &Obscenities", true,
                    Setting(ms::kMaskObscenities) == 1)};
    // The system menu's "About" entry lives here: the window system's menu is not ours.
    const std::string about = LoadResourceString(306);
    if (!about.empty()) {
        menu.push_back(MenuSeparator());
        menu.push_back(MenuCommand(gc::kAbout, about));
    }
    f.PopupMenu(menu, x, y);
}

void GameChatWindow::OnCommand(Form& f, int id) {
    switch (id) {
    case gc::kPublic: SendPublic(f); break;
    case gc::kPrivate: SendPrivate(f); break;
    case gc::kOnTop: ApplyOnTop(f); break;
    case kCopy: f.ChatCopy(gc::kDisplay); break;
    case kSelectAll: f.ChatSelectAll(gc::kDisplay); break;
    case kClearAll: f.ChatClear(gc::kDisplay); break;
    case kClearSelections:
        for (int row : f.ListSelection(gc::kPlayers)) f.ListSelect(gc::kPlayers, row, false);
        f.Repaint(gc::kPlayers);
        break;
    case kMuteAll: {
        // From any value but 1 the command goes to 1. From 1 it goes to 0 when the lobby's mute
        // list is empty and to 2 when it has names; a missing link counts as an empty list.
        const int mute = Setting(ms::kMuteAll);
        const bool listEmpty = !links_.muteListEmpty || links_.muteListEmpty();
        Write(ms::kMuteAll, mute != 1 ? 1 : listEmpty ? 0 : 2);
        break;
    }
    case kMaskObscenities:
        Write(ms::kMaskObscenities, Setting(ms::kMaskObscenities) != 1 ? 1 : 0);
        break;
    case gc::kAbout: AboutDialog().DoModal(f.Id()); break;
    // Hiding keeps the window, its lines and its players, whereas the close command below saves
    // the rectangle and ends the form.
    case kCancel: f.ShowWindow(host::ui::Show::kHidden); break;
    case gc::kClose: Close(f); break;
    default: break;
    }
}

void GameChatWindow::OnWindowEvent(Form& f, const host::ui::EventInfo& e) {
    using host::ui::Event;
    switch (e.event) {
    case Event::kResized: Resize(f, e.area.width, e.area.height); break;
    case Event::kMinimised: f.ShowWindow(host::ui::Show::kHidden); break;
    case Event::kActivated: f.Focus(gc::kEntry); break;
    case Event::kContextMenu:
        if (e.id == gc::kDisplay) ShowEditMenu(f, e.x, e.y);
        if (e.id == gc::kPlayers)
            f.PopupMenu({MenuCommand(kClearSelections, "&Clear All Selections",
                                     !f.ListSelection(gc::kPlayers).empty())},
                        e.x, e.y);
        break;
    case Event::kEnter:
        if (e.id == gc::kEntry) {
            // A result of 0 means Enter does nothing; any other is a command id, handled as if its
            // button had been pressed.
            if (const int command = entry_.EnterCommand(Setting(ms::kChatEnter)))
                OnCommand(f, command);
        }
        break;
    case Event::kClicked: OnCommand(f, e.id); break;
    default: break;
    }
}

// Escape and Ctrl+Break in the display or the entry hide the window; Alt+Y (the list's
// key) goes to the list.
bool GameChatWindow::OnKey(Form& f, int target, const host::ui::KeyPress& key) {
    using host::ui::KeyPress;
    // With the focus elsewhere, such as in the player list, Escape is not taken here.
    const bool chatControl = target == gc::kEntry || target == gc::kDisplay;
    if (chatControl && (key.code == KeyPress::kEscape || key.code == KeyPress::kBreak)) {
        f.ShowWindow(host::ui::Show::kHidden);
        return true;
    }
    // Ctrl together with Alt is left out, since AltGr counts as both on many keyboards and is used
    // for typing characters.
    if (key.alt && !key.control && (key.character == 'y' || key.character == 'Y')) {
        f.Focus(gc::kPlayers);
        return true;
    }
    return false;
}

// ---- the owner ---------------------------------------------------------------------------

std::pair<host::ui::WindowId, std::shared_ptr<GameChatWindow>> GameChat::Current() const {
    std::lock_guard<std::mutex> g(lock_);
    // The member can close the window without GameChat being told, so id_ may name one that is
    // gone; the window system is asked each time. The returned pointer keeps the handler alive
    // after the lock is released.
    if (!id_ || !host::ui::WindowExists(id_)) return {0, nullptr};
    return {id_, window_};
}

bool GameChat::Exists() const { return Current().first != 0; }

host::ui::WindowId GameChat::Id() const { return Current().first; }

bool GameChat::Start(ClientSession& session, GameChatLinks links) {
    if (Exists()) return true;
    // The players of the game but the member, read under the roster's lock.
    std::vector<std::string> players;
    {
        GameRoster& roster = session.Roster();
        const std::string member = session.Profile().MemberName();
        // The names are copied while the lock is held, so no GamePlayer pointer is used after it.
        // The member's own name was fetched before, which keeps that call outside the lock.
        std::lock_guard<std::recursive_mutex> g(roster.Lock());
        if (roster.Exists())
            for (const GamePlayer* p : roster.Players())
                if (p && p->name != member) players.push_back(p->name);
    }
    uint64_t closes = 0;
    {
        std::lock_guard<std::mutex> g(lock_);
        // If the count is 3 here and a Close makes it 4 while the window is being opened, the
        // comparison below sees the difference and the new window is closed again.
        closes = closes_;
    }
    auto window = std::make_shared<GameChatWindow>(session, std::move(links), std::move(players));
    // lock_ must not be held here: this waits for the UI thread, which may itself be in Id or
    // Shown and need the lock.
    const host::ui::WindowId id = host::ui::OpenWindow(window->Spec(), *window);
    if (!id) return false;
    std::shared_ptr<GameChatWindow> old;
    host::ui::WindowId oldId = 0;
    bool closedMeanwhile = false;
    {
        std::lock_guard<std::mutex> g(lock_);
        closedMeanwhile = closes != closes_;
        if (!closedMeanwhile) {
            // The former handler is moved out so that its destructor, which waits for its worker,
            // runs after lock_ is free.
            old = std::move(window_);
            oldId = id_;
            window_ = window;
            id_ = id;
        }
    }
    if (closedMeanwhile) {
        host::ui::CloseWindow(id);
        return true;  // it was started; the game server left meanwhile
    }
    if (oldId) host::ui::CloseWindow(oldId);  // closed by the member: gone already
    host::ui::With(id, [&](Form& f) { window->Place(f); });
    return true;
}

void GameChat::Close() {
    host::ui::WindowId id = 0;
    std::shared_ptr<GameChatWindow> window;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Counted even when there is no window yet, for that is just the case where a Start is
        // still opening one.
        ++closes_;
        id = id_;
        id_ = 0;
        // With id and handler taken out under the lock, work posted from now on finds no window.
        window = std::move(window_);
    }
    if (!id) return;
    // The form is needed to read the rectangle, so this comes before the window is closed.
    host::ui::With(id, [&](Form& f) { window->SaveRect(f); });
    host::ui::CloseWindow(id);
    // The handler goes last (here, or with the last of its queued work).
}

void GameChat::Post(std::function<void(GameChatWindow&, Form&)> work) {
    auto [id, window] = Current();
    // Without a window the work is dropped, not kept for the next one.
    if (!id) return;
    // The work keeps the handler: the window may go before it runs.
    host::ui::PostTo(
        id, [window = std::move(window), work = std::move(work)](Form& f) { work(*window, f); });
}

void GameChat::AddChatLine(const ChatLine& line) {
    // The line is captured by value because the work runs after this call has returned.
    Post([line](GameChatWindow& w, Form& f) { w.AddChatLine(f, line); });
}

void GameChat::AddPlayer(const std::string& name) {
    Post([name](GameChatWindow& w, Form& f) { w.AddPlayer(f, name); });
}

void GameChat::PlayerLeft(const std::string& name) {
    Post([name](GameChatWindow& w, Form& f) { w.PlayerLeft(f, name); });
}

void GameChat::PostCommand(int id) {
    // Queued behind lines and players posted earlier, so the command sees their effect.
    Post([id](GameChatWindow& w, Form& f) { w.OnCommand(f, id); });
}

void GameChat::ShowInFront() {
    Post([](GameChatWindow&, Form& f) { f.ShowWindow(host::ui::Show::kRestored); });
}

void GameChat::Show() {
    // Show and Hide run their work through With, not through the queue that Post uses, so they do
    // not wait their turn behind posted work.
    if (const host::ui::WindowId id = Id())
        host::ui::With(id, [](Form& f) { f.ShowWindow(host::ui::Show::kNormal); });
}

void GameChat::Hide() {
    if (const host::ui::WindowId id = Id())
        host::ui::With(id, [](Form& f) { f.ShowWindow(host::ui::Show::kHidden); });
}

bool GameChat::Shown() const {
    bool shown = false;
    // The lambda writes to a local, which works because With has finished with it before it
    // returns. Without a window the answer is false.
    if (const host::ui::WindowId id = Id()) host::ui::With(id, [&](Form& f) { shown = f.Shown(); });
    return shown;
}

}  // namespace lobby
