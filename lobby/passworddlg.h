// The Private Room Password dialog: the member enters a private room only with its
// password (blanks at its ends do not count, letter case does); a moderator may bypass
// it. For other members the bypass button and the moderators' note are not there.
#pragma once
#include <string>

#include "host/ui_form.h"

namespace lobby {

class RoomPasswordDialog : public host::ui::FormHandler {
public:
    RoomPasswordDialog(std::string password, bool moderator);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::string password_;
    bool moderator_;
};

}  // namespace lobby
