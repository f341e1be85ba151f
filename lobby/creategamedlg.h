// The Create Game dialog: a new game's name and its most players (from the room's
// minimum up to its maximum), with a ping limit that the request does not carry. The
// name is kept as the member's "LastGameCreated"; the tree sends the request.
#pragma once
#include <cstdint>
#include <string>

#include "host/ui_form.h"

class ClientSession;

namespace lobby {

class CreateGameDialog : public host::ui::FormHandler {
public:
    // The room's options 2 (maximum) and 1 (minimum); its options 3 and 4, which the
    // request passes on, the tree takes from the room itself.
    CreateGameDialog(ClientSession& session, int32_t maximum, int32_t minimum);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    std::string name;
    int32_t maximum = 0;  // the chosen most players
    int32_t ping = -1;    // the chosen ping limit's index (kept here only)

    // The entries of the players list for a room (tested on their own).
    static std::vector<std::string> PlayerChoices(int32_t minimum, int32_t maximum);

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    ClientSession& session_;
    int32_t max_, min_;
};

}  // namespace lobby
