// ObscenityFilter: the library's word filter, shared by the lobby window and the game
// chat window. Words and their replacements are read from the filter's list file when
// its first user loads it and dropped when the last one releases it.
//
// A word matches anywhere in a text, its letters also when blanks stand between them
// in the text, with case ignored (ASCII letters). Masking replaces each occurrence by
// the word's replacement in the occurrence's letter case, again and again from the
// first word of the list until no word occurs; a list in which a replacement makes a
// new occurrence could go on for ever, so one text gets at most its length plus the
// number of words in replacements. Counting adds up the occurrences of every word and
// keeps a hit count for the process.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lobby {

struct FilterWord {
    std::string word;         // lower case
    std::string replacement;  // may hold blanks
};

class ObscenityFilter {
public:
    // The list file: one word a line, a tab, its replacement ("#" starts a comment);
    // at most 435 pairs. A missing file leaves the lists empty.
    static std::string ListPath();
    static std::vector<FilterWord> ReadList(const std::string& path);

    // Adds a user; the first reads the list (from ListPath, or the list given).
    static void Load();
    static void LoadWords(std::vector<FilterWord> words);
    static void Release();
    static size_t WordCount();

    // Replaces every occurrence of a word (see above).
    static void Mask(std::string& text);
    // The occurrences of all words; also added to the hit count.
    static int32_t CountObscenities(const std::string& text);
    static int32_t GetHitCount();
    static void ResetHitCount();

    // One search (exposed for tests): the first occurrence of word in text from 0,
    // as its first and last character; (-1, -1) when there is none.
    static std::pair<int, int> FindFirst(const std::string& lowered, const std::string& word);
    // The replacement in the case of the text at start.
    static std::string InCaseOf(const std::string& replacement, const std::string& text,
                                size_t start);
};

}  // namespace lobby
