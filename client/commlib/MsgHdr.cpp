/*
 * Builds and parses wire messages against a format looked up by id. BeginEncode, the setters and
 * Encode form one path; DecodeHeader and DecodeFields, or Decode for both, form the other, and
 * state_ makes calls out of order fail. Both paths put values into one slot array grouped by type,
 * so the same getters serve either. A slot holds a fixed-width value itself, or an offset and
 * length into store_ while building and into raw_ after decoding. The slot, raw and store arrays
 * start inline, move to the heap when a message outgrows them, and return to inline storage in
 * Clear.
 */
#include "client/commlib/MsgHdr.h"

#include <cstring>

#include "client/commlib/FrmtCtrl.h"
#include "host/seal.h"

namespace {

inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Bytes are widened before the shift, since 0x80 or more shifted left by 24 would overflow int.
// The bytes 00 00 02 BF give 703.
inline uint32_t Load32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint64_t Load64(const uint8_t* p) { return (uint64_t(Load32(p)) << 32) | Load32(p + 4); }
inline void Store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void Store32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline void Store64(uint8_t* p, uint64_t v) {
    Store32(p, static_cast<uint32_t>(v >> 32));
    Store32(p + 4, static_cast<uint32_t>(v));
}

}  // namespace

// ---- header -----------------------------------------------------------------------

bool PQMessageHeader::Read(const uint8_t* data, size_t size) {
    // Only pointer and size are checked here; DecodeHeader judges the values. An id word of
    // 0xFFFFFFFF becomes -1 and is refused there.
    if (!data || size < kPQHeaderSize) return false;
    totalLength = Load32(data);
    id = static_cast<int32_t>(Load32(data + 4));
    flags = Load32(data + 8);
    return true;
}

void PQMessageHeader::Write(uint8_t* out) const {
    Store32(out, totalLength);
    Store32(out + 4, static_cast<uint32_t>(id));
    Store32(out + 8, flags);
}

// ---- construction -----------------------------------------------------------------

PQMessage::PQMessage(const MessageFormatList* formats)
    : formats_(formats), slots_(slotInline_), raw_(rawInline_), store_(storeInline_) {}

PQMessage::~PQMessage() { Clear(); }

// A pointer that differs from its inline array is a heap array owned by the message. Pointers and
// capacities are reset together, because later growth checks trust the capacity to describe the
// current array.
void PQMessage::Clear() {
    if (slots_ != slotInline_) delete[] slots_;
    if (raw_ != rawInline_) delete[] raw_;
    if (store_ != storeInline_) delete[] store_;
    slots_ = slotInline_;
    raw_ = rawInline_;
    store_ = storeInline_;
    rawCapacity_ = kInlineRaw;
    storeCapacity_ = kInlineStore;
    rawLength_ = 0;
    storeLength_ = 0;
    format_ = nullptr;
    header_ = PQMessageHeader();
    state_ = kEmpty;
    oversize_ = false;
    for (auto& c : valueCount_) c = 0;
}

// The overwriting comes before Clear, which frees the heap arrays and resets their capacities.
void PQMessage::Wipe() {
    host::WipeMemory(raw_, rawCapacity_);
    host::WipeMemory(store_, storeCapacity_);
    // The inline arrays are overwritten even when raw_ or store_ is on the heap, since Clear
    // leaves the bytes of an earlier small message in them.
    host::WipeMemory(rawInline_, sizeof rawInline_);
    host::WipeMemory(storeInline_, sizeof storeInline_);
    Clear();
}

// Expects slots_ to be the inline array, as it is in the empty state, because a heap array is not
// freed here. 24 fields fit inline; 25 take a heap array. Zeroing makes an unset number read as 0
// and an unset text or blob as offset 0, length 0.
bool PQMessage::PrepareSlots(uint32_t count) {
    if (count > kInlineSlots) slots_ = new Slot[count];
    std::memset(slots_, 0, sizeof(Slot) * count);
    return true;
}

// Old contents are not carried over when the buffer grows; the message bytes are written only
// after this call.
bool PQMessage::ReserveRaw(uint32_t size) {
    if (size > rawCapacity_) {
        if (raw_ != rawInline_) delete[] raw_;
        raw_ = new uint8_t[size];
        rawCapacity_ = size;
    }
    return true;
}

// Returns null until values are held, so getters fail between DecodeHeader and DecodeFields. With
// two fields of a type and three sets, held is cut from 3 to 2 and index 2 is refused instead of
// reaching the next type's slots.
const PQMessage::Slot* PQMessage::ValueSlot(int type, int index) const {
    if (!format_ || index < 0) return nullptr;
    uint32_t held = valueCount_[type];
    const uint32_t declared = format_->GetTypeCount(type);
    if (held > declared) held = declared;  // an index set twice counts twice
    if (static_cast<uint32_t>(index) >= held) return nullptr;
    return &slots_[format_->GetSlotBase(type) + index];
}

// Checks the index against the format, not against the values set so far, so fields may be set in
// any order. With a slot base of 3, index 1 of the type is slot 4.
PQMessage::Slot* PQMessage::SetterSlot(int type, int index) {
    if (state_ != kBuilding || !format_ || index < 0) return nullptr;
    if (static_cast<uint32_t>(index) >= format_->GetTypeCount(type)) return nullptr;
    return &slots_[format_->GetSlotBase(type) + index];
}

// Encode copies the texts and blobs into raw_ but leaves the slot offsets alone, so a built
// message still resolves them in store_.
const uint8_t* PQMessage::RefBase() const {
    return (state_ == kHeaderAccepted || state_ == kDecoded) ? raw_ : store_;
}

// ---- building ---------------------------------------------------------------------

int PQMessage::BeginEncode(int32_t id) {
    // Clear also resets the header, so flags for a reused message must be set after BeginEncode,
    // not before.
    if (state_ != kEmpty) Clear();
    state_ = kBuilding;
    format_ = formats_ ? formats_->Find(id) : nullptr;
    // The state is already kBuilding here, but without a format the setters and Encode all return
    // 0.
    if (!format_) return 0;
    header_.id = id;
    PrepareSlots(format_->GetFieldCount());
    // The copy store starts with one NUL: a text slot left unset ({0, 0}) reads as "".
    store_[0] = 0;
    storeLength_ = 1;
    return 1;
}

int PQMessage::SetShort(int index, int16_t value) {
    Slot* s = SetterSlot(kFieldShort, index);
    if (!s) return 0;
    // The cast to unsigned keeps the upper bits of the slot zero: -1 is held as 0xFFFF, not
    // sign-extended to 64 bits.
    s->bits = static_cast<uint16_t>(value);
    ++valueCount_[kFieldShort];
    return 1;
}

int PQMessage::SetInt(int index, int32_t value) {
    Slot* s = SetterSlot(kFieldInt, index);
    if (!s) return 0;
    s->bits = static_cast<uint32_t>(value);
    ++valueCount_[kFieldInt];
    return 1;
}

int PQMessage::SetWord(int index, uint16_t value) {
    Slot* s = SetterSlot(kFieldWord, index);
    if (!s) return 0;
    s->bits = value;
    ++valueCount_[kFieldWord];
    return 1;
}

int PQMessage::SetChar(int index, char value) {
    Slot* s = SetterSlot(kFieldChar, index);
    if (!s) return 0;
    s->bits = static_cast<uint8_t>(value);
    ++valueCount_[kFieldChar];
    return 1;
}

// Appends the value to store_ and points the slot at it. Setting an index again appends another
// copy; the earlier one keeps its space until Clear and still counts towards the size limit.
int PQMessage::StoreCopy(int type, int index, const void* data, uint32_t length, bool text) {
    Slot* s = SetterSlot(type, index);
    if (!s) return 0;
    const uint32_t need = length + (text ? 1u : 0u);
    // A value no message could carry is not copied; Encode refuses the message.
    if (length > kPQMaxMessageLength || storeLength_ + need > kPQMaxMessageLength + 2) {
        // The setter still reports success and counts the value; the failure shows up when Encode
        // tests oversize_. The first length test also keeps the sum after it from wrapping.
        oversize_ = true;
        s->ref.offset = 0;
        s->ref.length = 0;
        ++valueCount_[type];
        return 1;
    }
    if (storeLength_ + need > storeCapacity_) {
        // Doubles until the value fits: with 1 byte stored and a text of 600, 602 bytes are needed
        // and the capacity goes from 256 to 1024. Slots hold offsets, so they survive the move,
        // but views taken earlier do not.
        uint32_t cap = storeCapacity_ * 2;
        while (cap < storeLength_ + need) cap *= 2;
        auto* grown = new uint8_t[cap];
        std::memcpy(grown, store_, storeLength_);
        host::WipeMemory(store_, storeLength_);  // a copy may hold a password
        if (store_ != storeInline_) delete[] store_;
        store_ = grown;
        storeCapacity_ = cap;
    }
    // An empty blob may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length) std::memcpy(store_ + storeLength_, data, length);
    if (text) store_[storeLength_ + length] = 0;
    s->ref.offset = storeLength_;
    s->ref.length = length;
    storeLength_ += need;
    ++valueCount_[type];
    return 1;
}

int PQMessage::SetString(int index, const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    // The length is capped one above the maximum before the cast to 32 bits, so a huge text cannot
    // wrap to a small length and StoreCopy still marks the message oversize.
    return StoreCopy(
        kFieldString, index, text,
        n > kPQMaxMessageLength + 1u ? kPQMaxMessageLength + 1u : static_cast<uint32_t>(n), true);
}

int PQMessage::SetString(int index, const PQString& text) {
    return StoreCopy(kFieldString, index, text.c_str(), text.GetLength(), true);
}

int PQMessage::SetString(int index, const char* text, uint32_t length) {
    if (!text) {
        text = "";
        length = 0;
    }
    // Stop at an inner NUL: the receiver would end the text there anyway.
    const void* nul = std::memchr(text, 0, length);
    // The five bytes "ab", NUL, "cd" are stored as "ab" with length 2.
    if (nul) length = static_cast<uint32_t>(static_cast<const char*>(nul) - text);
    return StoreCopy(kFieldString, index, text, length, true);
}

int PQMessage::SetBlob(int index, const void* data, uint32_t count) {
    if (!data && count > 0) return 0;
    return StoreCopy(kFieldBlob, index, data, count, false);
}

int PQMessage::Encode(const uint8_t** buffer, uint32_t* length) {
    const bool building = state_ == kBuilding;
    // Set before the checks, so a second Encode fails until BeginEncode is called again, as do
    // setters after the first one.
    state_ = kBuilt;
    if (!building || !format_ || header_.id <= 0 ||
        !PQMessageHeader::FlagsAccepted(header_.flags) || oversize_) {
        return 0;
    }
    for (int t = 0; t < kFieldTypeCount; ++t) {
        // A format with two shorts needs exactly two successful SetShort calls.
        if (valueCount_[t] != format_->GetTypeCount(t)) return 0;
    }
    // Total length: header, fixed fields, then each text's length + 1 and each
    // blob's 4 + count.
    uint64_t total = kPQHeaderSize + format_->GetFixedSize();
    const uint32_t strings = format_->GetTypeCount(kFieldString);
    const uint32_t blobs = format_->GetTypeCount(kFieldBlob);
    const Slot* sBase = slots_ + format_->GetSlotBase(kFieldString);
    // The text "abc" adds 4 bytes, and a blob of 5 bytes adds 9 in the loop below.
    for (uint32_t k = 0; k < strings; ++k) total += sBase[k].ref.length + 1u;
    const Slot* bBase = slots_ + format_->GetSlotBase(kFieldBlob);
    for (uint32_t k = 0; k < blobs; ++k) total += 4u + bBase[k].ref.length;
    // The sum is 64 bits wide, so it is compared with the limit before it is narrowed.
    if (total > kPQMaxMessageLength) return 0;

    const uint32_t n = static_cast<uint32_t>(total);
    // The writes below have no bounds checks of their own. They rely on this size, so GetFixedSize
    // must agree with the widths the switch writes for fixed fields.
    ReserveRaw(n);
    header_.totalLength = n;
    header_.Write(raw_);
    uint8_t* out = raw_ + kPQHeaderSize;
    const uint16_t fields = format_->GetFieldCount();
    for (uint16_t i = 0; i < fields; ++i) {
        int16_t type;
        format_->GetField(i, &type, nullptr);
        // Fields are written in format order, while slots are grouped by type; GetFieldSlot maps
        // one to the other.
        const Slot& s = slots_[format_->GetFieldSlot(i)];
        switch (type) {
        case kFieldShort:
        case kFieldWord:
            Store16(out, static_cast<uint16_t>(s.bits));
            out += 2;
            break;
        case kFieldInt:
        case kFieldFloat:
        case kFieldDword:
            Store32(out, static_cast<uint32_t>(s.bits));
            out += 4;
            break;
        case kFieldDouble:
            Store64(out, s.bits);
            out += 8;
            break;
        case kFieldChar: *out++ = static_cast<uint8_t>(s.bits); break;
        case kFieldString:
            // The extra byte is the NUL that StoreCopy placed after the text.
            std::memcpy(out, store_ + s.ref.offset, s.ref.length + 1u);
            out += s.ref.length + 1u;
            break;
        case kFieldBlob:
            Store32(out, s.ref.length);
            if (s.ref.length) std::memcpy(out + 4, store_ + s.ref.offset, s.ref.length);
            out += 4u + s.ref.length;
            break;
        default: break;
        }
    }
    rawLength_ = n;
    if (buffer) *buffer = raw_;
    if (length) *length = n;
    return 1;
}

// ---- reading ----------------------------------------------------------------------

int PQMessage::DecodeHeader(const PQMessageHeader& header, uint8_t** buffer, uint32_t available) {
    // The state moves to kHeaderAccepted even when the header is refused. format_ is then null,
    // which makes DecodeFields fail, while GetHeader still shows the refused header.
    if (state_ != kEmpty) Clear();
    state_ = kHeaderAccepted;
    header_ = header;
    if (header.totalLength < kPQHeaderSize || header.totalLength > kPQMaxMessageLength ||
        header.totalLength > available || header.id <= 0 ||
        !PQMessageHeader::FlagsAccepted(header.flags)) {
        return 0;
    }
    format_ = formats_ ? formats_->Find(header.id) : nullptr;
    if (!format_) return 0;
    ReserveRaw(header.totalLength);
    // DecodeFields takes the message end from here and does not parse the header bytes in the
    // buffer again, so the checked length stays in force whatever is read into it.
    rawLength_ = header.totalLength;
    PrepareSlots(format_->GetFieldCount());
    if (buffer) *buffer = raw_;
    return 1;
}

int PQMessage::DecodeFields() {
    if (state_ != kHeaderAccepted || !format_) return 0;
    // Set before parsing, so the fields are parsed at most once per DecodeHeader, even after a
    // failure.
    state_ = kDecoded;
    const uint8_t* const base = raw_;
    const uint32_t total = rawLength_;
    uint32_t off = kPQHeaderSize;
    const uint16_t fields = format_->GetFieldCount();
    for (uint16_t i = 0; i < fields; ++i) {
        int16_t type;
        format_->GetField(i, &type, nullptr);
        Slot& s = slots_[format_->GetFieldSlot(i)];
        // Each case compares its need with left before reading or advancing, which keeps this
        // unsigned subtraction from wrapping.
        const uint32_t left = total - off;  // off <= total throughout
        switch (type) {
        case kFieldShort:
        case kFieldWord:
            if (left < 2) goto malformed;
            s.bits = Load16(base + off);
            off += 2;
            break;
        case kFieldInt:
        case kFieldFloat:
        case kFieldDword:
            if (left < 4) goto malformed;
            s.bits = Load32(base + off);
            off += 4;
            break;
        case kFieldDouble:
            if (left < 8) goto malformed;
            s.bits = Load64(base + off);
            off += 8;
            break;
        case kFieldChar:
            if (left < 1) goto malformed;
            s.bits = base[off];
            off += 1;
            break;
        case kFieldString: {
            // The search is limited to the bytes left, so a text without its NUL is refused. For
            // "hi" and a NUL at offset 12, n is 2 and off becomes 15.
            const void* nul = left ? std::memchr(base + off, 0, left) : nullptr;
            if (!nul) goto malformed;
            const uint32_t n =
                static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - (base + off));
            s.ref.offset = off;
            s.ref.length = n;
            off += n + 1;
            break;
        }
        case kFieldBlob: {
            if (left < 4) goto malformed;
            const uint32_t n = Load32(base + off);
            // Written as a subtraction because n + 4 could wrap: a count of 0xFFFFFFFF would give
            // 3 and pass. With 10 bytes left, the largest accepted count is 6.
            if (n > left - 4) goto malformed;
            s.ref.offset = off + 4;
            s.ref.length = n;
            off += 4 + n;
            break;
        }
        default: goto malformed;
        }
    }
    // The counts are set only after the last field has parsed, so getters never expose part of a
    // message. Bytes after the last field are ignored.
    for (int t = 0; t < kFieldTypeCount; ++t) valueCount_[t] = format_->GetTypeCount(t);
    return 1;

malformed:
    for (auto& c : valueCount_) c = 0;
    return 0;
}

int PQMessage::Decode(const uint8_t* data, size_t size) {
    PQMessageHeader h;
    if (!h.Read(data, size)) {
        if (state_ != kEmpty) Clear();
        // Leaves the same state as a header refused by DecodeHeader, so callers see one kind of
        // failure.
        state_ = kHeaderAccepted;
        return 0;
    }
    // Capping loses nothing, since DecodeHeader refuses longer messages anyway, and it makes the
    // cast to 32 bits exact.
    const uint32_t available =
        size > kPQMaxMessageLength ? kPQMaxMessageLength : static_cast<uint32_t>(size);
    uint8_t* buffer = nullptr;
    if (!DecodeHeader(h, &buffer, available)) return 0;
    // Stays within both buffers: DecodeHeader reserved totalLength bytes and checked that it does
    // not exceed available, which is at most size.
    std::memcpy(buffer, data, h.totalLength);
    return DecodeFields();
}

// ---- getters ----------------------------------------------------------------------

int PQMessage::GetShort(int index, int16_t* value) const {
    const Slot* s = ValueSlot(kFieldShort, index);
    if (!s) return 0;
    // Narrowing to 16 bits before the signed cast restores the sign: 0xFFFF reads as -1.
    if (value) *value = static_cast<int16_t>(static_cast<uint16_t>(s->bits));
    return 1;
}

int PQMessage::GetInt(int index, int32_t* value) const {
    const Slot* s = ValueSlot(kFieldInt, index);
    if (!s) return 0;
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(s->bits));
    return 1;
}

int PQMessage::GetFloat(int index, float* value) const {
    const Slot* s = ValueSlot(kFieldFloat, index);
    if (!s) return 0;
    if (value) {
        const uint32_t b = static_cast<uint32_t>(s->bits);
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f, not
        // 1065353216.
        std::memcpy(value, &b, sizeof b);
    }
    return 1;
}

int PQMessage::GetDouble(int index, double* value) const {
    const Slot* s = ValueSlot(kFieldDouble, index);
    if (!s) return 0;
    if (value) std::memcpy(value, &s->bits, sizeof s->bits);
    return 1;
}

int PQMessage::GetWord(int index, uint16_t* value) const {
    const Slot* s = ValueSlot(kFieldWord, index);
    if (!s) return 0;
    if (value) *value = static_cast<uint16_t>(s->bits);
    return 1;
}

int PQMessage::GetDword(int index, uint32_t* value) const {
    const Slot* s = ValueSlot(kFieldDword, index);
    if (!s) return 0;
    if (value) *value = static_cast<uint32_t>(s->bits);
    return 1;
}

int PQMessage::GetChar(int index, char* value) const {
    const Slot* s = ValueSlot(kFieldChar, index);
    if (!s) return 0;
    if (value) *value = static_cast<char>(static_cast<uint8_t>(s->bits));
    return 1;
}

int PQMessage::GetStringView(int index, const char** text, uint32_t* length) const {
    const Slot* s = ValueSlot(kFieldString, index);
    if (!s) return 0;
    // While building, this points into store_, which a later text or blob setter may replace when
    // it grows.
    if (text) *text = reinterpret_cast<const char*>(RefBase() + s->ref.offset);
    if (length) *length = s->ref.length;
    return 1;
}

int PQMessage::GetBlobView(int index, const uint8_t** data, uint32_t* length) const {
    const Slot* s = ValueSlot(kFieldBlob, index);
    if (!s) return 0;
    if (data) *data = RefBase() + s->ref.offset;
    if (length) *length = s->ref.length;
    return 1;
}

int PQMessage::GetString(int index, PQString* text) const {
    const char* p;
    uint32_t n;
    if (!GetStringView(index, &p, &n)) return 0;
    if (text) text->Assign(p, n);
    return 1;
}

int PQMessage::GetString(int index, char* buffer, uint32_t capacity) const {
    const char* p;
    uint32_t n;
    if (!GetStringView(index, &p, &n) || !buffer) return 0;
    // capacity does not count the NUL. For "hello" with capacity 4, "hell" and a NUL are written,
    // five bytes in all, and the result is 0; with capacity 5 it is 1.
    const uint32_t copied = n < capacity ? n : capacity;
    std::memcpy(buffer, p, copied);
    buffer[copied] = '\0';
    return n <= capacity ? 1 : 0;
}

int32_t PQMessage::GetStringLength(int index) const {
    const Slot* s = ValueSlot(kFieldString, index);
    return s ? static_cast<int32_t>(s->ref.length) : -1;
}

int PQMessage::GetBlob(int index, void* buffer, uint32_t size) const {
    const uint8_t* p;
    uint32_t n;
    if (!GetBlobView(index, &p, &n)) return 0;
    const uint32_t copied = n < size ? n : size;
    // A null buffer is accepted when nothing would be copied: an empty blob then gives 1, and a
    // non-empty blob with size 0 gives 0.
    if (copied && !buffer) return 0;
    if (copied) std::memcpy(buffer, p, copied);
    return n <= size ? 1 : 0;
}

int32_t PQMessage::GetBlobLength(int index) const {
    const Slot* s = ValueSlot(kFieldBlob, index);
    return s ? static_cast<int32_t>(s->ref.length) : -1;
}

// Needs only a format, not values, so it already works after a successful BeginEncode or
// DecodeHeader.
int PQMessage::GetFieldType(int i, int16_t* type, int16_t* indexInType) const {
    if (!format_) return 0;
    return format_->GetField(i, type, indexInType) ? 1 : 0;
}
