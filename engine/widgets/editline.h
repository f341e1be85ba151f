// The text logic of the edit box: typing, deleting back to a protected prefix, and
// pasting, never past the maximum length. Plain code; the edit box view draws the
// text and the caret.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class EditLine {
public:
    // Without a maximum, a text of this many characters takes no more.
    static constexpr int32_t kNoLimitLength = 999999;

    // What a typed character asks for.
    enum class Action {
        kDeleted,   // backspace, control-C and control-U: the last character went
        kEnter,     // return or line feed: the box's Enter
        kPaste,     // control-V: the box pastes the clipboard
        kAppended,  // any other character: appended when there was room
    };

    // Deletes for codes 8, 3 and 21, appends for any code other than those, 10, 13 and
    // 22 (which ask for Enter and Paste).
    Action Type(uint8_t code);
    // Appends the character unless the text already has the maximum length; false then
    // (a zero code appends nothing).
    bool AppendChar(char c);
    // Removes the last character when the text is longer than the protected prefix.
    bool DeleteLast();
    // Appends the clipboard text without its carriage returns (up to a zero byte); with
    // a maximum, a result of maximum - 1 characters or more is cut to maximum - 1.
    // Nothing when the clipboard holds no text.
    void Paste(std::string_view clipboard);

    std::string text;
    int32_t protectedPrefix = 0;  // characters at the start that cannot be deleted
    int32_t maxLength = -1;       // -1: no maximum
};
