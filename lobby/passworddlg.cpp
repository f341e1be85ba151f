/*
 * Asks for a private room's password and ends with 1 when the member may enter or 2 on Cancel.
 * Spec lays out the moderators' form with all its controls, and OnOpen turns it into the members'
 * form by hiding two of them and moving the buttons. OnEvent compares the entry and keeps the
 * dialog open until it matches. A bypass also ends with 1, so the result does not tell it from a
 * correct password.
 */
#include "lobby/passworddlg.h"

#include "host/seal.h"
#include "lobby/boxes.h"
#include "lobby/createroomdlg.h"
#include "lobby/dialogkit.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kPassword = 1165, kBypass = 1241, kNote = 1247;
// Serves both as the top of the moderators' note and as the height of the members' window, which
// keeps the note outside it.
constexpr int kNoteTop = 110;
}  // namespace

RoomPasswordDialog::RoomPasswordDialog(std::string password, bool moderator)
    : password_(std::move(password)), moderator_(moderator) {}

host::ui::FormSpec RoomPasswordDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "roompassword";
    spec.caption = "Private Room Password";
    spec.width = 300;
    spec.height = moderator_ ? 176 : kNoteTop;
    host::ui::Control pw = kit::Edit(kPassword, "password", {12, 42, 276, 24}, 20);
    pw.password = true;
    spec.controls = {
        kit::Label("Entry to this room requires a password. Please enter the password below.",
                   {12, 6, 276, 34}),
        pw,
        kit::Button(kOk, "ok", "&OK", {12, 74, 84, 28}, true),
        kit::Button(kBypass, "bypass", "&Bypass", {108, 74, 84, 28}),
        kit::Button(kCancel, "cancel", "&Cancel", {204, 74, 84, 28}),
        kit::Label("Moderators:  MOX is dedicated to respecting the privacy of our users.  Please "
                   "keep this in mind and use 'Bypass' sparingly and only with good cause!",
                   {12, kNoteTop, 276, 60}, kNote),
    };
    return spec;
}

int RoomPasswordDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

// Members see OK and Cancel, each as wide as OK, about the middle with the gap that
// separated OK from Bypass; the window ends where the note began.
void RoomPasswordDialog::OnOpen(host::ui::Form& f) {
    if (!moderator_) {
        f.SetVisible(kBypass, false);
        f.SetEnabled(kBypass, false);
        f.SetVisible(kNote, false);
        // Both places are read before either button moves, since the gap is measured between the
        // original positions. In a width of 300 the gap is 108 - (12 + 84) = 12 and left is (300 -
        // 180) / 2 = 60, which puts Cancel at 156.
        const host::ui::Area ok = f.Place(kOk), bypass = f.Place(kBypass);
        const int gap = bypass.x - (ok.x + ok.width);
        const int left = (f.Width() - (2 * ok.width + gap)) / 2;
        f.Move(kOk, {left, ok.y, ok.width, ok.height});
        f.Move(kCancel, {left + ok.width + gap, ok.y, ok.width, ok.height});
    }
    f.Focus(kPassword);
}

void RoomPasswordDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCancel) {
        f.End(2);
    } else if (id == kBypass) {
        // The moderator flag is tested here too, so the bypass does not depend on the button being
        // hidden.
        if (moderator_) f.End(1);
    } else if (id == kOk) {
        // Only the entry is trimmed; password_ is compared as it was given. An entry of blanks
        // alone counts as empty and gets its own message.
        std::string entered = TrimTrailing(TrimLeading(f.Text(kPassword)));
        const char* problem = entered.empty() ? "Please enter the password."
                              : entered != password_
                                  ? "That is not the correct password.\nPlease try again"
                                  : nullptr;
        // The entry is wiped before either way out of this branch. The verdict survives because
        // problem points to literal text, not into the entry.
        host::WipeString(entered);
        if (!problem) {
            f.End(1);
            return;
        }
        ShowMessageOnActiveWindow(problem, mb::kOk);
        f.Focus(kPassword, true);
    }
}

}  // namespace lobby
