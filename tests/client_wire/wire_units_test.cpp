// The parts behind the wire messages: the format parser, the message object's
// building and reading rules, the message table, PQString, BlockList and bundles.
#include <gtest/gtest.h>

#include "client/commlib/Bundle.h"
#include "client/commlib/LstBlck.h"
#include "client_wire/wire_helpers.h"

using namespace wiretest;

namespace {

// ---- format parser ------------------------------------------------------------

struct ParseCase {
    // Null is allowed and parses like an empty string: result 1 and no fields.
    const char* text;
    // What Parse returns: 1 when the whole text was consumed, 0 when it stopped early. A 0 doesn't
    // mean there are no fields, since those read before the stop are kept.
    int result;
    // Expected type codes in format order. %d is 0, %i 1, %f 2, %lf 3, %l 4, %t 5, %c 6, %s 7 and
    // %b 8.
    std::vector<int16_t> types;
};

// Each case is parsed into a fresh format, which is then checked through the result, the field
// list and the count per type, so a failed parse must also leave all three in agreement.
TEST(ClientWireParse, Table) {
    const std::vector<ParseCase> cases = {
        {"", 1, {}},
        {nullptr, 1, {}},
        {"%i %i %b ", 0, {1, 1, 8}},  // trailing blank: result 0, all fields kept
        {"%d %i %f %lf %l %t %c %s %b", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"%LF %Lf %L %I %S %B", 1, {3, 3, 4, 1, 7, 8}},  // case does not matter
        {"%l %lf", 1, {4, 3}},                           // different codes
        {"%i %x %s", 0, {1}},                            // stops at a non-code
        {"%i  %s", 0, {1}},                              // an empty token between two blanks
        {"%i\t%s", 1, {1, 7}},
        {"%ii", 0, {}},
        {"%", 0, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // The id 5 is only a marker: the last check of the loop shows that Parse leaves it alone,
        // even when the text is refused.
        MessageFormat f(5);
        EXPECT_EQ(f.Parse(c.text), c.result);
        // This has to stop the test on a mismatch, because the loop below reads the format by the
        // positions of c.types.
        ASSERT_EQ(f.GetFieldCount(), c.types.size());
        // A field's index counts only the earlier fields of its own type. "%i %i %b" gives (1,0),
        // (1,1) and (8,0), so the running counters here serve first as the expected index and
        // afterwards as the expected totals.
        uint16_t perType[kFieldTypeCount] = {};
        for (size_t i = 0; i < c.types.size(); ++i) {
            int16_t type, index;
            ASSERT_TRUE(f.GetField(static_cast<int>(i), &type, &index));
            EXPECT_EQ(type, c.types[i]);
            EXPECT_EQ(index, perType[type]++);
        }
        for (int t = 0; t < kFieldTypeCount; ++t) EXPECT_EQ(f.GetTypeCount(t), perType[t]);
        int16_t type, index;
        // One position past the last field is refused, and the type is set to -1 rather than left
        // as it was.
        EXPECT_FALSE(f.GetField(static_cast<int>(c.types.size()), &type, &index));
        EXPECT_EQ(type, -1);
        EXPECT_EQ(f.GetId(), 5);
    }
}

// A second Parse on the same object starts from nothing: the three texts and the blob must vanish
// from the field count, the count per type and the fixed size, which ends as the 4 bytes of one
// %i.
TEST(ClientWireParse, ReparseReplacesTheFields) {
    MessageFormat f;
    f.Parse("%s %s %s %b");
    f.Parse("%i");
    EXPECT_EQ(f.GetFieldCount(), 1);
    EXPECT_EQ(f.GetTypeCount(kFieldString), 0);
    EXPECT_EQ(f.GetFixedSize(), 4u);
}

// ---- the message table --------------------------------------------------------

TEST(ClientWireTable, HoldsTheServiceIds) {
    const MessageFormatList& list = Formats();
    EXPECT_EQ(list.GetCount(), kMessageIdCount);
    // Registration follows the table, which is in ascending id order.
    int i = 0;
    // Starting at 0 makes the ascending check also demand that the first id is positive.
    int32_t last = 0;
    // GetNext returns the item at p and moves p on, so the loop header advances only i.
    for (BlockList::Position p = list.GetHeadPosition(); p; ++i) {
        const MessageFormat* f = MessageFormatList::GetNext(p);
        // Guards the table lookups below: a list longer than the table would otherwise read past
        // the end of kMessageIds.
        ASSERT_LT(i, kMessageIdCount);
        EXPECT_EQ(f->GetId(), kMessageIds[i]);
        EXPECT_GT(f->GetId(), last) << "ids are unique and ascending";
        last = f->GetId();
        // Every format parses whole, except 318's trailing blank.
        MessageFormat again;
        EXPECT_EQ(again.Parse(kMessageFormats[i]), f->GetId() == 318 ? 0 : 1) << f->GetId();
        // Lookup by id must return the very object met in the walk, not an equal copy.
        EXPECT_EQ(list.Find(f->GetId()), f);
        EXPECT_STREQ(MessageFormatText(f->GetId()), kMessageFormats[i]);
    }
    EXPECT_EQ(i, kMessageIdCount);
    // Misses of several kinds: an id the table doesn't define, zero, a negative one and one far
    // above the table's ids. Each must give null instead of indexing out of range.
    EXPECT_EQ(list.Find(500), nullptr);
    EXPECT_EQ(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(-1), nullptr);
    EXPECT_EQ(list.Find(100000), nullptr);
    EXPECT_EQ(MessageFormatText(500), nullptr);
    const MessageFormat* f318 = list.Find(318);
    ASSERT_NE(f318, nullptr);
    EXPECT_EQ(f318->GetFieldCount(), 3);
    EXPECT_EQ(list.Find(107)->GetFieldCount(), 0);
    EXPECT_EQ(list.Find(622)->GetFieldCount(), 23);
}

// Redefining an id must replace its fields without adding a second entry, both for an id in the
// direct index (703) and for one beyond it (5000). The count therefore stays at 2 throughout.
TEST(ClientWireTable, DefineReplacesAndAppends) {
    MessageFormatList list;
    list.Define(703, "%b");
    list.Define(5000, "%i %s");  // beyond the direct index: found by walking
    list.Define(703, "%i");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find(703)->GetTypeCount(kFieldInt), 1);
    EXPECT_EQ(list.Find(703)->GetTypeCount(kFieldBlob), 0);
    ASSERT_NE(list.Find(5000), nullptr);
    EXPECT_EQ(list.Find(5000)->GetFieldCount(), 2);
    list.Define(5000, "%c");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find(5000)->GetFieldCount(), 1);
}

// ---- building ---------------------------------------------------------------------

TEST(ClientWireBuild, EmptyFormatBuildsTwelveBytes) {
    PQMessage m(&Formats());
    EXPECT_EQ(m.GetState(), PQMessage::kEmpty);
    EXPECT_EQ(m.GetHeader().flags, kPQFlagsSent);
    ASSERT_EQ(m.BeginEncode(107), 1);
    EXPECT_EQ(m.GetState(), PQMessage::kBuilding);
    const uint8_t* out;
    uint32_t n;
    ASSERT_EQ(m.Encode(&out, &n), 1);
    // Big-endian header with no body: total length 12, id 0x6B = 107, flags 0x01000000.
    EXPECT_EQ(Hex(out, n), "00 00 00 0C 00 00 00 6B 01 00 00 00");
}

// Setters work only between a successful BeginEncode and the next Encode. Each block below starts
// a new message on the same object, so the refusals of one block must not carry over into the
// next.
TEST(ClientWireBuild, RulesOfTheSetters) {
    PQMessage m(&Formats());
    EXPECT_EQ(m.SetInt(0, 1), 0) << "not being built";
    EXPECT_EQ(m.BeginEncode(500), 0) << "unknown id";
    EXPECT_EQ(m.SetInt(0, 1), 0);
    const uint8_t* out;
    uint32_t n;
    // The failed BeginEncode left nothing under construction, so there is nothing to encode.
    EXPECT_EQ(m.Encode(&out, &n), 0);

    ASSERT_EQ(m.BeginEncode(627), 1);  // "%s %i %i"
    EXPECT_EQ(m.SetInt(2, 1), 0) << "index past the format's count";
    EXPECT_EQ(m.SetInt(-1, 1), 0);
    EXPECT_EQ(m.SetShort(0, 1), 0) << "no %d in this format";
    EXPECT_EQ(m.SetString(0, "game"), 1);
    EXPECT_EQ(m.SetInt(0, 5), 1);
    // Two of the three values are set. The refused Encode still ends the building phase, so the
    // missing field can't be added afterwards; the caller has to start again with BeginEncode.
    EXPECT_EQ(m.Encode(&out, &n), 0) << "a field is missing";
    EXPECT_EQ(m.GetState(), PQMessage::kBuilt);
    EXPECT_EQ(m.SetInt(1, 6), 0) << "built: no more setting";

    // Setting one index twice counts as two values: Encode passes, and the field
    // never set goes out as zero.
    ASSERT_EQ(m.BeginEncode(627), 1);
    m.SetString(0, "g");
    m.SetInt(0, 5);
    m.SetInt(0, 6);
    ASSERT_EQ(m.Encode(&out, &n), 1);
    // Length 0x16 = 22: 12 for the header, 2 for "g" and its NUL, 4 for each integer. Id 0x273 is
    // 627. Integer 0 holds the later value 6, integer 1 is zero.
    EXPECT_EQ(Hex(out, n), "00 00 00 16 00 00 02 73 01 00 00 00 67 00 00 00 00 06 00 00 00 00");

    // A text set twice, another never: the unset one goes out as "".
    ASSERT_EQ(m.BeginEncode(701), 1);  // "%s %s"
    m.SetString(0, "ab");
    m.SetString(0, "cd");
    ASSERT_EQ(m.Encode(&out, &n), 1);
    // Length 0x10 = 16: the header, "cd" with its NUL, and a lone NUL for the second text. Nothing
    // of the overwritten "ab" remains.
    EXPECT_EQ(Hex(out, n), "00 00 00 10 00 00 02 BD 01 00 00 00 63 64 00 00");

    // Null arguments.
    ASSERT_EQ(m.BeginEncode(625), 1);  // "%b"
    EXPECT_EQ(m.SetBlob(0, nullptr, 3), 0);
    // A null pointer is accepted when the length is 0 and counts as a set field. The message is
    // then 12 + 4 = 16 bytes, the 4 being the blob's length prefix.
    EXPECT_EQ(m.SetBlob(0, nullptr, 0), 1);
    ASSERT_EQ(m.Encode(&out, &n), 1);
    EXPECT_EQ(n, 16u);
    ASSERT_EQ(m.BeginEncode(104), 1);  // "%s"
    // A null text is stored as "", which also satisfies the field count: 12 bytes of header and
    // one NUL make 13.
    EXPECT_EQ(m.SetString(0, static_cast<const char*>(nullptr)), 1);
    ASSERT_EQ(m.Encode(&out, &n), 1);
    EXPECT_EQ(n, 13u);
}

TEST(ClientWireBuild, HeaderRulesAndSizeLimit) {
    PQMessage m(&Formats());
    const uint8_t* out;
    uint32_t n;
    ASSERT_EQ(m.BeginEncode(107), 1);
    // Flags are checked in Encode, not when they are assigned. The accepted value contains the
    // default 0x01000000 bit, the refused one below does not.
    m.Header().flags = 0x09000000;
    EXPECT_EQ(m.Encode(&out, &n), 1);
    ASSERT_EQ(m.BeginEncode(107), 1);
    m.Header().flags = 0x02000000;
    EXPECT_EQ(m.Encode(&out, &n), 0);

    // The largest message a frame can carry builds; one byte more does not.
    std::vector<uint8_t> big(65535 - 16, 0x5A);
    // A blob costs 12 bytes of header and 4 of length prefix, so 65519 bytes of data give exactly
    // 65535.
    ASSERT_EQ(m.BeginEncode(625), 1);
    ASSERT_EQ(m.SetBlob(0, big.data(), static_cast<uint32_t>(big.size())), 1);
    ASSERT_EQ(m.Encode(&out, &n), 1);
    EXPECT_EQ(n, 65535u);
    EXPECT_EQ(out[65534], 0x5A);
    big.push_back(0x5A);
    ASSERT_EQ(m.BeginEncode(625), 1);
    // The setter takes the oversized blob without complaint; the limit applies to the whole
    // message and shows only in Encode.
    ASSERT_EQ(m.SetBlob(0, big.data(), static_cast<uint32_t>(big.size())), 1);
    EXPECT_EQ(m.Encode(&out, &n), 0);
    // Several large fields together also may not pass the limit.
    std::string text(40000, 'x');
    ASSERT_EQ(m.BeginEncode(701), 1);
    m.SetString(0, text.c_str());
    m.SetString(1, text.c_str());
    // Each text would fit alone, but 12 + 2 * 40001 = 80014 is over 65535.
    EXPECT_EQ(m.Encode(&out, &n), 0);
}

// ---- reading ----------------------------------------------------------------------

TEST(ClientWireRead, GettersCopyRules) {
    // A getter's index counts fields of its own type, not positions in the format: the %d is the
    // fifth field here, yet GetShort reads it at index 0.
    PQMessage m(&Formats());
    Value text{7, 0, 0, "abcdef"};
    Value blob{8, 0, 0, "\x01\x02\x03"};
    Value num{1, 5, 0, ""};
    const Bytes b =
        ReferenceEncode(638, {num, text, text, blob, Value{0, -2, 0, ""}});  // "%i %s %s %b %d"
    ASSERT_EQ(m.Decode(b.data(), b.size()), 1);

    char small[5];
    std::memset(small, 'Z', sizeof small);
    // The capacity leaves out the NUL, so the buffer must be one byte larger than the number
    // passed. A text that is too long is cut and terminated, and the 0 result is the only sign of
    // the cut.
    EXPECT_EQ(m.GetString(0, small, 4), 0) << "did not fit";
    EXPECT_STREQ(small, "abcd");  // capacity characters and the NUL: 5 bytes
    char exact[7];
    EXPECT_EQ(m.GetString(1, exact, 6), 1);
    EXPECT_STREQ(exact, "abcdef");
    EXPECT_EQ(m.GetString(2, exact, 6), 0) << "only two texts";
    EXPECT_EQ(m.GetStringLength(1), 6);

    uint8_t large[10] = {};
    EXPECT_EQ(m.GetBlob(0, large, sizeof large), 1) << "a larger buffer takes the whole blob";
    EXPECT_EQ(large[2], 3);
    uint8_t two[2] = {};
    // A blob that doesn't fit is copied as far as the buffer reaches, here the bytes 1 and 2, and
    // still reports 0.
    EXPECT_EQ(m.GetBlob(0, two, 2), 0);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(m.GetBlobLength(0), 3);
    // Absent is -1, which keeps it distinct from a blob that is present but empty.
    EXPECT_EQ(m.GetBlobLength(1), -1);

    int16_t s = 0;
    EXPECT_EQ(m.GetShort(0, &s), 1);
    EXPECT_EQ(s, -2);
    int32_t untouched = 77;
    EXPECT_EQ(m.GetInt(1, &untouched), 0);
    EXPECT_EQ(untouched, 77) << "a bad index leaves the target untouched";
    // With no float in the format the index is refused before the null target could matter.
    EXPECT_EQ(m.GetFloat(0, nullptr), 0);

    int16_t type, index;
    // Here the first argument is the position in the format: position 3 of "%i %s %s %b %d" is the
    // blob, the first of its type. Position 5 is past the five fields.
    EXPECT_EQ(m.GetFieldType(3, &type, &index), 1);
    EXPECT_EQ(type, kFieldBlob);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m.GetFieldType(5, &type, &index), 0);
}

TEST(ClientWireRead, ReuseAcrossKindsAndSizes) {
    // One object through decode, build, a large decode and a clear: nothing of an
    // earlier message leaks into the next.
    PQMessage m(&Formats());
    std::string longText(3000, 'q');
    const Bytes big = ReferenceEncode(801, {Value{7, 0, 0, longText}});
    ASSERT_EQ(m.Decode(big.data(), big.size()), 1);
    EXPECT_EQ(m.GetStringLength(0), 3000);
    ASSERT_EQ(m.BeginEncode(602), 1);
    EXPECT_EQ(m.GetStringLength(0), -1);
    // Index 0 is valid for this format, but reading it fails until a value has been set; the
    // getter doesn't report a default zero.
    EXPECT_EQ(m.GetInt(0, nullptr), 0) << "nothing set yet";
    m.SetInt(0, 9);
    const uint8_t* out;
    uint32_t n;
    ASSERT_EQ(m.Encode(&out, &n), 1);
    EXPECT_EQ(n, 16u);
    const Bytes small = ReferenceEncode(104, {Value{7, 0, 0, "me"}});
    ASSERT_EQ(m.Decode(small.data(), small.size()), 1);
    PQString s;
    EXPECT_EQ(m.GetString(0, &s), 1);
    EXPECT_TRUE(s == "me");
    m.Clear();
    EXPECT_EQ(m.GetState(), PQMessage::kEmpty);
    EXPECT_EQ(m.GetId(), 0);
    EXPECT_EQ(m.GetString(0, &s), 0);
}

// ---- bundles ----------------------------------------------------------------------

TEST(ClientWireBundle, InnerMessagesInOrder) {
    // The three messages take 16, 16 and 26 bytes, so the bundle's blob is 58 bytes of complete
    // messages laid end to end, each with its own header.
    const Bytes a = ReferenceEncode(602, {Value{1, 11, 0, ""}});
    const Bytes b = ReferenceEncode(104, {Value{7, 0, 0, "bob"}});
    const Bytes c =
        ReferenceEncode(704, {Value{1, 2, 0, ""}, Value{1, 0, 0, ""}, Value{8, 0, 0, "xy"}});
    Value blob{8, 0, 0, ""};
    for (const Bytes* p : {&a, &b, &c}) blob.bytes.append(p->begin(), p->end());
    const Bytes bundle = ReferenceEncode(1, {blob});

    PQMessage outer(&Formats());
    ASSERT_EQ(outer.Decode(bundle.data(), bundle.size()), 1);
    BundleReader reader(&Formats());
    // Load returns the number of bytes to walk, the length of the blob without the bundle's own
    // header and length prefix.
    ASSERT_EQ(reader.Load(outer), static_cast<int32_t>(blob.bytes.size()));
    // The current message is reused for every inner message.
    PQMessage current(&Formats());
    PQMessageHeader h;
    std::vector<int32_t> ids;
    while (reader.Next(&current, &h) == 1) {
        ids.push_back(h.id);
        EXPECT_EQ(current.GetState(), PQMessage::kDecoded);
        // Each inner message must end at its own total length; running on into the next one would
        // show here as a longer buffer.
        EXPECT_EQ(current.GetBufferLength(), h.totalLength);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{602, 104, 704}));
    // The Next that finds the end leaves the last message in place, so the blob "xy" of 704 can
    // still be read.
    EXPECT_EQ(current.GetBlobLength(0), 2);
    // The bundle itself is untouched by the walk.
    EXPECT_EQ(outer.GetBlobLength(0), static_cast<int32_t>(blob.bytes.size()));
}

TEST(ClientWireBundle, NestedBundleIsAnInnerMessage) {
    // A format without fields, so each copy is a bare 12-byte header and the two together make the
    // 24 bytes expected from the deeper reader.
    const Bytes keep = ReferenceEncode(207, {});
    Value innerBlob{8, 0, 0,
                    std::string(keep.begin(), keep.end()) + std::string(keep.begin(), keep.end())};
    const Bytes inner = ReferenceEncode(1, {innerBlob});
    Value outerBlob{8, 0, 0, std::string(inner.begin(), inner.end())};
    const Bytes outer = ReferenceEncode(1, {outerBlob});

    BundleReader reader(&Formats());
    ASSERT_GT(reader.Load(outer.data(), static_cast<uint32_t>(outer.size())), 12);
    PQMessage current(&Formats());
    PQMessageHeader h;
    // Next hands the nested bundle over as one ordinary message and doesn't unfold it, so the
    // outer reader is finished after this single step.
    ASSERT_EQ(reader.Next(&current, &h), 1);
    EXPECT_EQ(h.id, kBundleMessageId);
    // The dispatcher follows it with a reader of its own (up to kMaxBundleDepth).
    BundleReader deeper(&Formats());
    ASSERT_EQ(deeper.Load(current), 24);
    PQMessage innermost(&Formats());
    int n = 0;
    while (deeper.Next(&innermost, &h) == 1) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(reader.Next(&current, &h), 0);
}

// ---- PQString ---------------------------------------------------------------------

TEST(ClientWirePQString, CopiesAndCompares) {
    PQString empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(empty == nullptr);
    EXPECT_TRUE(empty != nullptr);

    PQString a("hello");
    // Capacity counts characters without the NUL, and a new string gets exactly the length of its
    // text.
    EXPECT_EQ(a.GetCapacity(), 5);
    PQString b(a);
    EXPECT_TRUE(b == "hello");
    // Together with the next check this rules out a comparison that stops at the shorter text: a
    // prefix on either side is not equal.
    EXPECT_FALSE(b == "hell");
    EXPECT_FALSE(b == "hello!");
    EXPECT_TRUE(b != "Hello");
    b = "hi";
    EXPECT_EQ(b.GetCapacity(), 5) << "no reallocation when it fits";
    EXPECT_EQ(b.GetLength(), 2);
    b = "a longer text";
    EXPECT_EQ(b.GetCapacity(), 13);
    b = a;
    EXPECT_TRUE(b == "hello");
    PQString& same = b;
    // The buffer must survive being both source and target; releasing it before the copy would
    // lose the text.
    b = same;  // assigned to itself
    EXPECT_TRUE(b == "hello");
    PQString moved(std::move(b));
    EXPECT_TRUE(moved == "hello");
    PQString null(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.GetLength(), 0);
}

// ---- BlockList --------------------------------------------------------------------

TEST(ClientWireBlockList, OrderRemovalAndPooling) {
    // The list holds pointers to the caller's items, so items must outlive their use in it. Its
    // nodes come from blocks: 25 of them take three.
    BlockListOf<int> list;
    int items[25];
    for (int i = 0; i < 25; ++i) {
        items[i] = i;
        list.AddTail(&items[i]);
    }
    EXPECT_EQ(list.GetCount(), 25);
    EXPECT_EQ(list.GetBlockCount(), 3);
    // Head, tail and middle are removed in turn, since each relinks different neighbours. Removing
    // 12 again finds nothing and returns false.
    EXPECT_TRUE(list.Remove(&items[0]));
    EXPECT_TRUE(list.Remove(&items[24]));
    EXPECT_TRUE(list.Remove(&items[12]));
    EXPECT_FALSE(list.Remove(&items[12]));
    list.AddHead(&items[12]);
    std::vector<int> seen;
    for (BlockList::Position p = list.GetHeadPosition(); p;)
        seen.push_back(*BlockListOf<int>::GetNext(p));
    // Item 12 went back in at the head, so the order is 12, then 1 to 11, then 13 to 23. The
    // backward walk must give the exact reverse, which checks both link directions.
    std::vector<int> expected = {12};
    for (int i = 1; i < 24; ++i)
        if (i != 12) expected.push_back(i);
    EXPECT_EQ(seen, expected);
    seen.clear();
    for (BlockList::Position p = list.GetTailPosition(); p;)
        seen.push_back(*BlockListOf<int>::GetPrev(p));
    EXPECT_EQ(seen, std::vector<int>(expected.rbegin(), expected.rend()));
    // Removed nodes are reused: many add/remove cycles allocate no new block.
    for (int k = 0; k < 1000; ++k) {
        list.AddTail(&items[0]);
        EXPECT_EQ(list.RemoveTail(), &items[0]);
    }
    // A node leaked in each cycle would have needed 1000 more nodes and so raised this count.
    EXPECT_EQ(list.GetBlockCount(), 3);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    // On an empty list, reading or removing the head gives null, so callers can test the result
    // instead of checking IsEmpty first.
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(items[5], 5) << "items are never deleted";
    // Positions: insert around one and find by index.
    BlockList::Position mid = list.AddTail(&items[2]);
    // The list was emptied above, so the two inserts around item 2 give exactly 1, 2, 3. Index 3
    // is one past the end and yields a null position.
    list.InsertBefore(mid, &items[1]);
    list.InsertAfter(mid, &items[3]);
    EXPECT_EQ(BlockListOf<int>::GetAt(list.FindIndex(0)), &items[1]);
    EXPECT_EQ(BlockListOf<int>::GetAt(list.FindIndex(2)), &items[3]);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    // Inserting after the last node must also move the tail, or later AddTail calls would link
    // behind the wrong node.
    EXPECT_EQ(list.GetTail(), &items[3]);
}

}  // namespace
