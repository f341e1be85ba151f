/*
 * Prints a printf-style message as one prefixed line.
 */
#include "world/worldlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void WorldLog(const char* format, ...) {
    // Looked up on the first call only; even an empty value enables the output.
    static const bool enabled = std::getenv("TROMBLE_DEBUG") != nullptr;
    if (!enabled) return;
    std::va_list args;
    va_start(args, format);
    std::fputs("tromble: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}
