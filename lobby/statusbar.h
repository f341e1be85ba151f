// The lobby window's status bar: two or three panes that describe the tree's selected
// entry (layouts 0 to 3), or one message in a colour while an operation runs, until the
// panes are shown again. UI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

// Message colours besides a plain one (0x00BBGGRR): the system's button text, and the
// contrast colour worked out from the button face (layout.h ContrastColour).
constexpr uint32_t kButtonTextColour = 0xFFFFFFFFu;
constexpr uint32_t kContrastColour = 0xFEFFFFFFu;

class StatusBar {
public:
    // control: the bar's id; buttonFace and buttonText: the system's (0xRRGGBB).
    StatusBar(int control, uint32_t buttonFace, uint32_t buttonText);

    // Shows the layout's panes with these texts (leaves the message).
    void SetPanes(host::ui::Form& f, int layout, const std::vector<std::string>& texts);
    // With a text: the one-pane message in the colour. Without (null): the panes again,
    // the colour kept.
    void ShowMessage(host::ui::Form& f, const std::string* text, uint32_t colour);
    // The bar's width changed.
    void Resize(host::ui::Form& f, int width);

    bool MessageMode() const { return messageMode_; }
    const std::string& Message() const { return message_; }
    int Layout() const { return layout_; }
    // The colour a message is drawn in (0xRRGGBB).
    uint32_t MessageRgb() const;

private:
    void ApplyLayout(host::ui::Form& f);

    int control_;
    uint32_t face_, text_;
    int width_ = 600;
    int layout_ = 0;
    bool messageMode_ = false;
    std::string texts_[3];
    std::string message_;
    uint32_t colour_ = 0;
};

}  // namespace lobby
