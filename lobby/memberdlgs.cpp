/*
 * Runs three modal dialogs that share one pattern: DoModal hands the form from Spec to RunModal
 * with the dialog itself as handler, OnOpen fills the controls, and OnEvent moves the input into
 * public members. OK ends the form with 1 and Cancel with 2. Input that fails a check shows a box
 * and leaves the form open. The caller should read the result members only after OK, since a
 * refused OK may already have overwritten some of them.
 */
#include "lobby/memberdlgs.h"

#include "host/text.h"
#include "lobby/boxes.h"
#include "lobby/createroomdlg.h"
#include "lobby/dialogkit.h"

namespace lobby {

namespace {
// The button ids equal the codes 1 and 2 that the handlers pass to End as plain numbers.
constexpr int kOk = 1, kCancel = 2;
constexpr int kFindName = 1173;
constexpr int kText = 1172, kPlayers = 1159, kCheckAll = 1156, kUncheckAll = 5;
constexpr int kPlayer = 1215, kService = 1214, kMembers = 1157, kComplaint = 1155;
// Shares the value 1 with kOk without a clash, because it goes only to the radio and code calls
// and is not compared with an event's id.
constexpr int kRegards = 1;  // the radio group of the complaint
constexpr int kMostComplaint = 1000;

// The size test turns away texts shorter than the prefix; then just that many leading bytes are
// compared, so "Robert" begins with "rob". An empty prefix fits every text.
bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           host::CompareNoCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}
}  // namespace

// An insertion sort that works on the list box itself, so entries already there must be in order.
// Duplicates are kept, and a name equal to an existing one goes after it.
void AddSorted(host::ui::Form& f, int id, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        // The search runs upwards from the end. With "Anna" and "Carl" listed, "bob" starts at row
        // 2, moves to 1 because it sorts before "Carl", and stops there because it does not sort
        // before "Anna".
        int row = f.ListCount(id);
        while (row > 0 && host::CompareNoCase(n, f.ListText(id, row - 1)) < 0) --row;
        f.ListInsert(id, row, n);
    }
}

// Existing ticks are left alone, and a chosen name that fits no row is passed over without notice.
void TickByPrefix(host::ui::Form& f, int id, const std::vector<std::string>& chosen) {
    for (const std::string& c : chosen)
        for (int row = 0; row < f.ListCount(id); ++row)
            if (BeginsWithNoCase(f.ListText(id, row), c)) {
                f.ListSetChecked(id, row, true);
                // Stops at the first fit, so "Ann" ticks "Anna" but not the "Annabel" below it.
                break;
            }
}

// ---- Find Opponent ------------------------------------------------------------------

host::ui::FormSpec FindOpponentDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "findopponent";
    spec.caption = "Find Opponent";
    spec.width = 290;
    spec.height = 160;
    // Built apart from the others because its limit has to be set before it is copied into the
    // controls.
    host::ui::Control name =
        kit::Of(host::ui::Kind::kCombo, kFindName, "member", "", {12, 60, 266, 26});
    name.limit = 25;
    spec.controls = {
        kit::Label("Enter or select the name of the member that you wish to look for below.  "
                   "Remember that names are case sensitive!",
                   {12, 8, 266, 48}),
        name,
        kit::Button(kOk, "ok", "&OK", {40, 114, 96, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {154, 114, 96, 28}),
    };
    return spec;
}

int FindOpponentDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

// The names keep the caller's order here, unlike in the other two dialogs. The first is selected
// in advance, but only if there is one, as row 0 does not exist in an empty list.
void FindOpponentDialog::OnOpen(host::ui::Form& f) {
    for (const std::string& n : names_) f.AddItem(kFindName, n);
    if (!names_.empty()) f.Select(kFindName, 0);
    f.Focus(kFindName);
}

void FindOpponentDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCancel) {
        f.End(2);
    } else if (id == kOk) {
        // Trimming comes before the test, so a name made only of blanks counts as none and the
        // form stays open.
        name = TrimTrailing(f.Text(kFindName));
        if (name.empty()) {
            ShowMessageOnActiveWindow(
                "You have not entered a Member name in the Find Opponent window!", mb::kOk);
            f.Focus(kFindName);
            return;
        }
        f.End(1);
    }
}

// ---- the player list ----------------------------------------------------------------

PlayerListDialog::PlayerListDialog(std::vector<std::string> names, std::vector<std::string> start,
                                   std::string caption, std::string text)
    : chosen(std::move(start)),
      names_(std::move(names)),
      caption_(std::move(caption)),
      text_(std::move(text)) {}

host::ui::FormSpec PlayerListDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "playerlist";
    spec.caption = caption_;
    spec.width = 340;
    spec.height = 300;
    spec.controls = {
        kit::Label(text_, {12, 8, 316, 34}, kText),
        kit::Label("&Player List", {12, 46, 200, 18}),
        kit::List(kPlayers, "players", {12, 66, 210, 222}, true),
        kit::Button(kCheckAll, "checkall", "Check &All", {234, 66, 94, 28}),
        kit::Button(kUncheckAll, "uncheckall", "&Uncheck All", {234, 100, 94, 28}),
        kit::Button(kOk, "ok", "&OK", {234, 226, 94, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {234, 260, 94, 28}),
    };
    return spec;
}

int PlayerListDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void PlayerListDialog::OnOpen(host::ui::Form& f) {
    // The rows must exist before they can be ticked, so the order of these two calls matters.
    AddSorted(f, kPlayers, names_);
    TickByPrefix(f, kPlayers, chosen);
    f.Focus(kPlayers);
}

void PlayerListDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCheckAll || id == kUncheckAll) {
        // One loop serves both buttons: the comparison is true for Check All and false for Uncheck
        // All.
        for (int row = 0; row < f.ListCount(kPlayers); ++row)
            f.ListSetChecked(kPlayers, row, id == kCheckAll);
    } else if (id == kCancel) {
        f.End(2);
    } else if (id == kOk) {
        // The result is rebuilt from the rows, not from the names passed in. A start name "ann"
        // that ticked "Anna" comes back as "Anna", and one that fitted no row is dropped. Cancel
        // leaves the list as it was.
        chosen.clear();
        for (int row = 0; row < f.ListCount(kPlayers); ++row)
            if (f.ListChecked(kPlayers, row)) chosen.push_back(f.ListText(kPlayers, row));
        f.End(1);
    }
}

// ---- the complaint ------------------------------------------------------------------

host::ui::FormSpec ComplaintDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "complaint";
    spec.caption = "User Complaint";
    spec.width = 520;
    spec.height = 290;
    spec.controls = {
        kit::Label("Forward your complaints to the MOX team by pressing \"Send.\"",
                   {12, 8, 496, 20}),
        kit::Label("Complaint Regards:", {12, 36, 150, 20}),
        kit::Radio(kPlayer, "regards", kRegards, 0, "&Player", {12, 58, 80, 22}),
        kit::Radio(kService, "regards", kRegards, 1, "&MOX", {96, 58, 70, 22}),
        kit::List(kMembers, "player", {12, 84, 154, 150}),
        kit::Label("&Your Complaint", {178, 36, 200, 20}),
        kit::MultiEdit(kComplaint, "complaint", {178, 58, 330, 176}, kMostComplaint),
        kit::Label("The last 20 lines of the Room chat window will be added to your complaint.",
                   {12, 240, 496, 20}),
        kit::Button(kOk, "send", "&Send", {150, 258, 96, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {274, 258, 96, 28}),
    };
    spec.height = 296;
    return spec;
}

int ComplaintDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void ComplaintDialog::OnOpen(host::ui::Form& f) {
    AddSorted(f, kMembers, members_);
    // With members present, the first in sorted order is selected. In an empty room the player
    // choice and its list are disabled, which leaves the service as the only subject.
    if (f.ListCount(kMembers) > 0) {
        f.SetCode(kRegards, 0);
        f.ListSelect(kMembers, 0, true);
    } else {
        f.SetEnabled(kPlayer, false);
        f.SetEnabled(kMembers, false);
        f.SetCode(kRegards, 1);
    }
    f.Focus(kComplaint);
}

void ComplaintDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kPlayer || id == kService) {
        // The list can be used only while the complaint is about a player.
        f.SetEnabled(kMembers, id == kPlayer);
    } else if (id == kCancel) {
        f.End(2);
    } else if (id == kOk) {
        // The text is checked before the subject, so with both missing only the text is asked for.
        // It is not trimmed here.
        complaint = kit::WindowsLines(f.Text(kComplaint));
        if (complaint.empty()) {
            ShowMessageOnActiveWindow("You have not entered a comment in the Complaint window!",
                                      mb::kOk);
            return;
        }
        // For the service the list is not consulted, so a row still selected in it has no effect.
        if (f.Code(kRegards) == 1) {
            about = "MOX";
        } else {
            // The selection comes as a list of rows; it must be tested for being empty before
            // front() is used, and only its first row counts.
            const std::vector<int> rows = f.ListSelection(kMembers);
            if (rows.empty()) {
                ShowMessageOnActiveWindow("You have not selected a Player!",
                                          mb::kOk | mb::kIconExclamation);
                f.Focus(kMembers);
                return;
            }
            about = f.ListText(kMembers, rows.front());
        }
        f.End(1);
    }
}

}  // namespace lobby
