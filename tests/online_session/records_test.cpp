// The user records on the service: the cash (1) and the possessions (2), stored with a
// byte 1 after their data under "TrombleGoodies". Only the service's "no such record"
// answer writes the defaults; a refused, short or unanswered read writes nothing and
// loses nothing. Waits for the service are bounded.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "host/clock.h"
#include "tests/online_session/session_fixture.h"

namespace onlinetest {
namespace {

using LoadFault = FakeSession::LoadFault;
using SaveFault = FakeSession::SaveFault;

std::vector<uint8_t> CashRecord(double amount) {
    std::vector<uint8_t> bytes(9, 1);
    std::memcpy(bytes.data(), &amount, 8);
    return bytes;
}

// Golden bytes of the defaults: 5000.0 then 1; 1, 1, 1, 251 zeros, then 1.
const std::vector<uint8_t> kDefaultCash = {0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0xB3, 0x40, 0x01};
std::vector<uint8_t> DefaultPossessions() {
    std::vector<uint8_t> bytes(255, 0);
    bytes[0] = bytes[1] = bytes[2] = 1;
    bytes[254] = 1;
    return bytes;
}

TEST(DefaultRecords, HaveTheirGoldenBytes) {
    unsigned char bytes[255];
    uint32_t length = 0;
    // The buffer has to hold the larger record, 255 bytes with its mark; the length comes back
    // through the last argument, 9 for the cash and 255 for the possessions. A number without
    // defaults, such as 3, is answered with false.
    ASSERT_TRUE(OnlineSession::DefaultRecord(1, bytes, length));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), kDefaultCash);
    ASSERT_TRUE(OnlineSession::DefaultRecord(2, bytes, length));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length), DefaultPossessions());
    EXPECT_FALSE(OnlineSession::DefaultRecord(3, bytes, length));
}

// Loading the cash: what the service answers, against what the game ends with.
TEST_F(SessionTest, LoadingTheCashWritesOnlyWhatCameWhole) {
    struct Case {
        const char* what;
        bool stored;  // the service holds record 1 (1234.5)
        LoadFault fault;
        uint32_t shortLength;
        int32_t delay;  // polls answering "pending" first
        bool retry;
        bool loaded;  // LoadOnlineBankroll's answer
        double cash;  // the amount afterwards (it starts at 77)
        bool defaultsWritten;
        bool failure;  // a connection failure is queued
    };
    // "Refused, no record" shows that a missing record alone is no reason to write: the service
    // must say so. A short answer and a pending one both return false without ending the session,
    // while a refusal or silence counts as a connection failure.
    const Case cases[] = {
        {"stored", true, LoadFault::kNone, 0, 0, false, true, 1234.5, false, false},
        {"stored after three polls", true, LoadFault::kNone, 0, 3, true, true, 1234.5, false,
         false},
        {"no such record", false, LoadFault::kNone, 0, 0, true, true, 5000.0, true, false},
        {"refused", true, LoadFault::kRefused, 0, 0, true, false, 77.0, false, true},
        {"refused, no record", false, LoadFault::kRefused, 0, 0, true, false, 77.0, false, true},
        {"short", true, LoadFault::kShort, 5, 0, true, false, 77.0, false, false},
        {"never answered", true, LoadFault::kNeverAnswered, 0, 0, true, false, 77.0, false, true},
        {"pending, no wait", true, LoadFault::kNone, 0, 2, false, false, 77.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that fails leaves the crash room here, and FailureQueued reads this value, so
        // without the reset the next row would look failed too.
        game->pendingRoom = -1;
        // A new fake for each row keeps records, faults and save counts from carrying over.
        FakeSession& s = GoOnline();
        if (c.stored) s.StoreRecord(1, CashRecord(1234.5));
        s.SetLoadFault(1, c.fault, c.shortLength);
        s.SetLoadDelay(1, c.delay);
        double cash = 77.0;
        EXPECT_EQ(game->LoadOnlineBankroll(cash, c.retry), c.loaded);
        EXPECT_EQ(cash, c.cash);
        EXPECT_EQ(s.DefaultsWritten(), c.defaultsWritten);
        // Loading the cash alone creates both records, so the possessions are compared too.
        if (c.defaultsWritten) {
            EXPECT_EQ(s.Record(1), kDefaultCash);
            EXPECT_EQ(s.Record(2), DefaultPossessions());
        } else {
            EXPECT_EQ(s.SaveCount(1) + s.SaveCount(2), 0);  // nothing stored over the record
        }
        // This check comes last because a queued failure ends the session here and deletes the
        // fake that `s` refers to.
        EXPECT_EQ(FailureQueued(), c.failure);
    }
}

TEST_F(SessionTest, LoadingThePossessionsTakesAWhole254ByteBlock) {
    FakeSession& s = GoOnline();
    // Bytes 0 to 253 are data and byte 254 is the mark. The block below has room for the data
    // only, so copying the mark as well would overrun it.
    std::vector<uint8_t> stored(255, 7);
    stored[254] = 1;
    s.StoreRecord(2, stored);
    uint8_t block[254] = {};
    ASSERT_TRUE(game->LoadOnlineInventory(block, true));
    EXPECT_EQ(std::vector<uint8_t>(block, block + 254), std::vector<uint8_t>(254, 7));

    s.SetLoadFault(2, LoadFault::kShort, 200);
    // Only the first byte is 9 and the rest are 0. Had the 200 bytes that came been copied, both
    // kept[0] and kept[1] would now be 7.
    uint8_t kept[254] = {9};
    EXPECT_FALSE(game->LoadOnlineInventory(kept, true));
    EXPECT_EQ(kept[0], 9);
    EXPECT_EQ(kept[1], 0);
}

TEST_F(SessionTest, TheDefaultsAreWrittenOncePerSession) {
    FakeSession& s = GoOnline();
    double cash = 0;
    ASSERT_TRUE(game->LoadOnlineBankroll(cash, true));
    EXPECT_EQ(s.SaveCount(1), 1);
    uint8_t block[254];
    // No second write may happen here: the load finds the record that the cash load stored, so
    // both save counts stay at 1.
    ASSERT_TRUE(game->LoadOnlineInventory(block, true));  // stored by the defaults now
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[3], 0);
    EXPECT_EQ(s.SaveCount(1), 1);
    EXPECT_EQ(s.SaveCount(2), 1);
}

TEST_F(SessionTest, DefaultsThatCannotBeSavedAreAFailure) {
    FakeSession& s = GoOnline();
    s.SetSaveFault(1, SaveFault::kFailedAnswer);
    double cash = 77.0;
    EXPECT_FALSE(game->LoadOnlineBankroll(cash, true));
    // The amount must stay at 77, not become the default 5000, because the service never stored
    // that default.
    EXPECT_EQ(cash, 77.0);
    EXPECT_FALSE(s.DefaultsWritten());
    EXPECT_TRUE(FailureQueued());
}

TEST_F(SessionTest, ARecordLongerThan254BytesIsRefusedBeforeAnythingIsSent) {
    FakeSession& s = GoOnline();
    // The length given to SaveUserRecord leaves out the mark. 254 data bytes become a stored
    // record of 255, which makes 255 data bytes one too many.
    std::vector<uint8_t> data(255, 1);
    EXPECT_EQ(s.SaveUserRecord(2, data.data(), 255, true), session_result::kSaveTooLong);
    EXPECT_EQ(s.CallCount("SaveUserGameData"), 0);
    EXPECT_EQ(s.SaveUserRecord(2, data.data(), 254, true), session_result::kSaved);
    EXPECT_EQ(s.Record(2).size(), 255u);
}

TEST_F(SessionTest, ASavePollsUntilTheServiceAnswers) {
    FakeSession& s = GoOnline();
    s.SetSaveDelay(1, 2);  // answers "waiting" twice, then saved
    // Time is read from the test's clock, which the waits between polls move forward: three polls
    // at 100 ms give the 300 ms expected below.
    const uint32_t start = host::NowMs();
    game->SaveOnlineBankroll(1234.5, true);
    EXPECT_EQ(s.CallCount("SaveUserGameData"), 4);  // the save and three status polls
    EXPECT_GE(host::NowMs() - start, 300u);         // 100 ms between polls
    EXPECT_EQ(s.Record(1), CashRecord(1234.5));
    EXPECT_FALSE(FailureQueued());
}

TEST_F(SessionTest, ASaveWithoutWaitingLeavesTheAnswerForLater) {
    FakeSession& s = GoOnline();
    // Only a pointer is passed, without a length. The temporary vector lives until the whole
    // expression ends, so its bytes are valid during the call.
    EXPECT_EQ(game->SaveOnlineInventory(DefaultPossessions().data(), false),
              session_result::kSavePending);
    EXPECT_FALSE(s.HasRecord(2));
    EXPECT_FALSE(FailureQueued());
}

TEST_F(SessionTest, AnUnansweredSaveEndsAfterTheWaitLimitAsAFailure) {
    FakeSession& s = GoOnline();
    s.SetWaitLimitMs(2000);
    s.SetSaveFault(1, SaveFault::kNeverAnswered);
    const uint32_t start = host::NowMs();
    game->SaveOnlineBankroll(10.0, true);
    // The upper bound leaves 300 ms over the limit, since a wait that goes in steps can end a
    // little after it.
    const uint32_t waited = host::NowMs() - start;
    EXPECT_GE(waited, 2000u);
    EXPECT_LT(waited, 2300u);
    EXPECT_TRUE(FailureQueued());
}

TEST_F(SessionTest, TheWaitLimitIsThirtySecondsUnlessSet) {
    FakeSession& s = GoOnline();
    EXPECT_EQ(s.WaitLimitMs(), 30000u);
    s.SetLoadFault(1, LoadFault::kNeverAnswered);
    const uint32_t start = host::NowMs();
    double cash = 0;
    EXPECT_FALSE(game->LoadOnlineBankroll(cash, true));
    EXPECT_GE(host::NowMs() - start, 30000u);
    EXPECT_LT(host::NowMs() - start, 30300u);
}

TEST_F(SessionTest, TheServerBufferIsPolledWithoutWaitingAndAskedOnce) {
    FakeSession& s = GoOnline();
    s.SetBuffer({1, 2, 3, 4});
    s.SetBufferDelay(2);
    char data[4] = {9, 9, 9, 9};
    // Counts only the calls that returned false. With a delay of 2 the fourth call succeeds and
    // leaves the loop before the counter moves again; the bound of 10 stops a loop that would
    // never end.
    int polls = 0;
    const uint32_t start = host::NowMs();
    while (!game->GetServerBuffer(data, 4, false)) ASSERT_LT(++polls, 10);
    EXPECT_EQ(polls, 3);              // the request, then two polls still waiting
    EXPECT_EQ(host::NowMs(), start);  // no sleep on the caller's thread
    EXPECT_EQ(s.BufferRequests(), 1);
    EXPECT_EQ(std::vector<char>(data, data + 4), (std::vector<char>{1, 2, 3, 4}));
}

TEST_F(SessionTest, AServerBufferWaitedForEndsAtTheLimit) {
    FakeSession& s = GoOnline();
    s.SetWaitLimitMs(1000);
    // So many pending answers can't run out within the limit, so only the limit ends the wait.
    s.SetBufferDelay(1000000);
    char data[4];
    EXPECT_FALSE(game->GetServerBuffer(data, 4, true));
    EXPECT_TRUE(FailureQueued());
}

TEST_F(SessionTest, TheServerBufferIsSetAtOffsetZero) {
    FakeSession& s = GoOnline();
    const char data[3] = {5, 6, 7};
    game->SetServerBuffer(data, 3, true);
    // Comparing the whole buffer shows both the position and the length: bytes ahead of the 5 or
    // after the 7 would fail.
    EXPECT_EQ(s.Buffer(), (std::vector<uint8_t>{5, 6, 7}));
}

}  // namespace
}  // namespace onlinetest
