/*
 * Asks for a new game's name, player limit and ping limit, and hands the answers back in public
 * fields once DoModal returns. Opening the form fills the player list from the room's minimum and
 * maximum, and OK turns the chosen row back into a number, so the list's order and the arithmetic
 * in OnEvent must agree. The name is checked by CheckNewName, which the room dialog uses too, and
 * a failed check keeps the form open. The fields hold the answers only after OK.
 */
#include "lobby/creategamedlg.h"

#include <cstdio>

#include "client/connections/Session.h"
#include "lobby/boxes.h"
#include "lobby/createroomdlg.h"
#include "lobby/dialogkit.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kName = 1003, kPlayers = 1102, kPing = 1186;

// The format must contain exactly one integer conversion. Results longer than 63 characters would
// be cut off.
std::string Printf(const char* format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}
}  // namespace

CreateGameDialog::CreateGameDialog(ClientSession& session, int32_t maximum, int32_t minimum)
    : session_(session), max_(maximum), min_(minimum) {}

// Entries run upwards from the minimum without gaps, which lets OnEvent compute the number from
// the row. A minimum of 2 and a maximum of 8 give seven entries. A minimum above the maximum gives
// an empty list.
std::vector<std::string> CreateGameDialog::PlayerChoices(int32_t minimum, int32_t maximum) {
    if (minimum == maximum)
        return {Printf(maximum == 1 ? "%4d Player Only" : "%4d Players Only", maximum)};
    std::vector<std::string> out;
    // A room's counts are small; a server's wild numbers give no endless list.
    for (int64_t n = minimum; n <= maximum && out.size() < 1000; ++n)
        out.push_back(
            Printf("%4d Player Maximum", static_cast<int>(n)));
    return out;
}

host::ui::FormSpec CreateGameDialog::Spec() const {
    using host::ui::Kind;
    host::ui::FormSpec spec;
    spec.name = "creategame";
    spec.caption = "Create Game";
    spec.width = 360;
    spec.height = 196;
    spec.controls = {
        kit::Label("Please specify Game settings below.", {12, 10, 336, 20}),
        kit::Label("&Game Name", {12, 44, 170, 20}),
        kit::Edit(kName, "name", {190, 40, 158, 24}, 50),
        kit::Label("&Maximum Players in Game", {12, 78, 170, 20}),
        kit::Of(Kind::kDropList, kPlayers, "players", "", {190, 74, 158, 26}),
        kit::Label("Maximum &Ping Time Allowed for Join", {12, 112, 176, 36}),
        kit::Of(Kind::kDropList, kPing, "ping", "", {190, 108, 158, 26}),
        kit::Button(kOk, "ok", "&OK", {70, 156, 100, 28}, true),
        kit::Button(kCancel, "cancel", "&Cancel", {190, 156, 100, 28}),
    };
    return spec;
}

int CreateGameDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void CreateGameDialog::OnOpen(host::ui::Form& f) {
    f.SetText(kName, session_.Settings().GetString(session_.Profile().MemberName(),
                                                   member_setting::kLastGameCreated));
    // The last entry, the highest limit, is preselected. When both bounds are equal there is one
    // entry and nothing to choose, so the list is disabled.
    const std::vector<std::string> choices = PlayerChoices(min_, max_);
    for (const std::string& c : choices) f.AddItem(kPlayers, c);
    if (!choices.empty()) f.Select(kPlayers, static_cast<int>(choices.size()) - 1);
    if (min_ == max_) f.SetEnabled(kPlayers, false);
    // Row 0 stands for no limit and the rows after it for steps of 100 ms, so row 3 means 300 ms.
    f.AddItem(kPing, " Allow All Players to Join");
    for (int ms = 100; ms <= 1000; ms += 100) f.AddItem(kPing, Printf("%5i ms", ms));
    f.Select(kPing, 0);
    f.Raise();
    f.Focus(kName, true);
}

void CreateGameDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kCancel) {
        f.End(2);
        return;
    }
    if (id != kOk) return;
    // On failure the check has already shown its message and set the focus, so the form just stays
    // open.
    if (!CheckNewName(session_, f, kName, TreeKind::Game, &name)) return;
    const int index = f.Selected(kPlayers);
    // With a minimum of 2, row 6 gives 8 players. If no row is selected the minimum is used.
    maximum = min_ + (index < 0 ? 0 : index);
    // This is the row number and not a time in milliseconds.
    ping = f.Selected(kPing);
    session_.Settings().WriteString(session_.Profile().MemberName(),
                                    member_setting::kLastGameCreated, name);
    f.End(1);
}

}  // namespace lobby
