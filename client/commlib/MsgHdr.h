// The service's wire message: PQMessageHeader and PQMessage.
//
// A message is a 12-byte header (total length, message id, flags; each a 32-bit
// big-endian word) followed by the fields of the id's format (Format.h), back to
// back. On TCP each message travels in one frame (a 4-byte big-endian length, equal
// to the header's total length, then the message; the socket adds and strips it);
// on UDP a datagram is one message without a prefix.
//
// Building:  msg.BeginEncode(703); msg.SetBlob(0, data, n); msg.Encode(&bytes, &len);
// Reading:   header.Read(peeked12, 12); msg.DecodeHeader(header, &buf, frameLength);
//            <read the whole message, header included, into buf>; msg.DecodeFields();
//            or, with the bytes at hand, msg.Decode(bytes, size).
// Every operation returns 1 on success and 0 on failure; nothing throws.
//
// Received bytes are outside input: a header whose total length is below 12, above
// 65535 or above the bytes received, and a text without its NUL, a blob count or a
// fixed field that runs past the total length, are refused and nothing is read or
// allocated beyond the message's own bytes.
//
// The message keeps small messages (and the copies of texts and blobs being built)
// in storage of its own, so building or reading one costs no heap allocation unless
// it is large; the bytes returned by Encode and the views below stay valid until the
// message is cleared, reused or destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/commlib/Format.h"
#include "client/commlib/PQString.h"

class MessageFormatList;

constexpr uint32_t kPQHeaderSize = 12;
// The largest message (and TCP frame) the service carries.
constexpr uint32_t kPQMaxMessageLength = 65535;
// Flags of every message sent.
constexpr uint32_t kPQFlagsSent = 0x01000000;

struct PQMessageHeader {
    uint32_t totalLength = 0;  // whole message, header included
    int32_t id = 0;
    uint32_t flags = kPQFlagsSent;

    // A received message is accepted when the top byte of its flags is 0x01 or 0x09;
    // the low 24 bits are not interpreted.
    static bool FlagsAccepted(uint32_t flags) {
        const uint32_t top = flags >> 24;
        return top == 0x01 || top == 0x09;
    }
    // Reads the 12 big-endian bytes into host order; false when size < 12.
    bool Read(const uint8_t* data, size_t size);
    // Writes the 12 big-endian bytes.
    void Write(uint8_t* out) const;
};

class PQMessage {
public:
    enum State : int32_t {
        kEmpty = 1,
        kHeaderAccepted = 2,
        kDecoded = 3,
        kBuilding = 4,
        kBuilt = 5,
    };

    // Bound to the session's format list for its whole life (state 1, header
    // {0, 0, 0x01000000}).
    explicit PQMessage(const MessageFormatList* formats);
    ~PQMessage();
    PQMessage(const PQMessage&) = delete;
    PQMessage& operator=(const PQMessage&) = delete;

    // Back to the empty state; frees everything the message owns.
    void Clear();
    // As Clear, after overwriting every byte the message held (for a message that
    // carried a password).
    void Wipe();

    int32_t GetState() const { return state_; }
    const PQMessageHeader& GetHeader() const { return header_; }
    // The header may be changed before Encode (for example other flags).
    PQMessageHeader& Header() { return header_; }
    int32_t GetId() const { return header_.id; }
    const MessageFormat* GetFormat() const { return format_; }
    const MessageFormatList* GetFormatList() const { return formats_; }

    // ---- building -------------------------------------------------------------
    // Clears the message unless it is empty, state 4, looks the id up; 0 when the
    // id is unknown. Otherwise sets the header's id and zeroed values; 1.
    int BeginEncode(int32_t id);
    // Setters take the index among the fields of their type; 0 when the message is
    // not being built or the index is not below the format's count for that type;
    // otherwise they store the value, count one more value of the type set, and 1.
    int SetShort(int index, int16_t value);      // %d
    int SetInt(int index, int32_t value);        // %i
    int SetWord(int index, uint16_t value);      // %l
    int SetChar(int index, char value);          // %c
    int SetString(int index, const char* text);  // %s (a copy; null stores "")
    int SetString(int index, const PQString& text);
    int SetString(int index, const char* text, uint32_t length);  // length bytes, no NUL inside
    int SetBlob(int index, const void* data,
                uint32_t count);  // %b (a copy); null with count > 0 fails
    // Writes the message (state 5 whatever the result). 0 unless the message is
    // being built with id > 0, flags accepted and, for every type, as many values
    // set as the format has fields of it; 0 also when the message would exceed
    // 65535 bytes (no frame could carry it). On 1, *buffer (owned by the message)
    // holds *length bytes.
    int Encode(const uint8_t** buffer, uint32_t* length);

    // ---- reading --------------------------------------------------------------
    // Clears the message unless it is empty, state 2; requires total length >= 12,
    // <= 65535 and <= available (the frame's or datagram's length), id > 0, flags
    // accepted and a format for the id. On 1, *buffer (owned by the message) has
    // room for the total length: the caller reads the whole message into it.
    int DecodeHeader(const PQMessageHeader& header, uint8_t** buffer,
                     uint32_t available = kPQMaxMessageLength);
    // Reads the fields from the buffer (state must be 2; becomes 3). 0 when a field
    // runs past the total length (the message is malformed and holds no values).
    int DecodeFields();
    // Header, copy and fields in one step from the bytes of one received message
    // (size may be larger than the message; the rest is not looked at).
    int Decode(const uint8_t* data, size_t size);

    // ---- getters (building or decoded) ---------------------------------------------
    // Each takes the index among the fields of its type; 0 when the index is not
    // below the number of values of that type the message holds; else 1 and the value.
    int GetShort(int index, int16_t* value) const;   // %d
    int GetInt(int index, int32_t* value) const;     // %i
    int GetFloat(int index, float* value) const;     // %f
    int GetDouble(int index, double* value) const;   // %lf
    int GetWord(int index, uint16_t* value) const;   // %l
    int GetDword(int index, uint32_t* value) const;  // %t
    int GetChar(int index, char* value) const;       // %c
    int GetString(int index, PQString* text) const;  // %s
    // Copies at most capacity characters and a NUL (so the buffer needs capacity + 1
    // bytes); 1 only when the whole text fitted.
    int GetString(int index, char* buffer, uint32_t capacity) const;
    // The text's length, or -1 for a bad index.
    int32_t GetStringLength(int index) const;
    // Copies the smaller of size and the blob's length; 1 only when the whole blob fitted.
    int GetBlob(int index, void* buffer, uint32_t size) const;
    // The blob's length, or -1 for a bad index.
    int32_t GetBlobLength(int index) const;
    // Views without a copy (text ends in a NUL), valid until the message changes.
    int GetStringView(int index, const char** text, uint32_t* length) const;
    int GetBlobView(int index, const uint8_t** data, uint32_t* length) const;

    // Type number and index within its type of field i of the format; 0 for a bad i.
    int GetFieldType(int i, int16_t* type, int16_t* indexInType) const;

    // The raw message: the received bytes (after DecodeHeader) or the built message
    // (after Encode).
    const uint8_t* GetBuffer() const { return raw_; }
    uint32_t GetBufferLength() const { return rawLength_; }

private:
    union Slot {
        uint64_t bits;  // fixed-width values in host order (float/double as bit patterns)
        struct {
            uint32_t offset;  // into the raw buffer (decoded) or the copy store (building)
            uint32_t length;  // text without its NUL / blob byte count
        } ref;
    };
    static constexpr uint32_t kInlineRaw = 256;
    static constexpr uint32_t kInlineStore = 256;
    static constexpr uint32_t kInlineSlots = 24;

    bool PrepareSlots(uint32_t count);
    bool ReserveRaw(uint32_t size);
    const Slot* ValueSlot(int type, int index) const;
    Slot* SetterSlot(int type, int index);
    const uint8_t* RefBase() const;
    int StoreCopy(int type, int index, const void* data, uint32_t length, bool text);

    const MessageFormatList* formats_;
    const MessageFormat* format_ = nullptr;
    PQMessageHeader header_;
    int32_t state_ = kEmpty;
    bool oversize_ = false;
    uint32_t valueCount_[kFieldTypeCount] = {};

    Slot* slots_;
    uint8_t* raw_;
    uint32_t rawLength_ = 0;
    uint32_t rawCapacity_ = kInlineRaw;
    uint8_t* store_;
    uint32_t storeLength_ = 0;
    uint32_t storeCapacity_ = kInlineStore;

    Slot slotInline_[kInlineSlots];
    alignas(8) uint8_t rawInline_[kInlineRaw];
    alignas(8) uint8_t storeInline_[kInlineStore];
};
