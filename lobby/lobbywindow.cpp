/*
 * Builds the lobby's main window, keeps its controls in step with the session and turns the user's
 * input into commands. Most operations do not touch the form directly: they are queued as work,
 * gathered into batches of view changes or, for repeated tree updates, collected in pending sets.
 * The queue shows them in slices, and AfterSlice ends a slice with the refreshes, sorts and button
 * states asked for. OnOpen stores the form pointer on which queued work depends and Close clears
 * it, so work outside that span changes nothing. Close must also save the member's lists and stop
 * the queue before the window goes.
 */
#include "lobby/lobbywindow.h"

#include <algorithm>

#include "client/connections/GameSide.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "host/ui.h"
#include "host/ui_window.h"
#include "lobby/app.h"
#include "lobby/boxes.h"
#include "lobby/commandrules.h"
#include "lobby/gamechat.h"
#include "lobby/obscenity.h"
#include "lobby/requests.h"
#include "lobby/strings.h"
#include "lobby/treetexts.h"

namespace lobby {

namespace {

using host::ui::Area;
using host::ui::Control;
using host::ui::Form;
using host::ui::Kind;
using host::ui::MenuCommand;
using host::ui::MenuPopup;
using host::ui::MenuSeparator;

constexpr int kFlashTimer = 1035, kFilterTimer = 1036;
// The flash repeats every half second until the window is activated. The filter's hit count is
// reset every 1,800,000 ms, which is 30 minutes.
constexpr int kFlashMs = 500, kFilterResetMs = 1800000;
constexpr size_t kSenderField = 31;  // the game's sender field holds 32 bytes with its zero

// A Rect holds four edges, an Area an origin and a size: the edges 10, 20, 110, 50 become the
// origin 10, 20 with width 100 and height 30.
Area AreaOf(const Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

std::string Version() { return MOXLINK_VERSION; }

// The menu bar (menu 103).
std::vector<host::ui::MenuItem> MenuBar() {
    // Help must stay the last title, because AddModeratorMenu puts its menu in front of whichever
    // title is last.
    return {
        MenuPopup("&MOX", {MenuCommand(cmd::kPageModerator, "&Page Moderator..."),
                           MenuCommand(cmd::kComplaint, "&Complaint..."), MenuSeparator(),
                           MenuCommand(cmd::kExit, "E&xit")}),
        MenuPopup(
            "&Tools",
            {MenuCommand(cmd::kFindOpponent, "&Find Opponent..."),
             MenuCommand(cmd::kPreferredOpponents, "Preferred &Opponents..."), MenuSeparator(),
             MenuPopup(
                 "&User Data",
                 {MenuCommand(cmd::kChangeGamingProfile, "Change &Gaming Profile..."),
                  MenuCommand(cmd::kChangeMembershipProfile, "Change &Membership Profile...")}),
             MenuSeparator(), MenuCommand(cmd::kShowGameChat, "Show &MOX Game Chat"),
             MenuCommand(cmd::kPreferences, "&Preferences...")}),
        MenuPopup("&Help",
                  {MenuCommand(cmd::kOnlineHelp, "Online &Help..."), MenuSeparator(),
                   MenuPopup("&MOXWEB", {MenuCommand(cmd::kHomePage, "&Home Page..."),
                                         MenuCommand(cmd::kMessageBoards, "&Message Boards..."),
                                         MenuCommand(cmd::kGameNews, "&Game News..."),
                                         MenuCommand(cmd::kGameSearch, "G&ame Search..."),
                                         MenuCommand(cmd::kStrategyGuides, "&Strategy Guides..."),
                                         MenuCommand(cmd::kTournaments, "&Tournaments...")}),
                   MenuCommand(cmd::kMakerHome, "Valdor Home &Page..."), MenuSeparator(),
                   MenuCommand(cmd::kPolicy, "MOX &Membership Policy..."), MenuSeparator(),
                   MenuCommand(cmd::kAbout, "&About MOX...")}),
    };
}

}  // namespace

// Wider than the test for playing in AskToExit and ShowListChange: a member who is in a game that
// is neither starting nor running counts here but not there.
bool InAnyGameState(const LobbyState& s) { return s.inGame || s.gameStarting || s.gameRunning; }

// worker_ refers to the object that workerKept_ keeps alive, so the shared pointer has to be
// initialised before the reference and must live as long as it. The queue gets AfterSlice as its
// callback and calls it through a plain this, which is why the destructor stops the queue first.
LobbyWindow::LobbyWindow(ClientSession& session, std::shared_ptr<Worker> worker, MemberLists& lists)
    : session_(session),
      workerKept_(std::move(worker)),
      worker_(*workerKept_),
      lists_(lists),
      pack_(LoadResourceLibrary()),
      colours_(host::ui::GetSystemColour(host::ui::SystemColour::kActiveCaption),
               host::ui::GetSystemColour(host::ui::SystemColour::kCaptionText)),
      font_(FontOf(pack_.get())),
      queue_([this] { AfterSlice(); }),
      tree_(session, lw::kTree),
      status_(lw::kStatusBar, host::ui::GetSystemColour(host::ui::SystemColour::kButtonFace),
              host::ui::GetSystemColour(host::ui::SystemColour::kButtonText)),
      privateList_(lw::kPrivateList) {
    // Without a resource library the scheme stays as it was built from the two system caption
    // colours.
    if (pack_) colours_.Apply(*pack_);
    // The order matters: the font gives the metrics, with the width of the word "Private" measured
    // in that font, and the metrics give the first layout, which Spec and Resize work from.
    metrics_ = MetricsOf(host::ui::ScreenDpiY(), font_.tenths,
                         host::ui::FontTextWidth(font_.face, font_.tenths, "Private"));
    layout_ = InitialLayout(metrics_);
    language_ = host::ui::SystemPrimaryLanguage();
    buttonFace_ = host::ui::GetSystemColour(host::ui::SystemColour::kButtonFace);
    buttonText_ = host::ui::GetSystemColour(host::ui::SystemColour::kButtonText);
    // A change redraws the status panes only when it concerns the selected item. The test of form_
    // covers the time before OnOpen and after Close.
    tree_.onChanged = [this](TreeItemId id) {
        if (id == selected_ && form_) ShowStatusOf(*form_, id);
    };
}

// Queued work holds a plain this, so the queue stops before any member is destroyed. After Close
// id_ is zero, and the window is not closed a second time.
LobbyWindow::~LobbyWindow() {
    queue_.Stop();
    if (id_) host::ui::CloseWindow(id_);
}

// Turns the layout, colours and pictures prepared by the constructor into a description of the
// form. It changes no member; the window comes into being only when Create passes the result on.
host::ui::FormSpec LobbyWindow::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "lobby";
    spec.caption = "Moxnet - Version " + Version();
    spec.width = 600;
    spec.height = 400;
    spec.resizable = true;
    spec.minimiseButton = true;
    spec.minFrameWidth = 440;
    spec.minFrameHeight = 450;
    spec.menuBar = MenuBar();
    spec.icon = PictureFromDib(OwnBitmap(339));
    spec.background = PackOrOwnPicture(pack_.get(), 1201, 451);
    spec.fontFace = font_.face;
    spec.fontTenths = font_.tenths;
    spec.dialogKeys = false;
    spec.closeId = cmd::kSystemClose;
    spec.blockInputWhileWaiting = true;

    const LobbyLayout& l = layout_;
    Control banner = host::ui::MakeControl(Kind::kPicture, lw::kBanner, "banner", "ZOLK Ad Banner",
                                           AreaOf(l.banner));
    banner.picture = PackOrOwnPicture(pack_.get(), 1202, 404);  // later: the ad banner
    spec.controls.push_back(banner);
    for (const PictureButtonSpec& b : PictureButtons()) {
        Control c = host::ui::MakeControl(Kind::kPictureButton, b.id, "", b.text, AreaOf(b.rect));
        std::shared_ptr<host::ui::Picture> faces[4];
        for (int i = 0; i < 4; ++i)
            faces[i] = PackOrOwnPicture(pack_.get(), b.packBase + i, b.own[i]);
        // The pack's four pictures, or the library's own four: never a mixture.
        if (pack_ && !PictureFromDib(pack_->Bitmap(b.packBase)))
            for (int i = 0; i < 4; ++i) faces[i] = PictureFromDib(OwnBitmap(b.own[i]));
        // The index fixes the meaning: packBase + 0 to packBase + 3 are the normal, pressed,
        // focused and disabled faces, and own[0] to own[3] follow the same order. A new button has
        // to list its pictures that way.
        c.picture = faces[0];
        c.downPicture = faces[1];
        c.focusPicture = faces[2];
        c.disabledPicture = faces[3];
        spec.controls.push_back(c);
    }
    const uint32_t listBack = colours_.Rgb(colour::kListBack),
                   listText = colours_.Rgb(colour::kListText);
    auto caption = [&](int id, const std::string& text, const Rect& r) {
        Control c = host::ui::MakeControl(Kind::kCaption, id, "", text, AreaOf(r));
        c.textColour = colours_.Rgb(colour::kCaptionText);
        c.backColour = colours_.Rgb(colour::kCaptionBack);
        return c;
    };
    // The tree, the lists and the chat draw in the scheme's list colours.
    auto listed = [&](Kind kind, int id, const char* name, const char* text, const Rect& r) {
        Control c = host::ui::MakeControl(kind, id, name, text, AreaOf(r));
        c.textColour = listText;
        c.backColour = listBack;
        return c;
    };
    // The frame of the entry row goes first, behind the row.
    Control frame =
        host::ui::MakeControl(Kind::kPanel, lw::kEntryFrame, "", "", AreaOf(l.entryFrame));
    // The entry uses the same back colour, so the frame and the entry look like one field.
    frame.backColour = listBack;
    spec.controls.push_back(frame);
    // Empty at first; SelectItem writes the name of the selected item here.
    spec.controls.push_back(caption(lw::kTreeCaption, "", l.treeCaption));
    spec.controls.push_back(listed(Kind::kTree, lw::kTree, "tree", "ZOLK Tree Control", l.tree));
    spec.controls.push_back(caption(lw::kListCaption, "Player Chat List", l.listCaption));
    Control list = listed(Kind::kList, lw::kPrivateList, "privatelist", "ZOLK Player Chat List",
                          l.privateList);
    list.pictures = true;
    list.rowHeight = 16;
    list.multiSelect = true;
    spec.controls.push_back(list);
    spec.controls.push_back(caption(lw::kChatCaption, "", l.chatCaption));
    spec.controls.push_back(listed(Kind::kChat, lw::kChatDisplay, "chat", "", l.chatDisplay));
    spec.controls.push_back(host::ui::MakeControl(Kind::kButton, lw::kPrivate, "private",
                                                  "Pri&vate", AreaOf(l.privateButton)));
    Control entry = listed(Kind::kEdit, lw::kChatEntry, "entry", "", l.entry);
    entry.limit = 300;
    entry.beepAtLimit = true;
    // Enter arrives in OnWindowEvent as kEnter, where the member's setting decides between a
    // public and a private message.
    entry.enterEvent = true;
    entry.margin = 3;
    spec.controls.push_back(entry);
    spec.controls.push_back(host::ui::MakeControl(Kind::kButton, lw::kPublic, "public", "P&ublic",
                                                  AreaOf(l.publicButton)));
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kStatusBar, lw::kStatusBar, "status", "", AreaOf(l.statusBar)));
    // Tips are matched to controls by id, so this runs after the last control has been added; one
    // added below it would get no tip.
    for (const ToolTipOf& t : ToolTips())
        for (Control& c : spec.controls)
            if (c.id == t.control) c.tip = ToolTip(t.tip, language_);
    return spec;
}

bool LobbyWindow::Create() {
    const host::ui::FormSpec spec = Spec();
    // Set before the window is made, because Queue, Gather and Wake drop what they are given while
    // it is false. Work asked for while the form is opening would otherwise be lost.
    open_ = true;
    id_ = host::ui::OpenWindow(spec, *this);
    // On failure the flag goes back to false, so nothing more is queued for a window that does not
    // exist, and the caller gets false after the box.
    if (!id_) {
        open_ = false;
        ShowMessageBox(0, "Cannot create main window.", "Error Creating Main Window", mb::kOk);
        return false;
    }
    // The lobby receive thread reads once the window exists (the member is logged in).
    if (session_.loggedIn.load()) session_.SignalLobbyWindowReady();
    // Registered only once the window stands; Close takes the registration back.
    SetLobbyWindows(this);
    return true;
}

// The window's making, in its order (the controls are made with the form).
void LobbyWindow::OnOpen(Form& f) {
    // Comes first: until form_ is set, queued work is taken from the queue and passed over.
    form_ = &f;
    SetLobbyWindow(f.Id());
    TheApp().BeginWaitCursor();
    status_.ShowMessage(f, nullptr, kContrastColour);
    const std::string init = "Initializing MOX Data...";
    status_.ShowMessage(f, &init, kContrastColour);
    const std::string member = session_.Profile().MemberName();
    // Loaded under the member's name; Close saves the lists under the same name.
    lists_.Load(session_.Settings(), member);
    f.SetToolTipsActive(session_.Settings().GetInt(member, member_setting::kShowToolTips) == 1);
    ObscenityFilter::Load();
    f.StartTimer(kFilterTimer, kFilterResetMs);
    f.TreeSetPictures(
        lw::kTree,
        [] {
            // The tree's pictures come from the private list's PictureFor, so a picture id looks
            // the same in both controls.
            std::vector<std::shared_ptr<const host::ui::Picture>> pics;
            for (int id : kTreePictureIds) pics.push_back(PrivateList::PictureFor(id));
            return pics;
        }(),
        kTreeOverlay);
    // Attached before InitTree is called below, so that the changes it brings about find a view to
    // go to.
    tree_.Attach(f);
    // Close writes 0 to this setting, so a member sees the hint until a lobby window has been
    // closed once for that name.
    if (session_.Settings().GetInt(member, member_setting::kFirstTimeUser) == 1) {
        f.SetText(lw::kChatEntry, "Enter chat messages here!");
        f.Focus(lw::kChatEntry, true);
    }
    session_.Tree().InitTree();  // command 1024 to the tree
    f.Raise();
}

void LobbyWindow::Close() {
    // Cleared before anything else, so that no new work enters the queue while the window is being
    // taken down. With no window there is nothing to save, and the function returns; a second
    // Close ends there too, because id_ is zero by then.
    open_ = false;
    if (!id_) return;
    // Withdrawn only if this object is still the registered one, so a later window's registration
    // is left alone.
    if (GetLobbyWindows() == this) SetLobbyWindows(nullptr);
    const std::string member = session_.Profile().MemberName();
    session_.Settings().WriteInt(member, member_setting::kFirstTimeUser, 0);
    lists_.Save(session_.Settings(), member);
    // Stopped while the form still exists, so no queued work meets a form that is half gone.
    queue_.Stop();
    const host::ui::WindowId id = id_.exchange(0);
    // form_ becomes null before CloseWindow is called, so the methods that test it do nothing from
    // here on. The filter loaded in OnOpen is released at the same point.
    host::ui::With(id, [this](Form&) {
        form_ = nullptr;
        ObscenityFilter::Release();
    });
    // Another window may have taken the global id in the meantime; only this window's own id is
    // cleared.
    if (LobbyWindowId() == id) SetLobbyWindow(0);
    host::ui::CloseWindow(id);
}

// ---- the queue ----------------------------------------------------------------------

void LobbyWindow::Queue(std::function<void(Form&)> work) {
    // Work given while the window is not open is dropped, not kept for later.
    if (!open_) return;
    // Changes gathered after this work are shown after it.
    std::lock_guard<std::mutex> g(batchLock_);
    // Example: add Ann, clear the list, add Bob. Ann is in the first batch, the clearing is queued
    // behind it, and Bob starts a second batch. Without this reset Bob would join the first batch
    // and be cleared away with Ann.
    openBatch_.reset();
    queue_.Push([this, work = std::move(work)] {
        if (form_) work(*form_);
    });
}

void LobbyWindow::Wake() {
    // The work itself is empty; its purpose is to make a slice run, since AfterSlice is what shows
    // the pending items and the buttons.
    if (open_) queue_.Push([] {});
}

void LobbyWindow::Gather(ViewChange change) {
    if (!open_) return;
    // The lock is held from the test of taken to the push_back at the end. ShowBatch sets taken
    // under the same lock, so a batch cannot be taken between the two and miss this change.
    std::lock_guard<std::mutex> g(batchLock_);
    if (!openBatch_ || openBatch_->taken) {
        openBatch_ = std::make_shared<ViewBatch>();
        // The part returns true when it is finished and false when changes are left, in which case
        // it needs another turn. Without a form it counts as finished and its changes are dropped.
        // The shared pointer keeps the batch alive after openBatch_ has moved on.
        queue_.PushPart([this, batch = openBatch_](UiQueue::Clock::time_point until) {
            return !form_ || ShowBatch(*form_, *batch, until);
        });
    }
    openBatch_->changes.push_back(std::move(change));
}

// The tree's changes go to the view in runs (the items they add read at once); a run
// ends at a selection, which the window follows before the next change.
bool LobbyWindow::ShowBatch(Form& f, ViewBatch& batch, UiQueue::Clock::time_point until) {
    // Once taken is set, Gather puts new changes in a new batch. From then on only this function
    // uses the vector, so the loop below can read it without the lock.
    if (!batch.taken) {
        std::lock_guard<std::mutex> g(batchLock_);
        batch.taken = true;
    }
    constexpr size_t kRun = 32;
    std::vector<ViewChange>& all = batch.changes;  // no longer changed by other threads
    // batch.done keeps the place between calls. The time is tested after a run, so each call with
    // changes left shows at least one run, even if its time is already up.
    while (batch.done < all.size()) {
        if (all[batch.done].kind != ViewChange::kTree) {
            ShowListChange(f, all[batch.done++]);
        } else {
            // 70 tree changes without a selection go out as runs of 32, 32 and 6. If the fifth is
            // a selection, the first run has 5 changes and SelectItem follows it before the sixth
            // is applied.
            std::vector<TreeChange> run;
            while (batch.done < all.size() && all[batch.done].kind == ViewChange::kTree &&
                   run.size() < kRun) {
                run.push_back(all[batch.done++].tree);
                if (run.back().op == TreeChange::Selected) break;
            }
            tree_.ApplyAll(f, run.data(), run.size());
            // A removed item must not stay selected, or later changes under its id would still be
            // taken for the selected one.
            for (const TreeChange& c : run)
                if (c.op == TreeChange::Removed && c.item == selected_) selected_ = 0;
            if (run.back().op == TreeChange::Selected) SelectItem(f, run.back().item);
        }
        if (UiQueue::Clock::now() >= until) break;
    }
    return batch.done == all.size();
}

void LobbyWindow::ShowListChange(Form& f, const ViewChange& c) {
    switch (c.kind) {
    case ViewChange::kListAdd: privateList_.Add(f, c.name, c.picture); break;
    case ViewChange::kListPicture: privateList_.SetPicture(f, c.name, c.picture); break;
    case ViewChange::kListRemove: {
        const PrivateList::Removal r = privateList_.Remove(f, c.name);
        // The member's row is removed in any case; the box appears only if that row was selected
        // and no game is starting or running, so it does not interrupt play.
        const bool playing = session_.Profile().Read(
            [](const LobbyState& s) { return s.gameStarting || s.gameRunning; });
        if (r.selected && !playing)
            ShowMessageOnActiveWindow(
                FormatText("Player %s is no longer available for private chat.", {c.name}),
                mb::kOk);
        break;
    }
    // ShowBatch sends tree changes to the tree itself; the case is here so that the switch names
    // each kind.
    case ViewChange::kTree: break;
    }
}

// Once per slice of queued work: the sorts the changes asked for, the buttons.
void LobbyWindow::AfterSlice() {
    if (!form_) return;
    // A slice's worth of them; the rest wait for the next slice.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    bool more = false;
    // Changed items are refreshed before the sorts, so a sort works on items already brought up to
    // date.
    for (TreeChange::Op op : {TreeChange::Changed, TreeChange::Sorted}) {
        std::unordered_set<TreeItemId>& from =
            op == TreeChange::Changed ? pending_.changed : pending_.sorted;
        // Items shown again a run at a time (read from the model at once); sorts one at
        // a time.
        const size_t run = op == TreeChange::Changed ? 64 : 1;
        for (;;) {
            // Ids are taken under the lock but shown after it is released, so a thread calling
            // TreeChanged does not wait for the drawing.
            std::vector<TreeItemId> ids;
            {
                std::lock_guard<std::mutex> g(pending_.lock);
                // Tested before the time, so an empty set does not ask for another slice. Example:
                // 150 changed items go as 64, 64 and 22; if the 2 ms are over after the first run,
                // 86 stay in the set and more becomes true.
                if (from.empty()) break;
                if (std::chrono::steady_clock::now() >= end) {
                    more = true;
                    break;
                }
                while (!from.empty() && ids.size() < run) {
                    ids.push_back(*from.begin());
                    from.erase(from.begin());
                }
            }
            if (op == TreeChange::Changed) {
                tree_.RefreshAll(*form_, ids);
            } else {
                // A run of sorts is a single item, so front() is the whole of it. Finish comes
                // after each one, which lets the time be tested between sorts.
                tree_.Apply(*form_, TreeChange{op, ids.front()});
                tree_.Finish(*form_);
            }
        }
    }
    {
        // Looked at again under the lock: TreeChanged does not wake the queue while queued is
        // true, so an item added during the loops is noticed only here. Clearing the flag without
        // this look would leave that item waiting for unrelated work.
        std::lock_guard<std::mutex> g(pending_.lock);
        more = more || !pending_.changed.empty() || !pending_.sorted.empty();
        pending_.queued = more;
    }
    if (more) Wake();
    // The flag is cleared before the state is read. A change that arrives during ApplyButtons sets
    // it again and wakes another slice, so it is not lost.
    if (buttonsDirty_.exchange(false)) ApplyButtons(*form_);
}

void LobbyWindow::RunQueued() {
    // Empties the queue in one go instead of slice by slice.
    host::ui::Call([this] { queue_.RunAll(); });
}

bool LobbyWindow::WithForm(const std::function<void(Form&)>& work) {
    // Returns false without calling work when there is no window. Otherwise the queue is emptied
    // first, so that work sees the controls with all earlier changes shown.
    if (!id_) return false;
    return host::ui::With(id_, [&](Form& f) {
        queue_.RunAll();
        work(f);
    });
}

// ---- the chat display ---------------------------------------------------------------

void LobbyWindow::AddLine(Form& f, const std::string& text, uint32_t textRgb,
                          const std::string& prefix, uint32_t prefixRgb) {
    // Masking is done on a copy and only on the text; the sender's prefix is shown as it came.
    std::string shown = text;
    if (session_.Settings().GetInt(session_.Profile().MemberName(),
                                   member_setting::kMaskObscenities) == 1)
        ObscenityFilter::Mask(shown);
    // Asked before the line is appended, because the new line itself moves the end. A member who
    // has scrolled back to read older lines is not pulled down.
    const bool atBottom = f.ChatAtBottom(lw::kChatDisplay);
    std::vector<host::ui::TextRun> runs;
    // The sender Ann is shown as " <Ann> " in the prefix colour, followed by the text in its own
    // colour.
    if (!prefix.empty()) runs.push_back({" <" + prefix + "> ", prefixRgb});
    runs.push_back({shown + "\r\n", textRgb});
    f.ChatAppend(lw::kChatDisplay, runs);
    if (atBottom) {
        f.ChatScrollToEnd(lw::kChatDisplay);
        f.Repaint(lw::kChatDisplay);
    }
}

void LobbyWindow::AddChatLine(const std::string& text, int textColour, const std::string& prefix,
                              int prefixColour) {
    // The strings are captured by copy, since the caller's are gone by the time the work runs.
    Queue([=, this](Form& f) {
        AddLine(f, text, colours_.Rgb(textColour), prefix, colours_.Rgb(prefixColour));
    });
}

void LobbyWindow::AddChatLine(const ChatLine& line) {
    AddChatLine(line.text, SchemeColourOf(line.textColour), line.sender,
                SchemeColourOf(line.senderColour));
}

void LobbyWindow::ClearChatDisplay() {
    Queue([](Form& f) { f.ChatClear(lw::kChatDisplay); });
}

void LobbyWindow::SetChatCaption(const std::string& caption) {
    Queue([caption](Form& f) { f.SetText(lw::kChatCaption, caption); });
}

std::string LobbyWindow::ChatText() {
    std::string text;
    // The queue is not run first, unlike in WithForm, so lines still waiting in it are missing
    // from the result. Without a window the text is empty.
    if (id_) host::ui::With(id_, [&](Form& f) { text = f.ChatText(lw::kChatDisplay); });
    return text;
}

void LobbyWindow::ShowModeratorPage(const std::string& sender, const std::string& room,
                                    const std::string& text) {
    const std::string prefix = "Moderator Page from \"" + sender + "\" in room \"" + room + "\"";
    AddChatLine(text, colour::kPrivateText, prefix, colour::kPrivateReceived);
    ClientHost& host = session_.Host();
    const ChatLine line{prefix, text, ChatColour::PrivateSender, ChatColour::PrivateText};
    if (host.GameChatExists()) host.AddGameChatLine(line);
    // The words up to and including the first quotation mark take 21 of the 31 characters. That
    // leaves 10 for the sender's name and what follows it, so the room is often cut off in the
    // game, while the lobby and the game chat get the whole prefix.
    if (session_.Profile().Read([](const LobbyState& s) { return s.gameRunning; })) {
        // The game's sender field holds 31 characters: the prefix is cut to fit.
        session_.Game().SpecialChat(text, prefix.substr(0, kSenderField), 2);
    }
    // The timer keeps the flashing going until the kActivated event stops it. The beep sounds
    // whether or not the window is active.
    Queue([](Form& f) {
        if (!f.Active()) {
            f.StartTimer(kFlashTimer, kFlashMs);
            f.Flash(true);
        }
        host::ui::Beep();
    });
}

// ---- the buttons, the lists, the tree ---------------------------------------------

void LobbyWindow::UpdateCommandButtons() {
    // Only the call that turns the flag on wakes the queue; further calls before the next slice
    // cost nothing and share its refresh.
    if (!buttonsDirty_.exchange(true)) Wake();  // a slice that refreshes them
}

void LobbyWindow::ApplyButtons(Form& f) {
    // The state is read once, so the buttons are judged alike. The loop relies on the button ids
    // from kCreateRoom to kLeave being consecutive.
    const CommandState s = State();
    for (int id = lw::kCreateRoom; id <= lw::kLeave; ++id) f.SetEnabled(id, ButtonEnabled(id, s));
}

void LobbyWindow::AddToPrivateList(const std::string& name, int32_t picture) {
    Gather(ViewChange{ViewChange::kListAdd, {}, name, picture});
}

void LobbyWindow::SetPrivateListPicture(const std::string& name, int32_t picture) {
    Gather(ViewChange{ViewChange::kListPicture, {}, name, picture});
}

void LobbyWindow::RemoveFromPrivateList(const std::string& name) {
    Gather(ViewChange{ViewChange::kListRemove, {}, name, 0});
}

void LobbyWindow::ClearPrivateList() {
    Queue([this](Form& f) { privateList_.Clear(f); });
}

void LobbyWindow::AddGameType(const std::string& type) {
    // A type already known is ignored, so the list keeps the order in which types first came.
    std::lock_guard<std::mutex> g(typesLock_);
    if (std::find(gameTypes_.begin(), gameTypes_.end(), type) == gameTypes_.end())
        gameTypes_.push_back(type);
}

std::vector<std::string> LobbyWindow::GameTypes() const {
    std::lock_guard<std::mutex> g(typesLock_);
    // The copy is made while the lock is held, so the caller can go through it while other threads
    // add types.
    return gameTypes_;
}

void LobbyWindow::AddModeratorMenu() {
    Queue([this](Form& f) {
        // Tested inside the queued work, so two requests queued close together still add one menu.
        if (moderatorMenu_) return;
        moderatorMenu_ = true;
        const std::vector<std::string> titles = f.MenuTitles();
        // With the three titles of MenuBar the index is 3 - 1 = 2, which puts the new menu between
        // Tools and Help.
        f.InsertMenu(static_cast<int>(titles.size()) - 1,
                     MenuPopup("&Moderator Tools",
                               {MenuCommand(cmd::kModeratorMessage, "Send Moderator Message..."),
                                MenuCommand(cmd::kBanUnban, "Ban/Unban Members...")}));
    });
}

void LobbyWindow::BringToFront() {
    Queue([](Form& f) { f.ShowWindow(host::ui::Show::kRestored); });
}

// ---- the exports' operations (on the UI thread) -----------------------------------

void* LobbyWindow::LobbyHandle() { return id_ ? this : nullptr; }
void* LobbyWindow::GameChatHandle() {
    // The member is read once, so the pointer that is tested is also the one returned.
    GameChat* chat = gameChat_;
    return chat && chat->Exists() ? chat : nullptr;
}

void LobbyWindow::ShowLobby() {
    if (form_) form_->ShowWindow(host::ui::Show::kNormal);
    lobbyHidden = 0;
}

void LobbyWindow::HideLobby() {
    // A window that is not shown is left alone, so lobbyHidden becomes 1 only when this call
    // really hid it. ShowLobby sets it back to 0.
    if (!form_ || !form_->Shown()) return;
    form_->ShowWindow(host::ui::Show::kHidden);
    lobbyHidden = 1;
}

void LobbyWindow::RaiseLobby() {
    if (form_) form_->ShowWindow(host::ui::Show::kRestored);
}

void LobbyWindow::RestoreLobby() {
    // Shows the window as ShowLobby does but leaves lobbyHidden as it is.
    if (form_) form_->ShowWindow(host::ui::Show::kNormal);
}

void LobbyWindow::MinimiseLobby() {
    if (form_) form_->ShowWindow(host::ui::Show::kMinimised);
}

void LobbyWindow::ShowGameChat() {
    if (GameChat* chat = gameChat_) chat->Show();
}

void LobbyWindow::HideGameChat() {
    if (GameChat* chat = gameChat_) chat->Hide();
}

void LobbyWindow::WindowCommand(WindowAction action) {
    // The queued counterpart of MinimiseLobby, RestoreLobby and RaiseLobby, which use form_
    // directly and so belong on the UI thread.
    Queue([action](Form& f) {
        switch (action) {
        case WindowAction::kMinimise: f.ShowWindow(host::ui::Show::kMinimised); break;
        case WindowAction::kRestore: f.ShowWindow(host::ui::Show::kNormal); break;
        case WindowAction::kRaise: f.ShowWindow(host::ui::Show::kRestored); break;
        }
    });
}

void LobbyWindow::TreeChanged(const TreeChange& change) {
    if (change.op == TreeChange::Changed || change.op == TreeChange::Sorted) {
        // Shown once, after the slice (an item gone by then is passed over); queued
        // work makes sure a slice runs.
        bool queue = false;
        {
            // The sets drop repeats: an item changed 100 times before the next slice is refreshed
            // once. Only the call that finds queued false has to wake the queue.
            std::lock_guard<std::mutex> g(pending_.lock);
            (change.op == TreeChange::Changed ? pending_.changed : pending_.sorted)
                .insert(change.item);
            queue = !pending_.queued;
            pending_.queued = true;
        }
        if (queue) Wake();
        return;
    }
    // Other changes, such as additions, removals and selections, depend on their order and
    // therefore go through the batch.
    Gather(ViewChange{ViewChange::kTree, change, {}, 0});
}

void LobbyWindow::SelectTreeItem(TreeItemId id) {
    Queue([this, id](Form& f) {
        f.TreeSelect(lw::kTree, id);
        SelectItem(f, id);
    });
}

void LobbyWindow::SortCurrentRoomNow() {
    Queue([this](Form& f) {
        // The room is read when the work runs, so a member who has moved on by then gets the new
        // room sorted. Zero means no room, and nothing is sorted.
        const TreeItemId room =
            session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
        if (room) tree_.SortNow(f, room, true);
    });
}

// The window keeps the selected item, shows its status texts and its name above the tree.
void LobbyWindow::SelectItem(Form& f, TreeItemId id) {
    // Kept even if the tree does not show the item; the caption and the panes then keep their old
    // texts, and a later change to the item can still fill the panes through onChanged.
    selected_ = id;
    const TreeItem* item = tree_.Shown(id);
    if (!item) return;
    f.SetText(lw::kTreeCaption, DisplayName(*item));
    ShowStatusOf(f, id);
}

void LobbyWindow::ShowStatusOf(Form& f, TreeItemId id) {
    const TreeItem* item = tree_.Shown(id);
    if (!item) return;
    GameContext g;
    const std::string member = session_.Profile().MemberName();
    g.currentGame =
        session_.Profile().Read([id](const LobbyState& s) { return s.currentGameItem == id; });
    // The first player in the item's list counts as the captain; an empty list has none, and the
    // test for it keeps front() from being called on it.
    g.captain = !item->players.empty() && item->players.front() == member;
    g.roomMinimum = session_.Tree().CurrentRoomOption(1);
    const StatusTexts t = StatusOf(*item, g);
    status_.SetPanes(f, t.layout, t.texts);
}

void LobbyWindow::SetStatusMessage(const std::string& text, bool contrast) {
    Queue([this, text, contrast](Form& f) {
        // The pointer leads to the work's own copy of the text, which lasts for the length of this
        // call. A null pointer, as in RestoreStatusBar, means no message.
        status_.ShowMessage(f, &text, contrast ? kContrastColour : kButtonTextColour);
    });
}

void LobbyWindow::RestoreStatusBar() {
    Queue([this](Form& f) { status_.ShowMessage(f, nullptr, 0); });
}

void LobbyWindow::SetToolTipsActive(bool active) {
    Queue([active](Form& f) { f.SetToolTipsActive(active); });
    // later: the ad banner's pop-up follows the tool tips
}

void LobbyWindow::PostCommand(int id) {
    // Takes the same way as a click on a button or menu, but from the queue, so the caller does
    // not wait for the command.
    Queue([this, id](Form& f) { OnCommand(f, id); });
}

// ---- the form's events --------------------------------------------------------------

void LobbyWindow::Resize(Form& f, int cx, int cy) {
    // The banner's right edge and the status bar's bottom edge stand for the size last laid out;
    // an event with the same size needs no work.
    if (cx == layout_.banner.right && cy == layout_.statusBar.bottom) return;
    // Asked before the controls move, since the display's new height changes what counts as its
    // end.
    const bool wasAtEnd = f.ChatAtBottom(lw::kChatDisplay);
    // The new layout is worked out from the present one, not from the first, so layout_ must
    // always match what is on the screen.
    layout_ = ResizedLayout(layout_, cx, cy);
    const LobbyLayout& l = layout_;
    const std::pair<int, const Rect*> moves[] = {{lw::kBanner, &l.banner},
                                                 {lw::kTreeCaption, &l.treeCaption},
                                                 {lw::kTree, &l.tree},
                                                 {lw::kListCaption, &l.listCaption},
                                                 {lw::kPrivateList, &l.privateList},
                                                 {lw::kChatCaption, &l.chatCaption},
                                                 {lw::kChatDisplay, &l.chatDisplay},
                                                 {lw::kPrivate, &l.privateButton},
                                                 {lw::kChatEntry, &l.entry},
                                                 {lw::kPublic, &l.publicButton},
                                                 {lw::kStatusBar, &l.statusBar},
                                                 {lw::kEntryFrame, &l.entryFrame}};
    for (const auto& [id, r] : moves) f.Move(id, AreaOf(*r));
    if (wasAtEnd) f.ChatScrollToEnd(lw::kChatDisplay);
    status_.Resize(f, l.statusBar.Width());
    f.Repaint(0);
}

void LobbyWindow::OnWindowEvent(Form& f, const host::ui::EventInfo& e) {
    using host::ui::Event;
    switch (e.event) {
    case Event::kResized: Resize(f, e.area.width, e.area.height); break;
    case Event::kActivated:
        if (f.TimerRunning(kFlashTimer)) {
            f.StopTimer(kFlashTimer);
            f.Flash(false);
        }
        f.Focus(lw::kChatEntry);
        break;
    case Event::kTimer:
        if (e.id == kFlashTimer) f.Flash(true);
        if (e.id == kFilterTimer) ObscenityFilter::ResetHitCount();
        break;
    case Event::kSelected:
        if (e.id == lw::kTree) SelectItem(f, static_cast<TreeItemId>(e.node));
        break;
    case Event::kDoubleClicked:
        if (e.id == lw::kTree) OnDoubleClick(f, static_cast<TreeItemId>(e.node));
        break;
    case Event::kContextMenu:
        if (e.id == lw::kTree) OnTreeMenu(f, static_cast<TreeItemId>(e.node), e.x, e.y);
        if (e.id == lw::kChatDisplay) {
            // Read each time the menu opens, so its check marks show the settings as they are now.
            const int mute = session_.Settings().GetInt(session_.Profile().MemberName(),
                                                        member_setting::kMuteAll);
            const int mask = session_.Settings().GetInt(session_.Profile().MemberName(),
                                                        member_setting::kMaskObscenities);
            const int length = f.ChatLength(lw::kChatDisplay);
            const int selection = f.ChatSelectionLength(lw::kChatDisplay);
            f.PopupMenu(
                {MenuCommand(cmd::kCopy, "&Copy", selection > 0),
                 MenuCommand(cmd::kClearAll, "Cl&ear All", length > 0),
                 MenuCommand(cmd::kSelectAll, "Select &All", length > 0 && selection < length + 2),
                 MenuSeparator(), MenuCommand(cmd::kMuteAll, "&Mute All", true, mute == 1),
                 MenuCommand(cmd::kMaskObscenities, "Mask &Obscenities", true, mask != 0)},
                e.x, e.y);
        }
        if (e.id == lw::kPrivateList)
            f.PopupMenu({MenuCommand(cmd::kClearSelections, "&Clear All Selections",
                                     !f.ListSelection(lw::kPrivateList).empty())},
                        e.x, e.y);
        break;
    case Event::kHover:
        if (e.id == lw::kPrivateList) {
            const Rect item{e.area.x, e.area.y, e.area.x + e.area.width, e.area.y + e.area.height};
            // A negative row means the pointer is over no row. In that case, or when TipRect gives
            // no rectangle, a tip still on the screen is hidden.
            const auto tip =
                e.row >= 0 ? TipRect(item, e.value, host::ui::DesktopArea().width) : std::nullopt;
            if (tip)
                f.ListShowTip(lw::kPrivateList, e.row, AreaOf(*tip));
            else
                f.ListHideTip(lw::kPrivateList);
        }
        break;
    case Event::kEnter:
        if (e.id == lw::kChatEntry) {
            const int mode = session_.Settings().GetInt(session_.Profile().MemberName(),
                                                        member_setting::kChatEnter);
            // Mode 0 sends to the public, mode 1 privately, and mode 2 repeats the way last used:
            // with chatEnterLastPublic_ true it acts like 0, otherwise like 1. With any other
            // value Enter does nothing.
            if (mode == 0 || (mode == 2 && chatEnterLastPublic_))
                OnCommand(f, lw::kPublic);
            else if (mode == 1 || mode == 2)
                OnCommand(f, lw::kPrivate);
        }
        break;
    case Event::kMenuOpening: OnMenuOpening(f, e.id); break;
    case Event::kClicked: OnCommand(f, e.id); break;
    default: break;
    }
}

// Keys before their controls see them: Escape and Ctrl+Break in the chat controls do
// nothing, Tab there moves the focus, and a printable character typed anywhere but in
// the entry and the private list goes to the end of the entry.
bool LobbyWindow::OnKey(Form& f, int target, const host::ui::KeyPress& key) {
    using host::ui::KeyPress;
    const bool chatControl = target == lw::kChatEntry || target == lw::kChatDisplay;
    // True means the key is used up and its control does not see it.
    if (chatControl && (key.code == KeyPress::kEscape || key.code == KeyPress::kBreak)) return true;
    if (chatControl && key.code == KeyPress::kTab) {
        // Tab together with Alt is used up as well, but leaves the focus where it is.
        if (!key.alt) f.FocusNext(key.shift);
        return true;
    }
    // Alt+Y, the key of the list's caption ("Pla&yer Chat List"), goes to the list.
    if (key.alt && !key.control && (key.character == 'y' || key.character == 'Y')) {
        f.Focus(lw::kPrivateList);
        return true;
    }
    // The range begins at 33, so the space (32) stays with the control that has the focus. Keys
    // with Alt or Ctrl are left out, which keeps menu keys and shortcuts working.
    if (key.code == KeyPress::kOther && key.character >= 33 && key.character <= 126 && !key.alt &&
        !key.control && target != lw::kPrivateList && target != lw::kChatEntry) {
        f.TypeAtEnd(lw::kChatEntry, std::string(1, static_cast<char>(key.character)));
        return true;
    }
    return false;
}

void LobbyWindow::AskToExit() {
    // Being in a game that has not begun to start does not count as playing, so the plain question
    // is asked then.
    const bool playing = session_.Profile().Read(
        [](const LobbyState& s) { return s.gameStarting || s.gameRunning; });
    const std::string question =
        playing ? "You are currently playing in a game.  Exiting MOX will end that game.\nDo you "
                  "wish to exit anyway?"
                : "Are you sure you want to exit MOX?";
    // Any answer but Yes leaves everything as it was. On Yes only the session's game status is set
    // here; the window is not closed by this function.
    if (ShowMessageOnActiveWindow(question, mb::kYesNo | mb::kIconQuestion) == kIdYes)
        session_.SetGameStatus(-1);
}

}  // namespace lobby
