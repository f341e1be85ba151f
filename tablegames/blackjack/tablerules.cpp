/*
 * Builds a table's rules, either from the game settings or from the fixed on-line defaults, and
 * reads its limits from a line of numbers. The built-in texts go through the same ParseLimits as
 * any other text, and each function returns or fills plain values without keeping state.
 */
#include "tablegames/blackjack/tablerules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/gamesettings.h"

namespace blackjack {

// Every field is copied, so one added to TableRules needs a line here or it keeps its on-line
// default. Out-of-range numbers are cut, not refused: a shuffle percentage of 95 becomes 80. The
// split limit has a floor of 0 but no ceiling.
TableRules RulesFromSettings(const GameSettingsValues& settings) {
    TableRules rules;
    rules.showTotals = settings.showHand;
    rules.dealerVoice = settings.dealerVoice;
    rules.shufflePercentage = std::clamp(settings.bjShufflePerc, 10, 80);
    rules.insurance = settings.bjInsurance;
    rules.hitSoft17 = settings.bjHitSoft17;
    rules.surrender = settings.bjSurrender;
    rules.doubleAfterSplit = settings.bjDoubleAfterSplit;
    rules.resplitAces = settings.bjResplitAces;
    rules.doubleDown = std::clamp(settings.bjDoubleDown, 0, 4);
    rules.decks = std::clamp(settings.bjNumberOfDecks, 1, 6);
    rules.maxSplits = std::max(settings.bjSplit, 0);
    return rules;
}

TableRules OnlineRules(bool dealerVoice) {
    // Changing a default in TableRules therefore changes on-line play too.
    TableRules rules;  // the defaults are the on-line table's rules
    rules.dealerVoice = dealerVoice;
    return rules;
}

namespace {

constexpr const char* kTexts[kTableTexts] = {
    "0 5 50",
    "0 25 2500",
    "0 100 10000",
    "1 5 50 1000 1500 500 2000 1000 2500 1000 500 3000 1500 500 0",
    "1 25 2500 5000 7500 2500 10000 5000 12500 5000 2500 15000 7500 2500 0",
    "1 100 10000 20000 30000 10000 40000 20000 50000 20000 10000 60000 30000 10000 0",
};

}  // namespace

const char* TableLimitsText(int32_t index) {
    return index >= 0 && index < kTableTexts ? kTexts[index] : nullptr;
}

bool ParseLimits(const std::string& text, TableLimits& limits) {
    TableLimits read;
    int32_t mode = 0;
    if (std::sscanf(text.c_str(), "%d", &mode) != 1) return false;
    if (mode == 0) {
        if (std::sscanf(text.c_str(), "%d %d %d", &mode, &read.minimum, &read.maximum) != 3)
            return false;
        read.mode = 0;
    } else {
        double* p = read.prizes;
        const int n =
            std::sscanf(text.c_str(), "%d %d %d %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf",
                        &mode, &read.minimum, &read.maximum, &read.bankroll, &p[0], &p[1], &p[2],
                        &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10]);
        // Four leading numbers and eleven prizes make 15 conversions; any fewer and the text is
        // refused.
        if (n != 4 + kPrizes || read.bankroll < 1) return false;
        for (double prize : read.prizes)
            if (!std::isfinite(prize) || prize < 0) return false;
        // Any first number other than 0 takes this branch, and the stored mode is 2, not the
        // number read.
        read.mode = 2;
    }
    if (read.minimum < 1 || read.maximum < read.minimum) return false;
    limits = read;
    return true;
}

}  // namespace blackjack
