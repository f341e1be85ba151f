// The member's own profiles: the Gaming Profile dialog (skill, location and a word to
// others, shown in the status bar) and the change of his membership profile.
#pragma once
#include <cstdint>
#include <string>

#include "host/ui_form.h"

class ClientSession;

namespace lobby {

class GamingProfileDialog : public host::ui::FormHandler {
public:
    // A skill outside 2-4 shows Novice.
    void Set(int32_t skill, std::string location, std::string information);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    // On OK: the skill 1-4 and the texts.
    int32_t skill = 1;
    std::string location, information;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;
};

// The membership profile dialog in its change form, filled from the stored profile; on
// OK the change goes to the lobby server (622) and its password waits there for the
// server's confirmation. The password of this run stays until the server confirms.
void ChangeMembershipProfile(ClientSession& session, host::ui::WindowId owner);

}  // namespace lobby
