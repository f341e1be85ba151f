/*
 * Runs a modal form with a drop-down list and two buttons, and leaves the result in public fields
 * for the caller to read after DoModal returns. Spec lays out the form, OnOpen fills the list, and
 * OnEvent ends the form with 1 or 2.
 */
#include "lobby/chooserdlg.h"

#include "host/ui_window.h"
#include "lobby/dialogkit.h"

namespace lobby {

namespace {
constexpr int kOk = 1, kCancel = 2, kText = 1172, kList = 1193, kSecond = 1194;
}

ChooserDialog::ChooserDialog(std::vector<std::string> names, std::string caption, std::string text,
                             std::string second)
    : names_(std::move(names)),
      caption_(std::move(caption)),
      text_(std::move(text)),
      second_(std::move(second)) {}

host::ui::FormSpec ChooserDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "chooser";
    spec.caption = caption_;
    spec.width = 300;
    spec.height = 136;
    spec.controls = {
        kit::Label(text_, {12, 8, 276, 40}, kText),
        kit::Of(host::ui::Kind::kDropList, kList, "list", "", {12, 54, 276, 26}),
        kit::Button(kOk, "ok", "&OK", {40, 96, 100, 28}, true),
        kit::Button(kSecond, "second", second_.empty() ? "&Cancel" : second_, {160, 96, 100, 28}),
    };
    return spec;
}

int ChooserDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void ChooserDialog::OnOpen(host::ui::Form& f) {
    // Added in the order of names_, so the index reported later is also a position in that vector.
    for (const std::string& n : names_) f.AddItem(kList, n);
    if (!names_.empty()) f.Select(kList, 0);
    f.Focus(kList);
}

void ChooserDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (e != host::ui::Event::kClicked) return;
    if (id == kOk) {
        // Read before End, while the form still holds its list. With no names nothing is selected,
        // so a caller can get 1 with an empty chosen.
        index = f.Selected(kList);
        chosen = index >= 0 ? f.Item(kList, index) : std::string();
        f.End(1);
    } else if (id == kSecond) {
        f.End(2);
    } else if (id == kCancel) {
        if (second_.empty())
            f.End(2);
        else
            host::ui::Beep();
    }
}

}  // namespace lobby
