// The obscenity filter: where a word matches (inside longer words, across blanks), the
// letter case its replacement takes, counting and the hit count, a list whose
// replacement holds a word (masking stops at its cap), and the list we ship.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>

#include "lobby/obscenity.h"

namespace {

using lobby::ObscenityFilter;

struct WithWords {
    WithWords(std::initializer_list<lobby::FilterWord> words) {
        ObscenityFilter::LoadWords(std::vector<lobby::FilterWord>(words));
    }
    ~WithWords() { ObscenityFilter::Release(); }
};

std::string Masked(std::string text) {
    ObscenityFilter::Mask(text);
    return text;
}

TEST(ObscenityFilter, MasksAWordAnywhereInTheCaseOfItsOccurrence) {
    WithWords list({{"darn", "gosh"}, {"heck", "golly gee"}});
    const std::pair<const char*, const char*> rows[] = {
        // Where words match: inside longer words, with blanks between their letters.
        {"darn it", "gosh it"},
        {"undarnable", "ungoshable"},
        {"d a r n", "gosh"},
        {"da  rn it", "gosh it"},
        {"  darn", "  gosh"},
        {"dar", "dar"},
        {"da-rn", "da-rn"},
        {"", ""},
        // The case: the first letter and each after a blank follow the first letter of
        // the occurrence, the others its second.
        {"Darn it", "Gosh it"},
        {"DARN", "GOSH"},
        {"dARN", "gOSH"},
        {"Heck", "Golly Gee"},
        {"hECK", "gOLLY gEE"},
        {"HECK", "GOLLY GEE"},
        // Every occurrence, the list's first word first.
        {"heck darn heck", "golly gee gosh golly gee"},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(Masked(text), expected) << text;
}

TEST(ObscenityFilter, AReplacementHoldingAWordStopsAtTheCap) {
    // Each masking makes a new occurrence: one text gets at most its length plus the
    // number of words replacements.
    {
        WithWords list({{"darn", "darned darn"}});
        std::string expected;
        for (int i = 0; i < 5; ++i) expected += "darned ";
        EXPECT_EQ(Masked("darn"), expected + "darn");
    }
    {
        // Two words that make each other: four replacements for "ab" (2 + 2).
        WithWords list({{"ab", "ba"}, {"ba", "ab"}});
        EXPECT_EQ(Masked("ab"), "ab");
        EXPECT_EQ(Masked("xab"), "xba");  // five
    }
}

TEST(ObscenityFilter, CountsOccurrencesAndKeepsAHitCountUntilReset) {
    WithWords list({{"darn", "gosh"}, {"heck", "golly gee"}});
    ObscenityFilter::ResetHitCount();
    const std::pair<const char*, int> rows[] = {
        {"", 0}, {"darn darn heck", 3}, {"d a r n", 1}, {"darndarn", 2}, {"HECK", 1}, {"he ck", 1},
    };
    int total = 0;
    for (const auto& [text, count] : rows) {
        EXPECT_EQ(ObscenityFilter::CountObscenities(text), count) << text;
        total += count;
    }
    EXPECT_EQ(ObscenityFilter::GetHitCount(), total);
    ObscenityFilter::ResetHitCount();
    EXPECT_EQ(ObscenityFilter::GetHitCount(), 0);
}

TEST(ObscenityFilter, TheShippedListIsSound) {
    const char* source = std::getenv("TROMBLE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto words = ObscenityFilter::ReadList(std::string(source) + "/data/lobby/moxfilter.txt");
    ASSERT_FALSE(words.empty());
    EXPECT_LE(words.size(), 435u);
    for (const auto& w : words) {
        EXPECT_GE(w.word.size(), 3u) << w.word;
        EXPECT_LE(w.word.size(), 21u) << w.word;
        EXPECT_GE(w.replacement.size(), 3u) << w.word;
        EXPECT_LE(w.replacement.size(), 24u) << w.word;
        for (char c : w.word) EXPECT_TRUE(c >= 'a' && c <= 'z') << w.word;
        // No replacement makes a word of the list again.
        std::string lowered = w.replacement;
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& other : words)
            EXPECT_EQ(ObscenityFilter::FindFirst(lowered, other.word).first, -1)
                << w.replacement << " holds " << other.word;
    }
}

}  // namespace
