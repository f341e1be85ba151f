/*
 * Builds the result in one pass over the format, so a percent sign inside an argument is never
 * read as a directive.
 */
#include "world/textformat.h"

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' that ends the format has no letter after it and is copied.
        if (c == '%' && i + 1 < format.size()) {
            const char d = format[i + 1];
            if (d == 's') {
                if (next != args.end()) out += *next++;
                ++i;
                continue;
            }
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
