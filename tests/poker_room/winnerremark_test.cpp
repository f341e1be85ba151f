// Who comments on a pot and with which line, by the pot's remark code and the winner:
// a computer winner on its own win, a computer seat still in the hand on the human's
// (its own tests first), or a stand-by when none is in the hand.
#include <gtest/gtest.h>

#include <vector>

#include "poker/game.h"
#include "poker/winnerremark.h"
#include "tests/poker_game/game_test_util.h"

namespace {

using poker_game_test::TestCash;

// Every draw gives the same value (modulo the range).
class FixedRandom : public PokerRandom {
public:
    explicit FixedRandom(uint32_t value) : value_(value) {}
    uint32_t Next(uint32_t n) override { return n == 0 ? 0 : value_ % n; }

private:
    uint32_t value_;
};

struct RemarkCase {
    const char* name;
    int code;
    int winner;         // seat 4 is the human
    bool othersInHand;  // the computer seats' status: in, or folded
    uint32_t draws;     // every random draw
    int speaker;        // -1 nobody
    int32_t line;
};

class WinnerRemark : public ::testing::TestWithParam<RemarkCase> {};

// No seat holds a card here, so every seat's hand is "high card only": a computer
// winner's full-house test never passes, a commentator's high-card test passes on a coin.
TEST_P(WinnerRemark, TheSpeakerAndTheLineFollowTheCodeAndTheWinner) {
    const RemarkCase& c = GetParam();
    TestCash cash(5000);
    poker_game_test::SeededRandom rng(1);
    PokerTableLine line;
    PokerGame game(line, &cash, rng);
    game.SetUpSeats(nullptr);
    for (int s = 0; s < 4; ++s)
        game.Seat(s).status = c.othersInHand ? PokerSeatStatus::kIn : PokerSeatStatus::kFolded;
    FixedRandom draws(c.draws);
    const PokerWinnerLine said = PokerWinnerRemarkLine(game, c.code, c.winner, draws);
    EXPECT_EQ(said.seat, c.speaker);
    EXPECT_EQ(said.line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WinnerRemark,
    ::testing::Values(
        // A computer winner speaks for itself.
        RemarkCase{"ComputerWins", 7, 2, true, 0, 2, 244},
        RemarkCase{"ComputerSmallPot", 8, 1, true, 0, 1, 247},
        RemarkCase{"ComputerBigPot", 9, 0, true, 0, 0, 248},
        RemarkCase{"ComputerUncontested", 10, 3, false, 0, 3, 245},
        RemarkCase{"ComputerSplits", 11, 2, true, 0, 2, 255},
        RemarkCase{"ComputerBothHalves", 12, 1, true, 0, 1, 267},
        RemarkCase{"ComputerSharesHiLo", 13, 0, true, 0, 0, 265},
        RemarkCase{"NoRemark", 0, 2, true, 0, -1, 0},
        // The human won: the commentator (drawn among the seats in the hand) runs its
        // tests; draws of 0 pass the high-card coin, draws of 1 fail every test.
        RemarkCase{"HumanWinsCommentatorHasNothing", 7, 4, true, 0, 0, 257},
        RemarkCase{"HumanWinsCommentatorsOwnLine", 7, 4, true, 1, 1, 249},
        RemarkCase{"HumanSmallPot", 8, 4, true, 1, 1, 252},
        RemarkCase{"HumanBigPot", 9, 4, true, 1, 1, 253},
        RemarkCase{"HumanBothHalves", 12, 4, true, 1, 1, 268},
        // Nobody in the hand: the stand-by (drawn among all computer seats) says the
        // code's line without the tests.
        RemarkCase{"HumanWinsStandBy", 7, 4, false, 3, 3, 249},
        RemarkCase{"HumanSmallPotStandBy", 8, 4, false, 2, 2, 252},
        RemarkCase{"HumanUncontested", 10, 4, false, 1, 1, 250},
        RemarkCase{"HumanBothHalvesStandBy", 12, 4, false, 0, 0, 268},
        // A split of the human's says nothing.
        RemarkCase{"HumanSplits", 11, 4, true, 0, -1, 0},
        RemarkCase{"HumanSharesHiLo", 13, 4, true, 0, -1, 0}),
    [](const ::testing::TestParamInfo<RemarkCase>& info) { return std::string(info.param.name); });

}  // namespace
