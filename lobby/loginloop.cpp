/*
 * Repeats the login dialog until a login or a new membership succeeds or the member gives up. Each
 * server answer is reduced to one decision, 0 for success, 1 for another try and 2 for stop, and
 * both the login and the creation act on it. A member's password and time stamp are stored only
 * after the server has accepted them, and the name and password are then left in the loop's own
 * fields for the caller.
 */
#include "lobby/loginloop.h"

#include "host/seal.h"
#include "host/ui_form.h"
#include "lobby/boxes.h"
#include "lobby/policydlg.h"
#include "lobby/settings.h"
#include "lobby/strings.h"

namespace lobby {

namespace {

constexpr char kCannotCreate[] =
    "Can't create lobby server connection object.\nTry closing some applications to free up "
    "memory and try again.";

// Only No gives 2; whatever else the box returns counts as another try.
int YesNoDecision(const std::string& text) {
    return ShowMessageOnActiveWindow(text, mb::kYesNo | mb::kIconQuestion) == kIdNo ? 2 : 1;
}

}  // namespace

// A restricted member gets no question, just the notice, and then another try; a status not listed
// here stops the login. The reply and number are used only for the restriction's text.
int DecideLoginStatus(int status, const std::string& reply, int number) {
    switch (status) {
    case kStatusOk: return 0;
    case kStatusObscene:
        return YesNoDecision(
            "Our filter detected a possible obscenity in your Membership Profile.\n\nIf you "
            "believe this message was received in error, please visit " +
            HelpPage() + " for more details.\n\nDo you want to try again?");
    case kStatusRestricted:
        ShowMessageBox(host::ui::ActiveWindow(), AccessRestrictedText(reply, number),
                       "Access Restricted", mb::kOk | mb::kIconExclamation);
        return 1;
    case kStatusBadLogin:
        return YesNoDecision(
            "Your login failed.\nPlease verify your user name and password.\n\nDo you want to "
            "try again?");
    case kStatusNameInUse:
        return YesNoDecision(
            "The Member name you have entered is already in use.\n\nDo you want to try again "
            "with a different name?");
    default:
        ShowMessageOnActiveWindow(
            "An error occurred while you were attempting to log on.\nPlease exit the program "
            "and try again.",
            mb::kOk);
        return 2;
    }
}

int LoginLoop::Decide(const LobbyLogin::Answer& a) {
    // Without a connection object there is no status to judge, so this is tested first and ends
    // the attempt.
    if (!a.made) {
        ShowMessageBox(0, kCannotCreate, nullptr, mb::kOk);
        return 2;
    }
    return DecideLoginStatus(a.status, a.reply, a.number);
}

bool LoginLoop::CreateMember(const std::string& host, int port) {
    MembershipPolicyDialog policy;
    if (policy.DoModal() != 1) return false;
    MembershipProfileDialog profile;
    profile.mode = 1;
    bool created = false;
    // The profile object outlives the single tries, so the wipes after the loop cover each way out
    // of it: created, stopped or cancelled.
    while (!created && profile.DoModal() == 1) {
        const int decision = Decide(servers_.CreateMember(host, port, profile.fields));
        if (decision == 2) break;
        if (decision == 1) continue;
        const std::string& name = profile.fields.memberName;
        const bool remember =
            ShowMessageBox(0, "Do you want MOX to remember your password for you?", nullptr,
                           mb::kYesNo | mb::kIconQuestion) == kIdYes;
        // The password itself, never a copy of it (a copy would be freed unwiped).
        if (remember)
            members_.StorePassword(name, profile.fields.password);
        else
            members_.StorePassword(name, std::string());
        members_.StoreTimeStamp(name, now_());
        members_.StoreFirstTimeUser(name);
        memberName = name;
        // Has to be copied before the wipe below, which clears the dialog's own password.
        password = profile.fields.password;
        created = true;
    }
    host::WipeString(profile.fields.password);
    host::WipeString(profile.fields.verifyPassword);
    return created;
}

bool LoginLoop::Run(const std::string& host, int port) {
    for (;;) {
        // Each round makes a new dialog, so the list is read again and shows changes from the
        // round before.
        LoginDialog dialog(members_, now_());
        const int result = dialog.DoModal();
        if (result == kLoginResultCreate) {
            // A creation that was cancelled or refused leads back to the login dialog rather than
            // ending the loop.
            if (CreateMember(host, port)) return true;
            continue;
        }
        if (result != kLoginResultEnter) return false;
        const int decision = Decide(servers_.Login(host, port, dialog.memberName, dialog.password));
        if (decision == 0) {
            // Logging in with the tick off stores an empty value, which forgets a password
            // remembered earlier.
            if (dialog.savePassword)
                members_.StorePassword(dialog.memberName, dialog.password);
            else
                members_.StorePassword(dialog.memberName, std::string());
            members_.StoreTimeStamp(dialog.memberName, now_());
            memberName = dialog.memberName;
            password = dialog.password;
        }
        // Stands after the copies above and before both returns, so the dialog's password is wiped
        // whatever the server decided.
        host::WipeString(dialog.password);
        if (decision == 0) return true;
        if (decision != 1) return false;
    }
}

}  // namespace lobby
