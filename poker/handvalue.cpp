/*
 * Formats a value as decimal rank byte, slash, four hex digits.
 */
#include "poker/handvalue.h"

#include <cstdio>

std::string ToString(PokerHandValue v) {
    char text[16];
    std::snprintf(text, sizeof text, "%u/%04x", unsigned(v.rank), unsigned(v.kickers));
    return text;
}
