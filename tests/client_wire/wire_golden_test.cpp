// The golden vectors of tests/fixtures/golden_frames.txt: building each message gives
// exactly its bytes, and reading the bytes gives its field values back.
#include <gtest/gtest.h>

#include "client/commlib/Bundle.h"
#include "client_wire/wire_helpers.h"

using namespace wiretest;

namespace {

class ClientWireGolden : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        vectors_ = LoadGolden(&error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(vectors_.size(), 13u);
    }
    std::vector<Golden> vectors_;
};

// The message part of a vector: frames carry a 4-byte length equal to the header's
// total length; datagrams are the message alone.
Bytes MessageOf(const Golden& g) {
    if (!g.frame) return g.bytes;
    return Bytes(g.bytes.begin() + 4, g.bytes.end());
}

TEST_F(ClientWireGolden, FramePrefixEqualsTotalLength) {
    for (const Golden& g : vectors_) {
        SCOPED_TRACE(g.name);
        const Bytes m = MessageOf(g);
        PQMessageHeader h;
        ASSERT_TRUE(h.Read(m.data(), m.size()));
        EXPECT_EQ(h.totalLength, m.size());
        EXPECT_EQ(h.id, g.id);
        EXPECT_EQ(h.flags, kPQFlagsSent);
        if (g.frame) {
            PQMessageHeader prefix;
            Bytes four(g.bytes.begin(), g.bytes.begin() + 4);
            four.resize(12);
            prefix.Read(four.data(), four.size());
            EXPECT_EQ(prefix.totalLength, m.size());
        }
    }
}

TEST_F(ClientWireGolden, EncodeGivesExactBytes) {
    for (const Golden& g : vectors_) {
        SCOPED_TRACE(g.name);
        const MessageFormat* f = Formats().Find(g.id);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->GetFieldCount(), g.values.size());
        // The test's own encoder agrees with the vector (the fixture is consistent).
        EXPECT_EQ(Hex(ReferenceEncode(g.id, g.values)), Hex(MessageOf(g)));
        if (g.id == 301) continue;  // %f: the client never builds it (no setter)
        PQMessage m(&Formats());
        ASSERT_EQ(m.BeginEncode(g.id), 1);
        ASSERT_TRUE(SetAll(m, *f, g.values));
        const uint8_t* out = nullptr;
        uint32_t n = 0;
        ASSERT_EQ(m.Encode(&out, &n), 1);
        EXPECT_EQ(Hex(out, n), Hex(MessageOf(g)));
        EXPECT_EQ(m.GetState(), PQMessage::kBuilt);
        EXPECT_EQ(m.GetBufferLength(), n);
    }
}

TEST_F(ClientWireGolden, DecodeGivesValuesBack) {
    for (const Golden& g : vectors_) {
        SCOPED_TRACE(g.name);
        const Bytes bytes = MessageOf(g);
        // The receiver's way: peek the header, accept it against the frame length,
        // read the whole message into the buffer handed back, decode the fields.
        PQMessageHeader h;
        ASSERT_TRUE(h.Read(bytes.data(), bytes.size()));
        PQMessage m(&Formats());
        uint8_t* buffer = nullptr;
        ASSERT_EQ(m.DecodeHeader(h, &buffer, static_cast<uint32_t>(bytes.size())), 1);
        EXPECT_EQ(m.GetState(), PQMessage::kHeaderAccepted);
        std::memcpy(buffer, bytes.data(), bytes.size());
        ASSERT_EQ(m.DecodeFields(), 1);
        EXPECT_EQ(m.GetState(), PQMessage::kDecoded);
        EXPECT_EQ(CompareValues(m, *Formats().Find(g.id), g.values), "");
    }
}

TEST_F(ClientWireGolden, GameMessageCarriesTheHitRecord) {
    // The blackjack HIT {type 8003, hand 0} travels as 703's blob, untouched.
    PQMessage m(&Formats());
    const Bytes bytes = MessageOf(vectors_[0]);
    ASSERT_EQ(vectors_[0].id, 703);
    ASSERT_EQ(m.Decode(bytes.data(), bytes.size()), 1);
    uint8_t hit[5] = {};
    ASSERT_EQ(m.GetBlob(0, hit, sizeof hit), 1);
    int32_t type;
    std::memcpy(&type, hit, 4);  // the game's own records are little-endian
    EXPECT_EQ(type, 8003);
    EXPECT_EQ(hit[4], 0);
}

TEST_F(ClientWireGolden, BundleHoldsTwoKeepAlives) {
    const Golden* bundle = nullptr;
    for (const Golden& g : vectors_)
        if (g.id == 1) bundle = &g;
    ASSERT_NE(bundle, nullptr);
    const Bytes bytes = MessageOf(*bundle);
    PQMessage outer(&Formats());
    ASSERT_EQ(outer.Decode(bytes.data(), bytes.size()), 1);
    BundleReader reader(&Formats());
    ASSERT_EQ(reader.Load(outer), 24);
    PQMessage inner(&Formats());
    PQMessageHeader h;
    int count = 0;
    while (reader.Next(&inner, &h) == 1) {
        EXPECT_EQ(h.id, 207);
        EXPECT_EQ(inner.GetId(), 207);
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(reader.WasMalformed());
}

}  // namespace
