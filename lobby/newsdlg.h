// The News & Info window (one per news message of the lobby server, standing apart from
// the lobby window, open until the member closes it) and the About dialog.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ui_form.h"

class MemberSettings;

namespace lobby {

// A news window: OK (or closing it) keeps the "Don't Repeat Welcome Messages" box as the
// member's "JustNewMessages"; Escape closes it without.
class NewsWindow : public host::ui::FormHandler {
public:
    NewsWindow(std::string text, int justNewMessages, MemberSettings& settings, std::string member);
    host::ui::FormSpec Spec() const;
    void OnOpen(host::ui::Form& f) override;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;
    bool OnKey(host::ui::Form& f, int target, const host::ui::KeyPress& key) override;

private:
    std::string text_;
    int justNew_;
    MemberSettings& settings_;
    std::string member_;
};

// The news windows the library has open; any thread.
class NewsWindows {
public:
    ~NewsWindows() { CloseAll(); }
    // Opens another window; false when it cannot be shown.
    bool Start(const std::string& text, int justNewMessages, MemberSettings& settings,
               const std::string& member);
    // The newest window still open, or 0.
    host::ui::WindowId Newest();
    void CloseAll();

private:
    struct Open {
        std::unique_ptr<NewsWindow> handler;
        host::ui::WindowId id = 0;
    };
    void Prune();  // forgets the windows the member has closed
    std::mutex lock_;
    std::vector<Open> open_;
};

// The About dialog: the library's version, and what it knows of the system's sockets
// library (nothing, here: both values empty).
class AboutDialog : public host::ui::FormHandler {
public:
    int DoModal(host::ui::WindowId owner);
    host::ui::FormSpec Spec() const;
    void OnEvent(host::ui::Form& f, int id, host::ui::Event e) override;
};

// The About dialog's texts.
std::string AboutVersionText();
std::string AboutSocketsText(const std::string& company, const std::string& version,
                             bool versionInformation);

}  // namespace lobby
