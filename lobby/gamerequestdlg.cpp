/*
 * Asks a yes/no question in a modal form and lets a timer answer when nobody does. DoModal builds
 * the form from Spec, OnOpen starts the count and the timer, and OnWindowEvent ends the form with
 * 1, 2 or 3.
 */
#include "lobby/gamerequestdlg.h"

#include "lobby/dialogkit.h"
#include "lobby/strings.h"

namespace lobby {

namespace {
constexpr int kCancel = 2, kQuestion = 1168, kCount = 1169, kYes = 1170, kNo = 1171;
}

GameRequestDialog::GameRequestDialog(std::string question, int tickMs)
    : question_(std::move(question)), tickMs_(tickMs) {}

host::ui::FormSpec GameRequestDialog::Spec() const {
    host::ui::FormSpec spec;
    spec.name = "gamerequest";
    spec.caption = "Game Request";
    spec.width = 340;
    spec.height = 128;
    spec.controls = {
        kit::Label(question_, {12, 8, 316, 40}, kQuestion, true),
        kit::Button(kYes, "yes", "Yes", {70, 56, 90, 28}),
        kit::Button(kNo, "no", "No", {180, 56, 90, 28}),
        kit::Label("", {12, 96, 316, 22}, kCount, true),
    };
    return spec;
}

int GameRequestDialog::DoModal(host::ui::WindowId owner) {
    return host::ui::RunModal(Spec(), *this, owner);
}

void GameRequestDialog::ShowCount(host::ui::Form& f, int seconds) {
    f.SetText(kCount, FormatText("You have %s seconds to respond to this request.",
                                 {std::to_string(seconds)}));
}

void GameRequestDialog::OnOpen(host::ui::Form& f) {
    // Reset here so that a second DoModal on the same object counts from the start.
    counted = 0;
    ShowCount(f, kSeconds);
    f.StartTimer(kTimer, tickMs_);
    f.Raise();
}

void GameRequestDialog::OnWindowEvent(host::ui::Form& f, const host::ui::EventInfo& e) {
    if (e.event == host::ui::Event::kTimer && e.id == kTimer) {
        // The count shown lags one tick: tick 1 shows 30 again, tick 30 shows 1, and tick 31 ends
        // the form with 3.
        if (counted < kSeconds) {
            ShowCount(f, kSeconds - counted);
            ++counted;
            return;
        }
        f.StopTimer(kTimer);
        f.End(3);
        return;
    }
    if (e.event != host::ui::Event::kClicked) return;
    // Spec has no control with the id kCancel; a click event carrying it ends the form as No does.
    if (e.id == kYes || e.id == kNo || e.id == kCancel) {
        f.StopTimer(kTimer);
        f.End(e.id == kYes ? 1 : 2);
    }
}

}  // namespace lobby
