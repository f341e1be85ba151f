/*
 * Masks and counts listed words in a text, using one word list for the whole process. Load and
 * LoadWords each add a user and Release takes one off; the list goes with the last. The list is
 * never changed once published, so Mask and CountObscenities take a shared pointer to it through
 * Words and then work without the lock. Both search a lower-case copy of the text, whose positions
 * fit the original because lowering changes bytes one for one. With no list loaded, Mask leaves
 * the text alone and the count is 0.
 */
#include "lobby/obscenity.h"

#include <atomic>
#include <mutex>

#include "host/file.h"
#include "host/folders.h"

namespace lobby {

namespace {

constexpr size_t kMaxWords = 435;
constexpr size_t kMaxListBytes = 256 * 1024;

// Guards g_users and g_words. The hit count is atomic and stands apart from both, so it outlasts
// the list.
std::mutex g_lock;
int g_users = 0;
std::shared_ptr<const std::vector<FilterWord>> g_words;
std::atomic<int32_t> g_hits{0};

std::shared_ptr<const std::vector<FilterWord>> Words() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_words;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

std::string Lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = Lower(c);
    return out;
}

// The word at p, blanks of the text between its letters skipped: the position of the
// text's character that matched its last letter, or -1.
int MatchAt(const std::string& text, size_t p, const std::string& word) {
    // A match may not start on a blank, or replacing it would swallow the blank before the word.
    // An empty word would match everywhere, so it is refused.
    if (p >= text.size() || text[p] == ' ' || word.empty()) return -1;
    size_t j = p;
    for (size_t k = 0; k < word.size(); ++k) {
        if (k > 0)
            while (j < text.size() && text[j] == ' ') ++j;
        if (j >= text.size() || text[j] != word[k]) return -1;
        // The step is left out after the last letter so that j stays on it. For "b a d" and "bad",
        // j goes 0, 2, 4 on the matched letters and 4 is returned.
        if (k + 1 < word.size()) ++j;
    }
    return static_cast<int>(j);
}

// Takes off line ends only; blanks at the end of a replacement are kept.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

std::string ObscenityFilter::ListPath() { return host::DataFolder() + "/moxfilter.txt"; }

std::vector<FilterWord> ObscenityFilter::ReadList(const std::string& path) {
    std::vector<FilterWord> words;
    std::string bytes;
    if (!host::ReadWholeFile(path, bytes, kMaxListBytes)) return words;
    size_t pos = 0;
    while (pos < bytes.size() && words.size() < kMaxWords) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = Trimmed(bytes.substr(pos, end - pos));
        // For a last line without a line feed, end is the size of the file, so pos passes it and
        // the loop stops.
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        // A line needs a tab with at least one character before it. The replacement may be empty,
        // in which case Mask deletes the word.
        if (tab == std::string::npos || tab == 0) continue;
        words.push_back({Lowered(line.substr(0, tab)), line.substr(tab + 1)});
    }
    return words;
}

void ObscenityFilter::Load() {
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (g_users++ > 0) return;
    }
    // The file is read outside the lock so that threads using the filter do not wait for the disk.
    auto words = std::make_shared<const std::vector<FilterWord>>(ReadList(ListPath()));
    std::lock_guard<std::mutex> g(g_lock);
    // A list set by LoadWords during the read is kept.
    if (!g_words) g_words = words;
}

// The given list replaces the present one even when there are users already, and each call needs
// its own Release. Words are lowered here because they are compared with lowered text.
void ObscenityFilter::LoadWords(std::vector<FilterWord> words) {
    std::lock_guard<std::mutex> g(g_lock);
    ++g_users;
    for (FilterWord& w : words) w.word = Lowered(w.word);
    g_words = std::make_shared<const std::vector<FilterWord>>(std::move(words));
}

void ObscenityFilter::Release() {
    std::lock_guard<std::mutex> g(g_lock);
    // A Release without a user does nothing. A Mask or count under way keeps the old list alive
    // through its own pointer.
    if (g_users > 0 && --g_users == 0) g_words.reset();
}

size_t ObscenityFilter::WordCount() {
    auto w = Words();
    return w ? w->size() : 0;
}

std::pair<int, int> ObscenityFilter::FindFirst(const std::string& lowered,
                                               const std::string& word) {
    for (size_t p = 0; p < lowered.size(); ++p) {
        const int end = MatchAt(lowered, p, word);
        if (end >= 0) return {static_cast<int>(p), end};
    }
    return {-1, -1};
}

// The first letter of each word in the replacement takes the case of the text's character at
// start, the other letters that of the next character. For "Bad" and "very nice" these are upper
// and lower, giving "Very Nice"; "BAD" gives "VERY NICE".
std::string ObscenityFilter::InCaseOf(const std::string& replacement, const std::string& text,
                                      size_t start) {
    const bool upperFirst = start < text.size() && IsUpper(text[start]);
    const bool upperRest = start + 1 < text.size() && IsUpper(text[start + 1]);
    std::string out = replacement;
    for (size_t i = 0; i < out.size(); ++i) {
        if (!IsLetter(out[i])) continue;
        const bool wordStart = i == 0 || out[i - 1] == ' ';
        const bool upper = wordStart ? upperFirst : upperRest;
        out[i] = upper ? Upper(out[i]) : Lower(out[i]);
    }
    return out;
}

void ObscenityFilter::Mask(std::string& text) {
    auto words = Words();
    if (!words || words->empty()) return;
    // The cap that keeps a list whose replacements make new occurrences from going on
    // for ever.
    size_t left = text.size() + words->size();
    bool replaced = true;
    while (replaced && left > 0) {
        replaced = false;
        const std::string lowered = Lowered(text);
        for (const FilterWord& w : *words) {
            const auto [start, end] = FindFirst(lowered, w.word);
            if (start < 0) continue;
            const std::string with = InCaseOf(w.replacement, text, static_cast<size_t>(start));
            // Both positions are inclusive, hence the 1. In "x b a d" the word "bad" has start 2
            // and end 6, so five characters go, blanks included.
            text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start + 1), with);
            replaced = true;
            --left;
            // The lowered copy no longer fits the changed text, so the search starts over with a
            // new copy and the first word of the list.
            break;
        }
    }
}

int32_t ObscenityFilter::CountObscenities(const std::string& text) {
    auto words = Words();
    if (!words) return 0;
    const std::string lowered = Lowered(text);
    int32_t count = 0;
    for (const FilterWord& w : *words) {
        size_t pos = 0;
        while (pos < lowered.size()) {
            const int end = MatchAt(lowered, pos, w.word);
            if (end >= 0) {
                ++count;
                // Occurrences of one word do not overlap: "aaa" holds "aa" once. Each word scans
                // the text from its start, so different words may count the same letters.
                pos = static_cast<size_t>(end) + 1;
            } else {
                ++pos;
            }
        }
    }
    g_hits += count;
    return count;
}

int32_t ObscenityFilter::GetHitCount() { return g_hits; }
void ObscenityFilter::ResetHitCount() { g_hits = 0; }

}  // namespace lobby
