// The Create Room dialog: the settings of a new room (game type, name, description,
// maximum gamers, a password for a private room). It checks them and keeps the name as
// the member's "LastRoomCreated"; the tree sends the request. A forced dialog (the
// member must make a room) cannot be cancelled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/connections/LobbyTreeModel.h"
#include "host/ui_form.h"

class ClientSession;

namespace lobby {

class CreateRoomDialog : public host::ui::FormHandler {
public:
    CreateRoomDialog(ClientSession& session, std::vector<std::string> gameTypes, std::string text,
                     bool forced);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    std::string name, description, gameType, password;
    int32_t gameTypeIndex = -1;
    int32_t maxGamers = 50;
    uint8_t roomFlag = 0;
    bool passwordWanted = false;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    void Ok(host::ui::Form& f);
    ClientSession& session_;
    std::vector<std::string> types_;
    std::string text_;
    bool forced_;
};

// Blanks at the ends of a text.
std::string TrimLeading(std::string s);
std::string TrimTrailing(std::string s);

// The name typed into box id of a dialog for a new room or game: not empty without its
// trailing blanks, and, without its leading ones, no entry of that kind in the tree has
// it ("Please enter a Room name", "Room name must be unique.\nPlease try again"). On a
// refusal the box says why, the name box takes the focus, and the result is false.
bool CheckNewName(ClientSession& session, host::ui::Form& f, int id, TreeKind kind,
                  std::string* name);

}  // namespace lobby
