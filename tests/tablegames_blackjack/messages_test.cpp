// The table's messages: their records, and what the mailbox keeps or refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tablegames/blackjack/messages.h"

namespace bjtest {
namespace {

using namespace blackjack;

// The braces in the return pass two pointers, which picks the vector's range constructor, so the
// bytes between them are copied before the local array goes.
std::vector<uint8_t> Bet(double v) {
    uint8_t b[kBetBytes];
    EncodeBet(v, b);
    return {b, b + sizeof b};
}
std::vector<uint8_t> Action(int32_t a, int32_t hand) {
    uint8_t b[kActionBytes];
    EncodeAction(a, hand, b);
    return {b, b + sizeof b};
}
// The seed is fixed so that a test can find it again in the shoe the mailbox keeps.
std::vector<uint8_t> Shoe(int32_t decks) {
    ShoeState state;
    state.decks = decks;
    state.seed = 12345;
    uint8_t b[kShoeMessageBytes];
    EncodeShoeMessage(state, b);
    return {b, b + sizeof b};
}

class Mailbox : public ::testing::Test {
protected:
    // The host sits at seat 0 and the local player at seat 2, so that the two senders whose shoes
    // are accepted differ. All seats are occupied, and bets run from 10 to 500.
    void SetUp() override {
        context.localPlayer = 2;
        context.shoeSender = 0;
        for (bool& o : context.occupied) o = true;
        context.minimum = 10;
        context.maximum = 500;
    }
    Received Send(int32_t sender, const std::vector<uint8_t>& bytes) {
        return box.Receive(sender, bytes.data(), bytes.size(), context);
    }
    TableMailbox box;
    MailboxContext context;
};

TEST_F(Mailbox, RecordsAsTheyGoOnTheWire) {
    const std::vector<uint8_t> hit = Action(1, 0);
    // The type comes first in four bytes, lowest byte first: 0x1F43 is 8003. The hand follows in
    // the fifth byte. The action code is part of the type, 8002 + 1 here and 8002 + 2 for the
    // next.
    EXPECT_EQ(hit, (std::vector<uint8_t>{0x43, 0x1F, 0, 0, 0}));
    EXPECT_EQ(Action(2, 1), (std::vector<uint8_t>{0x44, 0x1F, 0, 0, 1}));
    uint8_t join[4];
    EncodeJoin(join);
    EXPECT_EQ(std::vector<uint8_t>(join, join + 4), (std::vector<uint8_t>{0x40, 0x1F, 0, 0}));
    const std::vector<uint8_t> bet = Bet(25);
    EXPECT_EQ(bet.size(), 12u);
    double v;
    // The amount starts at byte 4, right behind the type, where a double need not be aligned, so
    // it is copied out instead of read in place.
    std::memcpy(&v, bet.data() + 4, 8);
    EXPECT_EQ(v, 25);
}

TEST_F(Mailbox, TheGateOpensWithTheHostsShoe) {
    EXPECT_EQ(Send(1, Bet(20)), Received::kDropped) << "a bet before the shoe";
    EXPECT_EQ(Send(3, Shoe(2)), Received::kDropped) << "a shoe from a player not the host";
    EXPECT_FALSE(box.gateOpen);
    std::vector<uint8_t> bad = Shoe(2);
    // Spoils one byte of the deck order; the host is the right sender, so the refusal must come
    // from the contents.
    bad[12] = 255;
    EXPECT_EQ(Send(0, bad), Received::kDropped) << "a deck byte out of range";
    EXPECT_FALSE(box.shoeArrived);
    EXPECT_EQ(Send(0, Shoe(2)), Received::kTaken);
    EXPECT_TRUE(box.gateOpen);
    EXPECT_TRUE(box.shoeArrived);
    EXPECT_EQ(box.shoe.decks, 2);
    EXPECT_EQ(box.shoe.seed, 12345);
    // The table's own shoe (the local copy of what it sent) counts too.
    EXPECT_EQ(Send(2, Shoe(3)), Received::kTaken);
    EXPECT_EQ(box.shoe.decks, 3);
    // The early bet, the shoe from player 3 and the spoiled shoe.
    EXPECT_EQ(box.dropped, 3);
}

TEST_F(Mailbox, SeatsMessagesAreCheckedBeforeTheyAreKept) {
    ASSERT_EQ(Send(0, Shoe(1)), Received::kTaken);
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<uint8_t> bet = Bet(20);
    // Cut off in the middle of the amount; the type is whole, so the record is recognised and
    // refused for its length.
    const std::vector<uint8_t> shortBet(bet.begin(), bet.begin() + 8);
    struct Case {
        const char* what;
        int32_t sender;
        std::vector<uint8_t> bytes;
        Received expected;
    } cases[] = {
        {"a bet", 1, Bet(20), Received::kTaken},
        {"no bet", 1, Bet(0), Received::kTaken},
        {"a bet below the minimum", 1, Bet(5), Received::kDropped},
        {"a bet above the maximum", 1, Bet(501), Received::kDropped},
        {"a negative bet", 1, Bet(-20), Received::kDropped},
        {"an infinite bet", 1, Bet(inf), Received::kDropped},
        {"a NaN bet", 1, Bet(std::nan("")), Received::kDropped},
        {"a short bet", 1, shortBet, Received::kDropped},
        {"a hit", 1, Action(1, 0), Received::kTaken},
        {"a sender without a seat", 7, Action(1, 0), Received::kDropped},
        {"a negative sender", -1, Action(1, 0), Received::kDropped},
        {"a long action", 1, {0x43, 0x1F, 0, 0, 0, 0}, Received::kDropped},
        {"another type", 1, {0x39, 0x30, 0, 0, 0}, Received::kNotOurs},
        {"three bytes", 1, {0x43, 0x1F, 0}, Received::kNotOurs},
    };
    // kDropped is for a message of the table's own that fails a check. kNotOurs is for another
    // type, such as 0x3039, or for fewer bytes than a type takes.
    for (const Case& c : cases) EXPECT_EQ(Send(c.sender, c.bytes), c.expected) << c.what;
    // A bet of 0 passes although the minimum is 10, and it replaces the 20 kept before it; the
    // refused bets after it changed nothing.
    EXPECT_EQ(box.pendingBets[1], 0);  // the last kept bet was "no bet"
    // The hit was queued once; the long action with the same type added nothing.
    ASSERT_EQ(box.actions[1].size(), 1u);
    EXPECT_EQ(box.actions[1].front(), 1);
    // A seat without a player sends nothing that counts.
    context.occupied[3] = false;
    EXPECT_EQ(Send(3, Bet(20)), Received::kDropped);
    // Insurance answers become 0 or 1.
    EXPECT_EQ(Send(4, {0x48, 0x1F, 0, 0, 7}), Received::kTaken);
    EXPECT_EQ(box.insuranceAnswers[4], 1);
    EXPECT_EQ(Send(4, {0x48, 0x1F, 0, 0, 0}), Received::kTaken);
    EXPECT_EQ(box.insuranceAnswers[4], 0);
    // Every action type queues its code.
    for (int32_t a = 1; a <= 5; ++a) EXPECT_EQ(Send(0, Action(a, 0)), Received::kTaken);
    // Actions queue up in the order of arrival, whereas a new bet or insurance answer replaces the
    // former one.
    EXPECT_EQ(box.actions[0], (std::deque<int32_t>{1, 2, 3, 4, 5}));
    box.ClearSeat(0);
    EXPECT_TRUE(box.actions[0].empty());
}

TEST_F(Mailbox, MoneyRecords) {
    ASSERT_EQ(Send(0, Shoe(1)), Received::kTaken);
    SeatRecord record;
    record.occupied = 3;
    record.money[0] = 100;
    record.money[1] = 250.5;
    record.money[4] = 0;
    uint8_t bytes[kMoneyBytes];
    EncodeMoney(record, bytes);
    // The bytes are changed below and refused, so this shows first that the untouched record is
    // accepted.
    EXPECT_EQ(Send(1, {bytes, bytes + sizeof bytes}), Received::kTaken);
    EXPECT_EQ(box.records[1], record);
    struct Bad {
        const char* what;
        // The amounts are doubles from byte 8 on, so 8 + 16 is money[2] and 8 + 32 is money[4].
        size_t offset;
        double value;
    } bad[] = {{"a negative amount", 8 + 16, -2.0},
               {"an infinite amount", 8, std::numeric_limits<double>::infinity()},
               {"a NaN amount", 8 + 32, std::nan("")}};
    for (const Bad& b : bad) {
        uint8_t copy[kMoneyBytes];
        std::memcpy(copy, bytes, sizeof copy);
        std::memcpy(copy + b.offset, &b.value, 8);
        EXPECT_EQ(Send(2, {copy, copy + sizeof copy}), Received::kDropped) << b.what;
    }
    uint8_t many[kMoneyBytes];
    std::memcpy(many, bytes, sizeof many);
    // Byte 4 holds the low byte of occupied; 6 is more than the table's five seats.
    many[4] = 6;
    EXPECT_EQ(Send(2, {many, many + sizeof many}), Received::kDropped);
    // A refused record leaves nothing behind, not even the amounts that were valid.
    EXPECT_EQ(box.records[2], SeatRecord());
    box.records[1].occupied = 0;
    box.ResetRecords();
    EXPECT_EQ(box.records[1], SeatRecord());
}

TEST_F(Mailbox, JoinersAndSeatPlaces) {
    // No shoe has been sent in this test, so a join is taken while the gate is still closed.
    EXPECT_EQ(Send(3, {0x40, 0x1F, 0, 0}), Received::kTaken);
    EXPECT_EQ(Send(9, {0x40, 0x1F, 0, 0}), Received::kDropped);
    EXPECT_EQ(box.joining, (std::vector<int32_t>{3}));
    // The local player always sits at the bottom (position 4).
    const int32_t rotation[5][5] = {
        {4, 0, 1, 2, 3}, {3, 4, 0, 1, 2}, {2, 3, 4, 0, 1}, {1, 2, 3, 4, 0}, {0, 1, 2, 3, 4}};
    for (int32_t local = 0; local < 5; ++local)
        for (int32_t seat = 0; seat < 5; ++seat)
            EXPECT_EQ(DisplayPosition(local, seat), rotation[local][seat]) << local << seat;
    EXPECT_EQ(SeatLayout(4).handX, 338);
    EXPECT_EQ(SeatLayout(0).markerY, 188);
}

// A flood of refusals writes one line per sender, type and reason within the quiet
// time; the first line after it counts what it held back.
TEST_F(Mailbox, RefusalsAreLoggedOncePerQuietTime) {
    uint64_t now = 1000;
    std::vector<std::string> lines;
    // Clock and output are replaced, so that the test moves the time itself and reads the lines
    // without waiting.
    box.log.clock = [&] { return now; };
    box.log.sink = [&](const std::string& line) { lines.push_back(line); };
    for (int i = 0; i < 50; ++i) Send(1, Bet(20));  // before the shoe
    Send(3, Bet(20));                               // another sender
    Send(1, Shoe(2));                               // another type and reason
    // Refusals are counted whether or not they are logged: 50 early bets, one from player 3 and
    // one shoe from a player who is not the host.
    EXPECT_EQ(box.dropped, 52);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("message 8002 from player 1 dropped: before the shoe"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("from player 3"), std::string::npos);
    EXPECT_NE(lines[2].find("8001"), std::string::npos);
    // The last millisecond of the quiet time that began with the first line at 1000; the refusal
    // is held back and counted.
    now += RefusalLog::kQuietMs - 1;
    Send(1, Bet(20));
    EXPECT_EQ(lines.size(), 3u) << "still quiet";
    // The quiet time ends at exactly kQuietMs after the line, not one later.
    now += 1;
    Send(1, Bet(20));
    ASSERT_EQ(lines.size(), 4u);
    // Of the 50 early bets one was logged and 49 held back, and the one in the last quiet
    // millisecond makes 50.
    EXPECT_NE(lines[3].find("(50 more since the last line)"), std::string::npos) << lines[3];
    now += RefusalLog::kQuietMs;
    Send(1, Bet(20));
    ASSERT_EQ(lines.size(), 5u);
    // The count starts afresh with each line, so after a quiet time without refusals the note is
    // left out.
    EXPECT_EQ(lines[4].find("more since"), std::string::npos) << "nothing held back";
}

}  // namespace
}  // namespace bjtest
