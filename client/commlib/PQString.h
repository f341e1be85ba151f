// PQString: the communications library's small owned 8-bit string.
//
// The buffer always holds at least length + 1 bytes and ends in a NUL. Length and
// capacity are 16-bit: a longer text given to it is cut at 65535 bytes.
#pragma once

#include <cstdint>

class PQString {
public:
    // The empty text: a 1-byte buffer, length 0, capacity 0.
    PQString();
    // Copies the text (capacity = length); a null text gives the empty text.
    PQString(const char* text);  // NOLINT: implicit on purpose, like a C string
    PQString(const char* text, uint32_t length);
    PQString(const PQString& other);
    PQString(PQString&& other) noexcept;
    ~PQString();

    // Copies; reallocates only when the capacity is too small.
    PQString& operator=(const PQString& other);
    PQString& operator=(PQString&& other) noexcept;
    PQString& operator=(const char* text);
    // Sets the text from length bytes (which need not end in a NUL).
    void Assign(const char* text, uint32_t length);

    // Exact byte-by-byte comparison with an 8-bit text; a null text never equals.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }

    const char* c_str() const { return buffer_; }
    operator const char*() const { return buffer_; }  // NOLINT
    uint16_t GetLength() const { return length_; }
    uint16_t GetCapacity() const { return capacity_; }
    bool IsEmpty() const { return length_ == 0; }

private:
    char* buffer_;
    uint16_t length_;
    uint16_t capacity_;
};
