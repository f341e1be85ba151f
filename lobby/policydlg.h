// The membership policy dialog: the rules of conduct, accepted or declined by a new
// member, or only read (view-only), and printed on the default printer.
#pragma once
#include "host/ui_form.h"

namespace lobby {

class MembershipPolicyDialog : public host::ui::FormHandler {
public:
    explicit MembershipPolicyDialog(host::ui::WindowId owner = 0) : owner_(owner) {}
    // Set: one "&OK" button (and "&Print") in place of accept and decline.
    int viewOnly = 0;

    // 1 "I Accept" (or OK), 2 "I Decline".
    int DoModal();
    static host::ui::FormSpec Spec();

    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;

private:
    void Print(host::ui::Form& f);
    host::ui::WindowId owner_;
};

}  // namespace lobby
