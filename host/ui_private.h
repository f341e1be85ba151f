// Shared inside the host's UI files only (it names Qt types): picture storage, text
// conversion at the Qt boundary and the state of the dialog script.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "host/text.h"
#include "host/ui_picture.h"

namespace host::ui {

struct Picture::Impl {
    QImage image;
    // Made from the image when first drawn (on the UI thread: a pixmap needs the
    // application object, which pictures made on other threads may come before).
    mutable std::unique_ptr<QPixmap> pixmap;
};

inline QString ToQt(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}
inline std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// The widget of a window of the UI thread, or null.
QWidget* WindowWidget(uint64_t id);

// True when a dialog script is in force (HOST_UI_SCRIPT, or one installed by a test).
bool FormsScripted();
// The folder for screenshots of scripted dialogs and boxes (HOST_UI_SHOTS), or "".
std::string ShotFolder();
// A free file name in the shot folder for a picture of this name ("login.png",
// "login-2.png", ...); "" without a shot folder.
std::string NextShotPath(const std::string& name);

}  // namespace host::ui
