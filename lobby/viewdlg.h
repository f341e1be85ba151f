// The View dialog: the members or games of a room as the lobby server listed them. In a
// game the member cannot go to the room, so "&Join Room" is hidden then.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

class ViewDialog : public host::ui::FormHandler {
public:
    // joinRoom: what "&Join Room" does (posts the Join Room command).
    ViewDialog(std::vector<std::string> lines, std::string caption, std::string text, bool inGame,
               std::function<void()> joinRoom);
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> lines_;
    std::string caption_, text_;
    bool inGame_;
    std::function<void()> joinRoom_;
};

}  // namespace lobby
