/*
 * Keeps the pane texts, the message and the bar's width, and draws either the panes or the message
 * on the form passed in. SetPanes and a null ShowMessage return to the panes through ApplyLayout,
 * which works out the edges from the current layout and width.
 */
#include "lobby/statusbar.h"

#include "lobby/layout.h"
#include "lobby/look.h"

namespace lobby {

StatusBar::StatusBar(int control, uint32_t buttonFace, uint32_t buttonText)
    : control_(control), face_(buttonFace), text_(buttonText) {}

uint32_t StatusBar::MessageRgb() const {
    // The two special values are tested first, since they are marks and not colours to convert. A
    // plain 0x000000FF is red and becomes 0xFF0000.
    if (colour_ == kButtonTextColour) return text_;
    if (colour_ == kContrastColour) return ContrastColour(face_);
    return ColorRefToRgb(colour_);
}

// The panes of the layout with their stored texts; a layout above 3 keeps the panes as
// they were and shows no texts.
void StatusBar::ApplyLayout(host::ui::Form& f) {
    const std::vector<int> edges = PaneEdges(layout_, width_);
    if (edges.empty()) return;
    // texts_ holds three strings, so PaneEdges must not give more than three edges.
    std::vector<std::string> shown(texts_, texts_ + edges.size());
    f.StatusPanes(control_, edges, shown);
}

void StatusBar::SetPanes(host::ui::Form& f, int layout, const std::vector<std::string>& texts) {
    layout_ = layout;
    messageMode_ = false;
    for (std::string& t : texts_) t.clear();
    const size_t panes = PaneEdges(layout, width_).size();
    for (size_t i = 0; i < panes && i < texts.size() && i < 3; ++i) texts_[i] = texts[i];
    ApplyLayout(f);
}

void StatusBar::ShowMessage(host::ui::Form& f, const std::string* text, uint32_t colour) {
    if (!text) {
        messageMode_ = false;
        ApplyLayout(f);
        return;
    }
    messageMode_ = true;
    message_ = *text;
    colour_ = colour;
    f.StatusMessage(control_, message_, MessageRgb());
}

void StatusBar::Resize(host::ui::Form& f, int width) {
    width_ = width;
    // During a message only the width is stored; the panes use it when they are next shown.
    if (!messageMode_) ApplyLayout(f);
}

}  // namespace lobby
