// The moderators' dialogs and the page to them: Ban/Unban (a moderator bans a member for
// 15 minutes or until the server restarts, or lifts a ban; the dialog sends itself and
// stays open), Moderator Message (a text for every member of the lobby, never empty) and
// Page Moderator (a text for the moderators on duty; the window adds the member's name
// and room).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

class BanDialog : public host::ui::FormHandler {
public:
    // What the dialog sends through the lobby server: a notice to the member, and the
    // ban for so many seconds (0 lifts it); each 1 when sent.
    struct Sends {
        std::function<int32_t(const std::string& member, const std::string& notice)> notice;
        std::function<int32_t(const std::string& member, int32_t seconds)> ban;
    };
    BanDialog(std::vector<std::string> names, Sends sends);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> names_;
    Sends sends_;
};

// Moderator Message (page false) or Page Moderator (page true); on OK, message holds
// the text without its trailing blanks.
class ModeratorTextDialog : public host::ui::FormHandler {
public:
    explicit ModeratorTextDialog(bool page) : page_(page) {}
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    std::string message;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    bool page_;
};

}  // namespace lobby
