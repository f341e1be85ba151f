// A table's rules from the settings, the fixed on-line rules, and the limits texts.
#include <gtest/gtest.h>

#include "engine/platform/gamesettings.h"
#include "tablegames/blackjack/tablerules.h"

namespace bjtest {
namespace {

using namespace blackjack;

TEST(BlackjackTableRules, FromTheSettingsAndOnLine) {
    GameSettingsValues settings;
    settings.showHand = false;
    // Above the accepted range on purpose: the rules must bring 95 down to 80 rather than copy it.
    settings.bjShufflePerc = 95;
    settings.bjHitSoft17 = true;
    settings.bjSurrender = false;
    settings.bjResplitAces = true;
    settings.bjDoubleDown = 2;
    settings.bjNumberOfDecks = 1;
    settings.bjSplit = 1;
    settings.dealerVoice = false;
    const TableRules rules = RulesFromSettings(settings);
    EXPECT_FALSE(rules.showTotals);
    EXPECT_EQ(rules.shufflePercentage, 80);
    EXPECT_TRUE(rules.hitSoft17);
    EXPECT_FALSE(rules.surrender);
    EXPECT_TRUE(rules.resplitAces);
    EXPECT_EQ(rules.doubleDown, 2);
    EXPECT_EQ(rules.decks, 1);
    EXPECT_EQ(rules.maxSplits, 1);
    EXPECT_FALSE(rules.dealerVoice);
    // On line the fixed rules, whatever the settings say; the voice stays.
    const TableRules online = OnlineRules(false);
    EXPECT_TRUE(online.showTotals);
    EXPECT_EQ(online.shufflePercentage, 80);
    EXPECT_TRUE(online.insurance);
    EXPECT_FALSE(online.hitSoft17);
    EXPECT_TRUE(online.surrender);
    EXPECT_TRUE(online.doubleAfterSplit);
    EXPECT_FALSE(online.resplitAces);
    EXPECT_EQ(online.doubleDown, 0);
    EXPECT_EQ(online.decks, 4);
    EXPECT_EQ(online.maxSplits, 3);
    EXPECT_FALSE(online.dealerVoice);
}

TEST(BlackjackTableRules, LimitsTexts) {
    TableLimits limits;
    // Mode 0 needs just a minimum and a maximum after the mode number. Modes 1 and 2 go on with a
    // bankroll and a full list of prizes.
    ASSERT_TRUE(ParseLimits(TableLimitsText(1), limits));
    EXPECT_EQ(limits.mode, 0);
    EXPECT_EQ(limits.minimum, 25);
    EXPECT_EQ(limits.maximum, 2500);
    ASSERT_TRUE(ParseLimits(TableLimitsText(4), limits));
    EXPECT_EQ(limits.mode, 2);
    EXPECT_EQ(limits.minimum, 25);
    EXPECT_EQ(limits.maximum, 2500);
    EXPECT_EQ(limits.bankroll, 5000);
    const double prizes[kPrizes] = {7500, 2500,  10000, 5000, 12500, 5000,
                                    2500, 15000, 7500,  2500, 0};
    for (int i = 0; i < kPrizes; ++i) EXPECT_DOUBLE_EQ(limits.prizes[i], prizes[i]) << i;
    // Each built-in text has to parse, so a mistyped one fails here. An index outside the list, on
    // either side, gives null instead of a text.
    for (int32_t i = 0; i < kTableTexts; ++i) EXPECT_TRUE(ParseLimits(TableLimitsText(i), limits));
    EXPECT_EQ(TableLimitsText(6), nullptr);
    EXPECT_EQ(TableLimitsText(-1), nullptr);
    ASSERT_TRUE(
        ParseLimits("1 5 50 1000 1500.5 500 2000 1000 2500 1000 500 3000 1500 500 0", limits));
    EXPECT_DOUBLE_EQ(limits.prizes[0], 1500.5);

    // These fail in turn on missing fields, a zero minimum, a maximum below the minimum, absent
    // prizes, a zero bankroll and a negative prize. The nan case matters because comparisons with
    // nan are false, so a check for prizes below zero would let it through.
    const char* bad[] = {"",
                         "x",
                         "0 5",
                         "0 0 50",
                         "0 50 5",
                         "1 5 50 1000",
                         "1 5 50 0 1 1 1 1 1 1 1 1 1 1 1",
                         "1 5 50 1000 -1 1 1 1 1 1 1 1 1 1 1",
                         "1 5 50 1000 nan 1 1 1 1 1 1 1 1 1 1"};
    for (const char* text : bad) {
        // A refused text must leave the caller's limits as they were. "1 5 50 1000" has a valid
        // minimum of 5 before it runs out of fields, so writing values while reading would turn
        // the 7 into 5.
        TableLimits untouched;
        untouched.minimum = 7;
        EXPECT_FALSE(ParseLimits(text, untouched)) << '"' << text << '"';
        EXPECT_EQ(untouched.minimum, 7) << text;
    }
}

}  // namespace
}  // namespace bjtest
