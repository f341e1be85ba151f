// Fuzz target: reading a received message of any of the 133 formats.
//
// Input: one selector byte, then the bytes of one message as received. A selector
// below 133 replaces the message's id by that table entry's id (so every format is
// reached); any other selector keeps the id that the bytes carry.
//
// Checks: no read outside the input, no unbounded allocation; a message that
// decodes and whose fields fill it exactly builds back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"

namespace {

const MessageFormatList& Formats() { return StandardMessageFormats(); }

// Builds the decoded message again from its values; false when a type has no setter.
bool Rebuild(const PQMessage& in, PQMessage& out) {
    const MessageFormat* f = in.GetFormat();
    if (out.BeginEncode(in.GetId()) != 1) std::abort();
    out.Header().flags = in.GetHeader().flags;
    for (int i = 0; i < f->GetFieldCount(); ++i) {
        int16_t type, index;
        f->GetField(i, &type, &index);
        int ok = 0;
        switch (type) {
        case kFieldShort: {
            int16_t v;
            ok = in.GetShort(index, &v) && out.SetShort(index, v);
            break;
        }
        case kFieldInt: {
            int32_t v;
            ok = in.GetInt(index, &v) && out.SetInt(index, v);
            break;
        }
        case kFieldWord: {
            uint16_t v;
            ok = in.GetWord(index, &v) && out.SetWord(index, v);
            break;
        }
        case kFieldChar: {
            char v;
            ok = in.GetChar(index, &v) && out.SetChar(index, v);
            break;
        }
        case kFieldString: {
            const char* t;
            uint32_t n;
            ok = in.GetStringView(index, &t, &n) && std::strlen(t) == n && out.SetString(index, t);
            break;
        }
        case kFieldBlob: {
            const uint8_t* b;
            uint32_t n;
            ok = in.GetBlobView(index, &b, &n) && out.SetBlob(index, b, n);
            break;
        }
        case kFieldFloat: {
            float v;
            if (!in.GetFloat(index, &v)) std::abort();
            return false;
        }
        case kFieldDouble: {
            double v;
            if (!in.GetDouble(index, &v)) std::abort();
            return false;
        }
        case kFieldDword: {
            uint32_t v;
            if (!in.GetDword(index, &v)) std::abort();
            return false;
        }
        }
        if (!ok) std::abort();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (selector < kMessageIdCount && bytes.size() >= 8) {
        const uint32_t id = static_cast<uint32_t>(kMessageIds[selector]);
        bytes[4] = static_cast<uint8_t>(id >> 24);
        bytes[5] = static_cast<uint8_t>(id >> 16);
        bytes[6] = static_cast<uint8_t>(id >> 8);
        bytes[7] = static_cast<uint8_t>(id);
    }
    // Exactly the bytes held, so that the sanitizer sees any read past them.
    uint8_t* held = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(held, bytes.data(), bytes.size());

    PQMessage m(&Formats());
    const int decoded = m.Decode(held, bytes.size());

    // The receive loop's two-step form must agree with the one-step form.
    PQMessage two(&Formats());
    PQMessageHeader h;
    int stepwise = 0;
    if (h.Read(held, bytes.size())) {
        uint8_t* buffer = nullptr;
        if (two.DecodeHeader(h, &buffer, static_cast<uint32_t>(bytes.size())) == 1) {
            std::memcpy(buffer, held, h.totalLength);
            stepwise = two.DecodeFields();
        }
    }
    if (decoded != stepwise) std::abort();

    if (decoded == 1) {
        const uint32_t total = m.GetHeader().totalLength;
        if (total < kPQHeaderSize || total > bytes.size() || total > kPQMaxMessageLength)
            std::abort();
        PQMessage again(&Formats());
        if (Rebuild(m, again)) {
            const uint8_t* out;
            uint32_t n;
            if (again.Encode(&out, &n) != 1 || n > total) std::abort();
            // Without bytes after the last field the rebuilt message is the original.
            if (n == total && std::memcmp(out, held, n) != 0) std::abort();
        }
    }
    std::free(held);
    return 0;
}
