// The table's characters: a seat's player speaks only through a head, the dealer only
// with its voice on; either way the caller is cued.
#include <gtest/gtest.h>

#include "engine/platform/gamesettings.h"
#include "tablegames/blackjack/characters.h"
#include "tests/tablegames_blackjack/bj_fixture.h"

namespace bjtest {
namespace {

class BlackjackCharacters : public BlackjackTest {
protected:
    void TearDown() override {
        gDealerVoice = true;
        BlackjackTest::TearDown();
    }
    // Passes until the room's script was cued (bounded); the passes it took.
    int CuedAfter(int32_t before, int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            Pass();
            if (script->cues > before) return i;
        }
        return -1;
    }
};

TEST_F(BlackjackCharacters, ASeatsPlayerWithoutAHeadIsSilentButCues) {
    StartBlackjack();
    for (int i = 0; i < 40; ++i) {
        BlackjackCharacter c;
        EXPECT_EQ(c.head, -1);
        EXPECT_GE(c.bettingStyle, 0);
        EXPECT_LE(c.bettingStyle, 7);
        EXPECT_TRUE(c.countsCards);
    }
    BlackjackCharacter human;
    human.SetSeatMoney(250);
    EXPECT_DOUBLE_EQ(human.Money(), 250);
    const int32_t before = script->cues;
    human.Say(script, 61);
    EXPECT_EQ(CuedAfter(before), 1);
}

TEST_F(BlackjackCharacters, TheDealerSpeaksOnlyWithItsVoiceOn) {
    StartBlackjack();
    Dealer dealer;
    gDealerVoice = false;
    int32_t before = script->cues;
    dealer.Say(script, 301);
    EXPECT_EQ(CuedAfter(before), 1) << "no voice: the cue comes at once";
    dealer.SayInsuranceTaken(script);
    before = script->cues;
    EXPECT_EQ(CuedAfter(before), 1);
    // With the voice on, a line without a recording cues when its time has passed.
    gDealerVoice = true;
    before = script->cues;
    dealer.Say(script, 301);
    const int passes = CuedAfter(before, 400);
    EXPECT_GE(passes, 100) << "a line that cannot play still takes its time";
}

}  // namespace
}  // namespace bjtest
