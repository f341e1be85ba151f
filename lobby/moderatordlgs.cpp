/*
 * Runs two modal dialogs for moderation: one bans or unbans members, the other collects a text for
 * all members or, as a page, for the moderators. BanDialog acts at once through the callbacks in
 * sends_ and stays open for further names until Exit. ModeratorTextDialog sends nothing itself; it
 * leaves the text in message and ends with 1 for its caller to act on. Its page_ flag selects
 * layout, control id and checks, and has to be read the same way in all its methods.
 */
#include "lobby/moderatordlgs.h"

#include <algorithm>

#include "lobby/boxes.h"
#include "lobby/createroomdlg.h"
#include "lobby/dialogkit.h"
#include "lobby/strings.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2;
constexpr int kName = 1246, kBan15 = 1243, kBanRestart = 1244, kUnban = 1245;
constexpr int kModeratorText = 1242, kPageText = 1155;
constexpr int kMostText = 1000;

// One row for each action button. OnEvent finds the row by the id of the button, so a further kind
// of ban needs a row here and a button in Spec.
struct BanAction {
    int button;
    int32_t seconds;
    const char* notice;  // null: none
    const char* done;    // %s: the member
};
// The lengths are in seconds: 900 is 15 * 60, and 2592000 is 30 days of 86400, more than the week
// or so the notice speaks of. Unbanning uses the same call with 0 seconds and sends no notice.
const BanAction kActions[] = {
    {kBan15, 900,
     "You are being banned from the Moxnet game server for 15 minutes by an authorized MOX "
     "moderator.",
     "A ban notification for Member \"%s\" effective for 15 minutes has been sent to this MOX "
     "game server.\n\nNote that if this user is not currently logged in, the ban will NOT take "
     "effect!"},
    {kBanRestart, 2592000,
     "You are being banned from this Moxnet game server until next server restart "
     "(approximately 1 week) by an authorized MOX moderator.",
     "A ban notification for Member \"%s\" effective until server restart has been sent to "
     "this MOX game server.\n\nNote that if this user is not currently logged in, the ban will "
     "NOT take effect!"},
    {kUnban, 0, nullptr,
     "An unban notification for Member \"%s\" effective immediately has been sent to this MOX "
     "game server."},
};
}  // namespace

// ---- Ban/Unban ----------------------------------------------------------------------

BanDialog::BanDialog(std::vector<std::string> names, Sends sends)
    : names_(std::move(names)), sends_(std::move(sends)) {}

host::ui::FormSpec BanDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "ban";
    spec.caption = "Ban/Unban Members";
    spec.width = 372;
    spec.height = 116;
    // A combo lets the moderator type a name that is not in the list.
    host::ui::Control name =
        kit::Of(host::ui::Kind::kCombo, kName, "member", "", {12, 32, 348, 26});
    name.limit = 25;
    spec.controls = {
        kit::Label("Select or enter the name of the player to be banned.", {12, 8, 348, 20}),
        name,
        kit::Button(kBan15, "ban15", "&15 Minute Ban", {12, 74, 104, 28}),
        kit::Button(kBanRestart, "banrestart", "Ban Until &Restart", {122, 74, 120, 28}),
        kit::Button(kUnban, "unban", "&Unban", {248, 74, 56, 28}),
        kit::Button(kCancel, "exit", "&Exit", {310, 74, 50, 28}, true),
    };
    return spec;
}

int BanDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

// Shows each name once, in the order of its first appearance. The comparison is exact, so "Bob"
// and "bob" are two entries.
void BanDialog::OnOpen(host::ui::Form& f) {
    std::vector<std::string> added;
    for (const std::string& n : names_) {
        if (std::find(added.begin(), added.end(), n) != added.end()) continue;
        added.push_back(n);
        f.AddItem(kName, n);
    }
    // Row 0 may be selected only when at least one name was added.
    if (!added.empty()) f.Select(kName, 0);
    f.Focus(kName);
}

void BanDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCancel) {
        f.End(2);
        return;
    }
    // A click on a control that has no row in the table falls out of the loop without effect.
    for (const BanAction& a : kActions) {
        if (a.button != id) continue;
        const std::string member = TrimTrailing(f.Text(kName));
        // Tested before either callback runs, so nothing is sent for a blank name.
        if (member.empty()) {
            ShowMessageOnActiveWindow("You have not entered a member name!", mb::kOk);
            return;
        }
        // The notice goes out before the ban. An unset notice callback is skipped, and the ban is
        // still tried.
        if (a.notice && sends_.notice) sends_.notice(member, a.notice);  // its result not asked
        // An unset ban callback is treated like a failed one and leads to the error box. On
        // success the member's name replaces the %s in the row's text. Either way the form stays
        // open, so the moderator can try again.
        if (sends_.ban && sends_.ban(member, a.seconds))
            ShowMessageOnActiveWindow(FormatText(a.done, {member}), mb::kOk);
        else
            ShowMessageBox(f.Id(), "Unable to issue command to server.\nPlease try again.",
                           "Communications Error", mb::kOk);
        return;
    }
}

// ---- Moderator Message and Page Moderator -------------------------------------------

host::ui::FormSpec ModeratorTextDialog::Spec() const {
    host::ui::FormSpec spec;
    const int box = page_ ? kPageText : kModeratorText;
    spec.name = page_ ? "pagemoderator" : "moderatormessage";
    spec.caption = page_ ? "Page Moderator" : "Moderator Message";
    spec.width = 450;
    spec.height = page_ ? 250 : 170;
    // The buttons hang 40 above the lower edge: at 210 for a page and at 130 for a message. The
    // text box ends at 32 + 140 = 172 or 32 + 88 = 120, so a change of either height must keep
    // this gap.
    const int buttons = spec.height - 40;
    spec.controls = {
        kit::Label(page_ ? "This message will be sent to all moderators currently logged in to "
                           "this MOX lobby."
                         : "This message will be sent to all members currently logged in to "
                           "this MOX lobby.",
                   {12, 8, 426, 20}),
        kit::MultiEdit(box, "message", {12, 32, 426, page_ ? 140 : 88}, kMostText),
        kit::Button(kOk, "send", "&Send", {120, buttons, 96, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {234, buttons, 96, 28}),
    };
    // Only the page has room for this line: it takes 180 to 200, between the end of the box at 172
    // and the buttons at 210.
    if (page_)
        spec.controls.push_back(
            kit::Label("Your member name and current room name will be added to this message.",
                       {12, 180, 426, 20}));
    return spec;
}

int ModeratorTextDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

// The two forms give their text box different ids, so the choice here must match the one in Spec.
void ModeratorTextDialog::OnOpen(host::ui::Form& f) { f.Focus(page_ ? kPageText : kModeratorText); }

void ModeratorTextDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCancel) {
        f.End(2);
    } else if (id == kOk) {
        // A page goes as typed (it may be empty); a moderator message without its
        // trailing blanks, and never empty.
        message = kit::WindowsLines(f.Text(page_ ? kPageText : kModeratorText));
        if (!page_) message = TrimTrailing(message);
        // Comes after the trimming, so a message made only of blanks is refused as well, and the
        // form stays open with the focus back in the box.
        if (!page_ && message.empty()) {
            ShowMessageOnActiveWindow("You have not entered a moderator message!", mb::kOk);
            f.Focus(kModeratorText);
            return;
        }
        f.End(1);
    }
}

}  // namespace lobby
