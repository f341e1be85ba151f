// The lobby window's commands that open the member's dialogs: preferences, preferred
// opponents, find opponent, the profiles, About, the complaint and the moderators'.
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/Session.h"
#include "lobby/boxes.h"
#include "lobby/commandrules.h"
#include "lobby/gamingprofiledlg.h"
#include "lobby/lobbywindow.h"
#include "lobby/memberdlgs.h"
#include "lobby/moderatordlgs.h"
#include "lobby/newsdlg.h"
#include "lobby/policydlg.h"
#include "lobby/prefsdlg.h"
#include "lobby/requests.h"
#include "lobby/strings.h"
#include "lobby/worker.h"

namespace lobby {

namespace {
// The complaint text in ComplaintCommand names the number 20 in words of its own, so a change here
// needs the same change there.
constexpr size_t kComplaintChatLines = 20;
}

// The names of the tree's member entries, then those of extra that are not among them.
std::vector<std::string> LobbyWindow::MemberNamesWith(const std::vector<std::string>& extra) const {
    std::vector<std::string> names;
    for (const TreeItem& m : session_.Tree().ItemsOfKind(TreeKind::Member)) names.push_back(m.name);
    // Only the tree's part of the list is searched, so a name repeated within extra is added
    // twice: tree A, B with extra B, C, C gives A, B, C, C. The end is kept as a count, since
    // push_back may move the elements and leave iterators dangling.
    const size_t members = names.size();
    for (const std::string& n : extra)
        if (std::find(names.begin(), names.begin() + static_cast<long>(members), n) ==
            names.begin() + static_cast<long>(members))
            names.push_back(n);
    return names;
}

// True means the id belongs to this group, even when the member cancelled the dialog or was
// refused; false comes back only for an id without a case here.
bool LobbyWindow::DialogCommand(host::ui::Form& f, int id) {
    switch (id) {
    case cmd::kPreferences: {
        // The muted names go in as extras so that a muted member who is not in the tree can still
        // be listed. The callback holds f by reference and must not be kept beyond this call.
        PreferencesDialog dlg(
            session_.Settings(), session_.Profile().MemberName(), MemberNamesWith(lists_.Muted()),
            lists_, [this, &f](bool tips, bool sortNow) {
                f.SetToolTipsActive(tips);
                const TreeItemId room =
                    session_.Profile().Read([](const LobbyState& s) { return s.currentRoomItem; });
                // Without a current room (item 0) there is nothing to sort, whatever the dialog
                // asks.
                if (sortNow && room) tree_.SortNow(f, room, true);
            });
        dlg.DoModal(Id());
        return true;
    }
    case cmd::kPreferredOpponents: {
        const std::vector<std::string> names = MemberNamesWith(lists_.Preferred());
        // Empty only when the tree has no member entries and the preferred list has no names
        // either.
        if (names.empty()) {
            ShowMessageOnActiveWindow("There are no opponents available!", mb::kOk);
            return true;
        }
        PlayerListDialog dlg(names, lists_.Preferred(), "Preferred Opponents",
                             "Check a player to add them to your preferred opponent list.");
        if (dlg.DoModal(Id()) == 1) lists_.SetPreferred(dlg.chosen);
        return true;
    }
    case cmd::kFindOpponent: {
        FindOpponentDialog dlg(lists_.Preferred());
        if (dlg.DoModal(Id()) != 1) return true;
        // The member's own name is answered here and causes no request.
        if (dlg.name == session_.Profile().MemberName())
            ShowMessageOnActiveWindow(FormatText("You are Member %s!", {dlg.name}), mb::kOk);
        else if (requests_)
            requests_->FindMember(dlg.name);
        return true;
    }
    case cmd::kChangeMembershipProfile: ChangeMembershipProfile(session_, Id()); return true;
    case cmd::kPolicy: {
        MembershipPolicyDialog dlg(Id());
        dlg.viewOnly = 1;
        dlg.DoModal();
        return true;
    }
    case cmd::kAbout: AboutDialog().DoModal(Id()); return true;
    case cmd::kComplaint: ComplaintCommand(f); return true;
    case cmd::kPageModerator: {
        ModeratorTextDialog dlg(true);
        if (dlg.DoModal(0) != 1) return true;
        // The text is copied into the work, because dlg is gone once this case returns and the
        // work may run later.
        worker_.Run([this, text = dlg.message] {
            if (auto lobby = session_.Lobby()) lobby->PageModerator(text);
        });
        return true;
    }
    case cmd::kModeratorMessage: {
        ModeratorTextDialog dlg(false);
        if (dlg.DoModal(Id()) != 1) return true;
        worker_.Run([this, text = dlg.message] {
            std::shared_ptr<LobbyServerConnection> lobby = session_.Lobby();
            // One message covers both a lost connection and a failed send. It is shown from the
            // worker's task, after the command has returned.
            if (!lobby || !lobby->SendModeratorMessage(text))
                ShowMessageBox(0, "Unable to send moderator message.\nPlease try again.",
                               "Communications Error", mb::kOk);
        });
        return true;
    }
    case cmd::kBanUnban: {
        BanDialog::Sends sends;
        sends.notice = [this](const std::string& member, const std::string& notice) {
            // The connection is fetched at each send, not when the dialog opens, so one lost in
            // between yields 0.
            auto lobby = session_.Lobby();
            return lobby ? lobby->SendMemberNotice(member, notice) : 0;
        };
        sends.ban = [this](const std::string& member, int32_t seconds) {
            auto lobby = session_.Lobby();
            return lobby ? lobby->BanMember(member, seconds) : 0;
        };
        BanDialog dlg(MemberNamesWith({}), std::move(sends));
        dlg.DoModal(Id());
        return true;
    }
    default: return false;
    }
}

void LobbyWindow::ComplaintCommand(host::ui::Form& f) {
    // Tested before the dialog opens, so that nobody writes a complaint that cannot go out.
    if (!session_.Lobby()) {
        ShowMessageOnActiveWindow(
            "Communications Error.  Unable to transmit complaints at this time.", mb::kOk);
        return;
    }
    ComplaintDialog dlg(MemberNamesWith({}));
    if (dlg.DoModal(Id()) != 1) return;
    // The chat is read after the dialog has closed, so the quoted lines are the latest when the
    // complaint is sent, not when it was begun.
    const std::string text =
        dlg.complaint +
        "\r\n---------------\r\nThe last 20 lines of Room chat at the time this complaint was "
        "sent:\r\n\r\n" +
        LastChatLines(f.ChatText(lw::kChatDisplay), kComplaintChatLines);
    worker_.Run([this, about = dlg.about, text] {
        if (auto lobby = session_.Lobby()) lobby->SendComplaint(about, text);
    });
}

}  // namespace lobby
