// Hands a handler one message as its receive loop would: encoded from fields given in
// format order, decoded, and dispatched on the calling thread.
//     Deliver(handler, Msg(306).S("Lounge").S("poker").I(2)...);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/commlib/MsgHdr.h"
#include "client/commlib/ProcessMsg.h"
#include "client/connections/Formats.h"

// Chained calls collect typed values, and nothing is encoded until Bytes() replays them into a
// PQMessage. Deliver then decodes those bytes into a second PQMessage, so the handler sees only
// what survived the encoding.
class Msg {
public:
    explicit Msg(int32_t id) : id_(id) {}
    Msg& S(const std::string& v) { return Add('s', v, 0); }
    Msg& I(int32_t v) { return Add('i', "", v); }
    Msg& C(int32_t v) { return Add('c', "", v); }
    Msg& W(int32_t v) { return Add('l', "", v); }
    Msg& D(int32_t v) { return Add('d', "", v); }
    Msg& B(const std::string& v) { return Add('b', v, 0); }

    // The message's bytes; an empty vector when it does not encode.
    std::vector<uint8_t> Bytes() const {
        PQMessage m(CreateMessageFormatList());
        if (!m.BeginEncode(id_)) return {};
        // One counter per type letter, so an index is a value's place among those of its own type:
        // S("Lounge").S("poker").I(2) sets strings 0 and 1 and integer 0.
        int n[128] = {};
        for (const auto& f : fields_) {
            const int i = n[static_cast<unsigned char>(f.type)]++;
            switch (f.type) {
            case 's': m.SetString(i, f.text.c_str(), static_cast<uint32_t>(f.text.size())); break;
            case 'i': m.SetInt(i, f.number); break;
            case 'c': m.SetChar(i, static_cast<char>(f.number)); break;
            // The cast keeps the low 16 bits: W(65537) sets 1.
            case 'l': m.SetWord(i, static_cast<uint16_t>(f.number)); break;
            case 'd': m.SetShort(i, static_cast<int16_t>(f.number)); break;
            case 'b': m.SetBlob(i, f.text.data(), static_cast<uint32_t>(f.text.size())); break;
            }
        }
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (!m.Encode(&bytes, &length)) return {};
        // Copied so that the result outlives m, which ends with this call.
        return std::vector<uint8_t>(bytes, bytes + length);
    }

private:
    struct Field {
        char type;
        std::string text;
        int32_t number;
    };
    Msg& Add(char type, const std::string& text, int32_t number) {
        fields_.push_back({type, text, number});
        return *this;
    }
    int32_t id_;
    std::vector<Field> fields_;
};

inline int32_t Deliver(PQMessageHandler& handler, const Msg& msg) {
    const std::vector<uint8_t> bytes = msg.Bytes();
    // A failed EXPECT does not return, so an empty message still goes on to Decode.
    EXPECT_FALSE(bytes.empty()) << "the message does not encode";
    PQMessage in(CreateMessageFormatList());
    // -100 marks bytes that did not decode; the handler is not called then.
    if (!in.Decode(bytes.data(), bytes.size())) return -100;
    return handler.Dispatch(&in, in.GetHeader(), in.GetBuffer());
}
