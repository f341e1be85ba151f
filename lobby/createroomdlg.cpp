/*
 * Asks for the settings of a new room and also supplies the name check and trimming helpers that
 * the game dialog shares. OnOpen fills the form from the member's settings and the fields of this
 * object, OnEvent keeps the password box and its edit together, and Ok checks the input step by
 * step. A failed check shows a message, puts the focus on the control at fault and leaves the form
 * open. In forced mode the dialog does not let the user cancel.
 */
#include "lobby/createroomdlg.h"

#include <cstdlib>

#include "client/connections/Session.h"
#include "host/ui_window.h"
#include "lobby/boxes.h"
#include "lobby/dialogkit.h"
#include "lobby/strings.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kText = 1172, kTypes = 1102, kName = 1003, kDescription = 1041,
              kMaximum = 1042, kPasswordBox = 1029, kPassword = 1165;

// Line ends do not count as blank here, unlike in the trimming of chat text.
bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string TrimLeading(std::string s) {
    size_t i = 0;
    while (i < s.size() && Blank(s[i])) ++i;
    return s.substr(i);
}

std::string TrimTrailing(std::string s) {
    while (!s.empty() && Blank(s.back())) s.pop_back();
    return s;
}

// Writes the name and returns true only if it is neither blank nor taken; otherwise it reports the
// problem, focuses the control and leaves the output alone. Trailing blanks go first, so a name of
// blanks only is already empty at the first test. Leading blanks are removed within the lookup
// call, so the uniqueness test and the result use the same text. Names must be unique within a
// kind: a game may be called the same as a room.
bool CheckNewName(ClientSession& session, host::ui::Form& f, int id, TreeKind kind,
                  std::string* name) {
    const char* what = kind == TreeKind::Room ? "Room" : "Game";
    std::string n = TrimTrailing(f.Text(id));
    TreeItem existing;
    const char* problem = nullptr;
    if (n.empty())
        problem = "Please enter a %s name";
    else if (session.Tree().FindItem(n = TrimLeading(n), kind, &existing))
        problem = "%s name must be unique.\nPlease try again";
    if (!problem) {
        *name = n;
        return true;
    }
    ShowMessageOnActiveWindow(FormatText(problem, {what}), mb::kOk);
    f.Focus(id, true);
    return false;
}

CreateRoomDialog::CreateRoomDialog(ClientSession& session, std::vector<std::string> gameTypes,
                                   std::string text, bool forced)
    : session_(session), types_(std::move(gameTypes)), text_(std::move(text)), forced_(forced) {}

host::ui::FormSpec CreateRoomDialog::Spec() const {
    using host::ui::Kind;
    host::ui::FormSpec spec;
    spec.name = "createroom";
    spec.caption = "Create Room";
    spec.width = 360;
    spec.height = 300;
    spec.controls = {
        kit::Label(text_, {12, 8, 336, 44}, kText),
        kit::Label("&Game Type", {12, 60, 120, 20}),
        kit::Of(Kind::kDropList, kTypes, "type", "", {140, 56, 208, 26}),
        kit::Label("Room &Name", {12, 94, 120, 20}),
        kit::Edit(kName, "name", {140, 90, 208, 24}, 50),
        kit::Label("Room &Description", {12, 126, 120, 20}),
        kit::Edit(kDescription, "description", {140, 122, 208, 24}, 1000),
        kit::Label("&Maximum Gamers", {12, 158, 120, 20}),
        kit::Edit(kMaximum, "maximum", {140, 154, 80, 24}, 10),
        kit::Of(Kind::kCheck, kPasswordBox, "private", "Password", {12, 190, 120, 22}),
        kit::Edit(kPassword, "password", {140, 188, 208, 24}, 20),
        kit::Button(kOk, "ok", "&OK", {70, 256, 100, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {190, 256, 100, 28}),
    };
    return spec;
}

int CreateRoomDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void CreateRoomDialog::OnOpen(host::ui::Form& f) {
    const std::string member = session_.Profile().MemberName();
    f.SetText(kName, session_.Settings().GetString(member, member_setting::kLastRoomCreated));
    f.SetText(kMaximum, std::to_string(maxGamers));
    // Matches the unticked password box; ticking it enables the edit in OnEvent.
    f.SetEnabled(kPassword, false);
    if (forced_) f.SetEnabled(kCancel, false);
    for (const std::string& t : types_) f.AddItem(kTypes, t);
    if (types_.size() <= 1) f.SetEnabled(kTypes, false);
    // The current room's game type is preselected, if it is in the list. In forced mode, without a
    // current room or without a match, the first type is used.
    int pick = 0;
    const std::string current = session_.Tree().CurrentRoomGameType();
    if (!forced_ && session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; }))
        for (size_t i = 0; i < types_.size(); ++i)
            if (types_[i] == current) pick = static_cast<int>(i);
    if (!types_.empty()) f.Select(kTypes, pick);
    f.Focus(kName, true);
}

void CreateRoomDialog::Ok(host::ui::Form& f) {
    const std::string max = f.Text(kMaximum);
    char* end = nullptr;
    const long value = std::strtol(max.c_str(), &end, 10);
    // The empty test is needed because strtol accepts an empty text as 0 with end on the
    // terminator. For "12x" end stops at the x, so the entry is refused. The lower bound is
    // written as a subtraction because 2147483648 does not fit a 32-bit long.
    if (max.empty() || *end != '\0' || value < -2147483647L - 1 || value > 2147483647L) {
        ShowMessageOnActiveWindow("Please enter an integer.", mb::kOk | mb::kIconExclamation);
        f.Focus(kMaximum, true);
        return;
    }
    // A local name is used, so the public field keeps its old value if the password check below
    // fails.
    std::string n;
    if (!CheckNewName(session_, f, kName, TreeKind::Room, &n)) return;
    roomFlag = 1;
    // Trailing blanks are removed before the test, so a password of blanks only counts as missing.
    std::string pw = TrimTrailing(f.Text(kPassword));
    passwordWanted = f.Checked(kPasswordBox);
    if (passwordWanted && pw.empty()) {
        ShowMessageOnActiveWindow(
            "Please enter a Password for a Private Room.\nIf you want the room to be Public, "
            "uncheck the Password box.",
            mb::kOk);
        f.Focus(kPassword, true);
        return;
    }
    // The remaining results are stored once all checks have passed, and the name is remembered for
    // the next time the dialog opens.
    name = n;
    description = f.Text(kDescription);
    maxGamers = static_cast<int32_t>(value);
    password = TrimLeading(pw);
    gameTypeIndex = f.Selected(kTypes);
    // With no type selected the index is negative, and the type stays empty instead of being read
    // from the list.
    gameType = gameTypeIndex >= 0 ? f.Item(kTypes, gameTypeIndex) : std::string();
    session_.Settings().WriteString(session_.Profile().MemberName(),
                                    member_setting::kLastRoomCreated, name);
    f.End(1);
}

void CreateRoomDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    switch (id) {
    case kPasswordBox:
        if (f.Checked(kPasswordBox)) {
            f.SetEnabled(kPassword, true);
            f.Focus(kPassword);
        } else {
            // Clearing the text keeps a password typed earlier from being picked up by Ok, which
            // reads the edit whether the box is ticked or not.
            f.SetText(kPassword, "");
            f.SetEnabled(kPassword, false);
        }
        break;
    case kOk: Ok(f); break;
    case kCancel:
        // The button is disabled in forced mode, but a cancel event that still arrives must not
        // close the form either.
        if (forced_)
            host::ui::Beep();
        else
            f.End(2);
        break;
    default: break;
    }
}

}  // namespace lobby
