/*
 * Turns typed settings into text and back, and decides when the ini file is really read or
 * written. The typed calls all go through GetString and WriteString, which IniFile implements.
 * During an update, writes collect in a pending list that reads consult first, and the outermost
 * EndUpdate writes it in one step. During a read scope, one snapshot of the file answers the reads
 * until the scope ends or this object writes.
 */
#include "engine/platform/inifile.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/text.h"

VIniFile::VIniFile(const std::string& path, const std::string& section)
    : path_(path), section_(section) {}

VIniFile::~VIniFile() = default;

std::string VIniFile::FormatDouble(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the length comes from the end pointer it returns.
    return std::string(buf, r.ptr);
}

int VIniFile::ParseInt(const char* text) {
    // Leading blanks, a sign and digits, like the C library's decimal conversion, but
    // out-of-range numbers stop at the limits instead of being undefined.
    errno = 0;
    // strtol itself stops at the limits of long; the tests below narrow that to int where long is
    // wider. 99999999999 gives 2147483647 either way.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double VIniFile::ParseDouble(const char* text) {
    // Independent of the C library's locale: the file always uses a decimal point.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
           *text == '\v')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
        // from_chars accepts a minus of its own, so without this test "--5" would read as -5 and
        // be negated to 5.
        if (*text == '-' || *text == '+') return 0.0;
    }
    double v = 0.0;
    auto r = std::from_chars(text, text + std::strlen(text), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small: the C library's conversion gives infinity or 0.
        const char* e = std::strpbrk(text, "eE");
        // from_chars leaves v unchanged when out of range, so the exponent's sign decides: 1e-999
        // gives 0, 1e999 gives infinity.
        bool tiny = e && e[1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        v = 0.0;
    }
    return negative ? -v : v;
}

int VIniFile::GetInt(const std::string& key, int defaultValue) {
    // Room for 30 characters; the default passes through as text too, and the longest int needs
    // 11.
    char buf[31];
    GetString(key, std::to_string(defaultValue), buf, sizeof buf);
    return ParseInt(buf);
}

bool VIniFile::WriteInt(const std::string& key, int value) {
    return WriteString(key, std::to_string(value));
}

double VIniFile::GetDouble(const std::string& key, double defaultValue) {
    char buf[64];
    GetString(key, FormatDouble(defaultValue), buf, sizeof buf);
    return ParseDouble(buf);
}

bool VIniFile::WriteDouble(const std::string& key, double value) {
    return WriteString(key, FormatDouble(value));
}

bool VIniFile::GetBool(const std::string& key, bool defaultValue) {
    // Only the first five characters of a value count.
    char buf[6];
    GetString(key, defaultValue ? "1" : "0", buf, sizeof buf);
    return ParseInt(buf) != 0;
}

bool VIniFile::WriteBool(const std::string& key, bool value) {
    return WriteString(key, value ? "1" : "0");
}

// ---------------------------------------------------------------------------

IniFile::IniFile(const std::string& path, const std::string& section) : VIniFile(path, section) {}

IniFile::~IniFile() {
    if (updateDepth_ > 0) {
        // An update still open is written out, not lost. Setting the depth to 1 lets a single
        // EndUpdate finish it however deeply it was nested.
        updateDepth_ = 1;
        EndUpdate();
    }
}

size_t IniFile::GetString(const std::string& key, const std::string& defaultText, char* out,
                          size_t size) {
    if (!out || size == 0) return 0;
    // Held writes come before the snapshot and the file, so a value just set is the one read back.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (host::CompareNoCase(it->first, key) == 0)
            return host::CopyProfileString(it->second, out, size);
    if (readDepth_ == 0)
        return host::GetPrivateProfileString(section_, key, defaultText, out, size, path_);
    // Read only when a key is first asked for, and again after a write has dropped the snapshot.
    if (!snapshot_) snapshot_ = std::make_unique<host::IniSnapshot>(host::IniSnapshot::Read(path_));
    return host::CopyProfileString(snapshot_->Get(section_, key, defaultText), out, size);
}

bool IniFile::WriteString(const std::string& key, const std::string& text) {
    if (updateDepth_ == 0) {
        snapshot_.reset();  // the reads after it see the file as written
        return host::WritePrivateProfileString(section_, key, text, path_);
    }
    // Keys match without regard to case and a later value replaces the earlier one, so the list
    // holds one entry per key. True here means held, not yet written.
    for (auto& e : pending_) {
        if (host::CompareNoCase(e.first, key) == 0) {
            e.second = text;
            return true;
        }
    }
    pending_.emplace_back(key, text);
    return true;
}

void IniFile::BeginUpdate() {
    if (updateDepth_++ == 0) {
        // Only the outermost call clears the list; an inner one must keep what the outer update
        // already holds.
        pending_.clear();
    }
}

bool IniFile::EndUpdate() {
    if (updateDepth_ == 0) return true;
    // An inner end succeeds without writing; the outermost call reports the real result.
    if (--updateDepth_ > 0) return true;
    if (pending_.empty()) return true;
    // Dropped before the write, so that a read scope still open reads the file anew.
    snapshot_.reset();
    const bool ok = host::WritePrivateProfileStrings(section_, pending_, path_);
    // Emptied even when the write failed, so the held values are not tried again and reads go back
    // to the file.
    pending_.clear();
    return ok;
}

void IniFile::BeginRead() { ++readDepth_; }

void IniFile::EndRead() {
    // An EndRead without a matching BeginRead does nothing, so the depth never falls below zero.
    if (readDepth_ > 0 && --readDepth_ == 0) snapshot_.reset();
}
