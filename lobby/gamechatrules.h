// The game chat window's rules that need no window: the chat entry's Enter rule and
// text limit, a chat line as the display shows it, the window's layout on resize and
// its placement when it opens. Texts are Windows-1252 bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/ui_form.h"

namespace lobby {

// The chat entry: its two command ids and the kind of the line last sent from it.
class ChatEntry {
public:
    static constexpr size_t kLimit = 300;  // bytes
    enum Kind { kPrivate = 0, kPublic = 1 };

    ChatEntry(int publicId, int privateId) : public_(publicId), private_(privateId) {}
    void SetIds(int publicId, int privateId) {
        public_ = publicId;
        private_ = privateId;
    }
    void SetLastKind(int kind) { last_ = kind; }
    int LastKind() const { return last_; }
    // The command Enter posts for the member's "ChatEnter" value: 0 public, 1 private,
    // 2 the kind last sent (public before any line was sent); 0 (none) for any other.
    int EnterCommand(int chatEnter) const;
    // What the entry can hold of a text: its first kLimit bytes.
    static std::string Limited(const std::string& text);

private:
    int public_, private_;
    int last_ = kPublic;
};

// A chat line as the display appends it: " <label> " in the label's colour when there
// is a label, then the text (masked when asked) and CR LF in the text's colour.
std::vector<host::ui::TextRun> ChatLineRuns(const std::string& text, uint32_t textRgb,
                                            const std::string& label, uint32_t labelRgb, bool mask);

// The label of a private line sent to these players (none: empty).
std::string PrivateLabel(const std::vector<std::string>& to);

// The game chat window's controls after a resize of its client area to width x height:
// the list's label keeps its size and top, the buttons theirs.
struct GameChatLayout {
    host::ui::Area label, check, privateButton, publicButton, entry, players, display, frame;
};
GameChatLayout LayOutGameChat(int width, int height, const host::ui::Area& label, int displayTop,
                              int buttonWidth, int buttonHeight);

// Where the window opens (its frame on the desktop): the stored rectangle (left, top,
// right, bottom; -1 not stored) unless it lies wholly off the desktop; else along the
// bottom of the lobby window when there is one; else 0.3 x the desktop's height wide
// and 0.6 x its width high, centred. Never smaller than the smallest size.
struct StoredRect {
    int32_t left = -1, top = -1, right = -1, bottom = -1;
};
constexpr int kGameChatMinWidth = 420, kGameChatMinHeight = 185;
host::ui::Area PlaceGameChat(const StoredRect& stored, const host::ui::Area& desktop,
                             const std::optional<host::ui::Area>& lobby);

}  // namespace lobby
