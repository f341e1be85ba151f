/*
 * Copies the pattern once from left to right, so "%s" inside an inserted argument stays plain
 * text.
 */
#include "online/textpattern.h"

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const char d = pattern[i + 1];
        if (d == 's') {
            if (next != args.end()) out.append(next->data(), next->size()), ++next;
            ++i;
        } else if (d == '%') {
            out += '%';
            ++i;
        } else {
            // Only the sign is consumed, so the following character gets its own turn.
            out += c;
        }
    }
    return out;
}
