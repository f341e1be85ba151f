/*
 * Turns amounts into currency text and holds small helpers for text, rectangles and the settings
 * path. Each currency call reads the locale's conventions afresh through UserMoney; Compose then
 * takes rounded digits from Digits, groups the whole part with Grouped and sets symbol and sign
 * around it. The buffer form runs the string form and cuts the result to fit.
 */
#include "engine/base/routines.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/folders.h"
#include "host/text.h"

namespace {

// The monetary conventions used to write an amount.
struct Money {
    std::string symbol = "$";
    std::string decimal = ".";
    std::string thousands = ",";
    std::string grouping = "\3";
    std::string positiveSign;
    std::string negativeSign = "-";
    int fracDigits = 2;
    bool pPrecedes = true, nPrecedes = true;
    // 1 puts a space between symbol and number; 2 concerns the space beside the sign.
    int pSepBySpace = 0, nSepBySpace = 0;
    // Sign positions: 0 brackets, 1 before everything, 2 after everything, 3 just before the
    // symbol, 4 just after it.
    int pSignPosn = 1, nSignPosn = 0;  // negative amounts in brackets
};

// These locale items hold a number in their first byte, not a digit character. CHAR_MAX means "not
// specified" and comes back as -1, as does a null pointer.
int Small(const char* s) {
    int v = s ? static_cast<unsigned char>(s[0]) : CHAR_MAX;
    return v == CHAR_MAX || v == 255 ? -1 : v;
}

// Text of the locale in its own encoding, as Windows-1252. Thin and narrow no-break
// spaces (used between digit groups) have no Windows-1252 form: they become the
// no-break space.
std::string LocaleText(const char* s, bool utf8) {
    std::string t = s ? s : "";
    if (!utf8) return t;
    for (const char* thin : {"\xE2\x80\xAF", "\xE2\x80\x89"}) {
        // The replacement does not contain the sequence searched for, so the loop ends.
        for (size_t p; (p = t.find(thin)) != std::string::npos;) t.replace(p, 3, "\xC2\xA0");
    }
    return host::Utf8ToCp1252(t);
}

// The conventions of the environment's monetary locale; the built-in ones when it
// has none (C, POSIX) or cannot be loaded.
Money UserMoney() {
    Money m;
    // A locale object of its own leaves the process's locale, and with it all other number
    // formatting, as it was.
    locale_t loc = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(0));
    if (!loc) return m;
    // The monetary texts are in the encoding of the monetary locale itself, which
    // need not be the one of the character types.
    bool utf8 = false;
    if (const char* name = nl_langinfo_l(_NL_LOCALE_NAME(LC_MONETARY), loc)) {
        // Only a character-type locale tells its encoding, so one is loaded under the monetary
        // locale's name. If that fails, the texts are taken as they are.
        if (locale_t ctype = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
            const char* codeset = nl_langinfo_l(CODESET, ctype);
            utf8 =
                codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
            freelocale(ctype);
        }
    }
    int frac = Small(nl_langinfo_l(__FRAC_DIGITS, loc));
    const char* symbol = nl_langinfo_l(__CURRENCY_SYMBOL, loc);
    // A locale without a currency format gives -1 for the decimals here, and then every built-in
    // convention stays: the two sets are not mixed.
    if (frac >= 0 && frac <= 9 && symbol) {
        // The texts belong to loc, so they are copied before freelocale.
        m.symbol = LocaleText(symbol, utf8);
        m.decimal = LocaleText(nl_langinfo_l(__MON_DECIMAL_POINT, loc), utf8);
        m.thousands = LocaleText(nl_langinfo_l(__MON_THOUSANDS_SEP, loc), utf8);
        const char* g = nl_langinfo_l(__MON_GROUPING, loc);
        m.grouping = g ? g : "";
        m.positiveSign = LocaleText(nl_langinfo_l(__POSITIVE_SIGN, loc), utf8);
        m.negativeSign = LocaleText(nl_langinfo_l(__NEGATIVE_SIGN, loc), utf8);
        // Without a sign a negative amount could read as a positive one.
        if (m.negativeSign.empty()) m.negativeSign = "-";
        m.fracDigits = frac;
        m.pPrecedes = Small(nl_langinfo_l(__P_CS_PRECEDES, loc)) == 1;
        m.nPrecedes = Small(nl_langinfo_l(__N_CS_PRECEDES, loc)) == 1;
        m.pSepBySpace = Small(nl_langinfo_l(__P_SEP_BY_SPACE, loc));
        m.nSepBySpace = Small(nl_langinfo_l(__N_SEP_BY_SPACE, loc));
        m.pSignPosn = Small(nl_langinfo_l(__P_SIGN_POSN, loc));
        m.nSignPosn = Small(nl_langinfo_l(__N_SIGN_POSN, loc));
        // An empty separator would run the decimals into the whole part.
        if (m.decimal.empty()) m.decimal = ".";
    }
    freelocale(loc);
    return m;
}

// The digits of |amount| rounded to frac decimals, from its "%f" text.
void Digits(double amount, int frac, std::string& whole, std::string& part) {
    // The largest double needs 309 digits, the point and 6 decimals, which fits.
    char buf[512];
    // The sign is dropped here; Compose adds it back from the amount.
    std::snprintf(buf, sizeof buf, "%f", amount < 0 ? -amount : amount);
    std::string text = buf;
    size_t dot = text.find('.');
    if (dot == std::string::npos) dot = text.find(',');  // "%f" always has a decimal point
    whole = text.substr(0, dot);
    std::string decimals = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || !std::isdigit(static_cast<unsigned char>(whole[0]))) {
        whole = "0";  // infinity or not a number: nothing sensible to show
        decimals.clear();
    }
    decimals.resize(6, '0');
    std::string all = whole + decimals.substr(0, frac);
    // The first dropped digit decides. With 2 decimals, 1.996 gives "199" and a 6, so the carry
    // makes "200", split below into "2" and "00".
    if (frac < 6 && decimals[frac] >= '5') {
        // Round half away from zero on the decimal text.
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
        }
        // The carry ran off the front: 9.999 gives "999", then "000", then "1000", which is 10.00.
        if (i < 0) all.insert(all.begin(), '1');
    }
    // Cutting from the right leaves a digit gained by the carry in the whole part.
    whole = all.substr(0, all.size() - frac);
    part = all.substr(all.size() - frac);
}

// Cuts groups from the right, then joins them in reverse. Each byte of the grouping is a group's
// size and the last one repeats: sizes 3 and 2 turn 1234567 into 567, 34, 12 and so "12,34,567".
std::string Grouped(const std::string& whole, const Money& m) {
    if (m.thousands.empty() || m.grouping.empty()) return whole;
    std::string out;
    size_t end = whole.size();
    size_t gi = 0;
    int size = static_cast<unsigned char>(m.grouping[0]);
    std::vector<std::string> groups;
    while (end > 0) {
        // CHAR_MAX ends the grouping. A size that reaches the front takes all that is left, so no
        // separator leads the text.
        if (size <= 0 || size == CHAR_MAX || static_cast<size_t>(size) >= end) {
            groups.push_back(whole.substr(0, end));
            break;
        }
        groups.push_back(whole.substr(end - size, size));
        end -= size;
        if (gi + 1 < m.grouping.size()) size = static_cast<unsigned char>(m.grouping[++gi]);
    }
    for (size_t i = groups.size(); i-- > 0;) {
        out += groups[i];
        if (i > 0) out += m.thousands;
    }
    return out;
}

std::string Compose(double amount, const Money& m) {
    std::string whole, part;
    Digits(amount, m.fracDigits, whole, part);
    std::string number = Grouped(whole, m);
    if (m.fracDigits > 0) number += m.decimal + part;
    // An amount that rounds to zero is not negative: -0.004 with 2 decimals gives "$0.00", not
    // "($0.00)", under the built-in conventions.
    bool negative = amount < 0 && (whole.find_first_not_of('0') != std::string::npos ||
                                   part.find_first_not_of('0') != std::string::npos);
    const std::string& sign = negative ? m.negativeSign : m.positiveSign;
    bool precedes = negative ? m.nPrecedes : m.pPrecedes;
    int sep = negative ? m.nSepBySpace : m.pSepBySpace;
    int posn = negative ? m.nSignPosn : m.pSignPosn;
    // A position the locale leaves open (-1) puts the sign in front.
    if (posn < 0) posn = 1;
    const std::string& sym = m.symbol;

    // The symbol with the sign where it goes next to it.
    std::string symbol = sym;
    if (posn == 3) symbol = sign + (sep == 2 ? " " : "") + sym;
    if (posn == 4) symbol = sym + (sep == 2 ? " " : "") + sign;
    std::string space = sep == 1 || (sep == 2 && (posn == 3 || posn == 4)) ? " " : "";
    // Without a symbol there is nothing to keep apart from the number.
    if (sym.empty()) space.clear();
    std::string body = precedes ? symbol + space + number : number + space + symbol;
    std::string signSpace = sep == 2 && (posn == 1 || posn == 2) && !sign.empty() ? " " : "";
    // Positions 3 and 4 fall to the default, as their sign is already part of the symbol text.
    switch (posn) {
    case 0: return "(" + body + ")";
    case 1: return sign + signSpace + body;
    case 2: return body + signSpace + sign;
    default: return body;
    }
}

char g_debugText[1024];

}  // namespace

std::string FormatCurrency(double amount) {
    // Amounts are written as the locale says but with its default conventions, never
    // with changes a user made to them.
    return Compose(amount, UserMoney());
}

size_t FormatCurrency(char* out, size_t size, double amount) {
    if (!out || size == 0) return 0;
    std::string text = FormatCurrency(amount);
    // One byte is kept for the terminator, so a longer text is cut to size - 1 characters.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

const char* DebugPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut. The next call overwrites the buffer, so a caller that
    // keeps the text must copy it.
    std::vsnprintf(g_debugText, sizeof g_debugText, format, args);
    va_end(args);
    return g_debugText;
}

void DebugTrace(const char*) {}

// Edges that only touch count: with a at 0..10 and b at 10..20, a's right edge lies within b.
bool RectsOverlap(const LtrbRect& a, const LtrbRect& b) {
    bool horizontal =
        (a.left >= b.left && a.left <= b.right) || (a.right >= b.left && a.right <= b.right);
    bool vertical =
        (a.top >= b.top && a.top <= b.bottom) || (a.bottom >= b.top && a.bottom <= b.bottom);
    if (horizontal && vertical) return true;
    // When a surrounds b, a's edges can all lie outside b, so the test above misses it.
    return a.left <= b.left && a.right >= b.right && a.top <= b.top && a.bottom >= b.bottom;
}

// The cast to unsigned char matters: isspace is undefined for negative values, which Windows-1252
// letters above 127 are where char is signed.
void TrimTrailingSpaces(char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
}

void TrimTrailingSpaces(std::string& text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
}

void FormatBase36(uint32_t value, int32_t width, char* output) {
    if (!output) return;
    // Clamped first, so that the terminator is not written in front of the buffer.
    if (width < 0) width = 0;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    output[width] = '\0';
    for (int32_t i = width - 1; i >= 0; --i) {
        // Digits come out lowest first, hence the walk from the right: 1295 in width 3 gives z, z,
        // 0 and reads "0zz".
        output[i] = kDigits[value % 36];
        value /= 36;
    }
}

std::string SettingsFilePath() { return host::ConfigFolder("tromble") + "/tromble.ini"; }
