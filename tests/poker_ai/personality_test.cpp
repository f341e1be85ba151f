// Personalities: the generated data against its tables (a parser of the test's own,
// and values picked from the tables by hand), the mode rules of the accessors, the
// play chance, the choice of play mode and the personality set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ai_test_util.h"
#include "poker/personality.h"

namespace {

using poker_ai_test::ScriptedRandom;
using poker_ai_test::SeededRandom;
using F = PokerFamily;
using P = PokerParam;
using R = PokerModeRule;

// The map is built on the first call and shared by later ones. Its keys must equal the cells of
// the Parameter column once blanks and backticks are stripped; a name in the tables that is absent
// here stops the data test at its lookup, so a new parameter needs an entry.
const std::map<std::string, PokerParam>& ParamNames() {
    static const std::map<std::string, PokerParam> names = {
        {"OpponentLooseness", P::kOpponentLooseness},
        {"PreflopAggression", P::kPreflopAggression},
        {"UncontestedPrior", P::kUncontestedPrior},
        {"UncontestedThreshold", P::kUncontestedThreshold},
        {"ShowdownWeight", P::kShowdownWeight},
        {"UncontestedWeight", P::kUncontestedWeight},
        {"DrawWeight", P::kDrawWeight},
        {"EarlierBetWeight", P::kEarlierBetWeight},
        {"EarlierCallWeight", P::kEarlierCallWeight},
        {"RoundBetWeight", P::kRoundBetWeight},
        {"RoundCallWeight", P::kRoundCallWeight},
        {"CallDownPercent", P::kCallDownPercent},
        {"StrongMargin", P::kStrongMargin},
        {"MediumMargin", P::kMediumMargin},
        {"WeakMargin", P::kWeakMargin},
        {"MarginSpread", P::kMarginSpread},
        {"PotOddsSpread", P::kPotOddsSpread},
        {"StrongBetPercent", P::kStrongBetPercent},
        {"MediumBetPercent", P::kMediumBetPercent},
        {"WeakBetPercent", P::kWeakBetPercent},
        {"StepDownPercent", P::kStepDownPercent},
        {"GiveUpPercent", P::kGiveUpPercent},
        {"CheckBluffSpread", P::kCheckBluffSpread},
        {"BetFearSpread", P::kBetFearSpread},
        {"BluffSpread", P::kBluffSpread},
        {"FlushFear3", P::kFlushFear3},
        {"FlushFear4", P::kFlushFear4},
        {"PreflopLooseness", P::kPreflopLooseness},
        {"StraightDivisor", P::kStraightDivisor},
        {"PairBonus", P::kPairBonus},
        {"SuitBonus", P::kSuitBonus},
        {"HighCardBonus", P::kHighCardBonus},
        {"CompletionWeight", P::kCompletionWeight},
        {"LesserHandValue", P::kLesserHandValue},
        {"DangerMargin", P::kDangerMargin},
        {"LowBonus", P::kLowBonus},
        {"ThirdStreetCaution", P::kThirdStreetCaution},
    };
    return names;
}

// The tables of tools/pokerdata/personalities.md: heading -> rows of cells.
std::map<std::string, std::vector<std::vector<std::string>>> ReadTables() {
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    // Without the variable the path is relative to the working directory, so the test then has to
    // run from the root of the source tree.
    const char* root = std::getenv("TROMBLE_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tools/pokerdata/personalities.md");
    // A function that returns a value cannot use a fatal assertion, so a file that does not open
    // is recorded here and an empty map is returned. The caller then stops at its first check for
    // a heading.
    EXPECT_TRUE(in.good()) << "personalities.md not found";
    std::string line, heading;
    while (std::getline(in, line)) {
        // The blank after the two hashes is part of the match, so a deeper heading such as "### x"
        // does not start a new table; its rows would be added to the heading already open.
        if (line.rfind("## ", 0) == 0) {
            heading = line.substr(3);
            continue;
        }
        // A row is recognised by its bar alone. Lines without one and tables above the first
        // heading are skipped, but prose containing a bar under a heading would be read as a row.
        const size_t bar = line.find('|');
        if (bar == std::string::npos || heading.empty()) continue;
        std::vector<std::string> cells;
        // Reading starts after the first bar, which keeps the leading bar from producing an empty
        // cell 0 and shifting the columns.
        std::stringstream row(line.substr(bar + 1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            // Blanks and backticks are trimmed from both ends, so a name set as code compares
            // equal to a plain one. A cell made of nothing else yields npos and becomes an empty
            // string.
            const size_t a = cell.find_first_not_of(" `");
            const size_t b = cell.find_last_not_of(" `");
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        // Blanks after the closing bar read as one more, empty cell, which is dropped here. A row
        // whose last real cell is empty loses it too, and then fails the comparison with the
        // header's length.
        if (!cells.empty() && cells.back().empty()) cells.pop_back();
        // The dashed line under the header is left out, so row 0 of a heading is its column names
        // and the data starts at row 1.
        if (!cells.empty() && cells[0].find("---") == 0) continue;
        tables[heading].push_back(cells);
    }
    return tables;
}

// Columns are found by name, so their order in the document is free. An unknown name records a
// failure and gives 0, which keeps the caller's index inside the row.
int Column(const std::vector<std::string>& header, const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The first five kinds are matched by prefix, because their cells may go on with the rule's
// numbers; the other four must match in full. The numbers are not parsed here: the spot checks
// compare them for chosen rows.
R::Kind RuleKind(const std::string& rule) {
    if (rule.rfind("none", 0) == 0) return R::kNone;
    if (rule.rfind("aggression", 0) == 0) return R::kAggression;
    if (rule.rfind("weight", 0) == 0) return R::kWeight;
    if (rule.rfind("margin", 0) == 0) return R::kMargin;
    if (rule.rfind("spread", 0) == 0) return R::kSpread;
    if (rule == "bet rule") return R::kBet;
    if (rule == "check rule") return R::kCheck;
    if (rule == "doubled in mode 1") return R::kDoubledInMode1;
    if (rule == "halved in mode 1") return R::kHalvedInMode1;
    ADD_FAILURE() << "unknown rule " << rule;
    return R::kNone;
}

// Gives the generated row of a parameter, or null when the family has none. Callers assert on the
// result before they read it.
const PokerParamRow* FindRow(F family, P param) {
    const PokerFamilyTable t = FamilyTable(family);
    for (int i = 0; i < t.count; ++i)
        if (t.rows[i].param == param) return &t.rows[i];
    return nullptr;
}

TEST(PokerPersonalityData, EveryNumberMatchesItsTable) {
    const auto tables = ReadTables();
    const std::pair<const char*, F> families[] = {
        {"Texas Hold'em", F::kTexas},           {"Omaha Hold'em", F::kOmaha},
        {"Omaha Hold'em Hi-Lo", F::kOmahaHiLo}, {"7 Card Stud", F::kStud},
        {"7 Card Stud Hi-Lo", F::kStudHiLo},
    };
    // Counts the comparisons made, so that a parser that finds headings but hardly any rows cannot
    // let the test pass unnoticed.
    int numbers = 0;
    for (const auto& [heading, family] : families) {
        ASSERT_TRUE(tables.count(heading)) << heading;
        const auto& rows = tables.at(heading);
        const auto& header = rows[0];
        const int pc = Column(header, "Parameter");
        const int rc = Column(header, "Mode rule");
        // The lookup goes from the document to the data and would miss a generated row that the
        // document lacks. Comparing this count with the size of the family's table closes that
        // direction.
        int listed = 0;
        for (size_t r = 1; r < rows.size(); ++r) {
            const auto& cells = rows[r];
            // This must come before the cells are indexed: a short row would otherwise be read
            // past its end.
            ASSERT_EQ(cells.size(), header.size()) << heading << " row " << r;
            ASSERT_TRUE(ParamNames().count(cells[pc])) << cells[pc];
            const PokerParamRow* row = FindRow(family, ParamNames().at(cells[pc]));
            ASSERT_NE(row, nullptr) << heading << " " << cells[pc];
            EXPECT_EQ(row->rule.kind, RuleKind(cells[rc])) << heading << " " << cells[pc];
            for (int p = 0; p < kPokerPersonalityCount; ++p) {
                // Personalities count from 1 in the headings and from 0 in the array, so column P1
                // is compared with values[0].
                EXPECT_EQ(row->values[p],
                          std::stoi(cells[Column(header, "P" + std::to_string(p + 1))]))
                    << heading << " " << cells[pc] << " P" << p + 1;
                ++numbers;
            }
            ++listed;
        }
        // 7 Card Stud Hi-Lo holds six more rows than its table: those it lacks.
        EXPECT_EQ(FamilyTable(family).count, listed + (family == F::kStudHiLo ? 6 : 0)) << heading;
    }

    const auto& play = tables.at(
        "PlayPercent (Texas Hold'em): percent by starting group, for 2/3/4/5 seats dealt");
    for (size_t r = 1; r < play.size(); ++r) {
        const int group = std::stoi(play[r][0]);
        for (int p = 1; p <= kPokerPersonalityCount; ++p) {
            // One cell holds four percentages separated by slashes, for two to five seats in that
            // order. For personality 6 and group 1 the first is 7 and the last is 1.
            std::stringstream cell(play[r][Column(play[0], "P" + std::to_string(p))]);
            std::string v;
            for (int n = 2; n <= 5; ++n) {
                // A cell with fewer than four parts fails here instead of comparing the previous
                // part a second time.
                ASSERT_TRUE(std::getline(cell, v, '/'));
                EXPECT_EQ(TablePlayPercent(p, group, n), std::stoi(v))
                    << "group " << group << " P" << p << " seats " << n;
                ++numbers;
            }
        }
    }
    // A floor rather than an exact count, so rows can be added to the document without editing the
    // test.
    EXPECT_GT(numbers, 1000);
}

// Values read off the tables by hand, with the rule and its numbers.
TEST(PokerPersonalityData, SpotChecks) {
    // The personality is 1-based as in the tables. What a, b and c mean depends on the kind: for
    // aggression and margin they are the bounds of the draws in modes 1, 2 and 3, for a weight a
    // is the divisor, and for a spread a is the value in modes outside 0 to 3.
    struct Row {
        F family;
        P param;
        int personality;
        int value;
        R::Kind kind;
        int a, b, c;
    } rows[] = {
        {F::kTexas, P::kOpponentLooseness, 6, 99, R::kNone, 0, 0, 0},
        {F::kTexas, P::kPreflopAggression, 6, 97, R::kAggression, 5, 3, 6},
        {F::kTexas, P::kUncontestedPrior, 6, 95, R::kNone, 0, 0, 0},
        {F::kTexas, P::kShowdownWeight, 5, 30, R::kNone, 0, 0, 0},
        {F::kTexas, P::kRoundBetWeight, 2, 40, R::kWeight, 100, 0, 0},
        {F::kTexas, P::kStrongMargin, 6, 47, R::kMargin, 15, 5, 10},
        {F::kTexas, P::kPotOddsSpread, 1, 5, R::kSpread, 20, 0, 0},
        {F::kTexas, P::kStrongBetPercent, 2, 90, R::kBet, 0, 0, 0},
        {F::kTexas, P::kCheckBluffSpread, 3, 6, R::kCheck, 0, 0, 0},
        {F::kTexas, P::kBetFearSpread, 6, 10, R::kDoubledInMode1, 0, 0, 0},
        {F::kTexas, P::kBluffSpread, 3, 90, R::kHalvedInMode1, 0, 0, 0},
        {F::kTexas, P::kFlushFear4, 6, 120, R::kNone, 0, 0, 0},
        {F::kTexas, P::kGiveUpPercent, 7, 5, R::kNone, 0, 0, 0},
        {F::kOmaha, P::kPreflopLooseness, 3, 25, R::kAggression, 10, 10, 20},
        {F::kOmaha, P::kRoundBetWeight, 6, 1000, R::kWeight, 2000, 0, 0},
        {F::kOmaha, P::kStrongMargin, 2, 45, R::kMargin, 8, 3, 6},
        {F::kOmaha, P::kStraightDivisor, 6, 65, R::kNone, 0, 0, 0},
        {F::kOmaha, P::kCompletionWeight, 6, 16, R::kNone, 0, 0, 0},
        {F::kOmaha, P::kDangerMargin, 3, 25, R::kNone, 0, 0, 0},
        {F::kOmahaHiLo, P::kRoundBetWeight, 6, 600, R::kWeight, 1000, 0, 0},
        {F::kOmahaHiLo, P::kLowBonus, 7, 4, R::kNone, 0, 0, 0},
        {F::kOmahaHiLo, P::kPotOddsSpread, 2, 7, R::kSpread, 20, 0, 0},
        {F::kStud, P::kUncontestedThreshold, 6, 130, R::kNone, 0, 0, 0},
        {F::kStud, P::kStrongMargin, 4, 43, R::kMargin, 15, 5, 10},
        {F::kStud, P::kThirdStreetCaution, 6, 8, R::kSpread, 10, 0, 0},
        // 7 Card Stud Hi-Lo: printed values, and the six taken from 7 Card Stud.
        {F::kStudHiLo, P::kUncontestedPrior, 2, 33, R::kNone, 0, 0, 0},
        {F::kStudHiLo, P::kEarlierBetWeight, 6, 150, R::kWeight, 1000, 0, 0},
        {F::kStudHiLo, P::kPreflopLooseness, 3, 25, R::kAggression, 10, 10, 20},
        {F::kStudHiLo, P::kStrongMargin, 4, 43, R::kMargin, 15, 5, 10},
        {F::kStudHiLo, P::kMediumMargin, 3, 10, R::kMargin, 15, 5, 10},
        {F::kStudHiLo, P::kWeakMargin, 5, 15, R::kMargin, 15, 5, 10},
        {F::kStudHiLo, P::kMarginSpread, 6, 5, R::kNone, 0, 0, 0},
        {F::kStudHiLo, P::kCheckBluffSpread, 3, 6, R::kCheck, 0, 0, 0},
        {F::kStudHiLo, P::kThirdStreetCaution, 6, 8, R::kSpread, 10, 0, 0},
    };
    for (const Row& r : rows) {
        const PokerParamRow* row = FindRow(r.family, r.param);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->values[r.personality - 1], r.value) << int(r.param);
        EXPECT_EQ(row->rule.kind, r.kind) << int(r.param);
        // The comparison with the document stops at the rule's kind, so a wrong bound or divisor
        // in the generated data shows up here.
        EXPECT_EQ(row->rule.a, r.a) << int(r.param);
        EXPECT_EQ(row->rule.b, r.b) << int(r.param);
        EXPECT_EQ(row->rule.c, r.c) << int(r.param);
    }
    // Play table: P3 plays every group-3 hand; P6 plays group 1 7 % heads-up and 1 %
    // at a full table.
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(TablePlayPercent(3, 3, n), 100);
    // The arguments are personality, group and seats dealt, in that order; swapping the first two
    // would still compile.
    EXPECT_EQ(TablePlayPercent(6, 1, 2), 7);
    EXPECT_EQ(TablePlayPercent(6, 1, 5), 1);
    EXPECT_EQ(TablePlayPercent(5, 4, 3), 93);
    EXPECT_EQ(TablePlayPercent(4, 5, 5), 95);
    // The last three lookups each leave the table by one argument: personality 0, group 7 and six
    // seats. Each must give 0 percent and not read a neighbouring entry.
    EXPECT_EQ(TablePlayPercent(0, 1, 2), 0);
    EXPECT_EQ(TablePlayPercent(1, 7, 2), 0);
    EXPECT_EQ(TablePlayPercent(1, 1, 6), 0);
}

// Every parameter the decision rules read is there, in every family.
TEST(PokerPersonalityData, EveryFamilyHoldsWhatItsRulesRead) {
    const std::vector<P> shared = {
        P::kUncontestedPrior, P::kUncontestedThreshold, P::kUncontestedWeight,
        P::kEarlierBetWeight, P::kEarlierCallWeight,    P::kRoundBetWeight,
        P::kRoundCallWeight,  P::kCallDownPercent,      P::kPotOddsSpread,
        P::kStrongBetPercent, P::kMediumBetPercent,     P::kWeakBetPercent,
        P::kStepDownPercent,  P::kGiveUpPercent,        P::kBetFearSpread,
        P::kBluffSpread};
    const std::vector<P> levels = {P::kStrongMargin, P::kMediumMargin, P::kWeakMargin,
                                   P::kMarginSpread, P::kCheckBluffSpread};
    const std::vector<P> omahaPoints = {
        P::kPreflopLooseness, P::kStraightDivisor,  P::kPairBonus,       P::kSuitBonus,
        P::kHighCardBonus,    P::kCompletionWeight, P::kLesserHandValue, P::kDangerMargin};
    // Starts with what is particular to each family; the lists common to several are appended in
    // the loop below.
    std::map<F, std::vector<P>> reads;
    reads[F::kTexas] = {P::kOpponentLooseness, P::kPreflopAggression, P::kShowdownWeight,
                        P::kDrawWeight,        P::kFlushFear3,        P::kFlushFear4};
    reads[F::kOmaha] = omahaPoints;
    reads[F::kOmahaHiLo] = omahaPoints;
    reads[F::kOmahaHiLo].push_back(P::kLowBonus);
    reads[F::kStud] = {P::kThirdStreetCaution};
    reads[F::kStudHiLo] = {P::kThirdStreetCaution};
    // The list is taken by reference because it is extended in place before it is checked.
    for (auto& [family, list] : reads) {
        list.insert(list.end(), shared.begin(), shared.end());
        // Omaha Hold'em Hi-Lo takes its level margins from the Omaha Hold'em group.
        if (family != F::kOmahaHiLo) list.insert(list.end(), levels.begin(), levels.end());
        PokerPersonality p;
        SeededRandom rng(1);
        p.SetUp(1, rng);
        // Presence alone is tested here. The numbers are compared with the document by the tests
        // above.
        for (P param : list)
            EXPECT_TRUE(p.Group(family).Has(param))
                << "family " << FamilyIndex(family) << " param " << int(param);
    }
}

// ---- Mode rules ----

int ValueOf(R rule, int value, int mode, std::initializer_list<uint32_t> answers,
            std::vector<uint32_t>* bounds) {
    // A group with a single parameter in slot 0 exercises a rule apart from the real tables, with
    // values and bounds chosen freely. Which parameter has index 0 does not matter here.
    PokerParamGroup g;
    g.values[0] = static_cast<int16_t>(value);
    g.rules[0] = rule;
    g.present[0] = true;
    ScriptedRandom rng(answers);
    const int v = PokerParams(g, mode, rng).Value(static_cast<P>(0));
    *bounds = rng.bounds;
    return v;
}

// Aggression subtracts one draw in mode 1 (100 - 4 = 96) and adds one in modes 2 and 3 (100 + 2,
// 100 + 5). A margin goes the other way with two draws: 40 + 3 + 14 = 57 in mode 1, 40 - 4 - 4 =
// 32 in mode 2. A mode outside 0 to 3 gives aggression 0 and a margin 100, so the seat gives up
// pushing and demands the widest lead.
TEST(PokerPersonalityModes, RulesByMode) {
    struct Case {
        R rule;
        int value, mode;
        std::initializer_list<uint32_t> answers;
        // Halving and quartering drop the fraction: a spread of 5 gives 2 in mode 2 and 1 in mode
        // 3, and a bet percentage of 75 gives 37 in mode 1. Limits apply after the draws: 75 + 39
        // = 114 is cut to 96, and 10 - 5 - 5 = 0 is raised to 1.
        int expected;
        // The bounds asked for, in order. An empty list means the rule must not touch the
        // generator.
        std::vector<uint32_t> draws;
    } cases[] = {
        {{R::kNone}, 40, 3, {}, 40, {}},
        {{R::kAggression, 5, 3, 6}, 100, 0, {}, 100, {}},
        {{R::kAggression, 5, 3, 6}, 100, 1, {4}, 96, {5}},
        {{R::kAggression, 5, 3, 6}, 3, 1, {4}, 0, {5}},  // at least 0
        {{R::kAggression, 5, 3, 6}, 100, 2, {2}, 102, {3}},
        {{R::kAggression, 5, 3, 6}, 100, 3, {5}, 105, {6}},
        {{R::kAggression, 10, 10, 20}, 20, 3, {19}, 39, {20}},
        {{R::kAggression, 5, 3, 6}, 100, 4, {}, 0, {}},
        {{R::kMargin, 15, 5, 10}, 40, 0, {}, 40, {}},
        {{R::kMargin, 15, 5, 10}, 40, 1, {3, 14}, 57, {15, 15}},
        {{R::kMargin, 15, 5, 10}, 40, 2, {4, 4}, 32, {5, 5}},
        {{R::kMargin, 15, 5, 10}, 5, 2, {4, 4}, 1, {5, 5}},  // at least 1
        {{R::kMargin, 8, 3, 6}, 10, 3, {5, 5}, 1, {6, 6}},
        {{R::kMargin, 15, 5, 10}, 40, 5, {}, 100, {}},
        {{R::kSpread, 20}, 5, 0, {}, 5, {}},
        {{R::kSpread, 20}, 5, 1, {}, 10, {}},
        {{R::kSpread, 20}, 5, 2, {}, 2, {}},
        {{R::kSpread, 20}, 5, 3, {}, 1, {}},
        {{R::kSpread, 20}, 2, 3, {}, 0, {}},
        {{R::kSpread, 20}, 5, 9, {}, 20, {}},
        {{R::kSpread, 10}, 4, 9, {}, 10, {}},
        {{R::kBet}, 75, 1, {}, 37, {}},
        {{R::kBet}, 75, 2, {19}, 94, {20}},
        {{R::kBet}, 90, 2, {19}, 96, {20}},  // at most 96
        {{R::kBet}, 75, 3, {39}, 96, {40}},
        {{R::kBet}, 75, 4, {}, 0, {}},
        {{R::kCheck}, 3, 1, {}, 1, {}},
        {{R::kCheck}, 3, 2, {1}, 4, {2}},
        {{R::kCheck}, 3, 3, {2}, 5, {3}},
        {{R::kCheck}, 3, 4, {}, 0, {}},
        {{R::kDoubledInMode1}, 3, 1, {}, 6, {}},
        {{R::kDoubledInMode1}, 3, 3, {}, 3, {}},
        {{R::kHalvedInMode1}, 25, 1, {}, 12, {}},
        {{R::kHalvedInMode1}, 25, 2, {}, 25, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> bounds;
        EXPECT_EQ(ValueOf(c.rule, c.value, c.mode, c.answers, &bounds), c.expected)
            << "rule " << int(c.rule.kind) << " value " << c.value << " mode " << c.mode;
        // The draws are checked as well as the value, because one draw more or less would shift
        // the numbers that later decisions take from the same generator.
        EXPECT_EQ(bounds, c.draws) << "rule " << int(c.rule.kind) << " mode " << c.mode;
    }
}

// With divisor d the factors for modes 0 to 3 are 1/d, 1.25/d, 1/(1.2d) and 1/(1.4d), so a weight
// grows in mode 1 and shrinks in modes 2 and 3. The products are compared exactly: computing them
// by another sequence of operations may differ in the last bit and fail.
TEST(PokerPersonalityModes, WeightFactorsAreTheListedOnes) {
    const struct {
        int divisor;
        double factors[4];
    } rows[] = {
        {100, {0.01, 0.0125, 1.0 / 120, 1.0 / 140}},
        {1000, {0.001, 0.00125, 1.0 / 1200, 1.0 / 1400}},
        {2000, {0.0005, 0.000625, 1.0 / 2400, 1.0 / 2800}},
    };
    for (const auto& row : rows) {
        PokerParamGroup g;
        g.values[0] = 37;
        g.rules[0] = {R::kWeight, static_cast<int16_t>(row.divisor), 0, 0};
        ScriptedRandom rng({});
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(PokerParams(g, mode, rng).Weight(static_cast<P>(0)), 37 * row.factors[mode])
                << row.divisor << " mode " << mode;
        // A mode outside 0 to 3 switches the weight off.
        EXPECT_EQ(PokerParams(g, 4, rng).Weight(static_cast<P>(0)), 0.0);
        // Read as a plain value, a weight is its stored number.
        EXPECT_EQ(PokerParams(g, 2, rng).Value(static_cast<P>(0)), 37);
        // Weights are fixed by the mode, so none of the reads above may have used a random number.
        EXPECT_TRUE(rng.bounds.empty());
    }
}

// The stored percentage is shifted by two draws and then limited to the range 0 to 1. Mode 1
// subtracts two of random(30), as in 17 - 3 - 4 = 10; mode 2 adds two of the same, 75 + 10 + 10 =
// 95; mode 3 adds two of random(60). Mode 0 draws nothing, and a mode above 3 gives 0.
TEST(PokerPersonalityModes, PlayChance) {
    struct Case {
        int stored, mode;
        std::initializer_list<uint32_t> answers;
        double expected;
        std::vector<uint32_t> draws;
    } cases[] = {
        {100, 0, {}, 1.0, {}},
        {7, 0, {}, 0.07, {}},
        {17, 1, {29, 29}, 0.0, {30, 30}},  // 17 - 29 - 29 is negative
        {17, 1, {3, 4}, 10 * 0.01, {30, 30}},
        {75, 2, {10, 10}, 95 * 0.01, {30, 30}},
        {75, 3, {59, 59}, 1.0, {60, 60}},  // at most 1
        {75, 3, {0, 1}, 76 * 0.01, {60, 60}},
        {75, 5, {}, 0.0, {}},
    };
    for (const Case& c : cases) {
        ScriptedRandom rng(c.answers);
        // The comparison is exact, which is why the expected values are mostly written as a whole
        // number times 0.01 and not as a rounded decimal.
        EXPECT_EQ(PlayChanceOf(static_cast<int16_t>(c.stored), c.mode, rng), c.expected)
            << c.stored << " mode " << c.mode;
        EXPECT_EQ(rng.bounds, c.draws);
    }
    // Personality 3 plays every group-3 hand at every table size in mode 0; 6 plays
    // group 1 at 7 % heads-up and 1 % with five seats.
    PokerAiPlayer p3, p6;
    // The seed has no bearing on the results below, since the chance in mode 0 uses no draw.
    SeededRandom rng(3);
    p3.SetUpPersonality(3, rng);
    p6.SetUpPersonality(6, rng);
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(p3.PlayChance(3, n, rng), 1.0);
    EXPECT_EQ(p6.PlayChance(1, 2, rng), 0.07);
    EXPECT_EQ(p6.PlayChance(1, 5, rng), 0.01);
}

// ---- Play mode ----

PokerTournamentStanding Standing(int place, double gapInBigBets, int handsLeft) {
    // Builds a standing in a 16-hand tournament with a big bet of 20. A negative gap means the
    // seat is ahead: -50 big bets become -1000 chips.
    PokerTournamentStanding s;
    s.tournament = true;
    s.place = place;
    s.bigBet = 20;
    s.gap = gapInBigBets * 20;
    s.handsToPlay = 16;
    // A negative handsLeft gives more hands played than planned, for example 20 of 16 for -4,
    // which the distance test relies on.
    s.handsPlayed = 16 - handsLeft;
    return s;
}

// The distance is the gap in big bets divided by h + 1, where h is half the hands left, and each
// step truncates towards zero. Rounding down instead would turn -50 / 6 into -9 and fail the first
// check.
TEST(PokerPlayMode, DistanceDropsEachFraction) {
    // A leader 50 big bets ahead with 10 hands to play: h = 5, d = -50 / 6 = -8.
    EXPECT_EQ(PlayModeDistance(Standing(1, -50, 10)), -8);
    // -59.9 becomes -59 before the division, and -59 / 6 is -9.83, so -9. Rounding down at either
    // step would give -10.
    EXPECT_EQ(PlayModeDistance(Standing(1, -59.9, 10)), -9);  // -59 / 6
    EXPECT_EQ(PlayModeDistance(Standing(2, 100, 0)), 100);    // h = 0
    EXPECT_EQ(PlayModeDistance(Standing(2, 100, 1)), 100);    // h = 0
    EXPECT_EQ(PlayModeDistance(Standing(2, 100, 3)), 50);     // h = 1
    // Taken literally, -4 hands would make h = -2 and the divisor -1, turning a seat that is
    // behind into a leader at -100. An overrun therefore counts as no hands left.
    EXPECT_EQ(PlayModeDistance(Standing(2, 100, -4)), 100);   // none left
    PokerTournamentStanding huge = Standing(2, 0, 0);
    // 1e15 / 20 is 5e13, far beyond an int. Converting such a double directly is undefined in C++,
    // so the result has to be limited to the largest int first.
    huge.gap = 1e15;
    EXPECT_EQ(PlayModeDistance(huge), 2147483647);
    // Without a big bet there is no unit to measure the gap in, and the distance is 0 rather than
    // the result of a division by zero.
    huge.bigBet = 0;
    EXPECT_EQ(PlayModeDistance(huge), 0);
}

// The sign of the distance selects the branch. Ahead, two draws of random(5) are compared with its
// size: 4 + 3 = 7 is below 8 and gives mode 1, while 4 + 4 = 8 leaves mode 0. Behind, random(7) +
// random(5) reaches 10 at most, so a distance of 100 is beyond any pair of draws and leads to the
// catch-up modes 2 and 3.
TEST(PokerPlayMode, ChoiceAndItsDraws) {
    struct Case {
        PokerTournamentStanding standing;
        std::initializer_list<uint32_t> answers;
        int mode;
        std::vector<uint32_t> draws;
    } cases[] = {
        {PokerTournamentStanding{}, {}, 0, {}},  // no tournament: no draw
        // The leader with d = -8: protect the lead when random(5) + random(5) < 8.
        {Standing(1, -50, 10), {4, 3}, 1, {5, 5}},
        {Standing(1, -50, 10), {4, 4}, 0, {5, 5}},
        // Far behind: catch up at any price unless random(3) is 0.
        {Standing(2, 100, 0), {6, 4, 1}, 3, {7, 5, 3}},
        {Standing(2, 100, 0), {6, 4, 0}, 2, {7, 5, 3}},
        // d = 2: random(7) + random(5) >= 2; then normal when random(3) + random(3)
        // reaches 2, without a third draw; otherwise the third decides.
        {Standing(2, 2, 0), {1, 1, 1, 1}, 0, {7, 5, 3, 3}},
        {Standing(2, 2, 0), {1, 1, 1, 0, 0}, 0, {7, 5, 3, 3, 3}},
        {Standing(2, 2, 0), {1, 1, 1, 0, 2}, 2, {7, 5, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        ScriptedRandom rng(c.answers);
        EXPECT_EQ(ChoosePlayMode(c.standing, rng), c.mode);
        // The number of draws differs by branch, from none to five, so this list also proves which
        // path was taken when two paths end in the same mode.
        EXPECT_EQ(rng.bounds, c.draws);
    }
}

TEST(PokerPersonalitySetUp, PersonalityZeroDrawsOnePerFamily) {
    PokerPersonality p;
    // Five answers, one for each family in index order. An answer n selects personality n + 1, so
    // 0, 1, 2, 5, 6 become 1, 2, 3, 6, 7.
    ScriptedRandom rng({0, 1, 2, 5, 6});
    p.SetUp(0, rng);
    EXPECT_EQ(rng.bounds, (std::vector<uint32_t>{7, 7, 7, 7, 7}));
    const int expected[] = {1, 2, 3, 6, 7};
    for (int f = 0; f < kPokerFamilyCount; ++f)
        EXPECT_EQ(p.PersonalityOf(static_cast<F>(f)), expected[f]);
    // The Texas group's play table goes with the Texas personality.
    EXPECT_EQ(p.PlayPercent(1, 2), TablePlayPercent(1, 1, 2));
    // Stud takes the fourth answer, 5, and so personality 6. The stored 8 shows that the group's
    // values follow the draw and not just the recorded number.
    EXPECT_EQ(p.Group(F::kStud).Stored(P::kThirdStreetCaution), 8);  // P6

    PokerPersonality q;
    ScriptedRandom none({});
    // A personality outside the known range falls back to 1 and, unlike 0, takes nothing from the
    // generator.
    q.SetUp(9, none);
    EXPECT_TRUE(none.bounds.empty());
    EXPECT_EQ(q.PersonalityOf(F::kOmaha), 1);
    // The groups at the two ends give fixed percentages: 0 is not played at all and 6 is played at
    // 100.
    EXPECT_EQ(q.PlayPercent(0, 2), 0);
    EXPECT_EQ(q.PlayPercent(6, 5), 100);
}

}  // namespace
