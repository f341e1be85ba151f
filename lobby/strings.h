// The client library's string table, and text composition that never takes outside
// text (member names, server replies) for a format.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace lobby {

constexpr int kPolicyTextStart = 303;   // the membership policy, first half
constexpr int kPolicyTextEnd = 304;     // and second half
constexpr int kEmailCharacters = 305;   // the characters allowed in e-mail addresses
constexpr int kAccessRestricted = 307;  // "%s" the member, "%s" the restore time

// A string of the library's own table, at most 511 characters; "" when it has none.
std::string LoadResourceString(int id);

// Puts each argument, in order, where the format has "%s" ("%%" gives "%"). Arguments
// are inserted as they are, never read as formats themselves.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

// A time (seconds since 1970) in local time as "November 14, 2023, 10:13 PM": the full
// month name in English, the day and the hour without a leading zero.
std::string FormatRestoreTime(int64_t seconds);

// The access-restricted text for a member and a restore time, with the support address.
std::string AccessRestrictedText(const std::string& member, int64_t restoreTime);

}  // namespace lobby
