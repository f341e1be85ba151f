/*
 * Edits a text held in the object, one character code or one clipboard at a time. Type makes
 * deletions and additions itself but leaves Enter and Paste to its caller.
 */
#include "engine/widgets/editline.h"

EditLine::Action EditLine::Type(uint8_t code) {
    switch (code) {
    case 8:
    case 3:
    // The action is kDeleted even when the protected prefix kept the character.
    case 21: DeleteLast(); return Action::kDeleted;
    case 10:
    case 13: return Action::kEnter;
    case 22: return Action::kPaste;
    default: AppendChar(static_cast<char>(code)); return Action::kAppended;
    }
}

bool EditLine::AppendChar(char c) {
    const int32_t limit = maxLength < 0 ? kNoLimitLength : maxLength;
    if (c == '\0' || static_cast<int64_t>(text.size()) >= limit) return false;
    text += c;
    return true;
}

bool EditLine::DeleteLast() {
    if (static_cast<int64_t>(text.size()) <= protectedPrefix) return false;
    text.pop_back();
    return true;
}

void EditLine::Paste(std::string_view clipboard) {
    clipboard = clipboard.substr(0, clipboard.find('\0'));
    if (clipboard.empty()) return;  // the clipboard holds no text
    std::string result = text;
    for (char c : clipboard)
        if (c != '\r') result += c;
    // With a maximum of 10, 6 characters plus 5 pasted make 11 and are cut to 9.
    if (maxLength >= 0 && static_cast<int64_t>(result.size()) >= maxLength - 1)
        result.resize(static_cast<size_t>(maxLength > 0 ? maxLength - 1 : 0));
    text = std::move(result);
}
