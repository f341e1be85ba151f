/*
 * Shows a message box and returns the button chosen, either as a Qt box on the UI thread or
 * through the message box service. ShowBox picks the route: scripted runs and processes without a
 * UI thread use the service, others block in Call while ShowOnUiThread runs the box. Configure is
 * shared by the shown box and the saved picture, so both get the same texts, icon and buttons.
 */
#include "host/ui_box.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <vector>

#include "host/ui.h"
#include "host/ui_private.h"

namespace host::ui {

namespace {

struct ButtonOf {
    Answer answer;
    QMessageBox::StandardButton button;
};

// The order of a set gives defaultIndex its meaning. A set must not be empty, because Configure
// reads an entry and ShowOnUiThread falls back on the first one.
std::vector<ButtonOf> ButtonSet(Buttons b) {
    switch (b) {
    case Buttons::Ok: return {{Answer::Ok, QMessageBox::Ok}};
    case Buttons::OkCancel:
        return {{Answer::Ok, QMessageBox::Ok}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::YesNo: return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}};
    case Buttons::YesNoCancel:
        return {{Answer::Yes, QMessageBox::Yes},
                {Answer::No, QMessageBox::No},
                {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::RetryCancel:
        return {{Answer::Retry, QMessageBox::Retry}, {Answer::Cancel, QMessageBox::Cancel}};
    }
    return {{Answer::Ok, QMessageBox::Ok}};
}

QMessageBox::Icon IconOf(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Builds the box on the UI thread. Outside text never becomes markup.
void Configure(QMessageBox& box, const BoxRequest& r, const std::vector<ButtonOf>& set) {
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(ToQt(r.caption));
    box.setText(ToQt(r.text));
    box.setIcon(IconOf(r.icon));
    QMessageBox::StandardButtons buttons;
    for (const ButtonOf& b : set) buttons |= b.button;
    box.setStandardButtons(buttons);
    // An index outside the set falls back to the first button: 2 with YesNo makes Yes the default.
    const size_t def = r.defaultIndex >= 0 && static_cast<size_t>(r.defaultIndex) < set.size()
                           ? static_cast<size_t>(r.defaultIndex)
                           : 0;
    box.setDefaultButton(set[def].button);
    if (r.stayOnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

Answer ShowOnUiThread(const BoxRequest& r) {
    const std::vector<ButtonOf> set = ButtonSet(r.buttons);
    QWidget* owner = WindowWidget(r.owner);
    QMessageBox box(owner);
    Configure(box, r, set);
    // With an owner only that window is blocked; without one the box blocks every window of the
    // application.
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (r.foreground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    const int pressed = box.exec();
    for (const ButtonOf& b : set)
        if (b.button == pressed) return b.answer;
    // Closed without a button: Cancel or No where the box has one, else its only button.
    for (const ButtonOf& b : set)
        if (b.answer == Answer::Cancel) return b.answer;
    for (const ButtonOf& b : set)
        if (b.answer == Answer::No) return b.answer;
    return set.front().answer;
}

void SaveBoxShot(const BoxRequest& r) {
    const std::string path = NextShotPath("box");
    // The path is empty when no picture folder is set, and then no box is built. The UI thread is
    // started here because a scripted run may not have needed it yet.
    if (path.empty() || !Start()) return;
    Call([&]() {
        QMessageBox box(WindowWidget(r.owner));
        Configure(box, r, ButtonSet(r.buttons));
        box.show();
        if (!box.grab().save(QString::fromStdString(path), "PNG"))
            std::fprintf(stderr, "box picture %s cannot be written\n", path.c_str());
    });
}

}  // namespace

Answer ShowBox(const BoxRequest& r) {
    if (Scripted() || !Start()) {
        if (Scripted()) SaveBoxShot(r);
        return MessageBox(r.caption, r.text, r.buttons, r.icon, r.defaultIndex);
    }
    Answer answer = Answer::Ok;
    // Call is false when the UI thread could not finish the work, for instance because its loop
    // has ended; the service then asks instead.
    if (!Call([&]() { answer = ShowOnUiThread(r); }))
        return MessageBox(r.caption, r.text, r.buttons, r.icon, r.defaultIndex);
    return answer;
}

}  // namespace host::ui
