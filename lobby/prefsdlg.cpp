/*
 * Shows a member's preferences on two pages and writes them back on OK. Two tables, kGeneralBoxes
 * and kGroups, tie controls to settings; Spec builds controls from them, OnOpen loads their values
 * and Ok stores them. The mute group, its list of names and the obscenity box are handled by hand
 * beside the tables. Ok saves the General page and reports it through applied_ before it checks
 * the Chat page, so a refusal there undoes nothing.
 */
#include "lobby/prefsdlg.h"

#include <algorithm>

#include "client/member/MemberSettings.h"
#include "lobby/boxes.h"
#include "lobby/dialogkit.h"
#include "lobby/memberdlgs.h"
#include "lobby/memberlists.h"

namespace lobby {

namespace {
namespace ms = member_setting;
using host::ui::Area;

constexpr int kOk = 1, kCancel = 2, kTabs = 1216;
constexpr int kGeneral = 0, kChat = 1;
// The ">>" button of each page (the same id on both pages of the resource).
constexpr int kToChat = 11108, kToGeneral = 21108;
constexpr int kMuteOff = 1236, kMuteAll = 1230, kMuteSome = 1231, kMuteNames = 1159;
constexpr int kMask = 1232;
enum Group { kInvites = 1, kJoins, kMute, kEnter };

// One row is enough for a check box to be shown, loaded and saved.
struct Box {
    int id;
    const char* name;
    const char* text;
    const MemberIntSetting& setting;
};
// The first row also gets the focus when the General page is shown. Rows start at y 8 and are 27
// apart, so the fifth ends at 8 + 4 * 27 + 24 = 140, just above the group boxes at 150; a sixth
// would run into them.
const Box kGeneralBoxes[] = {
    {1221, "justnew", "&Don't Repeat Welcome Messages", ms::kJustNewMessages},
    {1233, "tooltips", "Show &ToolTips", ms::kShowToolTips},
    {1217, "sort", "&Sort Games and Members Alphabetically in Tree", ms::kSortTree},
    {1218, "expand", "&Automatically Expand New Games in Tree", ms::kExpandGames},
    {1229, "nojoin", "Don't Show Game Join Requests if My Game is In &Progress",
     ms::kNoJoinDuringGame},
};

// The code is the number stored in the member's settings, so changing it changes what saved values
// select.
struct Choice {
    int id, code;
    const char* text;
};
struct ChoiceGroup {
    Group group;
    const char* name;
    const char* title;
    int page;
    Area frame;
    Choice choices[3];
    const MemberIntSetting* setting;  // null: the mute group, written apart
};
const ChoiceGroup kGroups[] = {
    {kInvites,
     "invites",
     "Show &Invites from",
     kGeneral,
     {12, 150, 222, 100},
     {{1222, 0, "All Members"}, {1224, 1, "No One"}, {1223, 2, "Preferred Opponents Only"}},
     &ms::kRefuseInvites},
    {kJoins,
     "joins",
     "Show &Join Requests from",
     kGeneral,
     {246, 150, 222, 100},
     {{1225, 0, "All Members"}, {1227, 1, "No One"}, {1226, 2, "Preferred Opponents Only"}},
     &ms::kRefuseJoins},
    {kMute,
     "mute",
     "&Mute Settings",
     kChat,
     {12, 6, 222, 250},
     {{kMuteOff, 0, "Mute Off"},
      {kMuteAll, 1, "Mute All Members"},
      {kMuteSome, 2, "Mute Specific Members:"}},
     nullptr},
    {kEnter,
     "enter",
     "<&Enter> In Chat...",
     kChat,
     {246, 6, 222, 100},
     {{1240, 0, "Sends Public"}, {1238, 1, "Sends Private"}, {1239, 2, "Repeats Last Send Action"}},
     &ms::kChatEnter},
};
}  // namespace

// Settings and lists are kept by reference and must outlive the dialog. The callback may be empty.
PreferencesDialog::PreferencesDialog(MemberSettings& settings, std::string member,
                                     std::vector<std::string> names, MemberLists& lists,
                                     std::function<void(bool, bool)> applied)
    : settings_(settings),
      member_(std::move(member)),
      names_(std::move(names)),
      lists_(lists),
      applied_(std::move(applied)) {}

host::ui::FormSpec PreferencesDialog::Spec() const {
    using host::ui::Kind;
    using host::ui::MakeControl;
    host::ui::FormSpec spec;
    spec.name = "preferences";
    spec.caption = "MOX Preferences";
    spec.width = 504;
    spec.height = 364;
    spec.pages = {"General", "Chat"};
    std::vector<host::ui::Control>& c = spec.controls;
    c.push_back(MakeControl(Kind::kTabs, kTabs, "tabs", "", {6, 6, 492, 310}));
    int y = 8;
    for (const Box& b : kGeneralBoxes) {
        host::ui::Control box = kit::Check(b.id, b.name, b.text, {12, y, 456, 24});
        box.page = kGeneral;
        c.push_back(box);
        y += 27;
    }
    for (const ChoiceGroup& g : kGroups) {
        c.push_back(MakeControl(Kind::kGroupBox, 0, "", g.title, g.frame, g.page));
        // The choices begin 22 below the frame's top and are 25 apart. In the mute frame, with top
        // 6, they stand at 28, 53 and 78; the last ends at 102, which leaves room for the names
        // from 106.
        int cy = g.frame.y + 22;
        for (const Choice& ch : g.choices) {
            host::ui::Control r = kit::Radio(ch.id, g.name, g.group, ch.code, ch.text,
                                             {g.frame.x + 10, cy, g.frame.width - 20, 24});
            r.page = g.page;
            c.push_back(r);
            cy += 25;
        }
    }
    host::ui::Control names = kit::List(kMuteNames, "names", {22, 106, 202, 140}, true);
    names.page = kChat;
    c.push_back(names);
    host::ui::Control mask = kit::Check(kMask, "mask", "Mask O&bscenities", {246, 118, 222, 24});
    mask.page = kChat;
    c.push_back(mask);
    // The two ">>" buttons share one place but sit on different pages. Their ids differ so that
    // OnEvent can tell which way to turn.
    host::ui::Control toChat = kit::Button(kToChat, "tochat", ">>", {428, 252, 40, 26});
    toChat.page = kGeneral;
    c.push_back(toChat);
    host::ui::Control toGeneral = kit::Button(kToGeneral, "togeneral", ">>", {428, 252, 40, 26});
    toGeneral.page = kChat;
    c.push_back(toGeneral);
    c.push_back(kit::Button(kOk, "ok", "&OK", {298, 326, 96, 28}, true));
    c.push_back(kit::Button(kCancel, "cancel", "&Cancel", {402, 326, 96, 28}));
    return spec;
}

int PreferencesDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void PreferencesDialog::OnOpen(host::ui::Form& f) {
    for (const Box& b : kGeneralBoxes)
        f.SetChecked(b.id, settings_.GetInt(member_, b.setting) == 1);
    for (const ChoiceGroup& g : kGroups)
        if (g.setting) f.SetCode(g.group, settings_.GetInt(member_, *g.setting));
    const int mute = settings_.GetInt(member_, ms::kMuteAll);
    f.SetCode(kMute, mute);
    // Inserting at the present count appends, so the rows keep the order of names_. They must be
    // there before the muted ones can be ticked.
    for (const std::string& n : names_) f.ListInsert(kMuteNames, f.ListCount(kMuteNames), n);
    TickByPrefix(f, kMuteNames, lists_.Muted());
    // The names can be used only with choice 2, "Mute Specific Members:". Without any names that
    // choice is disabled as well.
    f.SetEnabled(kMuteNames, mute == 2);
    if (names_.empty()) f.SetEnabled(kMuteSome, false);
    f.SetChecked(kMask, settings_.GetInt(member_, ms::kMaskObscenities) == 1);
    f.SetPage(kGeneral);
    f.Focus(kGeneralBoxes[0].id);
}

void PreferencesDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e == host::ui::Event::kPageShown) {
        // On the Chat page the focus goes to the chosen mute button; a code other than 1 or 2
        // leads to "Mute Off".
        f.Focus(f.Page() == kGeneral ? kGeneralBoxes[0].id
                : f.Code(kMute) == 1 ? kMuteAll
                : f.Code(kMute) == 2 ? kMuteSome
                                     : kMuteOff);
        return;
    }
    if (e != host::ui::Event::kClicked) return;
    switch (id) {
    case kMuteOff:
    case kMuteAll:
    // Only the use of the list changes here. Ticks are not cleared, so they are still there if the
    // member comes back to this choice.
    case kMuteSome: f.SetEnabled(kMuteNames, id == kMuteSome); break;
    case kToChat: f.SetPage(kChat); break;
    case kToGeneral: f.SetPage(kGeneral); break;
    case kCancel: f.End(2); break;
    case kOk: Ok(f); break;
    default: break;
    }
}

void PreferencesDialog::Ok(host::ui::Form& f) {
    // The General page first: its settings stay written even when the Chat page refuses.
    for (const Box& b : kGeneralBoxes) settings_.WriteInt(member_, b.setting, f.Checked(b.id));
    // The Chat page's groups are left out here because they wait for the check of the mute list. A
    // negative code is stored as 0, the first choice.
    for (const ChoiceGroup& g : kGroups)
        if (g.setting && g.page == kGeneral)
            settings_.WriteInt(member_, *g.setting, std::max(0, f.Code(g.group)));
    // The callback gets the values just written, read back from the settings. It runs again on
    // each further OK after a refusal.
    if (applied_)
        applied_(settings_.GetInt(member_, ms::kShowToolTips) == 1,
                 settings_.GetInt(member_, ms::kSortTree) == 1);

    const int mute = f.Code(kMute);
    std::vector<std::string> ticked;
    // Rows are read from last to first, so the names come out reversed: ticks on rows 0 and 2 give
    // row 2, then row 0.
    for (int row = f.ListCount(kMuteNames) - 1; row >= 0; --row)
        if (f.ListChecked(kMuteNames, row)) ticked.push_back(f.ListText(kMuteNames, row));
    // Only choice 2 needs a tick. The return comes before the first Chat setting is written and
    // leaves the dialog open.
    if (mute == 2 && ticked.empty()) {
        ShowMessageOnActiveWindow("You have not selected any specific Members to mute!", mb::kOk);
        return;
    }
    settings_.WriteInt(member_, ms::kMuteAll, std::max(0, mute));
    // The ticked names are stored whatever the mute choice is, so turning mute off keeps them for
    // later; with no ticks the stored list becomes empty.
    lists_.SetMuted(std::move(ticked));
    settings_.WriteInt(member_, ms::kChatEnter, std::max(0, f.Code(kEnter)));
    settings_.WriteInt(member_, ms::kMaskObscenities, f.Checked(kMask));
    // Reached only when both pages have been written, so a result of 1 means that everything was
    // saved to the settings and lists.
    f.End(1);
}

}  // namespace lobby
