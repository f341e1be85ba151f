// Computer-player personalities: the parameters of the seven personalities in the
// five variant families, the play mode of a hand and the accessors that loosen or
// tighten the parameters by that mode.
//
// A personality is about thirty small integers per family (poker/personality_data.inc,
// generated from tools/pokerdata/personalities.md). Each parameter has a mode rule:
// in mode 0 (normal play) an accessor gives the stored value; in the tournament modes
// 1 (protect a lead), 2 (catch up) and 3 (catch up at any price) the rule shifts it,
// often by fresh random draws, so every read of an accessor may draw.
#pragma once

#include <cstdint>

#include "poker/airandom.h"

// The five variant families of the computer players.
enum class PokerFamily : uint8_t { kTexas = 0, kOmaha, kOmahaHiLo, kStud, kStudHiLo };
constexpr int kPokerFamilyCount = 5;
constexpr int FamilyIndex(PokerFamily f) { return static_cast<int>(f); }

// Play modes of a hand.
struct PokerPlayMode {
    static constexpr int kNormal = 0;
    static constexpr int kProtectLead = 1;
    static constexpr int kCatchUp = 2;
    static constexpr int kCatchUpAtAnyPrice = 3;
};

constexpr int kPokerPersonalityCount = 7;

enum class PokerParam : uint8_t {
    kOpponentLooseness,
    kPreflopAggression,
    kUncontestedPrior,
    kUncontestedThreshold,
    kShowdownWeight,
    kUncontestedWeight,
    kDrawWeight,
    kEarlierBetWeight,
    kEarlierCallWeight,
    kRoundBetWeight,
    kRoundCallWeight,
    kCallDownPercent,
    kStrongMargin,
    kMediumMargin,
    kWeakMargin,
    kMarginSpread,
    kPotOddsSpread,
    kStrongBetPercent,
    kMediumBetPercent,
    kWeakBetPercent,
    kStepDownPercent,
    kGiveUpPercent,
    kCheckBluffSpread,
    kBetFearSpread,
    kBluffSpread,
    kFlushFear3,
    kFlushFear4,
    kPreflopLooseness,
    kStraightDivisor,
    kPairBonus,
    kSuitBonus,
    kHighCardBonus,
    kCompletionWeight,
    kLesserHandValue,
    kDangerMargin,
    kLowBonus,
    kThirdStreetCaution,
};
constexpr int kPokerParamCount = static_cast<int>(PokerParam::kThirdStreetCaution) + 1;

// How a parameter follows the play mode; a, b, c are the numbers of the rule.
struct PokerModeRule {
    enum Kind : uint8_t {
        kNone,            // the stored value
        kAggression,      // -random(a) (at least 0), +random(b), +random(c); other modes 0
        kWeight,          // value / a scaled by 1, 1.25, 1/1.2, 1/1.4; other modes 0
        kMargin,          // +2 random(a), -2 random(b), -2 random(c) (at least 1); other 100
        kSpread,          // x2, /2, /4; other modes a
        kBet,             // /2, +random(20), +random(40) (at most 96); other modes 0
        kCheck,           // /2, +random(2), +random(3); other modes 0
        kDoubledInMode1,  // x2 in mode 1
        kHalvedInMode1,   // /2 in mode 1
    };
    Kind kind = kNone;
    int16_t a = 0;
    int16_t b = 0;
    int16_t c = 0;
};

// One row of a family's table: the parameter, its rule, P1 to P7.
struct PokerParamRow {
    PokerParam param;
    PokerModeRule rule;
    int16_t values[kPokerPersonalityCount];
};

// One family's parameters of one personality, as stored.
struct PokerParamGroup {
    int16_t values[kPokerParamCount] = {};
    PokerModeRule rules[kPokerParamCount] = {};
    bool present[kPokerParamCount] = {};

    int16_t Stored(PokerParam p) const { return values[static_cast<int>(p)]; }
    bool Has(PokerParam p) const { return present[static_cast<int>(p)]; }
    void Set(PokerParam p, int16_t value) { values[static_cast<int>(p)] = value; }
};

// The rows of a family's table (the generated data).
struct PokerFamilyTable {
    const PokerParamRow* rows;
    int count;
};
PokerFamilyTable FamilyTable(PokerFamily family);
// The stored Texas Hold'em play percent of a personality (1 to 7), group 1 to 6 and
// seats dealt 2 to 5; 0 outside those ranges.
int16_t TablePlayPercent(int personality, int group, int seatsDealt);

// The parameters of one seat in all five families.
class PokerPersonality {
public:
    // Fills the five groups from the tables. Personality 0 draws 1 + random(7)
    // separately for each family (in family order); a number outside 0 to 7 counts
    // as 1.
    void SetUp(int personality, PokerRandom& rng);

    // The personality (1 to 7) a family's group was filled from; 0 before SetUp.
    int PersonalityOf(PokerFamily f) const { return personality_[FamilyIndex(f)]; }
    const PokerParamGroup& Group(PokerFamily f) const { return groups_[FamilyIndex(f)]; }
    PokerParamGroup& Group(PokerFamily f) { return groups_[FamilyIndex(f)]; }

    // The stored Texas Hold'em play percent (group 1 to 6, seats dealt 2 to 5).
    int16_t PlayPercent(int group, int seatsDealt) const;
    void SetPlayPercent(int group, int seatsDealt, int16_t value);

private:
    int personality_[kPokerFamilyCount] = {};
    PokerParamGroup groups_[kPokerFamilyCount];
    int16_t playPercent_[6][4] = {};
};

// The mode-adjusted parameters of one family, as the decision rules read them. A
// reader borrows the group and the generator; every call applies the mode rule
// afresh (and may draw).
class PokerParams {
public:
    PokerParams(const PokerParamGroup& group, int mode, PokerRandom& rng)
        : group_(group), mode_(mode), rng_(rng) {}

    int Mode() const { return mode_; }
    // The value by the mode rule (a weight-rule parameter gives its stored value).
    int Value(PokerParam p) const;
    // A weight-rule parameter as a fraction (any other parameter: Value).
    double Weight(PokerParam p) const;

    int OpponentLooseness() const { return Value(PokerParam::kOpponentLooseness); }
    int PreflopAggression() const { return Value(PokerParam::kPreflopAggression); }
    int UncontestedPrior() const { return Value(PokerParam::kUncontestedPrior); }
    int UncontestedThreshold() const { return Value(PokerParam::kUncontestedThreshold); }
    int ShowdownWeight() const { return Value(PokerParam::kShowdownWeight); }
    int UncontestedWeight() const { return Value(PokerParam::kUncontestedWeight); }
    int DrawWeight() const { return Value(PokerParam::kDrawWeight); }
    double EarlierBetWeight() const { return Weight(PokerParam::kEarlierBetWeight); }
    double EarlierCallWeight() const { return Weight(PokerParam::kEarlierCallWeight); }
    double RoundBetWeight() const { return Weight(PokerParam::kRoundBetWeight); }
    double RoundCallWeight() const { return Weight(PokerParam::kRoundCallWeight); }
    int CallDownPercent() const { return Value(PokerParam::kCallDownPercent); }
    int StrongMargin() const { return Value(PokerParam::kStrongMargin); }
    int MediumMargin() const { return Value(PokerParam::kMediumMargin); }
    int WeakMargin() const { return Value(PokerParam::kWeakMargin); }
    int MarginSpread() const { return Value(PokerParam::kMarginSpread); }
    int PotOddsSpread() const { return Value(PokerParam::kPotOddsSpread); }
    int StrongBetPercent() const { return Value(PokerParam::kStrongBetPercent); }
    int MediumBetPercent() const { return Value(PokerParam::kMediumBetPercent); }
    int WeakBetPercent() const { return Value(PokerParam::kWeakBetPercent); }
    int StepDownPercent() const { return Value(PokerParam::kStepDownPercent); }
    int GiveUpPercent() const { return Value(PokerParam::kGiveUpPercent); }
    int CheckBluffSpread() const { return Value(PokerParam::kCheckBluffSpread); }
    int BetFearSpread() const { return Value(PokerParam::kBetFearSpread); }
    int BluffSpread() const { return Value(PokerParam::kBluffSpread); }
    int FlushFear3() const { return Value(PokerParam::kFlushFear3); }
    int FlushFear4() const { return Value(PokerParam::kFlushFear4); }
    int PreflopLooseness() const { return Value(PokerParam::kPreflopLooseness); }
    int StraightDivisor() const { return Value(PokerParam::kStraightDivisor); }
    int PairBonus() const { return Value(PokerParam::kPairBonus); }
    int SuitBonus() const { return Value(PokerParam::kSuitBonus); }
    int HighCardBonus() const { return Value(PokerParam::kHighCardBonus); }
    int CompletionWeight() const { return Value(PokerParam::kCompletionWeight); }
    int LesserHandValue() const { return Value(PokerParam::kLesserHandValue); }
    int DangerMargin() const { return Value(PokerParam::kDangerMargin); }
    int LowBonus() const { return Value(PokerParam::kLowBonus); }
    int ThirdStreetCaution() const { return Value(PokerParam::kThirdStreetCaution); }

private:
    const PokerParamGroup& group_;
    int mode_;
    PokerRandom& rng_;
};

// PlayChance of a stored play percent, as a fraction: mode 0 value x 0.01; mode 1
// (value - random(30) - random(30)) x 0.01, 0 when negative; mode 2 with
// + random(30) twice and mode 3 with + random(60) twice, at most 1; other modes 0.
double PlayChanceOf(int16_t stored, int mode, PokerRandom& rng);

// Where a seat stands in a tournament, for ChoosePlayMode.
struct PokerTournamentStanding {
    bool tournament = false;
    int place = 1;       // 1 is the leader
    double gap = 0;      // the largest other bankroll minus this seat's
    int32_t bigBet = 0;  // in money
    int handsToPlay = 0;
    int handsPlayed = 0;
};

// The play mode of a seat for the next hand (0 outside a tournament).
int ChoosePlayMode(const PokerTournamentStanding& standing, PokerRandom& rng);
// The d of ChoosePlayMode: the gap in big bets over half the hands left plus one,
// each division dropping its fraction.
int64_t PlayModeDistance(const PokerTournamentStanding& standing);
