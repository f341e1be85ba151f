/*
 * Runs the lobby's modeless news windows and its modal About dialog. NewsWindows::Start builds a
 * NewsWindow, opens a window on its Spec and keeps the handler in a list under a lock, because the
 * window calls back into that handler for as long as it is open. Entries leave the list when Prune
 * finds their window gone or when CloseAll empties it. The About dialog has no state and needs no
 * such list: DoModal runs it from start to end.
 */
#include "lobby/newsdlg.h"

#include <algorithm>

#include "client/member/MemberSettings.h"
#include "host/ui_window.h"
#include "lobby/dialogkit.h"
#include "lobby/utilities.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kNewsText = 1187, kJustNew = 1188;
constexpr int kVersion = 1166, kSockets = 1167, kLogo = 2000;
constexpr int kMostNews = 2000;
}  // namespace

// ---- news -------------------------------------------------------------------------

NewsWindow::NewsWindow(std::string text, int justNewMessages, MemberSettings& settings,
                       std::string member)
    : text_(std::move(text)),
      justNew_(justNewMessages),
      settings_(settings),
      member_(std::move(member)) {
    // The size test matters, since resize alone would pad a shorter text with null characters. A
    // text of 2500 bytes keeps its first 2000.
    if (text_.size() > kMostNews) text_.resize(kMostNews);
}

host::ui::FormSpec NewsWindow::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "news";
    spec.caption = "MOX News & Info";
    spec.width = 420;
    spec.height = 300;
    host::ui::Control text = host::ui::MakeControl(host::ui::Kind::kTextBox, kNewsText, "text",
                                                   text_, {12, 12, 396, 220});
    spec.controls = {
        text,
        kit::Check(kJustNew, "justnew", "Don't Repeat &Welcome Messages", {12, 246, 260, 24}),
        kit::Button(kOk, "ok", "&OK", {312, 260, 96, 28}, true),
    };
    spec.closeId = kOk;  // closing the window keeps the box, as OK does
    return spec;
}

void NewsWindow::OnOpen(host::ui::Form& f) {
    // The box is ticked for the value 1 alone; other values open it clear.
    f.SetChecked(kJustNew, justNew_ == 1);
    f.Focus(kOk);
}

void NewsWindow::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kOk) {
        // The settings are held by reference and used when the member clicks OK, long after Start
        // has returned, so they must outlive the window.
        settings_.WriteInt(member_, member_setting::kJustNewMessages, f.Checked(kJustNew) ? 1 : 0);
        f.End(1);
    } else if (id == kCancel) {
        f.End(2);  // Escape: the box is not kept
    }
}

bool NewsWindow::OnKey(host::ui::Form& f, int, const host::ui::KeyPress& key) {
    if (key.code != host::ui::KeyPress::kEscape) return false;
    f.End(2);
    return true;
}

bool NewsWindows::Start(const std::string& text, int justNewMessages, MemberSettings& settings,
                        const std::string& member) {
    // The handler lives on the heap so that its address stays the same when open_ grows or is
    // pruned; the window was given a reference to it.
    auto handler = std::make_unique<NewsWindow>(text, justNewMessages, settings, member);
    // The window is opened before the lock is taken, so other threads are not held up meanwhile.
    // If opening fails, the handler is freed on return and the list stays as it was.
    const host::ui::WindowId id = host::ui::OpenWindow(handler->Spec(), *handler);
    if (!id) return false;
    std::lock_guard<std::mutex> g(lock_);
    Prune();
    open_.push_back(Open{std::move(handler), id});
    return true;
}

host::ui::WindowId NewsWindows::Newest() {
    std::lock_guard<std::mutex> g(lock_);
    Prune();
    // New windows are appended and Prune keeps the order, so the last entry is the newest.
    return open_.empty() ? 0 : open_.back().id;
}

void NewsWindows::CloseAll() {
    // The list is swapped out so that the windows are closed without holding lock_. Their handlers
    // live in closing until the function returns, after the last CloseWindow call.
    std::vector<Open> closing;
    {
        std::lock_guard<std::mutex> g(lock_);
        closing.swap(open_);
    }
    for (Open& o : closing) host::ui::CloseWindow(o.id);
}

// The caller must hold lock_; the mutex is not recursive, so Prune cannot take it itself. Erasing
// an entry also frees its handler.
void NewsWindows::Prune() {
    open_.erase(std::remove_if(open_.begin(), open_.end(),
                               [](const Open& o) { return !host::ui::WindowExists(o.id); }),
                open_.end());
}

// ---- About ------------------------------------------------------------------------

std::string AboutVersionText() { return std::string("Version: ") + MOXLINK_VERSION; }

// Without version information both values are ignored and the version is left blank. With it, an
// empty value reads "Unknown": "" and "2.2" give "Unknown" on the second line and "Version: 2.2"
// on the third.
std::string AboutSocketsText(const std::string& company, const std::string& version,
                             bool versionInformation) {
    if (!versionInformation) return "WinSock32 Information:\n\nVersion: ";
    return "WinSock32 Information:\n" + (company.empty() ? std::string("Unknown") : company) +
           "\nVersion: " + (version.empty() ? std::string("Unknown") : version);
}

host::ui::FormSpec AboutDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "about";
    spec.caption = "About the Moxnet";
    spec.width = 400;
    spec.height = 268;
    // These two areas have names because the logo is placed from them: x is 214 / 2 - 95 = 12 and
    // y is 104 / 2 - 44 = 8. Moving either one moves the logo.
    const host::ui::Area version{214, 40, 174, 20}, ok{292, 104, 96, 28};
    // The logo: x half the version text's left edge less 95, y half OK's top less 44.
    host::ui::Control logo = host::ui::MakeControl(host::ui::Kind::kPicture, kLogo, "logo", "",
                                                   {version.x / 2 - 95, ok.y / 2 - 44, 191, 88});
    // If the bitmap cannot be loaded, the dialog still opens, with no picture set. Pure green in
    // the bitmap becomes transparent.
    if (auto picture = LoadBitmapWithPalette(Module::kOwn, kLogoBitmap, nullptr))
        logo.picture = picture->WithTransparent(0x00FF00);
    spec.controls = {
        logo,
        kit::Label("Moxnet", {214, 14, 174, 20}),
        kit::Label(AboutVersionText(), version, kVersion),
        kit::Button(kOk, "ok", "&OK", ok, true),
        kit::Label("Copyright (C) Valdor OnLine.  All rights reserved.", {12, 144, 376, 20}),
        kit::Label("Moxnet and MOX are service marks of Valdor OnLine.", {12, 166, 376, 20}),
        kit::Label(AboutSocketsText("", "", false), {12, 196, 376, 60}, kSockets),
    };
    return spec;
}

int AboutDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void AboutDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e == host::ui::Event::kClicked && (id == kOk || id == kCancel)) f.End(id);
}

}  // namespace lobby
