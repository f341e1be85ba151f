/*
 * Shows the membership policy and ends with the member's answer. Spec lays out the
 * accept-or-decline form with an empty text box; OnOpen fills in the text and, for view-only use,
 * rearranges the buttons. Printing takes the text back out of the box and leaves the dialog open.
 */
#include "lobby/policydlg.h"

#include "host/print.h"
#include "host/ui.h"
#include "lobby/boxes.h"
#include "lobby/strings.h"

namespace lobby {

namespace {

using host::ui::Control;
using host::ui::Kind;

constexpr int kText = 1210, kAccept = 1, kDecline = 2, kPrint = 3;

}  // namespace

// Being static, Spec cannot see viewOnly, so it describes the form for new members and OnOpen
// adapts it.
host::ui::FormSpec MembershipPolicyDialog::Spec() {
    host::ui::FormSpec spec;
    spec.name = "policy";
    spec.caption = "Membership Policy";
    spec.width = 460;
    spec.height = 360;
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kTextBox, kText, "text", "", {10, 10, 440, 300}));
    Control accept =
        host::ui::MakeControl(Kind::kButton, kAccept, "accept", "I &Accept", {66, 322, 100, 28});
    accept.isDefault = true;
    spec.controls.push_back(accept);
    spec.controls.push_back(host::ui::MakeControl(Kind::kButton, kDecline, "decline", "I &Decline",
                                                  {180, 322, 100, 28}));
    spec.controls.push_back(
        host::ui::MakeControl(Kind::kButton, kPrint, "print", "&Print", {294, 322, 100, 28}));
    return spec;
}

int MembershipPolicyDialog::DoModal() { return host::ui::RunModal(Spec(), *this, owner_); }

void MembershipPolicyDialog::OnOpen(host::ui::Form& f) {
    // The two strings are joined with nothing between them, so a break wanted there must be part
    // of one of them.
    f.SetText(kText, LoadResourceString(kPolicyTextStart) + LoadResourceString(kPolicyTextEnd));
    // The flag is read once, on opening, so it must be set before DoModal.
    if (!viewOnly) return;
    f.SetEnabled(kDecline, false);
    f.SetVisible(kDecline, false);
    f.SetText(kAccept, "&OK");
    // "&OK" and "&Print" centred as a pair in the dialog's width.
    host::ui::Area ok = f.Place(kAccept), print = f.Place(kPrint);
    // The hidden Decline button still has its place, and the gap is measured from it: 294 - (180 +
    // 100) = 14. In a width of 460, left is (460 - 214) / 2 = 123 and Print goes to 237.
    const int gap = print.x - (f.Place(kDecline).x + f.Place(kDecline).width);
    const int left = (f.Width() - (ok.width + gap + print.width)) / 2;
    ok.x = left;
    print.x = left + ok.width + gap;
    f.Move(kAccept, ok);
    f.Move(kPrint, print);
}

// One page on the default printer, without a print dialog; a wait cursor meanwhile.
void MembershipPolicyDialog::Print(host::ui::Form& f) {
    // All three outcomes run on to the last line, which takes the wait cursor away again. An early
    // return added between would leave it on.
    host::ui::SetWaitCursor(true);
    const std::string printer = host::DefaultPrinter();
    std::string error;
    if (printer.empty()) {
        ShowMessageBox(0, "Unable to find a default printer for this system!", "System Error",
                       mb::kIconExclamation);
    } else if (!host::PrintTextPage(printer, "PolicyDoc", f.Text(kText), error)) {
        ShowMessageBox(0, error, "System Error", mb::kIconExclamation);
    } else {
        ShowMessageOnActiveWindow(
            "The MOX membership policy has been sent to default printer \"" + printer + "\".",
            mb::kOk);
    }
    host::ui::SetWaitCursor(false);
}

void MembershipPolicyDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    // In view-only use the OK button is the relabelled accept button, so it too ends with 1.
    switch (id) {
    case kAccept: f.End(1); break;
    case kDecline: f.End(2); break;
    case kPrint: Print(f); break;
    default: break;
    }
}

}  // namespace lobby
