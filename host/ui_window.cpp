/*
 * Answers questions about the machine the windows run on: desktop, screen, fonts, colours,
 * language, browser and beep. Work on Qt's screens, fonts and palette goes through Call as a
 * lambda that writes into the caller's locals by reference, so each result counts on Call having
 * finished when it returns. Those locals start out with a fallback, which the caller gets when the
 * lambda finds nothing better.
 */
#include "host/ui_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/ui.h"
#include "host/ui_private.h"

namespace host::ui {

namespace {

// Atomic because Beep counts on whichever thread calls it.
std::atomic<int> g_beeps{0};

// Packs the colour as 0xRRGGBB and drops alpha: red 255, green 128, blue 0 gives 0xFF8000.
uint32_t Rgb(const QColor& c) {
    return (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) |
           static_cast<uint32_t>(c.blue());
}

}  // namespace

Area DesktopArea() {
    Area a{0, 0, 1024, 768};
    Call([&] {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->availableGeometry();
            a = {r.x(), r.y(), r.width(), r.height()};
        }
    });
    return a;
}

std::string PlatformName() {
    std::string name;
    Call([&] { name = QGuiApplication::platformName().toStdString(); });
    return name;
}

std::shared_ptr<Picture> GrabScreen() {
    std::shared_ptr<Picture> picture;
    Call([&] {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return;
        QImage image = s->grabWindow(0).toImage();
        if (image.isNull()) return;
        auto impl = std::make_unique<Picture::Impl>();
        impl->image = image.convertToFormat(QImage::Format_ARGB32);
        picture = std::make_shared<Picture>(std::move(impl));
    });
    return picture;
}

int ScreenDpiY() {
    int dpi = 96;
    Call([&] {
        // Adding 0.5 before the cut to int rounds to the nearest: 95.6 gives 96. Without a screen
        // the 96 from above stands.
        if (QScreen* s = QGuiApplication::primaryScreen())
            dpi = static_cast<int>(s->logicalDotsPerInchY() + 0.5);
    });
    return dpi;
}

int FontTextWidth(const std::string& face, int tenths, const std::string& text) {
    int width = 0;
    Call([&] {
        QFont font(ToQt(face));
        // 85 tenths is 8.5 points; a size of zero or less becomes 8 points, as Qt takes only
        // positive sizes.
        font.setPointSizeF(tenths > 0 ? tenths / 10.0 : 8.0);
        width = QFontMetrics(font).horizontalAdvance(ToQt(text));
    });
    return width;
}

uint32_t GetSystemColour(SystemColour which) {
    uint32_t rgb = 0;
    Call([&] {
        const QPalette p = QApplication::palette();
        switch (which) {
        case SystemColour::kActiveCaption:
            rgb = Rgb(p.color(QPalette::Active, QPalette::Highlight));
            break;
        case SystemColour::kCaptionText:
            rgb = Rgb(p.color(QPalette::Active, QPalette::HighlightedText));
            break;
        case SystemColour::kButtonFace: rgb = Rgb(p.color(QPalette::Button)); break;
        case SystemColour::kButtonText: rgb = Rgb(p.color(QPalette::ButtonText)); break;
        case SystemColour::kHighlight: rgb = Rgb(p.color(QPalette::Highlight)); break;
        case SystemColour::kHighlightText: rgb = Rgb(p.color(QPalette::HighlightedText)); break;
        case SystemColour::kWindow: rgb = Rgb(p.color(QPalette::Base)); break;
        case SystemColour::kWindowText: rgb = Rgb(p.color(QPalette::Text)); break;
        }
    });
    return rgb;
}

int SystemPrimaryLanguage() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* v = std::getenv(name);
        // An unset or empty variable passes the turn on; the first one with text decides alone.
        // With LC_ALL=ja_JP and LANG=de_DE the answer is 0, not 7.
        if (!v || !*v) continue;
        struct Code {
            const char* prefix;
            int id;
        };
        // The languages the windows have texts for, and a few neighbours.
        static const Code codes[] = {{"de", 7},  {"en", 9},  {"es", 10}, {"fr", 12},
                                     {"it", 16}, {"nl", 19}, {"pt", 22}, {"sv", 29}};
        // The two letters must end the text or be followed by an underscore or a dot: de_DE.UTF-8
        // gives 7, deu gives 0. v[2] is read only after two letters matched, so it never lies past
        // the terminator.
        for (const Code& c : codes)
            if (std::strncmp(v, c.prefix, 2) == 0 && (v[2] == '\0' || v[2] == '_' || v[2] == '.'))
                return c.id;
        return 0;
    }
    return 0;
}

bool OpenWebPage(const std::string& address) {
    const QUrl url(ToQt(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Tested before the scripted branch, so a scripted run refuses the same addresses as a real
    // one.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    if (Scripted()) {
        const std::string line = "web: " + address + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return true;
    }
    bool opened = false;
    if (!Call([&] { opened = QDesktopServices::openUrl(url); })) return false;
    return opened;
}

void Beep() {
    // Counted before the test, so beeps that make no sound (scripted, or off the UI thread) show
    // in BeepCount too.
    ++g_beeps;
    if (!Scripted() && OnUiThread()) QApplication::beep();
}

int BeepCount() { return g_beeps; }

}  // namespace host::ui
