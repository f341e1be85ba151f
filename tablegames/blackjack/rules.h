// The arithmetic of blackjack, apart from the table: totals, the true count, when the
// shoe is due for a shuffle, the strategy row a hand is looked up by, how a hand is
// settled, and how a computer player chooses its bet. The shoe, the hands and the room
// call these with what they hold; the tests check them case by case.
//
// A hand's cards are given as their blackjack values (2 to 10, 11 for an ace) in the
// hand's list order: the newest card first, the first dealt last.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace blackjack {

using HandValues = std::span<const int32_t>;

// The first ace (in list order) as 11, every further ace as 1.
int32_t SoftTotal(HandValues cards);
// Every ace as 1.
int32_t HardTotal(HandValues cards);
// The soft total when it is below 22 and above the hard total, else the hard total when
// it is at most 21, else 0 (bust).
int32_t BestTotal(int32_t soft, int32_t hard);
inline int32_t BestTotal(HandValues cards) { return BestTotal(SoftTotal(cards), HardTotal(cards)); }

// The Hi-Lo step of a card value: 2 to 6 add one, 7 to 9 nothing, tens and aces take one.
constexpr int32_t HiLoStep(int32_t value) { return value < 7 ? 1 : (value > 9 ? -1 : 0); }

// The running count over the half-decks left (2 x decks - seen / 26, at least 0.25),
// rounded half away from zero; 0 once every card of the shoe has been seen.
int32_t TrueCount(int32_t decks, int32_t cardsSeen, int32_t runningCount);

// Whether a shoe of a number of cards is due for a shuffle at the next round start:
// once the next card passes the percentage of the shoe (whole numbers, truncating), else
// when its flag is set.
bool ShuffleDue(int32_t nextCard, int32_t cards, int32_t percentage, bool flag);

// What a hand is looked up by in a strategy table.
struct StrategyInput {
    HandValues cards;          // the active hand
    int32_t splitCount = 0;    // splits the seat has made
    int32_t maxSplits = 3;     // the table's split rule
    bool resplitAces = false;  // the table's rule
    bool splitAces = false;    // the seat split a pair of aces: its hands stand
    double money = 0;          // the player's money
    double baseBet = 0;        // what the player laid for the round
    bool highCounter = false;  // a card-counting computer player of the fourth kind
    int32_t trueCount = 0;
};

// Rows: 0 no decision (stand), 1 hard below 8, 2 five-three, 3 six-two, 4 to 12 hard 8 to
// 16, 13 to 20 soft 13 to 20 (13 also two aces that are not split), 21 to 29 pairs of
// twos to tens, 30 a pair of aces. Looking a row up changes nothing: a seat's split-aces
// flag is set when it splits its aces.
int32_t StrategyRow(const StrategyInput& in);
constexpr int32_t kPairOfAcesRow = 30;
// The dealer's column of a strategy table: the up card's value - 2 (0 a two ... 9 an ace).
constexpr int32_t DealerColumn(int32_t upCardValue) { return upCardValue - 2; }

// The result pictures of a hand.
constexpr int32_t kWinView = 45045;
constexpr int32_t kLoseView = 45050;
constexpr int32_t kPushView = 45055;
constexpr int32_t kBlackjackView = 45060;
constexpr int32_t kBustView = 45065;
constexpr int32_t kSurrenderView = 45070;

// One hand against the dealer's.
struct SettleInput {
    int32_t total = 0;        // the hand's best total (0 bust)
    bool blackjack = false;   // two cards making 21 in a seat that made no split
    int32_t dealerTotal = 0;  // the dealer's best total (0 bust)
    bool dealerBlackjack = false;
    int32_t dealerCards = 2;
    double stake = 0;    // what this hand has at stake
    double baseBet = 0;  // the seat's bet for the round
};
struct SettleOutcome {
    int32_t view = 0;    // the result picture
    int32_t result = 0;  // +1 won, 0 push, -1 lost
    double credit = 0;   // paid back to the player, stake included
    double payout = 0;   // what the payout stack shows
    bool lost = false;
};
SettleOutcome Settle(const SettleInput& in);

// The stake of one hand of a seat: the base bet, twice it when that hand doubled.
constexpr double HandStake(double baseBet, bool doubled) { return doubled ? 2 * baseBet : baseBet; }

// ---------------------------------------------------------------------------------------
// The computer player's bet.

// The bet the count suggests for a betting unit of unit x min: the unit times 1, 2, 3,
// 4, 6, 8, 10 or 12 as the true count rises, cut to the money.
double CountedBet(int32_t min, int32_t bettingUnit, double money, int32_t trueCount);

// A draw of 0 to k - 1.
using Draw = std::function<int32_t(int32_t k)>;

struct BetChoiceInput {
    int32_t min = 0;
    int32_t max = 0;
    double money = 0;
    int32_t trueCount = 0;
    int32_t bettingUnit = 1;
    bool lostLast = false;   // the hand lost its last settlement
    double winnings = 0;     // credited in the last settlement
    double baseBet = 0;      // the last round's bet
    bool inSession = false;  // the table is in an on-line session
    // A tournament: its rounds, the current round, the leader's money and the leader's
    // lead over the nearest seat that can still bet.
    bool tournament = false;
    int32_t rounds = 25;
    int32_t round = 1;
    double lead = 0;
    double margin = 0;
};

// The bet of a player of a betting style (0 to 7); 0 means no bet. The streak counter
// (starting at 1) is the hand's, kept between rounds. The style rules draw from styleDraw
// (the application's generator), the tournament rules from tournamentDraw (the characters'
// shared generator), in the order the rules are written. The room then cuts the choice to
// the money and the table limits.
double ChooseComputerBet(int32_t style, const BetChoiceInput& in, int32_t& streak,
                         const Draw& styleDraw, const Draw& tournamentDraw);

}  // namespace blackjack
