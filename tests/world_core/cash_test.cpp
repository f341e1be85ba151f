// The player's cash: the repair of a loaded amount, the settings key off line (read back
// exactly), and the entry minimum of the bars and restaurants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/ini.h"
#include "tests/world_core/world_fixture.h"
#include "world/playercash.h"

namespace worldtest {
namespace {

// Repair changes its argument in place, returns whether it did, and reports an amount above the
// limit through the second argument. The limit itself is allowed: 1e15 stays, while the next
// double above it becomes 1e14.
TEST(WorldCashRepair, AnAmountNotAtLeastZeroBecomesZeroAndOneAboveTheLimitTheRepairedValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with every number, so it fails a test for "at least zero" and is repaired
    // like a negative amount.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double amount, repaired;
        bool changed, aboveLimit;
    } cases[] = {
        {5000.0, 5000.0, false, false},
        {0.0, 0.0, false, false},
        {-3.0, 0.0, true, false},
        {nan, 0.0, true, false},
        {-inf, 0.0, true, false},
        {1e15, 1e15, false, false},
        {std::nextafter(1e15, inf), 1e14, true, true},
        {inf, 1e14, true, true},
    };
    // The flag starts false for each case, so a true can only come from this call. The copy keeps
    // the original amount for the failure message.
    for (const auto& c : cases) {
        double amount = c.amount;
        bool above = false;
        EXPECT_EQ(PlayerCash::Repair(amount, above), c.changed) << c.amount;
        EXPECT_EQ(amount, c.repaired) << c.amount;
        EXPECT_EQ(above, c.aboveLimit) << c.amount;
    }
}

class WorldCash : public WorldTest {
protected:
    // Reads the settings file directly, without PlayerCash, so that the test sees what is stored.
    // "(none)" is the fallback for a missing key.
    std::string CashKey() {
        return host::GetPrivateProfileString("Settings", "Cash", "(none)",
                                             VApplication::SettingsFilePath());
    }
};

// A negative number is kept here, although Repair would make it 0. NaN and the infinities are
// repaired and the new value is written back: "inf" loads as 1e14, leaves "1e+14" in the key and
// shows the box.
TEST_F(WorldCash, OffLineTheKeyIsReadAsItStandsAndRepairedOnlyWhenItIsNoNumber) {
    const struct {
        const char* key;  // null: no key
        double amount;
        const char* written;  // the key after the load
        bool box;
    } cases[] = {
        {nullptr, 5000.0, "(none)", false}, {"1234.5", 1234.5, "1234.5", false},
        {"-3", -3.0, "-3", false},          {"nan", 0.0, "0", false},
        {"inf", 1e14, "1e+14", true},       {"-inf", 0.0, "0", false},
    };
    // The case without a key has to come first, because the later ones write the key and nothing
    // removes it again.
    for (const auto& c : cases) {
        if (c.key) {
            ASSERT_TRUE(app->settingsFile->WriteString("Cash", c.key));
        }
        // Message boxes show up on standard error as "box:" lines, so the capture is placed around
        // the load alone.
        testing::internal::CaptureStderr();
        PlayerCash::Load();
        const std::string boxes = testing::internal::GetCapturedStderr();
        EXPECT_EQ(PlayerCash::Amount(), c.amount) << (c.key ? c.key : "none");
        EXPECT_EQ(CashKey(), c.written) << (c.key ? c.key : "none");
        EXPECT_EQ(boxes.find("box: Congratulations: Either you have cheated") != std::string::npos,
                  c.box)
            << (c.key ? c.key : "none") << boxes;
    }
}

// The comparison is exact, so the key must hold enough digits to give the same double again, even
// for values such as 0.1 that binary cannot hold exactly.
TEST_F(WorldCash, OffLineASavedAmountReadsBackExactly) {
    for (double amount : {1234567.0, 1234567.89, 0.1, 98765432109.87, 5000.0}) {
        PlayerCash::SetAmount(amount);
        PlayerCash::Save(false);
        // Clearing the amount between saving and loading makes a load that does nothing fail the
        // test.
        PlayerCash::SetAmount(0);
        PlayerCash::Load();
        EXPECT_EQ(PlayerCash::Amount(), amount);
    }
}

// A game type text that is not empty takes the place of the room's own minimum: room 351 asks
// 75001, but with "10" it admits a player with 10.0. The minimum itself is enough, and 9.99 is
// not.
TEST_F(WorldCash, TheEntryMinimumOfARoomOrOfTheGameTypeText) {
    const struct {
        int32_t room;
        const char* gameType;
        double cash;
        bool admitted;
    } cases[] = {
        {351, "", 75000.99, false}, {351, "", 75001.0, true},    {351, "10", 10.0, true},
        {351, "10", 9.99, false},   {361, "", 50000.0, false},   {360, "", 1.0, true},
        {360, "", 0.5, false},      {350, "", 1.0, true},        {362, "", 1000000.0, false},
        {362, "", 1000001.0, true}, {352, "", 1500000.0, false}, {150, "", 0.0, true},
    };
    StartIn(kRoomMap);
    for (const auto& c : cases) {
        std::snprintf(game->gameTypeText, sizeof game->gameTypeText, "%s", c.gameType);
        PlayerCash::SetAmount(c.cash);
        testing::internal::CaptureStderr();
        EXPECT_EQ(AdmitToRoom(c.room), c.admitted) << c.room << " " << c.cash;
        const std::string boxes = testing::internal::GetCapturedStderr();
        // The box must appear exactly when entry is refused, so an admission that also shows it
        // fails.
        EXPECT_EQ(boxes.find("box: Not Enough Cash:") != std::string::npos, !c.admitted)
            << c.room << " " << c.cash << boxes;
    }
    // The refusal names the minimum as currency.
    game->gameTypeText[0] = '\0';
    PlayerCash::SetAmount(0);
    testing::internal::CaptureStderr();
    // With the text empty, room 361's own minimum of 50001 applies.
    AdmitToRoom(361);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("You need at least $50,001.00 to enter"),
              std::string::npos);
}

}  // namespace
}  // namespace worldtest
