// The chooser: a caption, a text and a drop-down list of names (rooms, games, players);
// OK gives the chosen entry (1), the second button ("&Cancel" or the caller's text)
// gives 2. Escape or closing the window gives 2 only while that button says "&Cancel";
// with another text they only beep.
#pragma once
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

class ChooserDialog : public host::ui::FormHandler {
public:
    ChooserDialog(std::vector<std::string> names, std::string caption, std::string text,
                  std::string second = "");
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;

    int index = -1;
    std::string chosen;

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    std::vector<std::string> names_;
    std::string caption_, text_, second_;
};

}  // namespace lobby
