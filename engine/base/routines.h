// Small routines shared across the game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Writes amount in the user's currency format (from the locale the environment
// names for monetary values: LC_ALL, LC_MONETARY, LANG), as Windows-1252 text, into
// out (at most size-1 characters, always terminated); returns the characters written.
// Without a locale that has a currency format (C, POSIX) the text is "$1,234.56",
// negative amounts "($1,234.56)".
size_t FormatCurrency(char* out, size_t size, double amount);
std::string FormatCurrency(double amount);

// Formats into one static buffer (not guarded: main thread only) and returns it.
const char* DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Debug trace points: does nothing.
void DebugTrace(const char* text);

// A rectangle given by its edges (left, top, right, bottom), all inclusive.
struct LtrbRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// True when a corner of a lies in b (a's left or right edge within b's left..right
// and a's top or bottom edge within b's top..bottom), or when a contains b.
// Rectangles that cross without a corner inside do not overlap by this rule.
bool RectsOverlap(const LtrbRect& a, const LtrbRect& b);

// Removes white space from the end of text, in place.
void TrimTrailingSpaces(char* text);
void TrimTrailingSpaces(std::string& text);

// Writes the value in base 36 (digits 0-9 and a-z), right-aligned in width characters
// filled with "0", and a terminating zero: output holds width + 1 characters. Only the
// width's lowest digits are written when the value has more, so the text never runs
// past the width; a width below 1 gives "".
void FormatBase36(uint32_t value, int32_t width, char* output);

// The settings file of the game: tromble.ini in the user's configuration folder.
std::string SettingsFilePath();
