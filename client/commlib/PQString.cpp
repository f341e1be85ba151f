/*
 * Implements an owned byte string whose buffer is always allocated and ends in a NUL, so its text
 * can be used without a null check. Nearly all changes go through Assign, which cuts the length,
 * grows the buffer if needed and copies. Capacity never shrinks on assignment from text.
 */
#include "client/commlib/PQString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMaxLength = 0xFFFF;

uint32_t ClampLength(uint32_t n) { return n > kMaxLength ? kMaxLength : n; }

// The extra byte holds the NUL; at the 65535 limit this allocates 65536 bytes.
char* NewBuffer(uint32_t capacity) { return new char[capacity + 1]; }

}  // namespace

PQString::PQString() : buffer_(NewBuffer(0)), length_(0), capacity_(0) { buffer_[0] = '\0'; }

PQString::PQString(const char* text) : PQString() { *this = text; }

PQString::PQString(const char* text, uint32_t length) : PQString() { Assign(text, length); }

PQString::PQString(const PQString& other) : PQString() { Assign(other.buffer_, other.length_); }

PQString::PQString(PQString&& other) noexcept
    : buffer_(other.buffer_), length_(other.length_), capacity_(other.capacity_) {
    // The moved-from string keeps a valid empty text; a failed allocation here would
    // be fatal anyway, as it is for every other allocation in the library.
    other.buffer_ = NewBuffer(0);
    other.buffer_[0] = '\0';
    other.length_ = 0;
    other.capacity_ = 0;
}

PQString::~PQString() { delete[] buffer_; }

PQString& PQString::operator=(const PQString& other) {
    if (this != &other) Assign(other.buffer_, other.length_);
    return *this;
}

PQString& PQString::operator=(PQString&& other) noexcept {
    if (this != &other) {
        // The other string keeps our old buffer, emptied below, so unlike the move constructor
        // this needs no allocation.
        std::swap(buffer_, other.buffer_);
        std::swap(capacity_, other.capacity_);
        length_ = other.length_;
        other.length_ = 0;
        other.buffer_[0] = '\0';
    }
    return *this;
}

PQString& PQString::operator=(const char* text) {
    if (!text) {
        Assign("", 0);
    } else {
        Assign(text, static_cast<uint32_t>(std::min<size_t>(std::strlen(text), kMaxLength)));
    }
    return *this;
}

void PQString::Assign(const char* text, uint32_t length) {
    if (!text) length = 0;
    length = ClampLength(length);
    // Part of our own text always fits the present capacity, so this branch cannot free bytes that
    // text still points to.
    if (length > capacity_) {
        char* b = NewBuffer(length);
        delete[] buffer_;
        buffer_ = b;
        capacity_ = static_cast<uint16_t>(length);
    }
    // text may point into our own buffer (self-assignment of a part): memmove.
    if (length) std::memmove(buffer_, text, length);
    buffer_[length] = '\0';
    length_ = static_cast<uint16_t>(length);
}

bool PQString::operator==(const char* text) const {
    if (!text) return false;
    // The length test comes first, so memcmp stays inside both texts. A string with a NUL inside
    // never matches.
    return std::strlen(text) == length_ && std::memcmp(buffer_, text, length_) == 0;
}
