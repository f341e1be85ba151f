// The craps table's rules as plain arithmetic over the table's spots: the 68 spots and
// their layout, the check each spot makes when chips are laid on it, the maximum odds,
// raising odds to the maximum, the settlement of a roll with every payout, and setting
// the point. The rules act on the table through CrapsBoard, which the table
// (crapsgame.h) implements over its chip stacks and the tests over plain numbers.
//
// "Wins k" gives k times the bet back, stake included; place and place-to-lose bets that
// win add their winnings alone and stay. Winnings are fractional (no rounding).
// House rules of this table: hardways work on the come-out roll; the field pays double
// on 2 and 12; buy and lay bets pay a commission of 5 % of the amount laid, taken from
// the bankroll when the chips are laid; a winning buy bet comes down; odds on come and
// don't-come points are returned on a come-out roll; free odds of 3, 5 and 10 times are
// flat multiples of the bet.
#pragma once
#include <array>
#include <cstdint>

namespace craps {

// The spots: twenty single ones, then eight families of six, one spot per box number
// 4, 5, 6, 8, 9, 10 in that order.
enum Spot : int32_t {
    kPassLine,
    kPassOdds,
    kDontPass,
    kDontPassOdds,
    kCome,
    kDontCome,
    kBig6,
    kBig8,
    kHard4,
    kHard6,
    kHard8,
    kHard10,
    kTwo,
    kThree,
    kEleven,
    kTwelve,
    kAnySeven,
    kAnyCraps,
    kField,
    kWinnings,
    kComePoint = 20,
    kComeOdds = 26,
    kDontComePoint = 32,
    kLayOdds = 38,
    kPlace = 44,
    kBuy = 50,
    kPlaceToLose = 56,
    kLay = 62,
    kSpotCount = 68,
};

constexpr int32_t kBoxNumbers[6] = {4, 5, 6, 8, 9, 10};
// The box index (0 .. 5) of a point number, -1 for any other total.
int32_t BoxIndex(int32_t number);

// The acceptance checks.
enum class Check {
    kNone,  // accepts nothing from the player; the table fills the spot itself
    kLimits,
    kPassLine,
    kPassOdds,
    kDontPass,
    kDontPassOdds,
    kCome,
    kDontCome,
    kPlace,
    kBuy,
    kPlaceToLose,
    kLay,
    kComeOdds,
    kLayOdds,
};

// How a spot is set up: its area, check, priority, whether it starts enabled (on),
// disabled (off) or as the stack makes it (keep), and its layout flags.
enum class StartState { kKeep, kOn, kOff };
struct SpotLayout {
    int32_t left, top, right, bottom;
    Check check;
    int32_t priority;
    StartState start;
    bool oneColumn;
    bool rowLayout;
    bool unbounded;
    int32_t picture;  // a picture override, 0 none
};
const SpotLayout& LayoutOf(int32_t spot);

// Refusals the stick man speaks.
enum Line : int32_t {
    kAboveMaximum = 308,
    kBelowMinimum = 309,
    kComeAtComeOut = 323,
    kDontComeAtComeOut = 324,
    kPlaceAtComeOut = 325,
    kPlaceToLoseAtComeOut = 326,
    kBuyAtComeOut = 327,
    kLayAtComeOut = 328,
    kOddsAboveMaximum = 329,
    kCommissionShort = 330,
    kNotNow = 335,
};

// The table as the rules see it.
class CrapsBoard {
public:
    virtual ~CrapsBoard() = default;
    virtual double Value(int32_t spot) const = 0;
    // Sets a spot's value without moving money from elsewhere.
    virtual void SetValue(int32_t spot, double value) = 0;
    virtual void Enable(int32_t spot, bool enabled) = 0;
    // Whether the player may drag the spot's chips away.
    virtual void SetMovable(int32_t spot, bool movable) = 0;
    // The won picture of a place or place-to-lose bet.
    virtual void ShowWon(int32_t spot) = 0;
    virtual double Bankroll() const = 0;
    virtual void SetBankroll(double value) = 0;
    virtual double Pile() const = 0;
    virtual void SetPile(double value) = 0;
    // Whether the chips being laid come from that spot's own stack (its drag).
    virtual bool IsDropping(int32_t spot) const = 0;
    // A refusal, spoken by the stick man.
    virtual void Say(int32_t line) = 0;
    // The puck on a point number (SetPoint); 0 is left to the throw, which turns it off.
    virtual void ShowPuck(int32_t point) = 0;
};

struct Settings {
    int32_t freeOdds = 1;  // 1, 2, 3, 5 or 10
    bool takeMaxOdds = false;
    double tableMinimum = 5;
    double tableMaximum = 10000;
};

enum OddsKind : int32_t { kTake = 1, kLayKind = 2 };

class CrapsRules {
public:
    CrapsRules(CrapsBoard& board, const Settings& settings) : settings(settings), board_(board) {}

    // Whether chips of the amount may be added to the spot holding the value; a refusal
    // may be spoken, and a buy or lay bet's commission is taken here.
    bool Accept(int32_t spot, double value, double amount);
    // The largest odds bet on a number for a flat bet.
    double MaxOdds(int32_t number, int32_t kind, double flat) const;
    // Raises an odds spot to the maximum with money from the bankroll, then the pile.
    void RaiseOdds(int32_t spot, double maximum);
    // Settles every spot for the roll; paid is what goes back to the player for bets that
    // won (stakes included), returned what comes back without winning or losing.
    void Resolve(int32_t die1, int32_t die2, double& paid, double& returned);
    // The point field becomes the total; a point number establishes it.
    void SetPoint(int32_t total);

    int32_t phase = 1;  // 1 come-out, 2 point established
    int32_t point = 0;
    Settings settings;

private:
    bool Limits(double total);
    bool OddsCheck(int32_t spot, int32_t number, int32_t kind, double flat, double total);
    // The winnings of an odds bet that wins on a number.
    static double TakeOddsReturn(int32_t number, double odds);
    static double LayOddsReturn(int32_t number, double odds);

    CrapsBoard& board_;
};

}  // namespace craps
