/*
 * Holds the fixed texts by id and fills in their placeholders. AccessRestrictedText shows the
 * whole path: it loads a text, formats the time, puts both arguments in and appends the support
 * address. The functions return new strings, and the table is built once, on first use.
 */
#include "lobby/strings.h"

#include <ctime>
#include <map>

#include "lobby/settings.h"

namespace lobby {

namespace {

// The rules of conduct shown and printed by the membership policy dialog (two entries
// of at most 511 characters each, shown one after the other).
const char kPolicyStart[] =
    "Rules of conduct as a MOX Member:\r\n\r\n"
    "1. Be considerate. Treat every member as you would like to be treated at the "
    "table.\r\n\r\n"
    "2. Chats and board messages may be reviewed, changed or deleted by the MOX "
    "moderators.\r\n\r\n"
    "3. No profanity and no sexually explicit language.\r\n\r\n"
    "4. No personal attacks and no slurs of any kind.\r\n\r\n"
    "5. No flooding (sending the same line again and again) and no shouting (writing in "
    "capitals).\r\n\r\n";

const char kPolicyEnd[] =
    "Members who break these rules may be muted, removed from a room or banned from the "
    "service.\r\n\r\n"
    "The MOX service is free today. It may change, it may not stay free, and these policies "
    "may change; changes are announced in the lobby.\r\n";

const std::map<int, const char*>& Table() {
    static const std::map<int, const char*> table = {
        {kPolicyTextStart, kPolicyStart},
        {kPolicyTextEnd, kPolicyEnd},
        {kEmailCharacters, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789~@_-."},
        {306, "&About MOX..."},
        {kAccessRestricted,
         "Our records indicate that MOX access from this location has been restricted due to "
         "violations of the MOX membership policy committed by member \"%s\".  MOX access is "
         "scheduled to be restored on %s or at the next server restart, whichever occurs "
         "first."},
    };
    return table;
}

// Indexed by tm_mon, which counts from 0, so the order matters. The names stay English whatever
// the locale.
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

}  // namespace

// An unknown id gives an empty string, which callers cannot tell from an empty text.
std::string LoadResourceString(int id) {
    auto it = Table().find(id);
    if (it == Table().end()) return std::string();
    std::string s = it->second;
    if (s.size() > 511) s.resize(511);
    return s;
}

// Handles only %s and %%: "%s: 5%%" with "Ann" gives "Ann: 5%". The format is read once and
// inserted arguments are not scanned again, so a member name containing "%s" stays as it is. Other
// sequences, and a percent sign at the very end, are copied unchanged.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's') {
                // With too few arguments the placeholder vanishes; surplus arguments are ignored.
                if (arg != args.end()) out += *arg++;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string FormatRestoreTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Uses the machine's local time zone and a caller-owned buffer, so threads do not share a
    // result. A time that cannot be converted gives an empty string.
    if (!localtime_r(&t, &tm)) return std::string();
    // Twelve-hour clock: hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    // Two digits by hand, because to_string would turn minute 5 into "5" instead of "05".
    char minutes[3] = {static_cast<char>('0' + tm.tm_min / 10),
                       static_cast<char>('0' + tm.tm_min % 10), '\0'};
    return std::string(kMonths[tm.tm_mon]) + " " + std::to_string(tm.tm_mday) + ", " +
           std::to_string(tm.tm_year + 1900) + ", " + std::to_string(hour) + ":" + minutes +
           (tm.tm_hour < 12 ? " AM" : " PM");
}

std::string AccessRestrictedText(const std::string& member, int64_t restoreTime) {
    // The arguments follow the order of the two placeholders, member first and time second;
    // swapping them would still build but read wrongly.
    return FormatText(LoadResourceString(kAccessRestricted),
                      {member, FormatRestoreTime(restoreTime)}) +
           "  If you believe this information is wrong, please write to " + SupportAddress() + ".";
}

}  // namespace lobby
