/*
 * Loads personality parameters from the generated tables and adjusts them to the play mode when
 * they are read. SetUp has to run first: it copies one column of each family table, with the
 * rules, into the seat's groups. PokerParams then passes a stored value through ApplyRule on each
 * read, so two reads of the same parameter can differ and a result needed twice should be kept.
 * ChoosePlayMode derives the mode from the tournament standing.
 */
#include "poker/personality.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

#include "poker/personality_data.inc"

// FamilyIndex is the index here, so the rows must follow the order of PokerFamily.
constexpr PokerFamilyTable kTables[kPokerFamilyCount] = {
    {kTexasRows, static_cast<int>(std::size(kTexasRows))},
    {kOmahaRows, static_cast<int>(std::size(kOmahaRows))},
    {kOmahaHiLoRows, static_cast<int>(std::size(kOmahaHiLoRows))},
    {kStudRows, static_cast<int>(std::size(kStudRows))},
    {kStudHiLoRows, static_cast<int>(std::size(kStudHiLoRows))},
};

int ValidPersonality(int p) { return (p >= 1 && p <= kPokerPersonalityCount) ? p : 1; }

bool InPlayTable(int group, int seatsDealt) {
    return group >= 1 && group <= 6 && seatsDealt >= 2 && seatsDealt <= 5;
}

// value + random(n) + random(n), the two draws in order.
int PlusTwoDraws(int value, int n, PokerRandom& rng) {
    // Separate statements fix which draw comes first; C++ leaves the evaluation order of the
    // operands of + unspecified.
    const int first = rng.Draw(n);
    const int second = rng.Draw(n);
    return value + first + second;
}

int MinusTwoDraws(int value, int n, PokerRandom& rng) {
    const int first = rng.Draw(n);
    const int second = rng.Draw(n);
    return value - first - second;
}

int ApplyRule(const PokerModeRule& rule, int value, int mode, PokerRandom& rng) {
    using R = PokerModeRule;
    switch (rule.kind) {
    case R::kNone:
    case R::kWeight: return value;
    case R::kAggression:
        switch (mode) {
        case 0: return value;
        case 1: return std::max(0, value - rng.Draw(rule.a));
        case 2: return value + rng.Draw(rule.b);
        case 3: return value + rng.Draw(rule.c);
        default: return 0;
        }
    case R::kMargin:
        switch (mode) {
        case 0: return value;
        case 1: return PlusTwoDraws(value, rule.a, rng);
        // The floor of 1 keeps a margin positive: value 10 less draws of 8 and 5 gives -3,
        // returned as 1.
        case 2: return std::max(1, MinusTwoDraws(value, rule.b, rng));
        case 3: return std::max(1, MinusTwoDraws(value, rule.c, rng));
        default: return 100;
        }
    case R::kSpread:
        switch (mode) {
        case 0: return value;
        case 1: return value * 2;
        case 2: return value / 2;
        case 3: return value / 4;
        default: return rule.a;
        }
    case R::kBet:
        switch (mode) {
        case 0: return value;
        case 1: return value / 2;
        // A stored 85 with a draw of 15 gives 96, not 100.
        case 2: return std::min(96, value + rng.Draw(20));
        case 3: return std::min(96, value + rng.Draw(40));
        default: return 0;
        }
    case R::kCheck:
        switch (mode) {
        case 0: return value;
        case 1: return value / 2;
        case 2: return value + rng.Draw(2);
        case 3: return value + rng.Draw(3);
        default: return 0;
        }
    case R::kDoubledInMode1: return mode == 1 ? value * 2 : value;
    case R::kHalvedInMode1: return mode == 1 ? value / 2 : value;
    }
    return value;
}

}  // namespace

PokerFamilyTable FamilyTable(PokerFamily family) {
    const int i = FamilyIndex(family);
    return (i >= 0 && i < kPokerFamilyCount) ? kTables[i] : PokerFamilyTable{nullptr, 0};
}

int16_t TablePlayPercent(int personality, int group, int seatsDealt) {
    if (personality < 1 || personality > kPokerPersonalityCount || !InPlayTable(group, seatsDealt))
        return 0;
    return kPlayPercentRows[personality - 1][group - 1][seatsDealt - 2];
}

void PokerPersonality::SetUp(int personality, PokerRandom& rng) {
    for (int f = 0; f < kPokerFamilyCount; ++f) {
        const int p =
            personality == 0 ? 1 + rng.Draw(kPokerPersonalityCount) : ValidPersonality(personality);
        personality_[f] = p;
        PokerParamGroup& group = groups_[f];
        // Clearing first lets SetUp run again on the same object: parameters absent from the table
        // end up as 0 with rule kNone and present false.
        group = PokerParamGroup{};
        const PokerFamilyTable table = kTables[f];
        for (int r = 0; r < table.count; ++r) {
            const PokerParamRow& row = table.rows[r];
            const int i = static_cast<int>(row.param);
            group.values[i] = row.values[p - 1];
            group.rules[i] = row.rule;
            group.present[i] = true;
        }
        if (f == FamilyIndex(PokerFamily::kTexas)) {
            for (int g = 1; g <= 6; ++g)
                for (int n = 2; n <= 5; ++n) playPercent_[g - 1][n - 2] = TablePlayPercent(p, g, n);
        }
    }
}

int16_t PokerPersonality::PlayPercent(int group, int seatsDealt) const {
    return InPlayTable(group, seatsDealt) ? playPercent_[group - 1][seatsDealt - 2] : 0;
}

void PokerPersonality::SetPlayPercent(int group, int seatsDealt, int16_t value) {
    if (InPlayTable(group, seatsDealt)) playPercent_[group - 1][seatsDealt - 2] = value;
}

int PokerParams::Value(PokerParam p) const {
    const int i = static_cast<int>(p);
    return ApplyRule(group_.rules[i], group_.values[i], mode_, rng_);
}

double PokerParams::Weight(PokerParam p) const {
    const int i = static_cast<int>(p);
    const PokerModeRule& rule = group_.rules[i];
    if (rule.kind != PokerModeRule::kWeight) return Value(p);
    if (mode_ < 0 || mode_ > 3 || rule.a <= 0) return 0.0;
    // The factors 1/a, 1.25/a, 1/(1.2 a), 1/(1.4 a) as the reciprocals of whole numbers
    // (a, 4a/5, 6a/5, 7a/5): for a = 100 exactly 0.01, 0.0125, 1/120 and 1/140.
    static constexpr int kFifths[4] = {5, 4, 6, 7};
    // A stored 40 with a = 100 in mode 1 gives 40 / 80 = 0.5.
    const double factor = 1.0 / (rule.a * kFifths[mode_] / 5);
    return group_.values[i] * factor;
}

double PlayChanceOf(int16_t stored, int mode, PokerRandom& rng) {
    switch (mode) {
    case 0: return stored * 0.01;
    case 1: {
        // A stored 50 with draws 20 and 10 gives 0.2; draws 29 and 25 would make it negative, so
        // the chance is 0.
        const int v = MinusTwoDraws(stored, 30, rng);
        return v < 0 ? 0.0 : v * 0.01;
    }
    case 2: return std::min(1.0, PlusTwoDraws(stored, 30, rng) * 0.01);
    case 3: return std::min(1.0, PlusTwoDraws(stored, 60, rng) * 0.01);
    default: return 0.0;
    }
}

int64_t PlayModeDistance(const PokerTournamentStanding& s) {
    // Without this a zero big bet would divide by zero, and a NaN gap would pass through the clamp
    // into an integer conversion with undefined behaviour.
    if (s.bigBet <= 0 || !std::isfinite(s.gap)) return 0;
    // The gap in big bets, the fraction dropped; kept inside 32 bits (bankrolls may
    // reach 1e15).
    const double bets = std::trunc(s.gap / s.bigBet);
    constexpr double kLimit = std::numeric_limits<int32_t>::max();
    const int64_t d = static_cast<int64_t>(std::clamp(bets, -kLimit, kLimit));
    const int left = std::max(0, s.handsToPlay - s.handsPlayed);
    const int64_t h = left / 2;
    // The + 1 keeps the divisor above zero when no hands are left. A gap of 1000 with big bet 20
    // and 20 hands left gives 50 / 11 = 4.
    return d / (h + 1);
}

int ChoosePlayMode(const PokerTournamentStanding& s, PokerRandom& rng) {
    if (!s.tournament) return PokerPlayMode::kNormal;
    const int64_t d = PlayModeDistance(s);
    if (s.place == 1) {
        const int a = rng.Draw(5);
        const int b = rng.Draw(5);
        // A leader's gap is negative when ahead, so -d measures the lead. At d = -4 the sum is
        // below 4 in 10 of 25 cases; from a lead of 9 it always is, as the sum stops at 8.
        return a + b < -d ? PokerPlayMode::kProtectLead : PokerPlayMode::kNormal;
    }
    const int a = rng.Draw(7);
    const int b = rng.Draw(5);
    // The sum reaches at most 10, so a d of 11 or more always enters a catch-up mode here, at any
    // price two times in three.
    if (a + b < d)
        return rng.Draw(3) != 0 ? PokerPlayMode::kCatchUpAtAnyPrice : PokerPlayMode::kCatchUp;
    // Normal play when the two draws reach d; only otherwise is a third one made.
    const int c = rng.Draw(3);
    const int e = rng.Draw(3);
    // With d at 0 or below this always holds; with d above 4 it never does, leaving the last draw
    // to give normal play one time in three.
    if (c + e >= d) return PokerPlayMode::kNormal;
    return rng.Draw(3) == 0 ? PokerPlayMode::kNormal : PokerPlayMode::kCatchUp;
}
