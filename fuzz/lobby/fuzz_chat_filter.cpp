// Fuzz target: the obscenity filter over chat lines, with word lists of the input's own.
//
// Input: up to 16 lines "word<TAB>replacement" (the list), a line "--", then the chat
// text (any bytes). Without "--" the whole input is the text, masked with a fixed list.
//
// Checks: masking ends, within its cap, with a text no longer than the cap allows;
// counting never gives less than nothing; a text the list cannot change is kept as it
// is; the chat's lines ended by CR LF as a multi-line box gives them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lobby/dialogkit.h"
#include "lobby/obscenity.h"

namespace {

std::vector<lobby::FilterWord> ListOf(const std::string& head) {
    std::vector<lobby::FilterWord> words;
    size_t pos = 0;
    while (pos < head.size() && words.size() < 16) {
        size_t end = head.find('\n', pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        pos = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab > 21 || line.size() - tab - 1 > 24)
            continue;
        words.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n--\n");
    std::vector<lobby::FilterWord> words =
        split == std::string::npos
            ? std::vector<lobby::FilterWord>{{"darn", "gosh"}, {"heck", "golly gee"}, {"ab", "ba"}}
            : ListOf(input.substr(0, split));
    std::string text = split == std::string::npos ? input : input.substr(split + 4);
    if (text.size() > 4096) text.resize(4096);

    lobby::ObscenityFilter::LoadWords(words);
    size_t longest = 0;
    for (const auto& w : words) longest = std::max(longest, w.replacement.size());
    const size_t cap = text.size() + words.size();
    std::string masked = text;
    lobby::ObscenityFilter::Mask(masked);
    if (masked.size() > text.size() + cap * longest) std::abort();
    const int32_t count = lobby::ObscenityFilter::CountObscenities(text);
    if (count < 0) std::abort();
    // A text without any occurrence is not changed.
    if (count == 0 && masked != text) std::abort();
    lobby::ObscenityFilter::ResetHitCount();
    lobby::ObscenityFilter::Release();

    // The chat entry's and boxes' lines: every line break with its CR, nothing else.
    const std::string lines = lobby::kit::WindowsLines(text);
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == '\n') {
            ++lf;
            if (i == 0 || lines[i - 1] != '\r') std::abort();
            ++crlf;
        }
    size_t inputLf = 0;
    for (char c : text) inputLf += c == '\n';
    if (lf != inputLf || crlf != lf) std::abort();
    return 0;
}
