// Received bytes are outside input: a table of broken messages, each refused cleanly
// (no read outside the bytes, no allocation by a network length).
#include <gtest/gtest.h>

#include "client/commlib/Bundle.h"
#include "client_wire/wire_helpers.h"

using namespace wiretest;

namespace {

// Writes the header values as given. Unlike ReferenceEncode it does not work out the total, so a
// row can claim 11 or 65536 bytes while holding 12.
Bytes Msg(uint32_t total, uint32_t id, uint32_t flags, const Bytes& body) {
    Bytes out;
    Put(out, total, 4);
    Put(out, id, 4);
    Put(out, flags, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct Case {
    const char* name;
    Bytes bytes;
    int expected;  // Decode's result
};

std::vector<Case> Cases() {
    // The same flags ReferenceEncode uses by default, so a row with ok is judged by something
    // other than its flags.
    const uint32_t ok = 0x01000000;
    // A 703 with a 5-byte blob totals 12 + 4 + 5 = 21, so a count of 6 asks for one byte too many.
    // The count 0xFFFFFFFC plus its own 4 bytes wraps to 0 in 32 bits, so a check by plain
    // addition would let it pass. The accepted flag values all contain 0x01000000; the refused
    // ones lack it. Surplus bytes are accepted, both inside the total and after it.
    return {
        {"empty message 207", Msg(12, 207, ok, {}), 1},
        {"total length 11", Msg(11, 207, ok, {}), 0},
        {"total length 0", Msg(0, 207, ok, {}), 0},
        {"flags 0x09000000 accepted", Msg(12, 207, 0x09000000, {}), 1},
        {"low flag bits not looked at", Msg(12, 207, 0x01ABCDEF, {}), 1},
        {"flags 0x02000000", Msg(12, 207, 0x02000000, {}), 0},
        {"flags 0", Msg(12, 207, 0, {}), 0},
        {"id 0", Msg(12, 0, ok, {}), 0},
        {"negative id", Msg(12, 0xFFFFFFFF, ok, {}), 0},
        {"unknown id 500", Msg(12, 500, ok, {}), 0},
        {"id beyond the direct index", Msg(12, 70000, ok, {}), 0},
        {"total past the bytes held", Msg(17, 602, ok, {0, 0, 0, 7}), 0},
        {"total 65536", Msg(65536, 207, ok, {}), 0},
        {"total 0xFFFFFFFF", Msg(0xFFFFFFFF, 703, ok, {0, 0, 0, 0}), 0},
        {"header cut short", Bytes{0, 0, 0, 12, 0, 0, 0}, 0},
        {"int cut short", Msg(15, 602, ok, {0, 0, 7}), 0},
        {"text without its NUL", Msg(15, 104, ok, {'a', 'b', 'c'}), 0},
        {"NUL only after the total", Msg(15, 104, ok, {'a', 'b', 'c', 0}), 0},
        {"text then missing int", Msg(14, 101, ok, {'a', 0}), 0},
        {"blob count past the end", Msg(21, 703, ok, {0, 0, 0, 6, 1, 2, 3, 4, 5}), 0},
        {"blob count 0xFFFFFFFF", Msg(21, 703, ok, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5}), 0},
        {"blob count that wraps", Msg(21, 703, ok, {0xFF, 0xFF, 0xFF, 0xFC, 1, 2, 3, 4, 5}), 0},
        {"blob count cut short", Msg(14, 703, ok, {0, 0}), 0},
        {"bytes after the last field", Msg(22, 703, ok, {0, 0, 0, 5, 1, 2, 3, 4, 5, 9}), 1},
        {"a longer frame than the message", Msg(16, 602, ok, {0, 0, 0, 7, 0xAA, 0xBB}), 1},
        {"second int cut short (209)", Msg(20, 209, ok, {0, 0, 0, 1, 0, 0, 0}), 0},
    };
}

TEST(ClientWireMalformed, TableIsRefusedCleanly) {
    // One message serves every row, so fields decoded from an accepted row must not show through
    // after a refused one.
    PQMessage m(&Formats());
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Exactly the bytes held, in a buffer of their own, so that ASan sees any
        // read past them.
        auto* held = new uint8_t[c.bytes.size()];
        std::memcpy(held, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(m.Decode(held, c.bytes.size()), c.expected);
        delete[] held;
        if (c.expected == 0) {
            // After a refusal no field may be readable: lengths are -1 and the getter returns 0.
            EXPECT_EQ(m.GetStringLength(0), -1);
            EXPECT_EQ(m.GetBlobLength(0), -1);
            EXPECT_EQ(m.GetInt(0, nullptr), 0);
        }
    }
}

TEST(ClientWireMalformed, HeaderRefusedBeforeAnyAllocation) {
    PQMessage m(&Formats());
    PQMessageHeader h;
    h.totalLength = 0xFFFFFFF0u;
    h.id = 703;
    uint8_t* buffer = nullptr;
    // The frame length passed is even larger than the claimed total, so the comparison of the two
    // can't be what refuses it; the limit on the total has to.
    EXPECT_EQ(m.DecodeHeader(h, &buffer, 0xFFFFFFFFu), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(m.GetBuffer() != nullptr, true);  // still its own small buffer
    EXPECT_EQ(m.GetBufferLength(), 0u);
    // A frame shorter than the header's total is refused even when under 65535.
    h.totalLength = 100;
    // The same header is refused with 99 bytes and accepted with 100, which pins the boundary.
    EXPECT_EQ(m.DecodeHeader(h, &buffer, 99), 0);
    EXPECT_EQ(m.DecodeHeader(h, &buffer, 100), 1);
    EXPECT_NE(buffer, nullptr);
    // DecodeFields only after an accepted header.
    PQMessage fresh(&Formats());
    // A new message is needed because m now holds an accepted header.
    EXPECT_EQ(fresh.DecodeFields(), 0);
}

// ClientWireBundle whose inner messages break the rules: the walk stops, never reads outside
// the blob and never loops.
TEST(ClientWireMalformed, BundlesStopCleanly) {
    const Bytes keep = ReferenceEncode(207, {});
    // Wraps the blob as the only field of message 1. ReferenceEncode gives the outer message
    // correct lengths, so whatever is broken lies inside the blob.
    auto bundleOf = [](const Bytes& blob) {
        Value v;
        v.type = 8;
        v.bytes.assign(blob.begin(), blob.end());
        return ReferenceEncode(1, {v});
    };
    auto concat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct BundleCase {
        const char* name;
        Bytes blob;
        int inner;       // inner messages handed out
        bool malformed;  // the walk stopped on a broken inner message
    };
    // A good message in front shows that it is still handed out before the break; one behind shows
    // that the walk does not pick up again. A blob of exactly 12 bytes is expected to give no
    // inner message and no malformed mark, although the last 12 bytes of a longer blob do give
    // one.
    const std::vector<BundleCase> cases = {
        {"inner total 0", concat({keep, Msg(0, 207, 0x01000000, {}), keep}), 1, true},
        {"inner total 11", concat({keep, Msg(11, 207, 0x01000000, {0}), keep}), 1, true},
        {"inner running past the blob", concat({keep, Msg(40, 207, 0x01000000, {})}), 1, true},
        {"inner header cut short", concat({keep, Bytes{0, 0, 0, 12, 0, 0}}), 1, true},
        {"inner with an unknown id", concat({Msg(12, 500, 0x01000000, {}), keep}), 0, true},
        {"inner with a broken field", concat({Msg(15, 104, 0x01000000, {'a', 'b', 'c'}), keep}), 0,
         true},
        {"exactly one empty message (12 bytes)", keep, 0, false},
        {"blob of 0 bytes", {}, 0, false},
        {"three good messages", concat({keep, keep, keep}), 3, false},
    };
    PQMessage current(&Formats());
    for (const BundleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bundle = bundleOf(c.blob);
        PQMessage outer(&Formats());
        // Decoding the outer message does not look into the blob, so this succeeds for the broken
        // cases too.
        ASSERT_EQ(outer.Decode(bundle.data(), bundle.size()), 1);
        BundleReader reader(&Formats());
        // Load returns the blob's size. An empty blob gives 0, which differs from the -1 of a
        // refusal.
        ASSERT_EQ(reader.Load(outer), static_cast<int32_t>(c.blob.size()));
        int inner = 0, r;
        PQMessageHeader h;
        while ((r = reader.Next(&current, &h)) == 1) {
            // An inner total of 0 would not move the walk forward, so the bound turns an endless
            // loop into a failure.
            ASSERT_LT(++inner, 100) << "the walk must end";
        }
        EXPECT_EQ(inner, c.inner);
        EXPECT_EQ(reader.WasMalformed(), c.malformed);
        // Next gives 1 for a message, 0 at the end and -1 at a broken one.
        EXPECT_EQ(r, c.malformed ? -1 : 0);
        // The -1 appears only once, so afterwards WasMalformed is the way to tell a broken bundle
        // from a finished one.
        EXPECT_EQ(reader.Next(&current, &h), 0) << "a stopped walk stays stopped";
    }
}

TEST(ClientWireMalformed, BundleReaderRefusesWhatIsNotABundle) {
    BundleReader reader(&Formats());
    const Bytes keep = ReferenceEncode(207, {});
    // A well-formed message, but its id is 207 and not the bundle's 1.
    EXPECT_EQ(reader.Load(keep.data(), static_cast<uint32_t>(keep.size())), -1);
    EXPECT_EQ(reader.Load(nullptr, 0), -1);
    PQMessage empty(&Formats());
    // Nothing has been decoded into this message, so it has no blob to walk.
    EXPECT_EQ(reader.Load(empty), -1);
    PQMessage m(&Formats());
    PQMessageHeader h;
    // With nothing loaded the walk is simply at its end, not malformed.
    EXPECT_EQ(reader.Next(&m, &h), 0);
}

}  // namespace
