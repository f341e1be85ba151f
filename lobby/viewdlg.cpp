/*
 * Shows a caller's lines in a modal list, sorted without regard to case, with buttons to close it
 * or go to the room. DoModal hands the form layout from Spec and this object as handler to
 * RunModal; OnOpen then adapts the buttons and fills the list, and OnEvent ends the form on a
 * click.
 */
#include "lobby/viewdlg.h"

#include <algorithm>

#include "host/text.h"
#include "lobby/dialogkit.h"

namespace lobby {

namespace {
constexpr int kClose = 1, kCancel = 2, kText = 1172, kList = 1175, kJoinRoom = 1204;
}

ViewDialog::ViewDialog(std::vector<std::string> lines, std::string caption, std::string text,
                       bool inGame, std::function<void()> joinRoom)
    : lines_(std::move(lines)),
      caption_(std::move(caption)),
      text_(std::move(text)),
      inGame_(inGame),
      joinRoom_(std::move(joinRoom)) {}

host::ui::FormSpec ViewDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "view";
    spec.caption = caption_;
    spec.width = 320;
    spec.height = 300;
    spec.controls = {
        kit::Label(text_, {12, 8, 296, 36}, kText),
        kit::Of(host::ui::Kind::kList, kList, "list", "", {12, 48, 296, 200}),
        kit::Button(kClose, "close", "&Close", {44, 260, 100, 28}, true),
        kit::Button(kJoinRoom, "join", "&Join Room", {176, 260, 100, 28}),
    };
    return spec;
}

int ViewDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void ViewDialog::OnOpen(host::ui::Form& f) {
    if (inGame_) {
        f.SetVisible(kJoinRoom, false);
        f.SetEnabled(kJoinRoom, false);
        host::ui::Area a = f.Place(kClose);
        // Close moves to the middle, since Join Room no longer stands beside it: in a form 320
        // wide the button of 100 goes from x = 44 to 110.
        a.x = (f.Width() - a.width) / 2;
        f.Move(kClose, a);
    }
    std::vector<std::string> sorted = lines_;
    // The sort is stable, so lines that differ only in case keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return host::CompareNoCase(a, b) < 0;
    });
    for (const std::string& line : sorted) f.ListInsert(kList, -1, line);
}

void ViewDialog::OnEvent(host::ui::Form& f, int id, host::ui::Event e) {
    if (id == kList && e == host::ui::Event::kSelected) {
        // Nothing stays selected: the list only shows.
        for (int row : f.ListSelection(kList)) f.ListSelect(kList, row, false);
        return;
    }
    if (e != host::ui::Event::kClicked) return;
    if (id == kJoinRoom) {
        if (joinRoom_) joinRoom_();
        // This is also Close's code, so the end code does not tell the two apart; only the
        // callback marks a join.
        f.End(1);
    } else if (id == kClose || id == kCancel) {
        f.End(id);
    }
}

}  // namespace lobby
