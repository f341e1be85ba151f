// Test helpers for the wire format: an independent reference encoder (written from
// the field table, not from PQMessage), field values, hex and the golden fixture.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "client/commlib/Format.h"
#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"

namespace wiretest {

using Bytes = std::vector<uint8_t>;

// One field value of any type. The type code selects which member counts: bytes for 7 and 8, real
// for 2 and 3, integer for the rest. The unused members keep their defaults.
struct Value {
    int type = 0;
    // Sixty-four bits hold both INT32_MIN and UINT32_MAX, so signed and unsigned fields can share
    // the member.
    int64_t integer = 0;  // %d %i %l %t %c
    double real = 0;      // %f %lf
    std::string bytes;    // %s (no NUL) and %b
};

// Appends the low width bytes of v, highest first, whatever the host's byte order. Put(out, 207,
// 4) appends 00 00 00 CF.
inline void Put(Bytes& out, uint64_t v, int width) {
    for (int k = width - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The message (header and fields) as the field table describes it.
inline Bytes ReferenceEncode(int32_t id, const std::vector<Value>& values,
                             uint32_t flags = 0x01000000) {
    // The body is built first because the header starts with the total length, which is known only
    // afterwards.
    Bytes body;
    for (const Value& v : values) {
        switch (v.type) {
        case 0:
        // Signed and unsigned fields of one width share the same bits on the wire: -1 as type 0
        // and 65535 as type 4 both give FF FF.
        case 4: Put(body, static_cast<uint16_t>(v.integer), 2); break;
        case 1:
        case 5: Put(body, static_cast<uint32_t>(v.integer), 4); break;
        case 2: {
            float f = static_cast<float>(v.real);
            uint32_t b;
            // Copying the bits into an integer lets Put order the bytes; a numeric cast would lose
            // the fraction.
            std::memcpy(&b, &f, 4);
            Put(body, b, 4);
            break;
        }
        case 3: {
            uint64_t b;
            std::memcpy(&b, &v.real, 8);
            Put(body, b, 8);
            break;
        }
        case 6: body.push_back(static_cast<uint8_t>(v.integer)); break;
        case 7:
            body.insert(body.end(), v.bytes.begin(), v.bytes.end());
            // A text has no count, only this closing NUL, so a NUL inside it would end it early
            // for a reader.
            body.push_back(0);
            break;
        case 8:
            // A blob states its size first and may therefore hold zero bytes. Five bytes of
            // content take nine in the body.
            Put(body, v.bytes.size(), 4);
            body.insert(body.end(), v.bytes.begin(), v.bytes.end());
            break;
        }
    }
    Bytes out;
    // The total includes the 12 header bytes. Message 207 without fields is 00 00 00 0C, 00 00 00
    // CF, 01 00 00 00.
    Put(out, 12 + body.size(), 4);
    Put(out, static_cast<uint32_t>(id), 4);
    Put(out, flags, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The prefix counts the message but not itself: a 12-byte message becomes 16 bytes, with 00 00 00
// 0C at the start of both prefix and header.
inline Bytes Frame(const Bytes& message) {
    Bytes out;
    Put(out, message.size(), 4);
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

// Tests compare this text instead of raw bytes, so that a failure prints both sides readably.
inline std::string Hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}
inline std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// Characters that are not hex digits are skipped, so spacing is free. A single digit left at the
// end is dropped.
inline Bytes ParseHex(const std::string& text) {
    Bytes out;
    // -1 means no first digit is waiting; 0 would not do, since it is a valid digit.
    int nibble = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            // For "CF" the waiting digit is 12 and v is 15, giving 12 * 16 + 15 = 207.
            out.push_back(static_cast<uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

// Field values of a format with a generator: random values with a bias to the
// edges (empty texts and blobs, extreme integers).
inline std::vector<Value> RandomValues(const MessageFormat& f, std::mt19937& rng) {
    std::vector<Value> values;
    // A quarter of the draws give lo, a quarter hi, and the rest fall anywhere in the range. The
    // span is computed in 64 bits, because the full int range has 4294967296 values and would
    // overflow 32.
    auto pick = [&](int64_t lo, int64_t hi) {
        switch (rng() % 4) {
        case 0: return lo;
        case 1: return hi;
        default: return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
        }
    };
    for (int i = 0; i < f.GetFieldCount(); ++i) {
        int16_t type, index;
        f.GetField(i, &type, &index);
        Value v;
        v.type = type;
        switch (type) {
        case 0: v.integer = pick(-32768, 32767); break;
        case 1: v.integer = pick(INT32_MIN, INT32_MAX); break;
        case 4: v.integer = pick(0, 65535); break;
        case 5: v.integer = pick(0, UINT32_MAX); break;
        case 6: v.integer = pick(0, 255); break;
        // Built from an integer, the value is always finite. A NaN would never equal itself in
        // CompareValues.
        case 2: v.real = static_cast<float>(static_cast<int32_t>(rng())) / 64.0f; break;
        // Dividing by three mostly gives fractions without an exact binary form, so the low bytes
        // of the double are exercised too.
        case 3: v.real = static_cast<double>(static_cast<int64_t>(rng()) << 8) / 3.0; break;
        case 7: {
            const size_t n = (rng() % 3 == 0) ? 0 : rng() % 300;  // past the inline store
            // Yields 1 to 255, leaving out the NUL that would end the text.
            for (size_t k = 0; k < n; ++k) v.bytes += static_cast<char>(1 + rng() % 255);
            break;
        }
        case 8: {
            const size_t n = (rng() % 3 == 0) ? 0 : rng() % 400;
            // Blobs carry a count, so here all 256 byte values may occur.
            for (size_t k = 0; k < n; ++k) v.bytes += static_cast<char>(rng() % 256);
            break;
        }
        }
        values.push_back(v);
    }
    return values;
}

// Sets the values through PQMessage's setters; false when a type has no setter.
inline bool SetAll(PQMessage& m, const MessageFormat& f, const std::vector<Value>& values) {
    // The values are in format order, by i, while the setters take the index GetField reports. The
    // list needs at least as many values as the format has fields.
    for (int i = 0; i < f.GetFieldCount(); ++i) {
        int16_t type, index;
        f.GetField(i, &type, &index);
        const Value& v = values[i];
        int ok = 0;
        switch (type) {
        case 0: ok = m.SetShort(index, static_cast<int16_t>(v.integer)); break;
        case 1: ok = m.SetInt(index, static_cast<int32_t>(v.integer)); break;
        case 4: ok = m.SetWord(index, static_cast<uint16_t>(v.integer)); break;
        case 6: ok = m.SetChar(index, static_cast<char>(v.integer)); break;
        // The text is passed without a length and ends at its NUL; the blob below needs its size
        // as well.
        case 7: ok = m.SetString(index, v.bytes.c_str()); break;
        case 8: ok = m.SetBlob(index, v.bytes.data(), static_cast<uint32_t>(v.bytes.size())); break;
        default: return false;  // %f %lf %t: nothing the client sends carries them
        }
        // Stops at the first refused value, leaving the earlier ones set in the message.
        if (!ok) return false;
    }
    return true;
}

// Compares every field of a message with the expected values; "" when equal, else
// a description of the first difference.
inline std::string CompareValues(const PQMessage& m, const MessageFormat& f,
                                 const std::vector<Value>& values) {
    for (int i = 0; i < f.GetFieldCount(); ++i) {
        int16_t type, index;
        f.GetField(i, &type, &index);
        const Value& v = values[i];
        std::ostringstream why;
        why << "field " << i << " (type " << type << ", index " << index << ")";
        bool same = false;
        switch (type) {
        case 0: {
            int16_t x;
            // The getter is tested first, so x is compared only after it has been filled.
            same = m.GetShort(index, &x) && x == static_cast<int16_t>(v.integer);
            break;
        }
        case 1: {
            int32_t x;
            same = m.GetInt(index, &x) && x == static_cast<int32_t>(v.integer);
            break;
        }
        case 2: {
            float x;
            // Exact equality is right here, as the bits travel unchanged. The expected value is
            // narrowed to float first, just as the encoder does.
            same = m.GetFloat(index, &x) && x == static_cast<float>(v.real);
            break;
        }
        case 3: {
            double x;
            same = m.GetDouble(index, &x) && x == v.real;
            break;
        }
        case 4: {
            uint16_t x;
            same = m.GetWord(index, &x) && x == static_cast<uint16_t>(v.integer);
            break;
        }
        case 5: {
            uint32_t x;
            same = m.GetDword(index, &x) && x == static_cast<uint32_t>(v.integer);
            break;
        }
        case 6: {
            char x;
            // Plain char may be signed: 200 could come back as -56, so both sides are compared as
            // unsigned bytes.
            same =
                m.GetChar(index, &x) && static_cast<uint8_t>(x) == static_cast<uint8_t>(v.integer);
            break;
        }
        case 7: {
            PQString s;
            // The length is checked on the string and on the message, since comparing with c_str()
            // alone looks only as far as a NUL.
            same = m.GetString(index, &s) && s.GetLength() == v.bytes.size() &&
                   s == v.bytes.c_str() &&
                   m.GetStringLength(index) == static_cast<int32_t>(v.bytes.size());
            break;
        }
        case 8: {
            // The buffer is one byte longer than the blob and filled with EE. For a 5-byte blob
            // b[5] must still be EE afterwards, which shows that GetBlob writes the blob's length
            // and not the room offered.
            std::string b(v.bytes.size() + 1, '\xEE');
            same = m.GetBlobLength(index) == static_cast<int32_t>(v.bytes.size()) &&
                   m.GetBlob(index, b.data(), static_cast<uint32_t>(b.size())) &&
                   b.compare(0, v.bytes.size(), v.bytes) == 0 && b.back() == '\xEE';
            break;
        }
        }
        if (!same) return why.str();
    }
    return "";
}

// ---- the golden fixture ----------------------------------------------------------

struct Golden {
    std::string name;
    bool frame = true;  // false: a UDP datagram without prefix
    // Taken from the description in the fixture, not from the bytes, so tests can check the header
    // against it.
    int32_t id = 0;
    std::vector<Value> values;  // in format order; types from the codes
    Bytes bytes;                // as on the wire (frame prefix included for frames)
};

// Stripping the carriage return as well lets a fixture with CRLF line ends read the same.
inline std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Field tokens are split at white space, so a space inside a text has to be written as %20.
inline std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Two characters must follow the percent sign; one too near the end is copied as it
        // stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The environment variable comes first, then the path compiled in, then the current directory.
inline std::string FixturePath() {
    const char* src = std::getenv("TROMBLE_SOURCE_DIR");
#ifdef CLIENT_WIRE_SOURCE_DIR
    if (!src || !*src) src = CLIENT_WIRE_SOURCE_DIR;
#endif
    return std::string(src ? src : ".") + "/tests/fixtures/golden_frames.txt";
}

// Success leaves *error untouched, so the caller passes an empty string and tests it afterwards. A
// bad line gives up the whole list, including vectors already read.
inline std::vector<Golden> LoadGolden(std::string* error) {
    std::vector<Golden> out;
    std::ifstream in(FixturePath());
    if (!in) {
        *error = "cannot read " + FixturePath();
        return out;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        // "name: bytes  # kind id fields"
        const size_t colon = line.find(':');
        // A # at the start makes the line a comment; further on it separates the bytes from their
        // description.
        const size_t hash = line.find('#');
        // Field tokens contain colons too, so a colon found only after the # is not the end of a
        // name.
        if (colon == std::string::npos || hash == std::string::npos || hash < colon) {
            *error = "bad line: " + line;
            return {};
        }
        std::stringstream meta(line.substr(hash + 1));
        std::string kind, idText;
        meta >> kind >> idText;
        Golden g;
        g.name = Trim(line.substr(0, colon));
        g.frame = kind == "frame";
        if (!g.frame && kind != "datagram") {
            *error = "bad kind: " + line;
            return {};
        }
        g.id = std::atoi(idText.c_str());
        std::string tok;
        while (meta >> tok) {
            const size_t colon = tok.find(':');
            // A token such as "i:7" splits into the code "i" and the value "7". Only the first
            // colon counts.
            const std::string code = tok.substr(0, colon), val = tok.substr(colon + 1);
            Value v;
            // The position in this array is the type code, from "d" as 0 to "b" as 8, so the order
            // must match the cases in ReferenceEncode.
            static const char* codes[] = {"d", "i", "f", "lf", "l", "t", "c", "s", "b"};
            v.type = -1;
            for (int t = 0; t < 9; ++t)
                if (code == codes[t]) v.type = t;
            if (v.type == 2 || v.type == 3)
                v.real = std::strtod(val.c_str(), nullptr);
            else if (v.type == 7)
                v.bytes = PercentDecode(val);
            else if (v.type == 8) {
                Bytes b = ParseHex(val);
                v.bytes.assign(b.begin(), b.end());
            } else
                v.integer = std::strtoll(val.c_str(), nullptr, 10);
            g.values.push_back(v);
        }
        // The blanks around the bytes need no trimming because ParseHex skips them.
        g.bytes = ParseHex(line.substr(colon + 1, hash - colon - 1));
        out.push_back(g);
    }
    return out;
}

// The session's format table, registered once for all tests.
inline const MessageFormatList& Formats() { return StandardMessageFormats(); }

}  // namespace wiretest
