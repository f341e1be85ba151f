/*
 * Shows the login form and turns what the member enters into the values the login loop reads. The
 * list is filled as the form opens, and choosing or typing a name looks up that member's
 * remembered password, which sets the box's text, its lock and the tick together. Enter and Create
 * copy the fields into the dialog's public members before the form ends, while Exit copies
 * nothing. The local strings that hold a password are wiped as soon as they have been used.
 */
#include "lobby/logindlg.h"

#include <algorithm>

#include "host/seal.h"
#include "lobby/boxes.h"
#include "lobby/utilities.h"

namespace lobby {

namespace {

using host::ui::Control;
using host::ui::Kind;

constexpr int kNameList = 1028, kPasswordBox = 1027, kSaveBox = 1161;
constexpr int kEnter = 1, kCreate = 1024, kExit = 2, kLogo = 2000;
constexpr int kListTop = 118;
constexpr int kMaxListed = 10;
constexpr int64_t kDay = 86400, kKeepDays = 180;

// Works on its own copy, so the check for an empty name leaves the blanks in memberName itself.
std::string TrimTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> RecentMembers(MemberStore& store, int64_t now) {
    std::vector<MemberStore::Member> kept;
    std::vector<MemberStore::Member> all = store.Members();
    // The walk goes over a copy of the list, so deleting from the store does not disturb it. It
    // runs backwards, and as the sort below is stable, members with equal time stamps come out
    // with the later key first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // The division drops part days: an age of 180 days and 23 hours gives 180 and is kept, 181
        // days is deleted. A time stamp later than now gives zero or less and is kept.
        if ((now - it->timeStamp) / kDay > kKeepDays)
            store.DeleteMember(it->name);
        else
            kept.push_back(*it);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.timeStamp > b.timeStamp; });
    std::vector<std::string> names;
    // The limit shortens only the list shown; an eleventh member stays in the store.
    for (size_t i = 0; i < kept.size() && i < kMaxListed; ++i) names.push_back(kept[i].name);
    return names;
}

host::ui::FormSpec LoginDialog::Spec() {
    host::ui::FormSpec spec;
    spec.name = "login";
    spec.width = 300;
    // With this width and list top the logo lands at x = 55, y = 15 and ends at y = 103, clear of
    // the list at 118.
    spec.height = 292;
    // The logo is centred above the controls: x = width / 2 - 95, y = list top / 2 - 44.
    Control logo = host::ui::MakeControl(Kind::kPicture, kLogo, "logo", "",
                                         {spec.width / 2 - 95, kListTop / 2 - 44, 191, 88});
    // When the bitmap cannot be loaded, the logo control is still added, without a picture.
    auto picture = LoadBitmapWithPalette(Module::kOwn, kLogoBitmap, nullptr);
    if (picture) logo.picture = picture->WithTransparent(0x00FF00);
    spec.controls.push_back(logo);
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kLabel, 0, "", "&Member Name:", {16, kListTop + 4, 108, 20}));
    Control list =
        host::ui::MakeControl(Kind::kCombo, kNameList, "name", "", {128, kListTop, 156, 24});
    list.limit = 25;
    spec.controls.push_back(list);
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kLabel, 0, "", "&Password:", {16, kListTop + 36, 108, 20}));
    Control password = host::ui::MakeControl(Kind::kEdit, kPasswordBox, "password", "",
                                             {128, kListTop + 32, 156, 24});
    password.password = true;
    password.limit = 20;
    spec.controls.push_back(password);
    spec.controls.push_back(host::ui::MakeControl(Kind::kCheck, kSaveBox, "remember",
                                                  "&Save Password", {128, kListTop + 62, 156, 22}));
    Control first = host::ui::MakeControl(
        Kind::kLabel, 0, "", "Your first time here?\nThen click 'Create Member' to get started!",
        {10, kListTop + 94, 280, 34});
    first.centred = true;
    spec.controls.push_back(first);
    Control enter =
        host::ui::MakeControl(Kind::kButton, kEnter, "enter", "&Enter", {12, 252, 80, 26});
    enter.isDefault = true;
    spec.controls.push_back(enter);
    spec.controls.push_back(host::ui::MakeControl(Kind::kButton, kCreate, "create",
                                                  "&Create Member", {100, 252, 112, 26}));
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kButton, kExit, "exit", "E&xit", {220, 252, 68, 26}));
    return spec;
}

int LoginDialog::DoModal() { return host::ui::RunModal(Spec(), *this); }

void LoginDialog::OnOpen(host::ui::Form& f) {
    f.Raise();
    // Filling the list also deletes the expired members from the store, so merely opening the
    // dialog changes it.
    for (const std::string& name : RecentMembers(store_, now_)) f.AddItem(kNameList, name);
    if (f.ItemCount(kNameList) > 0) {
        f.Select(kNameList, 0);
        LoadPassword(f, f.Item(kNameList, 0));
    }
    f.Focus(kNameList, true);
}

// A remembered password ticks "Save Password" and locks the box; none clears both.
void LoginDialog::LoadPassword(host::ui::Form& f, const std::string& name) {
    std::string stored = store_.RememberedPassword(name);
    f.SetChecked(kSaveBox, !stored.empty());
    f.SetText(kPasswordBox, stored);
    f.SetReadOnly(kPasswordBox, !stored.empty());
    host::WipeString(stored);
}

// Cuts the name to 25 characters and the password to 20, the same limits as the controls have. The
// old password is wiped before the new one is put in, as a shorter one could leave its tail in the
// buffer.
void LoginDialog::TakeFields(host::ui::Form& f) {
    memberName = f.Text(kNameList).substr(0, 25);
    std::string typed = f.Text(kPasswordBox);
    host::WipeString(password);
    password.assign(typed, 0, std::min<size_t>(typed.size(), 20));
    host::WipeString(typed);
    savePassword = f.Checked(kSaveBox);
}

void LoginDialog::Enter(host::ui::Form& f) {
    TakeFields(f);
    // A name of blanks only counts as empty; the form then stays open, with no result set.
    if (TrimTrailingBlanks(memberName).empty()) {
        ShowMessageOnActiveWindow("You must enter a Member name.", mb::kOk);
        return;
    }
    // While the tick is set, a stored password wins over the text in the box. If the member
    // unticks, types another and ticks again, the stored one is still used; the typed one counts
    // only with the tick off.
    if (savePassword) {
        std::string stored = store_.RememberedPassword(memberName);
        if (!stored.empty()) {
            host::WipeString(password);
            password = stored;
            f.SetText(kPasswordBox, stored);
        }
        host::WipeString(stored);
    }
    f.End(kLoginResultEnter);
}

void LoginDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    switch (id) {
    case kNameList:
        // This runs on each edit of the name, so a password typed before the name is replaced, by
        // the remembered one or by nothing.
        if (e == host::ui::Event::kSelected || e == host::ui::Event::kEdited)
            LoadPassword(f, f.Text(kNameList));
        break;
    // Ticking locks the box with the text it holds, so a new password has to be typed first;
    // unticking unlocks it and leaves the text.
    case kSaveBox: f.SetReadOnly(kPasswordBox, f.Checked(kSaveBox)); break;
    case kEnter: Enter(f); break;
    case kCreate:
        TakeFields(f);
        f.End(kLoginResultCreate);
        break;
    case kExit: f.End(kLoginResultExit); break;
    default: break;
    }
}

}  // namespace lobby
