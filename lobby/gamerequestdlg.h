// The Game Request dialog: a yes/no question about an invitation or a join request,
// with a count-down: it answers No by itself (3) when the member has not answered in
// 30 seconds. Yes is 1, No 2 (also closing the window); Enter does nothing.
#pragma once
#include <string>

#include "host/ui_form.h"

namespace lobby {

class GameRequestDialog : public host::ui::FormHandler {
public:
    static constexpr int kTimer = 1034;
    static constexpr int kSeconds = 30;

    explicit GameRequestDialog(std::string question, int tickMs = 1000);
    // Owned by the lobby window, or standing over every window (a game is running).
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    int counted = 0;

    void OnOpen(host::ui::Form& f) override;
    void OnWindowEvent(host::ui::Form& f, const host::ui::EventInfo& e) override;

private:
    void ShowCount(host::ui::Form& f, int seconds);
    std::string question_;
    int tickMs_;
};

}  // namespace lobby
