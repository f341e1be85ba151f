/*
 * Works out, without touching a window, which command Enter posts, how a chat line is split into
 * coloured runs, and where the chat window and its controls go. The functions keep nothing between
 * calls. The exception is ChatEntry, whose last sent kind feeds back into EnterCommand when the
 * setting is 2. The two layout functions treat bad sizes differently: LayOutGameChat lets a
 * control shrink to nothing, while PlaceGameChat raises the window to its smallest size.
 */
#include "lobby/gamechatrules.h"

#include <algorithm>
#include <climits>

#include "lobby/obscenity.h"

namespace lobby {

namespace {

using host::ui::Area;

constexpr int kMarginX = 4, kMarginY = 3;

// An area from its edges; an edge before its opposite gives an empty area there.
Area Span(int left, int top, int right, int bottom) {
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Half the int range on each side, so that adding a clamped width to a clamped x still fits an
// int.
int Clamped(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

int ChatEntry::EnterCommand(int chatEnter) const {
    switch (chatEnter) {
    case 0: return public_;
    case 1: return private_;
    case 2: return last_ == kPublic ? public_ : private_;
    default: return 0;
    }
}

std::string ChatEntry::Limited(const std::string& text) {
    return text.size() > kLimit ? text.substr(0, kLimit) : text;
}

std::vector<host::ui::TextRun> ChatLineRuns(const std::string& text, uint32_t textRgb,
                                            const std::string& label, uint32_t labelRgb,
                                            bool mask) {
    std::string shown = text;
    // Masks the copy only; the caller's text and the label stay as they were.
    if (mask) ObscenityFilter::Mask(shown);
    std::vector<host::ui::TextRun> runs;
    if (!label.empty()) runs.push_back({" <" + label + "> ", labelRgb});
    runs.push_back({shown + "\r\n", textRgb});
    return runs;
}

std::string PrivateLabel(const std::vector<std::string>& to) {
    if (to.empty()) return std::string();
    return to.size() == 1 ? "Private to " + to.front() : std::string("Private to Group");
}

GameChatLayout LayOutGameChat(int width, int height, const Area& label, int displayTop,
                              int buttonWidth, int buttonHeight) {
    GameChatLayout l;
    l.label = {width - kMarginX - label.width, label.y, label.width, label.height};
    const int labelRight = l.label.x + l.label.width;
    // The left edge goes to 7 past a multiple of 8: a label at x 450 gives 56 * 8 + 7 = 455.
    l.check = Span((l.label.x / 8) * 8 + 7, 0, labelRight, l.label.y - 1);
    const int buttonBottom = height - kMarginX - kMarginY;
    const int buttonTop = buttonBottom - buttonHeight;
    l.privateButton = {kMarginX + kMarginY, buttonTop, buttonWidth, buttonHeight};
    l.publicButton = {width - kMarginX - kMarginY - buttonWidth, buttonTop, buttonWidth,
                      buttonHeight};
    // In a client area too narrow for both buttons the right edge falls before the left, and Span
    // makes the entry 0 wide instead of negative.
    l.entry = Span(l.privateButton.x + buttonWidth + 2, buttonTop + 2, l.publicButton.x - 2,
                   buttonBottom);
    l.players = Span(l.label.x, l.label.y + l.label.height - 3, labelRight, buttonTop - 7);
    l.display = Span(kMarginX, displayTop, l.label.x - 4, buttonTop - 7);
    // The bottom row's frame: the client width less the margins, from the bottom margin
    // up by the button's height and twice the vertical margin.
    l.frame = Span(kMarginX, height - kMarginY - buttonHeight - 2 * kMarginY, width - kMarginX,
                   height - kMarginY);
    return l;
}

Area PlaceGameChat(const StoredRect& s, const Area& desktop, const std::optional<Area>& lobby) {
    const int64_t deskRight = int64_t{desktop.x} + desktop.width;
    const int64_t deskBottom = int64_t{desktop.y} + desktop.height;
    // One edge at -1 is enough to make the whole rectangle count as not stored.
    const bool stored = s.left != -1 && s.top != -1 && s.right != -1 && s.bottom != -1;
    // Edges that merely touch count as off the desktop; a rectangle that is partly visible keeps
    // its place.
    const bool offDesktop =
        s.right <= desktop.x || s.left >= deskRight || s.bottom <= desktop.y || s.top >= deskBottom;
    int64_t x, y, w, h;
    if (stored && !offDesktop) {
        x = s.left;
        y = s.top;
        w = int64_t{s.right} - s.left;
        h = int64_t{s.bottom} - s.top;
    } else if (lobby) {
        x = lobby->x;
        w = lobby->width;
        h = kGameChatMinHeight;
        y = int64_t{lobby->y} + lobby->height - h;
    } else {
        // Width from the desktop's height and height from its width, as the library
        // has always placed it.
        w = static_cast<int64_t>(0.3 * desktop.height);
        h = static_cast<int64_t>(0.6 * desktop.width);
        // Raised before centring, so that x and y are worked out from the final size. A 1024 x 768
        // desktop gives 230 x 614, raised to 420 x 614 and placed at 302, 77.
        w = std::max<int64_t>(w, kGameChatMinWidth);
        h = std::max<int64_t>(h, kGameChatMinHeight);
        x = desktop.x + (desktop.width - w) / 2;
        y = desktop.y + (desktop.height - h) / 2;
    }
    // For the other two branches: a stored or lobby width that is too small grows to the right and
    // a stored height downwards, as x and y are already fixed.
    w = std::max<int64_t>(w, kGameChatMinWidth);
    h = std::max<int64_t>(h, kGameChatMinHeight);
    return {Clamped(x), Clamped(y), Clamped(w), Clamped(h)};
}

}  // namespace lobby
