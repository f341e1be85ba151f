// The rules and limits of a blackjack table.
//
// The rules are the table's copies of the game settings, taken at table entry and at
// every round start off line outside tournaments (so a rule changed in the options
// applies from the next round); an on-line table plays fixed rules whatever the
// settings say. The limits come from a limits text: "0 min max" for an ordinary table,
// "1 min max bankroll" and eleven prizes for a tournament.
#pragma once
#include <cstdint>
#include <string>

struct GameSettingsValues;

namespace blackjack {

struct TableRules {
    bool showTotals = true;          // "ShowHand"
    bool dealerVoice = true;         // "DealerVoice"
    int32_t shufflePercentage = 80;  // "bjShufflePerc", 10 to 80
    bool insurance = true;           // "bjInsurance"
    bool hitSoft17 = false;          // "bjHitSoft17"
    bool surrender = true;           // "bjSurrender": late surrender
    bool doubleAfterSplit = true;    // "bjDoubleAfterSplit"
    bool resplitAces = false;        // "bjResplitAces"
    // "bjDoubleDown": 0 any two cards, 1 on 11, 2 on 10 or 11, 3 on 9 to 11, 4 hard totals.
    int32_t doubleDown = 0;
    int32_t decks = 4;      // "bjNumberOfDecks", 1 to 6
    int32_t maxSplits = 3;  // "bjSplit"
    bool operator==(const TableRules&) const = default;
};

// The rule copies of the settings (the percentage and the deck count within their ranges).
TableRules RulesFromSettings(const GameSettingsValues& settings);
// The fixed rules of an on-line table; the dealer's voice stays as it was.
TableRules OnlineRules(bool dealerVoice);

constexpr int32_t kPrizes = 11;
struct TableLimits {
    int32_t mode = 0;  // 0 an ordinary table, 2 a tournament
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t bankroll = 0;  // a tournament's
    double prizes[kPrizes] = {};
};

// The six built-in limits texts by table index (three ordinary tables, three tournaments).
constexpr int32_t kTableTexts = 6;
const char* TableLimitsText(int32_t index);  // null outside 0 to 5
// Reads a limits text. False when its numbers do not fit (fewer numbers than the mode
// needs, a minimum below 1, a maximum below the minimum, a tournament bankroll below 1,
// a prize that is negative or not finite); the limits are then untouched.
bool ParseLimits(const std::string& text, TableLimits& limits);

}  // namespace blackjack
