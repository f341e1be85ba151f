// The shared game message records: their bytes as every peer sends them, and what the
// checked readers take from a received message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/scene/netmsg.h"
#include "online/netrecords.h"

namespace {

using netrec::Bytes;

// Wraps the bytes as a message that came over the network from player 5. The size is passed as it
// is, so a record cut short reaches the readers as short as the test made it.
NetMsg Received(const Bytes& bytes) {
    return NetMsg(5, bytes.data(), static_cast<uint32_t>(bytes.size()), NetOrigin::Network);
}

// Works on its own copy, so one valid record can serve several bad cases. The caller must leave 8
// bytes from the given offset; in the 16-byte records used here, offset 8 is exactly the last
// double.
Bytes WithDouble(Bytes bytes, size_t at, double value) {
    std::memcpy(bytes.data() + at, &value, 8);
    return bytes;
}

// The literal bytes pin the layout that peers share: the type comes first in 4 bytes, low byte
// first. Changing a field's order or width would still pass a test that only reads back what it
// wrote, but not this one.
TEST(NetRecords, AreWrittenAsPeersSendThem) {
    EXPECT_EQ(netrec::MakeHead(3, 1234.5),
              (Bytes{0x06, 0, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0x4A, 0x93, 0x40}));
    // The length in bytes 4 and 5 counts the closing zero: "Bob: hi" has 7 letters, so it is 8.
    // The private flag follows as one byte, and the text starts at offset 7.
    EXPECT_EQ(netrec::MakeChat("Bob: hi", false),
              (Bytes{0x05, 0, 0, 0, 0x08, 0, 0, 'B', 'o', 'b', ':', ' ', 'h', 'i', 0}));
    EXPECT_EQ(netrec::MakeChat("x", true), (Bytes{5, 0, 0, 0, 2, 0, 1, 'x', 0}));
    // The type is 7001, 0x1B59 in hexadecimal. Persona, x (320 is 0x0140) and y (240 is 0xF0) take
    // 4 bytes each, which puts the cash at offset 16 and makes the record 24 bytes long.
    EXPECT_EQ(netrec::MakePersona(4, 320, 240, 5000.0),
              (Bytes{0x59, 0x1B, 0, 0, 0x04, 0, 0, 0, 0x40, 0x01, 0,    0,
                     0xF0, 0,    0, 0, 0,    0, 0, 0, 0,    0x88, 0xB3, 0x40}));
    EXPECT_EQ(netrec::MakeMove(100, 200, 3),
              (Bytes{0x5A, 0x1B, 0, 0, 0x64, 0, 0, 0, 0xC8, 0, 0, 0, 0x03, 0, 0, 0}));
    // A hello is nothing but its type, 7000 or 0x1B58.
    EXPECT_EQ(netrec::MakeHello(), (Bytes{0x58, 0x1B, 0, 0}));
    EXPECT_EQ(netrec::MakeBankroll(5000.0).size(), 16u);
    EXPECT_EQ(netrec::MakeGift(10.0)[0], 8);
}

// The amounts are exact in binary, so they can be compared for equality after the trip.
TEST(NetRecords, ReadBackWhatWasWritten) {
    netrec::Head head;
    ASSERT_TRUE(netrec::ReadHead(Received(netrec::MakeHead(9, 12.25)), head));
    EXPECT_EQ(head.persona, 9);
    EXPECT_EQ(head.cash, 12.25);
    netrec::Chat chat;
    ASSERT_TRUE(netrec::ReadChat(Received(netrec::MakeChat("Bob: hi", true)), chat));
    EXPECT_EQ(chat.text, "Bob: hi");
    EXPECT_TRUE(chat.isPrivate);
    netrec::Persona persona;
    ASSERT_TRUE(netrec::ReadPersona(Received(netrec::MakePersona(4, 320, 240, 50.0)), persona));
    EXPECT_EQ(persona.x, 320);
    EXPECT_EQ(persona.y, 240);
    netrec::Move move;
    ASSERT_TRUE(netrec::ReadMove(Received(netrec::MakeMove(100, 200, 3)), move));
    EXPECT_EQ(move.player, 3);
}

// What a reader makes of a received message that is not as a peer sends it.
TEST(NetRecords, ReceivedRecordsAreCheckedBeforeUse) {
    // Not-a-number compares false with everything, so a reader that only asked whether the amount
    // is below 0 would let it through. It needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Bytes head = netrec::MakeHead(3, 10.0);
    Bytes gift = netrec::MakeGift(10.0);
    Bytes persona = netrec::MakePersona(4, 10, 10, 1.0);
    // Each message is given to all five readers, and the flags say which of them must accept it.
    // This catches a reader that skips the type check as well as one that trusts the contents.
    struct Case {
        const char* what;
        Bytes bytes;
        bool head, bankroll, gift, persona, chat;
    };
    // The short cases cut at different places: a head of 15 bytes instead of 16, a persona of 20
    // that ends in the middle of its cash, a chat of 6 that lacks the last byte of its 7-byte
    // header. The chat of length 9 has just 3 bytes of text behind it.
    const Case cases[] = {
        {"a head one byte short", Bytes(head.begin(), head.end() - 1), false, false, false, false,
         false},
        {"a head with no cash", WithDouble(head, 8, nan), false, false, false, false, false},
        {"a head below 0", WithDouble(head, 8, -1.0), false, false, false, false, false},
        {"a head of another type", netrec::MakeBankroll(1.0), false, true, false, false, false},
        {"a bankroll of infinity", WithDouble(netrec::MakeBankroll(1.0), 8, inf), false, false,
         false, false, false},
        {"a gift of 0", WithDouble(gift, 8, 0.0), false, false, false, false, false},
        {"a gift below 0", WithDouble(gift, 8, -50.0), false, false, false, false, false},
        {"a gift of no amount", WithDouble(gift, 8, nan), false, false, false, false, false},
        {"a gift", gift, false, false, true, false, false},
        {"a persona short", Bytes(persona.begin(), persona.begin() + 20), false, false, false,
         false, false},
        {"a chat whose text runs past the end", Bytes{5, 0, 0, 0, 9, 0, 0, 'a', 'b', 0}, false,
         false, false, false, false},
        {"a chat of length 0", Bytes{5, 0, 0, 0, 0, 0, 0}, false, false, false, false, false},
        {"a chat without its header", Bytes{5, 0, 0, 0, 1, 0}, false, false, false, false, false},
        {"an empty message", Bytes{}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as every case fails on the same lines.
        SCOPED_TRACE(c.what);
        const NetMsg m = Received(c.bytes);
        netrec::Head h;
        double value = 0;
        netrec::Persona p;
        netrec::Chat chat;
        EXPECT_EQ(netrec::ReadHead(m, h), c.head);
        EXPECT_EQ(netrec::ReadBankroll(m, value), c.bankroll);
        EXPECT_EQ(netrec::ReadGift(m, value), c.gift);
        EXPECT_EQ(netrec::ReadPersona(m, p), c.persona);
        EXPECT_EQ(netrec::ReadChat(m, chat), c.chat);
    }
}

// Two ways of correcting are used. An unknown persona becomes 0, not the nearest valid one, while
// coordinates are moved to the nearest edge of the screen: x to 0 to 639, y to 0 to 479. So 9000
// becomes 479 and -40 becomes 0.
TEST(NetRecords, OutOfRangeValuesAreBroughtIntoRange) {
    netrec::Head head;
    ASSERT_TRUE(netrec::ReadHead(Received(netrec::MakeHead(200, 1.0)), head));
    EXPECT_EQ(head.persona, 0);
    netrec::Persona persona;
    ASSERT_TRUE(netrec::ReadPersona(Received(netrec::MakePersona(10, -40, 9000, 1.0)), persona));
    EXPECT_EQ(persona.persona, 0);
    EXPECT_EQ(persona.x, 0);
    EXPECT_EQ(persona.y, 479);
    netrec::Move move;
    ASSERT_TRUE(netrec::ReadMove(Received(netrec::MakeMove(700, -1, 2)), move));
    EXPECT_EQ(move.x, 639);
    EXPECT_EQ(move.y, 0);
    // A chat text without its zero ends at the record's end; a long one is cut.
    netrec::Chat chat;
    ASSERT_TRUE(netrec::ReadChat(Received(Bytes{5, 0, 0, 0, 3, 0, 0, 'a', 'b', 'c'}), chat));
    EXPECT_EQ(chat.text, "abc");
    // The length says 4, but the text stops at the first zero inside it, so the "c" behind that is
    // dropped.
    ASSERT_TRUE(netrec::ReadChat(Received(Bytes{5, 0, 0, 0, 4, 0, 0, 'a', 0, 'c', 0}), chat));
    EXPECT_EQ(chat.text, "a");
    // 2000 letters are accepted, not refused, and come back with exactly kMaxChatText of them.
    ASSERT_TRUE(netrec::ReadChat(Received(netrec::MakeChat(std::string(2000, 'x'), false)), chat));
    EXPECT_EQ(chat.text.size(), netrec::kMaxChatText);
}

}  // namespace
