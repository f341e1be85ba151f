// MessageFormat: the parsed format string of one message id.
//
// A format string is a list of field codes separated by white space; the fields of a
// message follow its 12-byte header in that order, packed without padding:
//
//   code  type  wire bytes
//   %d    0     2      16-bit integer, big-endian
//   %i    1     4      32-bit integer, big-endian
//   %f    2     4      IEEE single, big-endian byte order
//   %lf   3     8      IEEE double, big-endian byte order
//   %l    4     2      16-bit integer, big-endian (two bytes, not four)
//   %t    5     4      32-bit integer, big-endian
//   %c    6     1      one byte
//   %s    7     n + 1  an 8-bit text and its NUL
//   %b    8     4 + n  a 32-bit big-endian count n, then n bytes
#pragma once

#include <cstdint>
#include <vector>

enum PQFieldType : int16_t {
    kFieldShort = 0,   // %d
    kFieldInt = 1,     // %i
    kFieldFloat = 2,   // %f
    kFieldDouble = 3,  // %lf
    kFieldWord = 4,    // %l
    kFieldDword = 5,   // %t
    kFieldChar = 6,    // %c
    kFieldString = 7,  // %s
    kFieldBlob = 8,    // %b
};

constexpr int kFieldTypeCount = 9;

// Bytes on the wire of a fixed-width field type; 0 for texts and blobs.
constexpr uint32_t FieldWireSize(int type) {
    constexpr uint8_t sizes[kFieldTypeCount] = {2, 4, 4, 8, 2, 4, 1, 0, 0};
    return (type >= 0 && type < kFieldTypeCount) ? sizes[type] : 0;
}

class MessageFormat {
public:
    MessageFormat() = default;
    explicit MessageFormat(int32_t id) : id_(id) {}

    // Parses a format text, replacing any earlier field list. Returns 1 when every
    // token was a field code, 0 when it stopped at one that was not (the fields
    // before it stay). A trailing blank gives an empty last token and so 0 with all
    // real fields kept. An empty or null text gives zero fields and 1.
    int Parse(const char* text);

    int32_t GetId() const { return id_; }
    void SetId(int32_t id) { id_ = id; }

    uint16_t GetFieldCount() const { return fieldCount_; }
    // How many fields of the given type the format holds.
    uint16_t GetTypeCount(int type) const {
        return (type >= 0 && type < kFieldTypeCount) ? typeCount_[type] : 0;
    }
    // Type number and index within that type of field i; false (and -1, -1) when i is
    // not below the field count.
    bool GetField(int i, int16_t* type, int16_t* indexInType) const;

    // Derived facts, fixed at parse time, used by the encoder and decoder.
    // Bytes of all fixed-width fields together (a message without texts or blobs is
    // 12 + this long).
    uint32_t GetFixedSize() const { return fixedSize_; }
    // Position of the first value of a type in a message's combined value slots
    // (the slots of type t are [GetSlotBase(t), GetSlotBase(t) + GetTypeCount(t))).
    uint16_t GetSlotBase(int type) const { return slotBase_[type]; }
    // Slot of field i (its type's base plus its index within the type).
    uint16_t GetFieldSlot(int i) const { return fieldSlot_[i]; }

private:
    int32_t id_ = 0;
    uint16_t fieldCount_ = 0;
    uint16_t typeCount_[kFieldTypeCount] = {};
    std::vector<int16_t> fieldType_;   // per field in format order; unused entries -1
    std::vector<int16_t> fieldIndex_;  // index among the fields of its type
    // derived
    uint32_t fixedSize_ = 0;
    uint16_t slotBase_[kFieldTypeCount] = {};
    std::vector<uint16_t> fieldSlot_;
};
