// Every one of the 133 formats: values generated per field type go through the
// test's reference encoder and PQMessage's decoder (and, for every format the client
// can build, through PQMessage's encoder to the very same bytes); every strict
// prefix of a message is refused.
#include <gtest/gtest.h>

#include "client_wire/wire_helpers.h"

using namespace wiretest;

namespace {

bool Buildable(const MessageFormat& f) {
    return f.GetTypeCount(kFieldFloat) == 0 && f.GetTypeCount(kFieldDouble) == 0 &&
           f.GetTypeCount(kFieldDword) == 0;
}

uint64_t FormulaLength(const MessageFormat& f, const std::vector<Value>& values) {
    uint64_t n = 12 + 2 * f.GetTypeCount(0) + 4 * f.GetTypeCount(1) + 4 * f.GetTypeCount(2) +
                 8 * f.GetTypeCount(3) + 2 * f.GetTypeCount(4) + 4 * f.GetTypeCount(5) +
                 f.GetTypeCount(6);
    for (const Value& v : values) {
        if (v.type == 7) n += v.bytes.size() + 1;
        if (v.type == 8) n += 4 + v.bytes.size();
    }
    return n;
}

class ClientWireFormats : public ::testing::TestWithParam<int> {};

TEST_P(ClientWireFormats, RoundTrip) {
    const int32_t id = kMessageIds[GetParam()];
    const MessageFormat* f = Formats().Find(id);
    ASSERT_NE(f, nullptr);
    std::mt19937 rng(static_cast<uint32_t>(id) * 7919u);
    // One message object reused for every round, as a receive loop or the bundle
    // reader reuses theirs.
    PQMessage reader(&Formats());
    PQMessage writer(&Formats());
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Value> values = RandomValues(*f, rng);
        const Bytes expected = ReferenceEncode(id, values);
        ASSERT_EQ(expected.size(), FormulaLength(*f, values));

        ASSERT_EQ(reader.Decode(expected.data(), expected.size()), 1);
        EXPECT_EQ(reader.GetHeader().totalLength, expected.size());
        EXPECT_EQ(CompareValues(reader, *f, values), "");

        if (Buildable(*f)) {
            ASSERT_EQ(writer.BeginEncode(id), 1);
            ASSERT_TRUE(SetAll(writer, *f, values));
            // Read back before Encode: the built message holds its values too.
            EXPECT_EQ(CompareValues(writer, *f, values), "");
            const uint8_t* out;
            uint32_t n;
            ASSERT_EQ(writer.Encode(&out, &n), 1);
            ASSERT_EQ(Hex(out, n), Hex(expected));
        }
    }
}

TEST_P(ClientWireFormats, EveryTruncationIsRefused) {
    const int32_t id = kMessageIds[GetParam()];
    const MessageFormat* f = Formats().Find(id);
    ASSERT_NE(f, nullptr);
    std::mt19937 rng(static_cast<uint32_t>(id));
    std::vector<Value> values = RandomValues(*f, rng);
    for (Value& v : values) {
        if (v.type == 7 && v.bytes.size() > 20) v.bytes.resize(20);
        if (v.type == 8 && v.bytes.size() > 20) v.bytes.resize(20);
    }
    const Bytes full = ReferenceEncode(id, values);
    PQMessage m(&Formats());
    for (size_t cut = 12; cut < full.size(); ++cut) {
        // Both forms of a short message: a header that claims the cut length (fields
        // run past the total), and a header that claims more than was received.
        Bytes shorter(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_EQ(m.Decode(shorter.data(), shorter.size()), 0) << "cut at " << cut;
        shorter[0] = 0;
        shorter[1] = 0;
        shorter[2] = static_cast<uint8_t>(cut >> 8);
        shorter[3] = static_cast<uint8_t>(cut);
        EXPECT_EQ(m.Decode(shorter.data(), shorter.size()), 0) << "total " << cut;
        int16_t s;
        EXPECT_EQ(m.GetShort(0, &s) + m.GetInt(0, nullptr) + m.GetStringLength(0) + 1 +
                      m.GetBlobLength(0) + 1,
                  0)
            << "a refused message holds no values";
    }
    EXPECT_EQ(m.Decode(full.data(), full.size()), 1);
}

std::string IdName(const ::testing::TestParamInfo<int>& info) {
    return "id" + std::to_string(kMessageIds[info.param]);
}

INSTANTIATE_TEST_SUITE_P(Table, ClientWireFormats, ::testing::Range(0, kMessageIdCount), IdName);

}  // namespace
