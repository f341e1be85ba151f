#include "client/commlib/Format.h"

#include <cstring>

namespace {

// The codes in the order they are tried; the position is the type number.
constexpr const char* kCodes[kFieldTypeCount] = {"%d", "%i", "%f", "%lf", "%l",
                                                 "%t", "%c", "%s", "%b"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Type number of a token (compared whole, ignoring letter case), or -1.
int MatchCode(const char* token, size_t length) {
    for (int t = 0; t < kFieldTypeCount; ++t) {
        const char* code = kCodes[t];
        if (std::strlen(code) != length) continue;
        size_t k = 0;
        while (k < length && Lower(token[k]) == code[k]) ++k;
        if (k == length) return t;
    }
    return -1;
}

}  // namespace

int MessageFormat::Parse(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const size_t entries = (length + 1) / 3 + 1;
    fieldType_.assign(entries, -1);
    fieldIndex_.assign(entries, -1);
    fieldCount_ = 0;
    for (auto& c : typeCount_) c = 0;

    int result = 1;
    size_t pos = 0;
    if (length > 0) {
        for (;;) {
            size_t end = pos;
            while (end < length && !IsBlank(text[end])) ++end;
            const int type = MatchCode(text + pos, end - pos);
            // An empty token (two blanks, or a blank at the end) matches no code. Every
            // code is at least two characters and one blank follows each, so the
            // arrays' (length + 1) / 3 + 1 entries always suffice.
            if (type < 0 || fieldCount_ >= entries) {
                result = 0;
                break;
            }
            fieldType_[fieldCount_] = static_cast<int16_t>(type);
            fieldIndex_[fieldCount_] = static_cast<int16_t>(typeCount_[type]);
            ++typeCount_[type];
            ++fieldCount_;
            if (end >= length) break;
            pos = end + 1;  // one blank separates two tokens
        }
    }

    // Derived layout: fixed bytes, and the value slots grouped by type.
    fixedSize_ = 0;
    uint16_t base = 0;
    for (int t = 0; t < kFieldTypeCount; ++t) {
        slotBase_[t] = base;
        base = static_cast<uint16_t>(base + typeCount_[t]);
        fixedSize_ += FieldWireSize(t) * typeCount_[t];
    }
    fieldSlot_.assign(fieldCount_, 0);
    for (uint16_t i = 0; i < fieldCount_; ++i) {
        fieldSlot_[i] = static_cast<uint16_t>(slotBase_[fieldType_[i]] + fieldIndex_[i]);
    }
    return result;
}

bool MessageFormat::GetField(int i, int16_t* type, int16_t* indexInType) const {
    if (i < 0 || i >= fieldCount_) {
        if (type) *type = -1;
        if (indexInType) *indexInType = -1;
        return false;
    }
    if (type) *type = fieldType_[i];
    if (indexInType) *indexInType = fieldIndex_[i];
    return true;
}
