/*
 * Lets the member edit two kinds of profile. GamingProfileDialog holds its values in public
 * members: Set fills them, OnOpen copies them into the form, and OK copies them back for the
 * caller to read after DoModal returns 1. ChangeMembershipProfile runs a whole change by itself,
 * from the stored profile through the dialog to the request sent on the lobby connection. It also
 * wipes its working copies of the passwords on the way out.
 */
#include "lobby/gamingprofiledlg.h"

#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "host/seal.h"
#include "lobby/boxes.h"
#include "lobby/createroomdlg.h"
#include "lobby/dialogkit.h"
#include "lobby/profiledlg.h"
#include "lobby/session_login.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kLocation = 1106, kInformation = 1016;
constexpr int kSkillGroup = 1;
struct Skill {
    int id, code;
    const char* text;
};
const Skill kSkills[] = {
    {1013, 1, "Novice"}, {1014, 2, "Intermediate"}, {1015, 3, "Advanced"}, {1107, 4, "Guru"}};
}  // namespace

void GamingProfileDialog::Set(int32_t s, std::string l, std::string i) {
    // Anything outside 2 to 4 becomes 1, so 5 or 0 is Novice; OnEvent applies the same rule to the
    // code it reads back. This keeps skill equal to the code of one of the radio buttons.
    skill = s >= 2 && s <= 4 ? s : 1;
    location = std::move(l);
    information = std::move(i);
}

host::ui::FormSpec GamingProfileDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "gamingprofile";
    spec.caption = "Gaming Profile";
    spec.width = 440;
    spec.height = 300;
    std::vector<host::ui::Control>& c = spec.controls;
    c.push_back(host::ui::MakeControl(host::ui::Kind::kGroupBox, 0, "", "Change Gaming Profile",
                                      {8, 6, 424, 212}));
    c.push_back(kit::Label("&Location", {20, 30, 120, 20}));
    c.push_back(kit::Edit(kLocation, "location", {20, 52, 250, 26}, 25));
    c.push_back(kit::Label("&What you would like others to know?", {20, 88, 250, 20}));
    c.push_back(kit::MultiEdit(kInformation, "information", {20, 110, 250, 96}, 200));
    c.push_back(host::ui::MakeControl(host::ui::Kind::kGroupBox, 0, "", "&Skill Level",
                                      {286, 30, 136, 128}));
    int y = 54;
    // Rows are 25 apart from y 54, so the fourth starts at 129 and ends at 151, inside the group
    // box that ends at 158. A fifth row would need a taller box.
    for (const Skill& s : kSkills) {
        c.push_back(kit::Radio(s.id, "skill", kSkillGroup, s.code, s.text, {298, y, 116, 22}));
        y += 25;
    }
    c.push_back(
        kit::Label("This information will be displayed in the status bar at the bottom "
                   "of the MOX main window.",
                   {12, 226, 416, 36}));
    c.push_back(kit::Button(kOk, "ok", "&OK", {116, 264, 96, 28}, true));
    c.push_back(kit::Button(kCancel, "cancel", "&Cancel", {228, 264, 96, 28}));
    return spec;
}

int GamingProfileDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void GamingProfileDialog::OnOpen(host::ui::Form& f) {
    f.SetText(kLocation, location);
    f.SetText(kInformation, information);
    // The group is set by the skill's code (1 to 4), not by the radio button's control id.
    f.SetCode(kSkillGroup, skill);
    f.Raise();
    f.Focus(kLocation);
}

void GamingProfileDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    // Cancel leaves the members untouched, so they still hold what Set gave them.
    if (id == kCancel) {
        f.End(2);
    } else if (id == kOk) {
        location = f.Text(kLocation);
        information = kit::WindowsLines(f.Text(kInformation));
        const int code = f.Code(kSkillGroup);
        skill = code >= 2 && code <= 4 ? code : 1;
        f.End(1);
    }
}

void ChangeMembershipProfile(ClientSession& session, host::ui::WindowId owner) {
    MembershipProfile stored;
    // The profile is copied out inside Read, so that the modal dialog below runs on a copy and not
    // inside the session's state.
    session.Profile().Read([&](const LobbyState& s) {
        stored = s.membership;
        return 0;
    });
    std::string current = session.Profile().Password();
    MembershipProfileDialog dlg(owner);
    dlg.mode = 0;
    // A reference, so filling p fills the fields the dialog itself works on.
    ProfileFields& p = dlg.fields;
    p.realName = stored.realName;
    p.memberName = session.Profile().MemberName();
    // Both password boxes start with the current password, so a member who changes only other
    // fields need not type it again.
    p.password = p.verifyPassword = current;
    p.email = stored.email;
    p.address1 = stored.address1;
    p.address2 = stored.address2;
    p.city = stored.city;
    p.state = stored.state;
    p.country = stored.country;
    p.postalCode = stored.postalCode;
    p.ageCode = stored.age;
    p.sexCode = stored.sex;
    p.otherService = stored.otherService;
    p.serviceFlags = stored.serviceFlags;
    p.speedCode = stored.speed;
    p.hoursCode = 1;  // not kept in the profile
    p.monthsCode = 1;
    p.cdromCode = stored.cdRom;
    p.microphoneCode = stored.microphone;
    p.processorCode = stored.processor;
    p.memoryCode = stored.memory;
    p.monitorCode = stored.monitor;
    // The copied profile brought a password along that is not used here, so it goes before the
    // dialog opens.
    host::WipeString(stored.password);
    if (dlg.DoModal() == 1) {
        std::string password = TrimTrailing(dlg.fields.password);
        MemberProfileRequest request = ToRequest(dlg.fields);
        // The untrimmed password in the request is wiped before it is replaced. The request and
        // pendingPassword then carry the same trimmed text, so what is kept on confirmation is
        // what was sent.
        host::WipeString(request.password);
        request.password = password;
        // Holding the shared pointer keeps the connection object alive through the call, even if
        // the session lets go of it meanwhile.
        std::shared_ptr<LobbyServerConnection> lobby = session.Lobby();
        // The new password is kept before the change is sent: the service's answer may
        // come on the lobby's thread before the send returns here, and it takes it.
        session.Profile().Update([&](LobbyState& s) { s.pendingPassword = password; });
        // No connection is handled like a failed send. The current password goes along in trimmed
        // form.
        if (!lobby || !lobby->ChangeMembershipProfile(request, TrimTrailing(current))) {
            // Nothing was sent, so no confirmation is due and the waiting password must not stay
            // behind.
            session.Profile().Update([](LobbyState& s) { host::WipeString(s.pendingPassword); });
            ShowMessageOnActiveWindow(
                "Unable to change your Membership Profile -- an error has occured.\nPlease try "
                "again.",
                mb::kOk);
        }
        host::WipeString(request.password);
        host::WipeString(password);
    }
    // Outside the if, so the dialog's passwords are wiped after Cancel too.
    host::WipeString(dlg.fields.password);
    host::WipeString(dlg.fields.verifyPassword);
    host::WipeString(p.password);
    host::WipeString(current);
}

}  // namespace lobby
