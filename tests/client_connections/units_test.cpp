// Small pieces of the connections: the timing profile, the texts' fill-in, dotted
// addresses from servers, the shared format table.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgHdr.h"
#include "client/connections/Formats.h"
#include "client/connections/RoomServerHandler.h"
#include "client/connections/ServerConnection.h"
#include "client/connections/Timing.h"

// Pins the exact results of helpers used by the connection code, so a changed wait, parse rule or
// table size fails here. Text fill-in and address parsing run through rows of input and expected
// output. The wipe test depends on its order: encode, find the password in the bytes, wipe, read
// the same storage again.
TEST(ConnectionTiming, TheServicesWaitsAreKeptAndScaledForTests) {
    const ConnectionTiming& real = RealTiming();
    EXPECT_EQ(real.receiveWaitSeconds, 5);
    EXPECT_EQ(real.stopWaitMs, 6000u);
    EXPECT_EQ(real.leaveLostMs, 2000u);
    EXPECT_EQ(real.readyWaitMs, 20000u);
    EXPECT_EQ(real.udpProbeMs, 1000u);
    EXPECT_EQ(real.udpGiveUpMs, 10000u);
    EXPECT_EQ(real.retryDelayMs, 100u);
    EXPECT_EQ(real.retryAttempts, 2);
    EXPECT_GT(real.stopWaitMs, real.receiveWaitSeconds * 1000u);  // a stopped loop ends first

    // Waits are multiplied by the factor, so 6000 ms becomes 300. Five seconds would give 0.25,
    // which is raised to 1, and the attempt count is not scaled.
    const ConnectionTiming fast = ScaledTiming(0.05);
    EXPECT_EQ(fast.stopWaitMs, 300u);
    EXPECT_EQ(fast.udpGiveUpMs, 500u);
    EXPECT_EQ(fast.receiveWaitSeconds, 1);  // a socket wait is whole seconds
    EXPECT_EQ(fast.retryAttempts, 2);
    // 100 ms times 0.00001 is far below one, so this holds the floor of 1 ms.
    EXPECT_EQ(ScaledTiming(0.00001).retryDelayMs, 1u);
}

// Arguments fill the %s places from left to right. An inserted %s is not filled again, a third
// place stays, and %% and %d come out unchanged.
TEST(FillIn, ArgumentsAreNeverReadAsFormats) {
    const struct {
        const char* text;
        std::string a, b, expected;
    } rows[] = {
        {"%s invites you to join Game %s.", "ann", "g1", "ann invites you to join Game g1."},
        {"%s invites you to join Game %s.", "%s%n%2", "%s", "%s%n%2 invites you to join Game %s."},
        {"Private from %s", "<b>x</b>", "", "Private from <b>x</b>"},
        {"no places", "a", "b", "no places"},
        {"100%% %d %s", "x", "", "100%% %d x"},
        {"%s %s %s", "1", "2", "1 2 %s"},
    };
    for (const auto& r : rows) EXPECT_EQ(FillIn(r.text, r.a, r.b), r.expected) << r.text;
}

TEST(DottedAddress, OnlyNumbersAreTakenNeverNames) {
    const struct {
        const char* text;
        const char* expected;  // dotted form of the result, "" for 0
    } rows[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"10.1.2.3", "10.1.2.3"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", ""},
        {"localhost", ""},
        {"example.test", ""},
        {"1.2.3", ""},
        {"1.2.3.4.5", ""},
        {"256.1.1.1", ""},
        {"1.2.3.04", "1.2.3.4"},
        {"1.2.3.4 ", ""},
        {"", ""},
        {"1..2.3", ""},
        {"-1.2.3.4", ""},
        {"0001.2.3.4", ""},
    };
    for (const auto& r : rows) {
        const uint32_t a = ParseDottedAddress(r.text);
        char text[16] = "";
        // The value is already in network order, as inet_ntop expects. On 0 the text stays empty
        // and matches the "" rows.
        if (a) inet_ntop(AF_INET, &a, text, sizeof text);
        EXPECT_STREQ(text, r.expected) << r.text;
    }
}

TEST(FormatTable, MadeOnceAndKeptWithEveryFormat) {
    const MessageFormatList* first = CreateMessageFormatList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateMessageFormatList(), first);
    EXPECT_EQ(GetMessageFormatList(), first);
    EXPECT_EQ(first->GetCount(), 133);
    EXPECT_NE(first->Find(318), nullptr);
}

// A message that carried a password is wiped: nothing of it is left in its storage.
TEST(MessageWipe, NothingOfAPasswordIsLeft) {
    PQMessage m(CreateMessageFormatList());
    ASSERT_TRUE(m.BeginEncode(601));
    m.SetString(0, "bob");
    m.SetString(1, "hunter2");
    const uint8_t machine[16] = {};
    m.SetBlob(0, machine, sizeof machine);
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(m.Encode(&bytes, &length));
    // Without this check the zeros below could pass for a message that never held the password in
    // readable form.
    ASSERT_NE(std::string(reinterpret_cast<const char*>(bytes), length).find("hunter2"),
              std::string::npos);
    m.Wipe();
    EXPECT_EQ(m.GetState(), PQMessage::kEmpty);
    // The length noted before the wipe bounds the loop, since the message itself is now empty.
    const uint8_t* raw = m.GetBuffer();
    for (uint32_t i = 0; i < length; ++i) EXPECT_EQ(raw[i], 0) << i;
}
